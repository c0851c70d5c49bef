// step_clock.h: the clock of every "one step every N seconds" rule (health,
// suit and jetpack points): a float of elapsed seconds that its owner keeps.
// Any thread; pure arithmetic on the caller's value.
// Invariant: time left over after the due steps carries into the next call,
// so the number of steps follows the time played, not the frame rate.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Adds `dt` to `elapsed` and returns how many whole `interval`s are due,
// keeping the remainder in `elapsed`. A clock that ran on while its rule was
// held (or whose interval has just shrunk) is due at most one step at once.
inline int TakeDueSteps(float& elapsed, float dt, float interval) {
    const double held = std::min(elapsed, interval);
    const double total = held + static_cast<double>(dt);
    const double steps = std::floor(total / static_cast<double>(interval));
    if (!(steps >= 1.0)) {
        elapsed = static_cast<float>(total);
        return 0;
    }
    elapsed = static_cast<float>(std::max(total - steps * static_cast<double>(interval), 0.0));
    return static_cast<int>(std::min(steps, static_cast<double>(std::numeric_limits<int>::max())));
}
