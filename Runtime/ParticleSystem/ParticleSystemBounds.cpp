/*
 * Computes state.minMaxAABB, the box around a system's particles. The box comes from the live
 * particles or, if the state allows it, from the reach that the system's settings permit, and is
 * then widened by a margin for particle size and pivot. The renderer's values are first copied
 * into a small settings struct, so the main UpdateBounds works without touching the renderer.
 */
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
    const int kRenderModeStretched = 1;
    const int kRenderModeMesh = 4;

    MinMaxAABB LiveParticleBounds(const ParticleSystemParticles& particles, const ParticleRendererBoundsSettings& renderer)
    {
        MinMaxAABB box;
        const size_t count = particles.array_size();
        for (size_t i = 0; i < count; ++i)
            box.Encapsulate(particles.position[i]);
        if (renderer.renderMode != kRenderModeStretched)
            return box;
        // A stretched particle also reaches back along its velocity.
        for (size_t i = 0; i < count; ++i)
        {
            const float speedSquared = SqrMagnitude(particles.velocity[i] + particles.animatedVelocity[i]);
            // Such a particle is already in the box by its position, and skipping it avoids the
            // inverse root of zero.
            if (speedSquared <= Vector3f::epsilon)
                continue;
            const float r = FastestInvSqrt(speedSquared) * 1.0002442F;
            const float stretch = renderer.lengthScale * particles.size[i] * r + renderer.velocityScale;
            box.Encapsulate(particles.position[i] - particles.velocity[i] * stretch);
        }
        return box;
    }

    void AddCorners(MinMaxAABB& box, const MinMaxAABB& more)
    {
        // Adds the boxes as sums of displacements: along one axis [0, 5] and [-1, 2] give [-1, 7],
        // where a union would give [-1, 5].
        box = MinMaxAABB(box.GetMin() + more.GetMin(), box.GetMax() + more.GetMax());
    }

    MinMaxAABB SettingsBounds(const ParticleSystem& system, const ParticleSystemState& state)
    {
        const InitialModule& initial = system.GetInitialModule();
        const float lifetime = initial.startLifetime.FindMinMax().y;
        const Vector2f speed = initial.startSpeed.FindMinMax();
        // A negative start speed counts too: speeds -1 to 3 over a lifetime of 2 reach from z = -2
        // to z = 6, with the emitter at the origin.
        const Vector2f reach(speed.x * lifetime, speed.y * lifetime);
        MinMaxAABB box(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
        box.Encapsulate(Vector3f(0.0F, 0.0F, reach.x));
        box.Encapsulate(Vector3f(0.0F, 0.0F, reach.y));
        if (system.GetShapeModule().enabled)
            system.GetShapeModule().CalculateProceduralBounds(box, state.emitterScale, reach);

        const Vector3f g = initial.GetGravity(system.GetReadOnlyState(), state) * (lifetime * lifetime * 0.5F);
        const Vector3f zero(0.0F, 0.0F, 0.0F);
        // Particles of age 0 have not fallen yet, so a side moves just in the direction of the
        // pull. A g.y of -20 lowers the bottom by 20 and leaves the top in place.
        box = MinMaxAABB(box.GetMin() + Min(g, zero), box.GetMax() + Max(g, zero));

        if (system.GetVelocityModule().enabled)
        {
            MinMaxAABB more;
            system.GetVelocityModule().CalculateProceduralBounds(more, state.worldToLocal, lifetime);
            AddCorners(box, more);
        }
        if (system.GetForceModule().enabled)
        {
            MinMaxAABB more;
            system.GetForceModule().CalculateProceduralBounds(more, state.worldToLocal, lifetime);
            AddCorners(box, more);
        }
        return box;
    }

    float SizeMargin(const ParticleSystem& system, const ParticleSystemState& state, const ParticleRendererBoundsSettings& renderer)
    {
        // 0.71 is just over half the diagonal of a unit square, so a square quad is covered
        // however it is turned: side 2 puts its corners 1.414 from the centre, inside a margin of
        // 1.42. The curve peaks then scale it, and state.maxSize sets a floor.
        float margin = system.GetInitialModule().startSize.FindMinMax().y * 0.71F;
        if (system.GetSizeModule().enabled)
            margin *= system.GetSizeModule().curve.FindMinMax().y;
        if (system.GetSizeBySpeedModule().enabled)
            margin *= system.GetSizeBySpeedModule().curve.FindMinMax().y;
        margin = std::max(margin, state.maxSize);
        // An extent of 0 is skipped, as it would wipe out the margin.
        if (renderer.renderMode == kRenderModeMesh && renderer.maxMeshExtent != 0.0F)
            margin *= renderer.maxMeshExtent;
        return margin;
    }
}

ParticleRendererBoundsSettings CaptureRendererBoundsSettings(const ParticleSystem& system)
{
    ParticleRendererBoundsSettings settings;
    const ParticleSystemRenderer* renderer = GetParticleSystemRenderer(system);
    if (renderer == nullptr)
        return settings;
    const ParticleSystemRendererData& data = renderer->GetData();
    settings.hasRenderer = true;
    settings.renderMode = data.renderMode;
    settings.velocityScale = data.velocityScale;
    settings.lengthScale = data.lengthScale;
    settings.pivot = data.pivot;
    settings.maxMeshExtent = data.maxMeshExtent;
    return settings;
}

void UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& particles, ParticleSystemState& state)
{
    UpdateBounds(system, particles, state, CaptureRendererBoundsSettings(system));
}

void UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& particles, ParticleSystemState& state,
                  const ParticleRendererBoundsSettings& renderer)
{
    if (particles.array_size() == 0)
    {
        // Far outside any view.
        const float far = std::bit_cast<float>(0x7EFFFFFFu);
        state.minMaxAABB = MinMaxAABB(Vector3f(far, far, far), Vector3f(far, far, far));
        return;
    }
    const bool hasRenderer = renderer.hasRenderer;
    // Stretched particles need the live path, since SettingsBounds takes no account of the tail.
    const bool live = renderer.renderMode == kRenderModeStretched || !state.supportsProcedural || state.invalidateProcedural;
    MinMaxAABB box = live ? LiveParticleBounds(particles, renderer) : SettingsBounds(system, state);

    const float margin = SizeMargin(system, state, renderer);
    Vector3f grow(margin, margin, margin);
    if (hasRenderer)
    {
        // The direction a quad faces is not known here, so the largest pivot component goes on the
        // three axes: (-2, 0.5, 0) adds 2 to each.
        const Vector3f pivot = Abs(renderer.pivot);
        const float p = std::max(pivot.x, std::max(pivot.y, pivot.z));
        grow += Vector3f(p, p, p);
    }
    state.minMaxAABB = MinMaxAABB(box.GetMin() - grow, box.GetMax() + grow);
}
