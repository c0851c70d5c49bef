// creature_kinds.h: what the entity manager asks of an entity that may be a
// creature: who shot it and the loot a dead one still owes (each kind answers
// through its own members), and a new one of a kind as nature and world
// events bring it. Main thread only.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "entity.h"

// Tells a creature who shot it; the kinds that fight back (brown mob, blue
// mob, astronaut, turret) answer, every other entity ignores it.
void NotifyOfAttacker(Entity& target, uint64_t attacker_id);
// The loot a dead green mob, blue mob or astronaut has not thrown out yet,
// made now and only once; null for everything else.
Entity* TakePendingDrop(Entity& entity);
// A creature of `type` at `position` as nature and events bring it: at rest,
// at full health (a green mob's drawn from 18 to 42), hostile, of `level`
// where the kind has one. Null for kinds that are only placed or stored.
Entity* NewCreature(EntityType type, glm::vec3 position, int level);
