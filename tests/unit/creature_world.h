// creature_world.h: a headless moon for creature tests, in a temporary data
// root: the player registered at a chosen place, creatures handed in and
// registered the way the entity manager's housekeeping does it.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "moon.h"
#include "test_support.h"

class CreatureWorld {
    TempDataRoot root_;  // first in, last out: the moon saves into it

public:
    explicit CreatureWorld(bool creative = false, glm::vec3 player_position = {0.0f, 70.0f, 0.0f}) {
        root_.InitStorage();
        MoonSettings settings;
        settings.is_creative = creative;
        moon = std::make_unique<Moon>(0, settings);
        player().SetPosition(player_position);
        Register();
    }

    Player& player() { return *moon->GetPlayer(); }
    EntityManager& entities() { return moon->GetEntityManager(); }

    // Hands the entity to the manager and registers it at once.
    template <typename T>
    T* Add(T* entity) {
        entities().AddEntity(entity);
        Register();
        return entity;
    }
    void Register() { entities().SelfUpdate(); }

    std::unique_ptr<Moon> moon;
};
