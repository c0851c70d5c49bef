// rng.h: RNG, a 64-bit Mersenne Twister per user. Never share one object
// between threads; gameplay code builds a fresh one for each draw.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>

class RNG {
public:
    RNG() : _generator(std::random_device{}()) {}
    explicit RNG(uint64_t seed) : _generator(seed) {}

    // Integers: both ends included. Floating values: upper end excluded.
    template <typename T, typename U>
    T Range(T min_inclusive, U max_inclusive) {
        if constexpr (std::is_integral_v<T>) {
            using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
            std::uniform_int_distribution<Wide> dist(static_cast<Wide>(min_inclusive),
                                                     static_cast<Wide>(max_inclusive));
            return static_cast<T>(dist(_generator));
        } else {
            std::uniform_real_distribution<T> dist(min_inclusive, static_cast<T>(max_inclusive));
            return dist(_generator);
        }
    }

    template <typename T>
    T Get() {
        std::uniform_int_distribution<T> dist(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return dist(_generator);
    }

    std::mt19937_64& Engine() { return _generator; }

private:
    std::mt19937_64 _generator;
};

// Advances a 64-bit state and returns the mixed value.
inline uint64_t SplitMix64(uint64_t& x) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
