#pragma once
// The live particles of one system as one array per attribute. Optional
// attributes exist only while their switch is on, so systems that never
// rotate in 3D or feed sub-emitters pay nothing for them.
#include "Runtime/Math/Color.h"
#include "Runtime/ParticleSystem/ParticleSystemCollisionEvents.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

// The script-facing form of one particle: 112 bytes, no gaps.
struct ParticleSystemParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f initialVelocity;
    Vector3f axisOfRotation;
    Vector3f rotation;
    Vector3f rotationalSpeed;
    float size;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float lifetime;
    float startLifetime;
    float emitAccumulator[2];
};
static_assert(sizeof(ParticleSystemParticle) == 112, "the script side reads this layout");

class ParticleSystemParticles
{
public:
    enum { kMaxEmitAccumulators = 2 };

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> initialVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation[3];
    dynamic_array<float> rotationalSpeed[3];
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> agePercent;
    dynamic_array<float> invStartLifetime;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];

    ParticleCollisionEvents collisionEvents;

    bool usesAxisOfRotation;
    bool usesRotationalSpeed;
    bool uses3DRotation;
    bool usesInitialVelocity;
    bool usesCollisionEvents;
    int numEmitAccumulators;
    // The owning system's reference plus one per render job reading the
    // store; whoever drops it to 0 frees the store.
    std::atomic<int> refCount;

    ParticleSystemParticles();
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    size_t array_size() const { return position.size(); }

    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUses3DRotation();
    void SetUsesInitialVelocity();
    void SetUsesCollisionEvents(bool on);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }
    void SetUsesEmitAccumulator(int count);

    void array_reserve(size_t n);
    void array_resize(size_t n);
    void element_swap(size_t i, size_t j);
    void element_assign(size_t dst, size_t src);
    // source's particles into [pos, pos + source count); this store is
    // already sized for them.
    void array_merge_preallocated(const ParticleSystemParticles& source, size_t pos, bool withAxis,
                                  bool withAccumulators);
    void array_assign(const ParticleSystemParticles& source);
    void array_lerp(const ParticleSystemParticles& a, const ParticleSystemParticles& b, float t);

    // The store must hold n particles with the axis channel and both
    // accumulators on.
    void CopyFromArrayAOS(const ParticleSystemParticle* records, size_t n);
    void CopyToArrayAOS(ParticleSystemParticle* records, size_t n) const;
    void AddParticles(const ParticleSystemParticle* records, size_t n, const Vector3f& emitterVelocity);

    // Full-barrier add; returns the new count.
    int AddRef() { return refCount.fetch_add(1, std::memory_order_acq_rel) + 1; }
    int Release() { return refCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    template<class Visitor>
    void ForEachChannelInUse(Visitor&& visit);
};

void InitializeEmitAccumulator(dynamic_array<float>& array, size_t n);

// Per-particle colour, size and sheet frame of one render job, in one
// temporary block.
struct ParticleSystemParticlesTempData
{
    ColorRGBA32* color;
    float* size;
    float* sheetIndex;
    uint32_t particleCount;

    ParticleSystemParticlesTempData();
    ~ParticleSystemParticlesTempData();
    ParticleSystemParticlesTempData(const ParticleSystemParticlesTempData&) = delete;
    ParticleSystemParticlesTempData& operator=(const ParticleSystemParticlesTempData&) = delete;

    void Allocate(uint32_t count, bool withSheetIndex);
    void Free();
    void element_swap(size_t i, size_t j);
};
