// draws.h: Draw, where gameplay decisions get their random numbers. The game
// takes every draw from a fresh RNG seeded by the system random device; a test
// installs a DrawScript on its thread to replay chosen values instead.
// Invariant: a script only affects the thread that installed it, and only
// while it lives.
#pragma once

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "rng.h"

// Replays fractions of the range (0 gives the low end, just under 1 the
// high end) in order; when they run out the draws are random again.
class DrawScript {
public:
    DrawScript(std::initializer_list<double> fractions) : fractions_(fractions), previous_(active_) { active_ = this; }
    ~DrawScript() { active_ = previous_; }
    DrawScript(const DrawScript&) = delete;
    DrawScript& operator=(const DrawScript&) = delete;

    void Append(std::initializer_list<double> fractions) { fractions_.insert(fractions_.end(), fractions); }
    size_t Remaining() const { return fractions_.size() - next_; }

    // The next scripted fraction of this thread, if any.
    static bool Next(double& fraction) {
        if (active_ == nullptr || active_->next_ >= active_->fractions_.size()) return false;
        fraction = active_->fractions_[active_->next_++];
        return true;
    }

private:
    std::vector<double> fractions_;
    size_t next_ = 0;
    DrawScript* previous_;
    static inline thread_local DrawScript* active_ = nullptr;
};

// Whole numbers from low to high, both included; floating values in
// [low, high).
template <typename T>
T Draw(T low, T high) {
    double fraction = 0.0;
    if (!DrawScript::Next(fraction)) return RNG().Range(low, high);
    if constexpr (std::is_integral_v<T>) {
        const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
        const T value = static_cast<T>(static_cast<double>(low) + std::floor(fraction * span));
        return value > high ? high : value;
    } else {
        return static_cast<T>(low + fraction * (high - low));
    }
}
