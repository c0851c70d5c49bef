// creature_kinds.cpp: see creature_kinds.h.
#include "creature_kinds.h"

#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"

void NotifyOfAttacker(Entity& target, uint64_t attacker_id) {
    switch (target.GetType()) {
        case EntityType::BROWN_MOB: static_cast<BrownMob&>(target).NotifyOfAttacker(attacker_id); break;
        case EntityType::BLUE_MOB: static_cast<BlueMob&>(target).NotifyOfAttacker(attacker_id); break;
        case EntityType::ASTRONAUT: static_cast<Astronaut&>(target).NotifyOfAttacker(attacker_id); break;
        default: break;
    }
}
