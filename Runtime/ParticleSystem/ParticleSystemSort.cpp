#include "Runtime/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemTempBuffer.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <bit>

namespace
{
    ProfilerInformation gParticleSortMarker("ParticleSystem.Sort", kGroupParticles);

    bool HasKeys(int mode)
    {
        return mode == kParticleSortByDistance || mode == kParticleSortOldestInFront || mode == kParticleSortYoungestInFront;
    }

    // offset is added to n . position for mode 1.
    void FillKeys(ParticleSort* sorts, const Vector3f& normal, float offset, const ParticleSystemParticles& particles, int mode)
    {
        const size_t count = particles.array_size();
        for (size_t i = 0; i < count; ++i)
            sorts[i].index = uint32_t(i);
        if (mode == kParticleSortByDistance)
        {
            for (size_t i = 0; i < count; ++i)
            {
                const float depth = Dot(normal, particles.position[i]) + offset;
                sorts[i].key = std::bit_cast<uint32_t>(std::min(depth, kParticleSortBehindCameraKey));
            }
        }
        else if (mode == kParticleSortOldestInFront)
        {
            for (size_t i = 0; i < count; ++i)
                sorts[i].key = std::bit_cast<uint32_t>(100.0F - particles.agePercent[i]);
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                sorts[i].key = std::bit_cast<uint32_t>(particles.agePercent[i]);
        }
    }
}

bool GenerateSortIndices(ParticleSort* sorts, const Plane& plane, const ParticleSystemParticles& particles, int mode)
{
    if (!HasKeys(mode))
        return false;
    FillKeys(sorts, plane.normal, plane.distance, particles, mode);
    return true;
}

size_t ApplySortRemap(ParticleSort* sorts, size_t count, ParticleSystemParticles& particles)
{
    // The sorted order as target positions: afterwards the entry at j holds
    // the new position of the particle now at store position j. Only keys
    // are written, so the index words read here stay intact.
    for (size_t i = 0; i < count; ++i)
        sorts[sorts[i].index].key = uint32_t(i);
    // Each swap puts one particle at its final place.
    size_t swaps = 0;
    for (size_t j = 0; j < count; ++j)
    {
        while (sorts[j].key != j)
        {
            const uint32_t t = sorts[j].key;
            std::swap(sorts[j], sorts[t]);
            particles.element_swap(j, t);
            ++swaps;
        }
    }
    return swaps;
}

size_t Sort(const Matrix4x4f& localToCamera, const Matrix4x4f& cameraToWorld, ParticleSystemParticles& particles, int mode)
{
    PROFILER_AUTO(gParticleSortMarker);
    const size_t count = particles.array_size();
    if (count == 0 || !HasKeys(mode))
        return 0;
    // The camera's backward axis in simulation space and its world position.
    const Vector3f normal = Normalize(Vector3f(localToCamera.Get(2, 0), localToCamera.Get(2, 1), localToCamera.Get(2, 2)));
    const Vector3f camera(cameraToWorld.Get(0, 3), cameraToWorld.Get(1, 3), cameraToWorld.Get(2, 3));
    ParticleSystemTempBuffer buffer(count * sizeof(ParticleSort));
    ParticleSort* sorts = buffer.As<ParticleSort>();
    FillKeys(sorts, normal, -Dot(normal, camera), particles, mode);
    std::sort(sorts, sorts + count, &ParticleSort::CompareValue);
    return ApplySortRemap(sorts, count, particles);
}
