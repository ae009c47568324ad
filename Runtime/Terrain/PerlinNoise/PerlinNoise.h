#pragma once
// Two-dimensional improved Perlin noise (the plane z = 0), for terrain detail
// placement, trees and the script API. Reads a constant table only, so any
// thread may call it.
class PerlinNoise
{
public:
    // Roughly in [-1, 1]; 0 on the integer lattice. Mirrored in sign
    // (|x|, |y| are used) and periodic with period 256 on both axes.
    static float Noise(float x, float y);
};
