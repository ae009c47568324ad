/*
 * Each test sets up one particle system, calls UpdateBounds and compares state.minMaxAABB with a
 * box worked out by hand; the last test lets the frames' update do it instead. The box has two
 * sources, the live particles or the settings alone, and the flags supportsProcedural and
 * invalidateProcedural, together with the render mode, decide which one a test exercises. Start
 * size is set to zero where the size margin would blur the numbers, so what is left comes from
 * travel, shape, tail or pivot.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include <bit>

namespace
{
    // The settings of the system's own renderer that the bounds read.
    void SetRendererSettings(ParticleSystem& system, int renderMode, float velocityScale, float lengthScale,
                             const Vector3f& pivot)
    {
        // The lookup returns a pointer to const, and the setters below need a mutable renderer,
        // hence the cast.
        ParticleSystemRenderer* renderer = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
        REQUIRE CHECK(renderer != nullptr);
        renderer->SetRenderMode(renderMode);
        renderer->SetVelocityScale(velocityScale);
        renderer->SetLengthScale(lengthScale);
        renderer->SetPivot(pivot);
    }

    // Writes slot 0, so it is meant for a system that holds no particles yet; in a fuller one it
    // would overwrite the first particle. The animated velocity is cleared so that only the given
    // velocity counts.
    void OneParticle(ParticleSystem& system, const Vector3f& position, const Vector3f& velocity)
    {
        ParticleSystemFixture::AddParticles(system, 1);
        system.GetParticles().position[0] = position;
        system.GetParticles().velocity[0] = velocity;
        system.GetParticles().animatedVelocity[0] = Vector3f(0, 0, 0);
    }

    // With the flag off, UpdateBounds can't take the box from the settings and has to read the
    // particle arrays.
    void LiveParticlesOnly(ParticleSystem& system)
    {
        system.GetState().supportsProcedural = false;
    }
}

SUITE(ParticleSystemBoundsTests)
{
    TEST_FIXTURE(ParticleSystemFixture, NoParticles_BoxFarOutsideAnyView)
    {
        ParticleSystem& system = MakeSystem();
        UpdateBounds(system, system.GetParticles(), system.GetState());
        // Built from its bits because the checks below use exact equality. Minimum and maximum are
        // the same point, so the empty system's box has no extent.
        const float far = std::bit_cast<float>(0x7EFFFFFFu);
        CHECK(system.GetState().minMaxAABB.GetMin() == Vector3f(far, far, far));
        CHECK(system.GetState().minMaxAABB.GetMax() == Vector3f(far, far, far));
    }

    TEST_FIXTURE(ParticleSystemFixture, LiveParticles_WidenedByTheLargestSize)
    {
        ParticleSystem& system = MakeSystem();
        LiveParticlesOnly(system);
        // The start size is left at its default. The box reaches 0.71 to each side, about half the
        // diagonal of a unit square: 1 - 0.71 = 0.29 and 1 + 0.71 = 1.71 along x.
        OneParticle(system, Vector3f(1, 2, 3), Vector3f(0, 0, 0));
        UpdateBounds(system, system.GetParticles(), system.GetState());
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMin(), Vector3f(0.29F, 1.29F, 2.29F)));
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMax(), Vector3f(1.71F, 2.71F, 3.71F)));

        // Sizes given from outside count when larger; size modules scale.
        system.GetState().maxSize = 2.0F;
        // The expected margin is the full outside size: 1 + 2 = 3 along x. The curve's 0.5 doesn't
        // reduce it.
        system.GetSizeModule().enabled = true;
        system.GetSizeModule().curve.SetScalar(0.5F);
        UpdateBounds(system, system.GetParticles(), system.GetState());
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMax(), Vector3f(3, 4, 5)));
    }

    TEST_FIXTURE(ParticleSystemFixture, Stretched_AMovingParticleAddsItsTailOneAtRestNone)
    {
        ParticleSystem& system = MakeSystem();
        // Render mode 1 with velocity scale 0.5 and length scale 2, the two factors in the tail
        // sum further down.
        SetRendererSettings(system, 1, 0.5F, 2.0F, Vector3f(0, 0, 0));
        // Without a start size there is no margin around the particle, so the corners can be
        // compared with exact zeros.
        system.GetInitialModule().startSize.SetScalar(0.0F);
        // Stretched systems always use the live particles.
        system.GetState().supportsProcedural = true;
        system.GetState().invalidateProcedural = false;
        // Slow enough to count as at rest. The tail formula would otherwise give (2 × 1 / 0.001 +
        // 0.5) × 0.001, a tail of about 2, because dividing by a tiny speed cancels the small
        // velocity.
        OneParticle(system, Vector3f(0, 0, 0), Vector3f(0, 0, 0.001F));
        UpdateBounds(system, system.GetParticles(), system.GetState());
        CHECK(system.GetState().minMaxAABB.GetMin() == Vector3f(0, 0, 0));
        CHECK(system.GetState().minMaxAABB.GetMax() == Vector3f(0, 0, 0));

        // Speed 4, size 1: back by (2 × 1 / 4 + 0.5) × velocity = 4 along z.
        system.GetParticles().velocity[0] = Vector3f(0, 0, 4);
        UpdateBounds(system, system.GetParticles(), system.GetState());
        // Only the minimum moves, since the tail points against the velocity; the maximum stays at
        // the particle itself.
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMin(), Vector3f(0, 0, -4), 0.02F));
        CHECK(system.GetState().minMaxAABB.GetMax() == Vector3f(0, 0, 0));
    }

    TEST_FIXTURE(ParticleSystemFixture, Settings_TravelAlongZAtTheExtremeSpeeds)
    {
        ParticleSystem& system = MakeSystem();
        system.GetState().supportsProcedural = true;
        system.GetState().invalidateProcedural = false;
        InitialModule& initial = system.GetInitialModule();
        // The longest travel is lifetime 3 × top speed 2 = 6 along z, and the slowest particle, at
        // speed 0, stays at the origin. Both extremes have to be in the box.
        initial.startLifetime.SetScalar(3.0F);
        SetCurveToTwoConstants(initial.startSpeed, 0.0F, 2.0F);
        initial.startSize.SetScalar(0.0F);
        // With the shape off, particles start at the origin, so travel alone gives the extent.
        system.GetShapeModule().enabled = false;
        // The particle itself is not read on this path.
        OneParticle(system, Vector3f(50, 50, 50), Vector3f(0, 0, 0));
        UpdateBounds(system, system.GetParticles(), system.GetState());
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMin(), Vector3f(0, 0, 0)));
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMax(), Vector3f(0, 0, 6)));

        // A box shape 2 × 2 × 2 and a constant velocity of 1 along x.
        system.GetShapeModule().enabled = true;
        system.GetShapeModule().type = ShapeModule::kBox;
        // Half of each side, 1, goes on both sides of the origin. Along x the velocity adds 1 × 3
        // = 3, so the maximum is 1 + 3 = 4; along z it is 1 + 6 = 7. Nothing moves backwards, so
        // the minimum stays at -1 on each axis.
        system.GetShapeModule().boxX = system.GetShapeModule().boxY = system.GetShapeModule().boxZ = 2.0F;
        system.GetVelocityModule().enabled = true;
        system.GetVelocityModule().x.SetScalar(1.0F);
        system.GetVelocityModule().y.SetScalar(0.0F);
        system.GetVelocityModule().z.SetScalar(0.0F);
        UpdateBounds(system, system.GetParticles(), system.GetState());
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMin(), Vector3f(-1, -1, -1)));
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMax(), Vector3f(4, 1, 7)));
    }

    TEST_FIXTURE(ParticleSystemFixture, Pivot_AddsItsLargestComponentOnEverySide)
    {
        ParticleSystem& system = MakeSystem();
        // The largest pivot component counts by magnitude and on all axes: -2 widens the box
        // around (1, 1, 1) by 2, giving -1 to 3, although the pivot's x is 0.
        SetRendererSettings(system, 0, 0.0F, 0.0F, Vector3f(0, -2, 0.5F));
        LiveParticlesOnly(system);
        system.GetInitialModule().startSize.SetScalar(0.0F);
        OneParticle(system, Vector3f(1, 1, 1), Vector3f(0, 0, 0));
        UpdateBounds(system, system.GetParticles(), system.GetState());
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMin(), Vector3f(-1, -1, -1)));
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMax(), Vector3f(3, 3, 3)));

        // Mesh particles scale the size margin by the mesh extent.
        Mesh* mesh = NewTestObject<Mesh>(true);
        // The vertices reach 3 from the mesh origin, which is the extent required below.
        const Vector3f ends[2] = {Vector3f(-3, 0, 0), Vector3f(3, 0, 0)};
        mesh->SetVertices(ends, 2);
        ParticleSystemRenderer* owner = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
        owner->SetMesh(0, PPtr<Mesh>(mesh));
        // The extent is read from the renderer's cached data, so the cache is refreshed after the
        // mesh is set and before the bounds are computed.
        owner->UpdateCachedMesh();
        REQUIRE CHECK_CLOSE(3.0F, owner->GetData().maxMeshExtent, 1e-5F);
        SetRendererSettings(system, 4, 0.0F, 0.0F, Vector3f(0, 0, 0));
        system.GetInitialModule().startSize.SetScalar(1.0F);
        UpdateBounds(system, system.GetParticles(), system.GetState());
        // Size 1 × 0.71 × mesh extent 3 = 2.13, added to the particle's position of 1. The pivot
        // was reset to zero above, so it adds nothing here.
        CHECK(VectorsClose(system.GetState().minMaxAABB.GetMax(), Vector3f(1 + 2.13F, 1 + 2.13F, 1 + 2.13F)));
    }

    TEST_FIXTURE(ParticleSystemFixture, MeshShape_SettingsBoundsHoldTheMeshParticlesStartOn)
    {
        ParticleSystem& system = MakeSystem();
        Mesh* mesh = NewTestObject<Mesh>(true);
        // The triangle lies well away from the origin, so a box built around the origin alone
        // would fail the checks.
        const Vector3f corners[3] = {Vector3f(10, 0, 0), Vector3f(12, 0, 0), Vector3f(10, 2, 0)};
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetVertices(corners, 3);
        REQUIRE CHECK(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
        ShapeModule& shape = system.GetShapeModule();
        shape.enabled = true;
        shape.type = ShapeModule::kMesh;
        shape.placementMode = 2;
        shape.m_Mesh = PPtr<Mesh>(mesh);
        system.GetReadOnlyState().moveWithTransform = true;
        // Speed 0 keeps particles where they start, the lifetime outlasts the frames run here, and
        // size 0 leaves no margin that could hide a box that is too small.
        system.GetInitialModule().startSpeed.SetScalar(0.0F);
        system.GetInitialModule().startLifetime.SetScalar(10.0F);
        system.GetInitialModule().startSize.SetScalar(0.0F);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(50.0F);
        system.Play();
        for (int frame = 0; frame < 3; ++frame)
            RunFrame(0.1F);
        // The update runs as a job that writes the particles and the box, so it has to finish
        // before either is read.
        ParticleSystem::SyncJobs();
        const ParticleSystemState& state = system.GetState();
        REQUIRE CHECK(system.GetParticleCount() > 0);
        // Makes sure the box came from the settings; one taken from the live particles would
        // contain them anyway and prove nothing.
        REQUIRE CHECK(state.supportsProcedural && !state.invalidateProcedural);
        const ParticleSystemParticles& particles = system.GetParticles();
        for (size_t i = 0; i < particles.array_size(); ++i)
        {
            const Vector3f& p = particles.position[i];
            CHECK(p.x >= 10.0F - 1e-4F);
            // A component-wise minimum that leaves the corner unchanged means the particle is not
            // below it on any axis; the next check does the same for the upper corner.
            CHECK(Min(p, state.minMaxAABB.GetMin()) == state.minMaxAABB.GetMin());
            CHECK(Max(p, state.minMaxAABB.GetMax()) == state.minMaxAABB.GetMax());
        }

        // New bounds given to the mesh reach the next frame's box.
        mesh->SetBounds(AABB(Vector3f(30, 0, 0), Vector3f(1, 1, 1)));
        RunFrame(0.1F);
        ParticleSystem::SyncJobs();
        CHECK(state.minMaxAABB.GetMax().x >= 31.0F - 1e-4F);
    }
}
