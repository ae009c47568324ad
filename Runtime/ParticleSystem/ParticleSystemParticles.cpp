/*
 * Stores particles as one array per property, where an index means the same particle in each array
 * in use. Optional properties are switched on by the SetUses methods, and ForEachChannelInUse then
 * includes them whenever the store is reserved, resized, swapped or assigned. Other methods
 * convert to and from whole-particle records, append new particles, and copy or blend stores. Age
 * is kept as a percentage beside the inverse of the start lifetime, and the conversions translate
 * both. The temporary data at the end holds per-particle colour, size and sheet index in a single
 * block.
 */
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <utility>

namespace
{
    const Vector3f kParticleDefaultAxis(0.0F, 1.0F, 0.0F);

    // Overwrites the elements already there as well as the new ones.
    template<class T>
    void ResizeAndFillChannel(dynamic_array<T>& channel, size_t n, const T& value)
    {
        channel.resize_uninitialized(n);
        std::fill(channel.begin(), channel.end(), value);
    }

    template<class T>
    void ReserveChannel(dynamic_array<T>& channel, size_t n)
    {
        // A channel that does not own its memory is first copied into an array that does, under
        // the same memory label, so that growing it works on storage of its own.
        if (!channel.owns_data())
        {
            dynamic_array<T> owned(channel.get_memory_label());
            owned.reserve(std::max(n, channel.size()));
            owned.assign(channel.begin(), channel.end());
            channel.swap(owned);
        }
        channel.reserve(n);
    }

    inline Vector3f LerpParticleVector(const Vector3f& a, const Vector3f& b, float t)
    {
        return a * (1.0F - t) + b * t;
    }
}

ParticleSystemParticles::ParticleSystemParticles()
    : usesAxisOfRotation(false), usesRotationalSpeed(false), uses3DRotation(false), usesInitialVelocity(false),
      usesCollisionEvents(false), numEmitAccumulators(0), refCount(1)
{
}

// The shared list of channels behind reserve, resize, swap and assign. A new channel has to be
// added here, and separately in the merge, blend and record conversions, which name their channels
// themselves. A channel not in use is skipped, so its size may lag behind until its SetUses method
// fills it.
template<class Visitor>
void ParticleSystemParticles::ForEachChannelInUse(Visitor&& visit)
{
    visit(position);
    visit(velocity);
    visit(animatedVelocity);
    // The z angle is present in every store; x and y exist only with 3D rotation.
    visit(rotation[2]);
    if (uses3DRotation)
    {
        visit(rotation[0]);
        visit(rotation[1]);
    }
    if (usesRotationalSpeed)
    {
        visit(rotationalSpeed[2]);
        if (uses3DRotation)
        {
            visit(rotationalSpeed[0]);
            visit(rotationalSpeed[1]);
        }
    }
    if (usesInitialVelocity)
        visit(initialVelocity);
    visit(size);
    visit(color);
    visit(randomSeed);
    visit(agePercent);
    visit(invStartLifetime);
    if (usesAxisOfRotation)
        visit(axisOfRotation);
    for (int i = 0; i < numEmitAccumulators; ++i)
        visit(emitAccumulator[i]);
}

// Each call resets the axes of all existing particles to y, not just those of new ones.
void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    ResizeAndFillChannel(axisOfRotation, array_size(), kParticleDefaultAxis);
}

// If 3D rotation is switched on later, SetUses3DRotation calls this again to size the x and y
// speeds.
void ParticleSystemParticles::SetUsesRotationalSpeed()
{
    usesRotationalSpeed = true;
    const size_t n = array_size();
    ResizeAndFillChannel(rotationalSpeed[2], n, 0.0F);
    if (uses3DRotation)
    {
        ResizeAndFillChannel(rotationalSpeed[0], n, 0.0F);
        ResizeAndFillChannel(rotationalSpeed[1], n, 0.0F);
    }
}

void ParticleSystemParticles::SetUses3DRotation()
{
    uses3DRotation = true;
    const size_t n = array_size();
    ResizeAndFillChannel(rotation[0], n, 0.0F);
    ResizeAndFillChannel(rotation[1], n, 0.0F);
    if (usesRotationalSpeed)
        SetUsesRotationalSpeed();
}

void ParticleSystemParticles::SetUsesInitialVelocity()
{
    usesInitialVelocity = true;
    ResizeAndFillChannel(initialVelocity, array_size(), Vector3f(0.0F, 0.0F, 0.0F));
}

// Switching off drops the events collected so far; asking for the current state changes nothing.
void ParticleSystemParticles::SetUsesCollisionEvents(bool on)
{
    if (on == usesCollisionEvents)
        return;
    usesCollisionEvents = on;
    if (!on)
        collisionEvents.Clear();
}

// Only accumulators that were not in use are zeroed: going from 1 to 2 fills index 1 and leaves
// index 0 as it was. A lower count merely takes the rest out of use.
void ParticleSystemParticles::SetUsesEmitAccumulator(int count)
{
    count = std::clamp(count, 0, (int)kMaxEmitAccumulators);
    for (int i = numEmitAccumulators; i < count; ++i)
        InitializeEmitAccumulator(emitAccumulator[i], array_size());
    numEmitAccumulators = count;
}

void ParticleSystemParticles::array_reserve(size_t n)
{
    ForEachChannelInUse([n](auto& channel) { ReserveChannel(channel, n); });
}

// Added elements are uninitialised, so the caller must write every channel in use.
void ParticleSystemParticles::array_resize(size_t n)
{
    ForEachChannelInUse([n](auto& channel) { channel.resize_uninitialized(n); });
}

// Moves the whole particle, so the channels stay in step.
void ParticleSystemParticles::element_swap(size_t i, size_t j)
{
    ForEachChannelInUse([i, j](auto& channel) { std::swap(channel[i], channel[j]); });
}

void ParticleSystemParticles::element_assign(size_t dst, size_t src)
{
    ForEachChannelInUse([dst, src](auto& channel) { channel[dst] = channel[src]; });
}

// Copies the source over the elements from pos on, which must already exist: 5 particles at pos 10
// fill 10 to 14. This store's flags decide which optional channels are copied, so the source must
// hold them too.
void ParticleSystemParticles::array_merge_preallocated(const ParticleSystemParticles& source, size_t pos, bool withAxis,
                                                       bool withAccumulators)
{
    const size_t n = source.array_size();
    auto copy = [n, pos](auto& to, const auto& from) { std::copy(from.begin(), from.begin() + n, to.begin() + pos); };
    copy(position, source.position);
    copy(velocity, source.velocity);
    copy(animatedVelocity, source.animatedVelocity);
    copy(rotation[2], source.rotation[2]);
    if (uses3DRotation)
    {
        copy(rotation[0], source.rotation[0]);
        copy(rotation[1], source.rotation[1]);
    }
    if (usesRotationalSpeed)
    {
        copy(rotationalSpeed[2], source.rotationalSpeed[2]);
        if (uses3DRotation)
        {
            copy(rotationalSpeed[0], source.rotationalSpeed[0]);
            copy(rotationalSpeed[1], source.rotationalSpeed[1]);
        }
    }
    if (usesInitialVelocity)
        copy(initialVelocity, source.initialVelocity);
    copy(size, source.size);
    copy(color, source.color);
    copy(randomSeed, source.randomSeed);
    copy(agePercent, source.agePercent);
    copy(invStartLifetime, source.invStartLifetime);
    if (withAxis && usesAxisOfRotation)
        copy(axisOfRotation, source.axisOfRotation);
    if (withAccumulators)
        for (int i = 0; i < numEmitAccumulators; ++i)
            copy(emitAccumulator[i], source.emitAccumulator[i]);
}

void ParticleSystemParticles::array_assign(const ParticleSystemParticles& source)
{
    const size_t n = source.array_size();
    // Emptied first, so that a reallocation in array_reserve has no old particles to carry over.
    array_resize(0);
    array_reserve(n);
    array_resize(n);
    array_merge_preallocated(source, 0, true, true);
}

// Takes the count and the optional channels from a, so b must have at least as many particles and
// both b and this store the same channels. Size, colour, seed, start lifetime, axis and
// accumulators are not written here.
void ParticleSystemParticles::array_lerp(const ParticleSystemParticles& a, const ParticleSystemParticles& b, float t)
{
    const size_t n = a.array_size();
    array_resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        position[i] = LerpParticleVector(a.position[i], b.position[i], t);
        velocity[i] = LerpParticleVector(a.velocity[i], b.velocity[i], t);
        animatedVelocity[i] = LerpParticleVector(a.animatedVelocity[i], b.animatedVelocity[i], t);
        agePercent[i] = a.agePercent[i] * (1.0F - t) + b.agePercent[i] * t;
        for (int axis = 0; axis < 3; ++axis)
        {
            const bool rotationInUse = axis == 2 || a.uses3DRotation;
            if (rotationInUse)
                rotation[axis][i] = a.rotation[axis][i] * (1.0F - t) + b.rotation[axis][i] * t;
            if (rotationInUse && a.usesRotationalSpeed)
                rotationalSpeed[axis][i] = a.rotationalSpeed[axis][i] * (1.0F - t) + b.rotationalSpeed[axis][i] * t;
        }
        if (a.usesInitialVelocity)
            initialVelocity[i] = LerpParticleVector(a.initialVelocity[i], b.initialVelocity[i], t);
    }
}

// Writes in place, so the channels must already hold n elements. That includes the axis and the
// first two accumulators, which are written whatever the flags say.
void ParticleSystemParticles::CopyFromArrayAOS(const ParticleSystemParticle* records, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const ParticleSystemParticle& p = records[i];
        position[i] = p.position;
        velocity[i] = p.velocity;
        animatedVelocity[i] = p.animatedVelocity;
        axisOfRotation[i] = p.axisOfRotation;
        rotation[2][i] = p.rotation.z;
        if (uses3DRotation)
        {
            rotation[0][i] = p.rotation.x;
            rotation[1][i] = p.rotation.y;
        }
        if (usesRotationalSpeed)
        {
            rotationalSpeed[2][i] = p.rotationalSpeed.z;
            if (uses3DRotation)
            {
                rotationalSpeed[0][i] = p.rotationalSpeed.x;
                rotationalSpeed[1][i] = p.rotationalSpeed.y;
            }
        }
        if (usesInitialVelocity)
            initialVelocity[i] = p.initialVelocity;
        size[i] = p.size;
        color[i] = p.color;
        randomSeed[i] = p.randomSeed;
        // A start lifetime of 4 with 3 left gives (4 - 3) / 4 * 100 = 25 percent. A start lifetime
        // of 0 counts as age 0 instead of dividing by zero.
        agePercent[i] = p.startLifetime != 0.0F ? (p.startLifetime - p.lifetime) / p.startLifetime * 100.0F : 0.0F;
        invStartLifetime[i] = 1.0F / p.startLifetime;
        emitAccumulator[0][i] = p.emitAccumulator[0];
        emitAccumulator[1][i] = p.emitAccumulator[1];
    }
}

// The reverse of CopyFromArrayAOS. Rotation angles and initial velocity not in use come out as 0,
// while rotational speed not in use leaves the record's value alone.
void ParticleSystemParticles::CopyToArrayAOS(ParticleSystemParticle* records, size_t n) const
{
    for (size_t i = 0; i < n; ++i)
    {
        ParticleSystemParticle& p = records[i];
        p.position = position[i];
        p.velocity = velocity[i];
        p.animatedVelocity = animatedVelocity[i];
        p.axisOfRotation = axisOfRotation[i];
        p.rotation = uses3DRotation ? Vector3f(rotation[0][i], rotation[1][i], rotation[2][i])
                                    : Vector3f(0.0F, 0.0F, rotation[2][i]);
        if (usesRotationalSpeed)
            p.rotationalSpeed = uses3DRotation ? Vector3f(rotationalSpeed[0][i], rotationalSpeed[1][i], rotationalSpeed[2][i])
                                               : Vector3f(0.0F, 0.0F, rotationalSpeed[2][i]);
        p.initialVelocity = usesInitialVelocity ? initialVelocity[i] : Vector3f(0.0F, 0.0F, 0.0F);
        p.size = size[i];
        p.color = color[i];
        p.randomSeed = randomSeed[i];
        // At 25 percent with an inverse of 0.25, this gives 0.75 / 0.25 = 3 remaining out of 1 /
        // 0.25 = 4.
        p.lifetime = (1.0F - agePercent[i] * 0.01F) / invStartLifetime[i];
        p.startLifetime = 1.0F / invStartLifetime[i];
        p.emitAccumulator[0] = emitAccumulator[0][i];
        p.emitAccumulator[1] = emitAccumulator[1][i];
    }
}

void ParticleSystemParticles::AddParticles(const ParticleSystemParticle* records, size_t n, const Vector3f& emitterVelocity)
{
    const size_t old = array_size();
    // Rounds the capacity up to a multiple of 64, so adding a few at a time seldom reallocates: 60
    // + 10 particles reserve 128.
    array_reserve((old + n + 63) & ~size_t(63));
    array_resize(old + n);
    for (size_t i = 0; i < n; ++i)
    {
        const ParticleSystemParticle& p = records[i];
        const size_t q = old + i;
        position[q] = p.position;
        velocity[q] = p.velocity;
        // Resizing leaves new elements uninitialised, so values not taken from the record, such as
        // this one, need writing too.
        animatedVelocity[q] = Vector3f(0.0F, 0.0F, 0.0F);
        agePercent[q] = (p.startLifetime - p.lifetime) / p.startLifetime * 100.0F;
        invStartLifetime[q] = 1.0F / p.startLifetime;
        size[q] = p.size;
        rotation[2][q] = p.rotation.z;
        if (uses3DRotation)
        {
            rotation[0][q] = p.rotation.x;
            rotation[1][q] = p.rotation.y;
        }
        if (usesRotationalSpeed)
        {
            rotationalSpeed[2][q] = p.rotationalSpeed.z;
            if (uses3DRotation)
            {
                rotationalSpeed[0][q] = p.rotationalSpeed.x;
                rotationalSpeed[1][q] = p.rotationalSpeed.y;
            }
        }
        color[q] = p.color;
        randomSeed[q] = p.randomSeed;
        // The initial velocity comes from the emitter, not from the record.
        if (usesInitialVelocity)
            initialVelocity[q] = emitterVelocity;
        if (usesAxisOfRotation)
            axisOfRotation[q] = p.axisOfRotation;
        for (int a = 0; a < numEmitAccumulators; ++a)
            emitAccumulator[a][q] = 0.0F;
    }
}

void InitializeEmitAccumulator(dynamic_array<float>& array, size_t n)
{
    ResizeAndFillChannel(array, n, 0.0F);
}

// ---------------------------------------------------------------------------

ParticleSystemParticlesTempData::ParticleSystemParticlesTempData()
    : color(nullptr), size(nullptr), sheetIndex(nullptr), particleCount(0)
{
}

ParticleSystemParticlesTempData::~ParticleSystemParticlesTempData()
{
    Free();
}

// Takes one block for all arrays, each element being 4 bytes. For 100 particles with sheet indices
// that is 1200 bytes, with size at byte 400 and sheetIndex at 800. The contents start
// uninitialised.
void ParticleSystemParticlesTempData::Allocate(uint32_t count, bool withSheetIndex)
{
    // Releases an earlier block first, so the object can be allocated again; the pointers stay
    // null when count is 0.
    Free();
    particleCount = count;
    const size_t arrays = withSheetIndex ? 3 : 2;
    if (count == 0)
        return;
    char* block = static_cast<char*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, size_t(count) * arrays * 4, 16));
    color = reinterpret_cast<ColorRGBA32*>(block);
    size = reinterpret_cast<float*>(block + size_t(count) * 4);
    sheetIndex = withSheetIndex ? reinterpret_cast<float*>(block + size_t(count) * 8) : nullptr;
}

// Colour is the start of the block, so freeing it releases the other arrays too. Nulling the
// pointers makes a second call do nothing.
void ParticleSystemParticlesTempData::Free()
{
    if (color != nullptr)
        NORVO_FREE(kMemTempJobAlloc, color);
    color = nullptr;
    size = nullptr;
    sheetIndex = nullptr;
    particleCount = 0;
}

// Has to accompany each swap in the particle store, or colours and sizes would end up on the wrong
// particles.
void ParticleSystemParticlesTempData::element_swap(size_t i, size_t j)
{
    std::swap(color[i], color[j]);
    std::swap(size[i], size[j]);
    if (sheetIndex != nullptr)
        std::swap(sheetIndex[i], sheetIndex[j]);
}
