// creature_kinds.cpp: see creature_kinds.h.
#include "creature_kinds.h"

#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "dropped_item.h"
#include "green_mob.h"
#include "turret.h"

void NotifyOfAttacker(Entity& target, uint64_t attacker_id) {
    switch (target.GetType()) {
        case EntityType::BROWN_MOB: static_cast<BrownMob&>(target).NotifyOfAttacker(attacker_id); break;
        case EntityType::BLUE_MOB: static_cast<BlueMob&>(target).NotifyOfAttacker(attacker_id); break;
        case EntityType::ASTRONAUT: static_cast<Astronaut&>(target).NotifyOfAttacker(attacker_id); break;
        case EntityType::TURRET: static_cast<Turret&>(target).NotifyOfAttacker(attacker_id); break;
        default: break;
    }
}

Entity* TakePendingDrop(Entity& entity) {
    switch (entity.GetType()) {
        case EntityType::GREEN_MOB: return static_cast<GreenMob&>(entity).TakePendingDrop();
        case EntityType::BLUE_MOB: return static_cast<BlueMob&>(entity).TakePendingDrop();
        case EntityType::ASTRONAUT: return static_cast<Astronaut&>(entity).TakePendingDrop();
        default: return nullptr;
    }
}
