// simplex_noise.cpp: see simplex_noise.h. The tables are constants.
#include "simplex_noise.h"

#include <cstdint>

namespace {

// A 256-entry table that hashes the cell coordinates into gradient indices.
constexpr uint8_t PERMUTATION[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

// The permutation written twice, so sums of two entries index it directly.
struct DoubledPermutation {
    uint8_t values[512];
    constexpr DoubledPermutation() : values() {
        // Doubling lets ii + PERM[jj], up to 255 + 255, and ii + 1 + PERM[jj + 1], up to 511,
        // index without wrapping.
        for (int i = 0; i < 512; ++i) values[i] = PERMUTATION[i & 255];
    }
};
constexpr DoubledPermutation PERM;

// Four directions, each listed twice, so a 0..7 index picks one.
constexpr double GRAD[8][2] = {{1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}};

// F2 skews the input onto the cell grid and G2 unskews the cell origin back.
constexpr double F2 = 0.366025403784;
constexpr double G2 = 0.211324865405;

int FastFloor(double value) {
    const int truncated = static_cast<int>(value);
    // The cast truncates toward zero, so negatives are corrected. For example, −1.5 → −1, and
    // since −1.5 < −1 the result is −2.
    return value < truncated ? truncated - 1 : truncated;
}

double CornerContribution(double x, double y, int gradient) {
    const double t = 0.5 - x * x - y * y;
    // A corner affects only points within squared distance 0.5 of it.
    if (t < 0.0) return 0.0;
    const double t2 = t * t;
    // The falloff t⁴ weights the gradient's dot product with the offset.
    return t2 * t2 * (GRAD[gradient][0] * x + GRAD[gradient][1] * y);
}

}  // namespace

double SimplexNoise(double x, double y) {
    const double s = (x + y) * F2;
    const int i = FastFloor(x + s);
    const int j = FastFloor(y + s);
    const double t = (i + j) * G2;
    const double x0 = x - i + t;
    const double y0 = y - j + t;
    // If x0 > y0 the point is in the lower triangle, so the middle corner is one step in x,
    // otherwise one step in y.
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = 1 - i1;
    const double x1 = x0 - i1 + G2;
    const double y1 = y0 - j1 + G2;
    // 0.42264973081 is 2·G2, the unskew offset of the far corner (1, 1).
    const double x2 = x0 - 1.0 + 0.42264973081;
    const double y2 = y0 - 1.0 + 0.42264973081;
    const int ii = i & 255;
    const int jj = j & 255;
    // The cell coordinates are masked to the table and hashed through it, and & 7 selects a
    // gradient.
    const int g0 = PERM.values[ii + PERM.values[jj]] & 7;
    const int g1 = PERM.values[ii + i1 + PERM.values[jj + j1]] & 7;
    const int g2 = PERM.values[ii + 1 + PERM.values[jj + 1]] & 7;
    // The sum is scaled by 40 to bring the output to roughly −1..1.
    return 40.0 * (CornerContribution(x0, y0, g0) + CornerContribution(x1, y1, g1) + CornerContribution(x2, y2, g2));
}
