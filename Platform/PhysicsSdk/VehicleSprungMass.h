#pragma once
// Sprung masses of a vehicle's wheels: how the body's weight rests on them.
#include <cstdint>

#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    // The masses sum to `totalMass` and their weighted centre, seen along the
    // gravity axis (0 X, 1 Y, 2 Z), lies at `centreOfMass`: exactly for one to
    // three wheels in general position, else the smallest such set. When no
    // set of non-negative finite masses comes out, every wheel carries
    // totalMass / count. `offsets` and the centre share one frame.
    void computeSprungMasses(uint32_t count, const Vec3* offsets, const Vec3& centreOfMass, float totalMass, uint32_t gravityAxis,
                             float* sprungMasses);
}
