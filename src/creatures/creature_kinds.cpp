// creature_kinds.cpp: see creature_kinds.h.
#include "creature_kinds.h"

#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "creature.h"
#include "dropped_item.h"
#include "giraffe.h"
#include "green_mob.h"

namespace {

// dynamic_cast on a pointer yields null when the entity is not a Creature, and that is how the
// functions below tell creatures from other entities.
Creature* AsCreature(Entity& entity) { return dynamic_cast<Creature*>(&entity); }

}  // namespace

void NotifyOfAttacker(Entity& target, uint64_t attacker_id) {
    // A non-creature falls through silently; a creature passes the id to its own override.
    if (Creature* creature = AsCreature(target)) creature->NotifyOfAttacker(attacker_id);
}

Entity* TakePendingDrop(Entity& entity) {
    Creature* creature = AsCreature(entity);
    // A non-creature owes no drop, so the result is null; a creature hands over whatever its own
    // TakePendingDrop returns.
    return creature ? creature->TakePendingDrop() : nullptr;
}

// Each record is value-initialised, so id and yaw start at zero and padding is cleared; only
// position, health and the kind's own fields are set. Kinds without a case, such as the turret,
// yield null, and the caller owns any returned object.
Entity* NewCreature(EntityType type, glm::vec3 position, int level) {
    switch (type) {
        case EntityType::GREEN_MOB: {
            GreenMobData data{};
            data.position = position;
            // Each green mob gets its own draw, anywhere from 18 to 42.
            data.health = Uniform(18, 42);
            return new GreenMob(data);
        }
        case EntityType::BROWN_MOB: {
            BrownMobData data{};
            data.position = position;
            data.health = 280;
            data.action = BrownMob::NONE;
            return new BrownMob(data);
        }
        case EntityType::BLUE_MOB: {
            BlueMobData data{};
            data.position = position;
            data.health = 30;
            data.level = level;
            return new BlueMob(data);
        }
        case EntityType::GIRAFFE: {
            GiraffeData data{};
            data.position = position;
            data.health = 100;
            return new Giraffe(data);
        }
        case EntityType::ASTRONAUT: {
            AstronautData data{};
            data.position = position;
            data.health = 100;
            data.level = level;
            data.action = Astronaut::NONE;
            return new Astronaut(data);
        }
        default: return nullptr;
    }
}
