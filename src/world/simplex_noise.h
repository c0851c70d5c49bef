// simplex_noise.h: two-dimensional simplex noise over Ken Perlin's reference
// permutation. Pure and stateless; safe on any thread.
#pragma once

// Roughly -1..1; SimplexNoise(0, 0) is 0.
double SimplexNoise(double x, double y);
