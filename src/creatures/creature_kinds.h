// creature_kinds.h: what the entity manager asks of a creature through its
// kind tag alone: who shot it, and the loot a dead one still owes. Main
// thread only.
#pragma once

#include <cstdint>

#include "entity.h"

// Tells a creature that fights back (brown mob, blue mob, astronaut, turret)
// who shot it; every other kind ignores it.
void NotifyOfAttacker(Entity& target, uint64_t attacker_id);
// The loot a dead green mob, blue mob or astronaut has not thrown out yet,
// made now and only once; null for everything else.
Entity* TakePendingDrop(Entity& entity);
