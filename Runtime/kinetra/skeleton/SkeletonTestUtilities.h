/*
 * Supplies the allocator and comparison functions that the skeleton suites share. The allocator
 * forwards to a real heap while counting, so a test can compare the live count with the number of
 * blocks it expects. The comparisons work component by component, and those for transforms build
 * on the one for vectors.
 */
#pragma once
// Test helpers of the humanoid model's suites: a block-counting allocator and
// tolerant comparisons of vectors and transforms.
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <cmath>

namespace kinetratest
{
// Counts live blocks so that every destroy is seen to return what create took.
class SkeletonCountingAllocator : public kinetra::memory::Allocator
{
public:
    void* Allocate(std::size_t size, std::size_t align) override
    {
        ++live;
        ++allocations;
        return heap.Allocate(size, align);
    }
    void Deallocate(void* p) override
    {
        // Freeing null gives no block back, so it must not lower the count.
        if (p != nullptr)
            --live;
        heap.Deallocate(p);
    }
    int live = 0;
    int allocations = 0;
    kinetra::memory::KinetraAllocator heap{kMemAnimation};
};

inline bool SkeletonTestNear(const math::_float4& a, const math::_float4& b, float tolerance)
{
    for (int i = 0; i < 4; ++i)
    {
        const float x = i == 0 ? float(a.x) : i == 1 ? float(a.y) : i == 2 ? float(a.z) : float(a.w);
        const float y = i == 0 ? float(b.x) : i == 1 ? float(b.y) : i == 2 ? float(b.z) : float(b.w);
        // Written as a negated <= so that a NaN in either vector counts as a difference; a plain >
        // would let it pass.
        if (!(std::fabs(x - y) <= tolerance))
            return false;
    }
    return true;
}

// Rotations are compared by component here, so q and -q differ although they turn alike.
inline bool SkeletonTestNear(const math::trsX& a, const math::trsX& b, float tolerance)
{
    return SkeletonTestNear(a.t, b.t, tolerance) && SkeletonTestNear(a.q, b.q, tolerance) && SkeletonTestNear(a.s, b.s, tolerance);
}

inline bool SkeletonTestNear(const math::affineX& a, const math::affineX& b, float tolerance)
{
    return SkeletonTestNear(a.m0, b.m0, tolerance) && SkeletonTestNear(a.m1, b.m1, tolerance) &&
           SkeletonTestNear(a.m2, b.m2, tolerance) && SkeletonTestNear(a.t, b.t, tolerance);
}
// The same rotation: q and -q are one rotation.
inline bool SkeletonTestSameRotation(const math::_float4& a, const math::_float4& b, float tolerance)
{
    return SkeletonTestNear(a, b, tolerance) || SkeletonTestNear(a, -b, tolerance);
}

inline bool SkeletonTestFinite(const math::_float4& v)
{
    return std::isfinite(float(v.x)) && std::isfinite(float(v.y)) && std::isfinite(float(v.z)) && std::isfinite(float(v.w));
}

// The axis must have unit length for the result to be a unit quaternion. An angle of 0.2 about z
// gives roughly (0, 0, 0.0998, 0.995).
inline math::_float4 SkeletonTestAxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return math::_float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}
} // namespace kinetratest
