/*
 * Checks where the ellipsoid and mesh emitters put their particles, how fast those start and how
 * many random draws each one takes. ShapeFixture builds small meshes whose vertex positions reveal
 * their index, and emitters whose settings add no motion, so a particle's position can be traced
 * back to the shape. The tests then emit a known number of particles and inspect the array
 * directly. Tests that compare generator state restart the shared generators first, since emitters
 * of one class draw from the same one.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticlesLegacy/LegacyParticleTestFixture.h"
#include <cmath>
#include <vector>

namespace
{
    // Generators advanced by n draws from their seed.
    Rand Advanced(uint32_t seed, int n)
    {
        Rand rand(seed);
        for (int i = 0; i < n; ++i)
            rand.Get();
        return rand;
    }

    // Equal state in all four words means both generators have taken the same number of steps from
    // the same seed, and will go on giving the same values.
    bool SameState(const Rand& a, const Rand& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

    // Adds mesh building to the particle fixture. Since y is ten times x at each vertex, a
    // particle at (2, 20, 0) must come from vertex 2, and a blend of vertices still lies on the
    // line y = 10x.
    struct ShapeFixture : LegacyParticleFixture
    {
        // Vertex v sits at (v, 10 v, 0).
        Mesh* MakeMesh(uint32_t vertexCount, const std::vector<uint32_t>& indices, GfxPrimitiveType topology, bool normals = false)
        {
            Mesh* mesh = NewTestObject<Mesh>(true);
            std::vector<Vector3f> positions(vertexCount);
            for (uint32_t v = 0; v < vertexCount; ++v)
                positions[v] = Vector3f(float(v), 10.0F * float(v), 0.0F);
            mesh->SetVertices(positions.data(), positions.size());
            if (normals)
            {
                // Every normal points straight up, so speed along the normal shows in velocity.y
                // alone.
                std::vector<Vector3f> up(vertexCount, Vector3f(0.0F, 1.0F, 0.0F));
                mesh->SetNormals(up.data(), up.size());
            }
            if (!indices.empty())
                mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, topology);
            return mesh;
        }

        // Passing null is allowed and gives an emitter without a mesh, which several tests rely
        // on.
        MeshParticleEmitter& MakeMeshEmitter(Mesh* mesh)
        {
            MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>();
            StillSettings(emitter, 10.0F, 10.0F, 3.0F);
            emitter.SetMesh(PPtr<Mesh>(mesh));
            return emitter;
        }
    };
}

SUITE(EmitterShapeTests)
{
    TEST_FIXTURE(ShapeFixture, AFilterBesideTheEmitter_HandsItTheMeshToEmitFrom_InEitherOrderOfAdding)
    {
        Mesh* mesh = MakeMesh(3, {0, 1, 2}, kPrimitiveTriangles);
        // The emitter first, then the filter given a mesh.
        MeshParticleEmitter& first = MakeEmitter<MeshParticleEmitter>("MeshFilter");
        // The emitter already exists here, so it can get the mesh only through the filter's change
        // of mesh.
        Companion<MeshFilter>(first)->SetSharedMesh(PPtr<Object>(mesh));
        // A filter holding its mesh before the emitter joins.
        Norvo::GameObject& gameObject = CreateGameObject("Filtered", "Transform", "MeshFilter", nullptr);
        Keep(gameObject);
        static_cast<MeshFilter*>(gameObject.QueryComponentExactTypeImplementation(MeshFilter::kClassID))
            ->SetSharedMesh(PPtr<Object>(mesh));
        // Now the filter has its mesh before the emitter is added, so the hand-over has to happen
        // on joining.
        MeshParticleEmitter* second = static_cast<MeshParticleEmitter*>(AddComponent(gameObject, "MeshParticleEmitter", nullptr));
        REQUIRE CHECK(second != nullptr);

        for (MeshParticleEmitter* emitter : {&first, second})
        {
            CHECK_EQUAL(mesh->GetInstanceID(), emitter->GetMesh().GetInstanceID());
            StillSettings(*emitter, 3.0F, 3.0F, 3.0F);
            // Systematic emission takes the vertices in turn, so particle v must sit on vertex v.
            // That shows the mesh is really read, not just referenced.
            emitter->SetSystematic(true);
            emitter->Emit(3u, 1.0F);
            REQUIRE CHECK_EQUAL(3, emitter->GetParticleCount());
            for (int v = 0; v < 3; ++v)
                CHECK(CompareApproximately(Vector3f(float(v), 10.0F * float(v), 0.0F), emitter->GetParticles()[size_t(v)].position));
        }
    }

    TEST_FIXTURE(ShapeFixture, FlatEllipsoid_PlacesEveryParticleOnTheEmittersPath)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        StillSettings(emitter, 10.0F, 10.0F, 3.0F);
        // Zero extents make each offset zero, which leaves the emitter's path as the sole source
        // of position.
        emitter.SetEllipsoid(Vector3f(0, 0, 0));
        // Nonzero tangent speeds make the test meaningful: a zero offset normalized without a
        // guard would turn the velocity into NaN.
        emitter.GetSettings().tangentVelocity = Vector3f(5, 5, 5);
        Transform& transform = *emitter.GetGameObjectPtr()->GetTransformPtr();
        emitter.UpdateParticleSystem(0.1F);
        // The jump from x = 0 to x = 10 falls within one step, and particles born in that step are
        // spread between the two ends.
        transform.SetPosition(Vector3f(10, 0, 0));
        const int before = emitter.GetParticleCount();
        for (int step = 0; step < 5; ++step)
            emitter.UpdateParticleSystem(0.1F);
        // Without new particles after the move, the loop below would prove nothing about the path.
        REQUIRE CHECK(emitter.GetParticleCount() > before);
        for (const Particle& p : emitter.GetParticles())
        {
            CHECK(p.position.x >= 0.0F && p.position.x <= 10.0F);
            CHECK_EQUAL(0.0F, p.position.y);
            CHECK_EQUAL(0.0F, p.position.z);
            // All three tangent directions vanish with the offset.
            CHECK_EQUAL(0.0F, Magnitude(p.velocity));
        }
    }

    TEST_FIXTURE(ShapeFixture, EllipsoidRange_PutsParticlesOnTheSurface_AndANegativeRangeNeverMakesNaN)
    {
        struct Case
        {
            float range;
            bool onSurface;
        };
        // With range 1 the radius is the cube root of 1, so each point is on the surface. With
        // range -8 the draws run from -8 to 1, and the negative ones, about eight in nine, land on
        // the centre.
        const Case cases[] = {{1.0F, true}, {-8.0F, false}};
        for (const Case& test : cases)
        {
            EllipsoidParticleEmitter& emitter = MakeEmitter();
            StillSettings(emitter, 10.0F, 10.0F, 3.0F);
            emitter.SetEllipsoid(Vector3f(1, 2, 3));
            emitter.SetMinEmitterRange(test.range);
            emitter.Emit(200u, 1.0F);
            for (const Particle& p : emitter.GetParticles())
            {
                const Vector3f o = p.position;
                // Each axis is divided by its squared half-extent (1, 4 and 9), so the surface
                // gives exactly 1: the point (0, 2, 0) gives 4 / 4.
                const float r2 = o.x * o.x + o.y * o.y / 4.0F + o.z * o.z / 9.0F;
                CHECK(std::isfinite(r2));
                if (test.onSurface)
                    CHECK_CLOSE(1.0F, r2, 1e-4F);
                else
                    CHECK(r2 <= 1.0F + 1e-4F);
            }
        }
    }

    TEST_FIXTURE(ShapeFixture, EachParticle_TakesItsDrawsInOrder_OneMoreWithRandomRotation)
    {
        struct Case
        {
            bool meshEmitter;
            bool rndRotation;
            int draws;
        };
        // The ellipsoid takes two draws more than the mesh emitter: three for its offset, where
        // the mesh emitter without a mesh takes one for the normal speed. Changing how many draws
        // a setup step takes means changing these counts.
        const Case cases[] = {{false, false, 11}, {false, true, 12}, {true, false, 9}, {true, true, 10}};
        for (const Case& test : cases)
        {
            // Needed for each case, because the expected state is counted from the seed and
            // earlier emitters have moved the shared generators on.
            RestartGenerators();
            ParticleEmitter* emitter;
            if (test.meshEmitter)
                emitter = &MakeMeshEmitter(nullptr);
            else
                emitter = &MakeEmitter();
            emitter->GetSettings().rndRotation = test.rndRotation;
            emitter->Emit(3u, 1.0F);
            const Rand& used = test.meshEmitter ? GetMeshEmitterRand() : GetEllipsoidEmitterRand();
            // For the first case this compares with a generator of seed 3 after 3 * 11 = 33 draws.
            CHECK(SameState(Advanced(test.meshEmitter ? 4 : 3, 3 * test.draws), used));
        }
    }

    TEST_FIXTURE(ShapeFixture, SystematicEmission_WalksTheVerticesAcrossSteps)
    {
        MeshParticleEmitter& emitter = MakeMeshEmitter(MakeMesh(4, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles));
        // Systematic wins over triangles.
        emitter.SetSystematic(true);
        emitter.SetInterpolateTriangles(true);
        emitter.Emit(3u, 1.0F);
        // The second emission has to go on from vertex 3, where the first one stopped, and wrap to
        // 0 after it.
        emitter.Emit(3u, 1.0F);
        REQUIRE CHECK_EQUAL(6, emitter.GetParticleCount());
        const float expected[] = {0, 1, 2, 3, 0, 1};
        for (int i = 0; i < 6; ++i)
        {
            CHECK_EQUAL(expected[i], emitter.GetParticles()[size_t(i)].position.x);
            CHECK_EQUAL(10.0F * expected[i], emitter.GetParticles()[size_t(i)].position.y);
        }
        // Six particles over four vertices end on vertex 1, so the next one due is 2.
        CHECK_EQUAL(2, emitter.GetVertexIndex());
    }

    TEST_FIXTURE(ShapeFixture, NormalSpeed_PushesAlongTheTransformedNormals_OnlyWhenTheMeshHasThem)
    {
        struct Case
        {
            bool normals;
            float speed;
        };
        const Case cases[] = {{true, 4.0F}, {false, 0.0F}};
        for (const Case& test : cases)
        {
            MeshParticleEmitter& emitter = MakeMeshEmitter(MakeMesh(3, {0, 1, 2}, kPrimitiveTriangles, test.normals));
            // Equal limits make the drawn speed exactly 4, so the check needs no range.
            emitter.SetNormalVelocity(4.0F, 4.0F);
            // Scaling squashes positions but not the unit normal.
            emitter.GetGameObjectPtr()->GetTransformPtr()->SetLocalScale(Vector3f(2, 0.5F, 1));
            emitter.Emit(4u, 1.0F);
            for (const Particle& p : emitter.GetParticles())
            {
                CHECK_CLOSE(test.speed, p.velocity.y, 1e-4F);
                // The scale turns vertex (v, 10v) into (2v, 5v), so x is 0.4 times y: vertex 1
                // lands on (2, 5).
                CHECK_CLOSE(0.4F * p.position.y, p.position.x, 1e-4F);
            }
        }
    }

    TEST_FIXTURE(ShapeFixture, BarycentricPairsBeyondTheTriangle_FoldBack)
    {
        struct Case
        {
            float w1, w2, e1, e2;
        };
        // The first pair sums to 1.25 and is mirrored; the second sums to 0.75 and stays. The pair
        // (1, 1) becomes (0, 0), which puts the full weight on the third corner. These fractions
        // are exact in binary, so plain equality holds.
        const Case cases[] = {{0.75F, 0.5F, 0.25F, 0.5F}, {0.25F, 0.5F, 0.25F, 0.5F}, {1.0F, 1.0F, 0.0F, 0.0F}};
        for (const Case& test : cases)
        {
            float w1 = test.w1, w2 = test.w2;
            MeshParticleEmitter::FoldBarycentric(w1, w2);
            CHECK_EQUAL(test.e1, w1);
            CHECK_EQUAL(test.e2, w2);
        }
    }

    TEST_FIXTURE(ShapeFixture, TrianglePoints_LieInsideTheirTriangle)
    {
        // One triangle (0, 0) (1, 10) (2, 20) is a segment: points stay on it.
        MeshParticleEmitter& emitter = MakeMeshEmitter(MakeMesh(3, {0, 1, 2}, kPrimitiveTriangles));
        emitter.SetInterpolateTriangles(true);
        emitter.Emit(50u, 1.0F);
        for (const Particle& p : emitter.GetParticles())
        {
            CHECK(p.position.x >= -1e-5F && p.position.x <= 2.0F + 1e-5F);
            // The three weights sum to 1, so a blend of points on y = 10x stays on that line; the
            // tolerance covers rounding.
            CHECK_CLOSE(10.0F * p.position.x, p.position.y, 1e-3F);
        }
    }

    TEST_FIXTURE(ShapeFixture, TriangleSearchWithoutATriangle_EndsAndStartsParticlesAtTheEmitter)
    {
        struct Case
        {
            std::vector<uint32_t> indices;
            GfxPrimitiveType topology;
        };
        // In the first strip each run of three, (0, 0, 1), (0, 1, 1) and (1, 1, 1), repeats an
        // index. The second is too short to hold a triangle. A search that kept retrying until it
        // found one would never return.
        const Case cases[] = {{{0, 0, 1, 1, 1}, kPrimitiveTriangleStrip}, {{0, 1}, kPrimitiveTriangleStrip}};
        for (const Case& test : cases)
        {
            MeshParticleEmitter& emitter = MakeMeshEmitter(MakeMesh(3, test.indices, test.topology));
            emitter.SetInterpolateTriangles(true);
            emitter.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(5, 6, 7));
            emitter.Emit(4u, 1.0F);
            REQUIRE CHECK_EQUAL(4, emitter.GetParticleCount());
            for (const Particle& p : emitter.GetParticles())
            {
                // Positive energy shows that the particles were set up in full and not skipped.
                CHECK(p.energy > 0.0F);
                CHECK(p.position == Vector3f(5, 6, 7));
            }
        }
    }

    TEST_FIXTURE(ShapeFixture, StripWithJoiningDegenerates_PicksOnlyRealTriangles)
    {
        // Two real triangles (1, 2, 3) and (4, 5, 6) joined by repeated indices.
        MeshParticleEmitter& emitter = MakeMeshEmitter(MakeMesh(7, {1, 2, 3, 3, 4, 4, 5, 6}, kPrimitiveTriangleStrip));
        emitter.SetInterpolateTriangles(true);
        emitter.Emit(100u, 1.0F);
        for (const Particle& p : emitter.GetParticles())
            CHECK((p.position.x >= 1.0F - 1e-4F && p.position.x <= 3.0F + 1e-4F) ||
                  (p.position.x >= 4.0F - 1e-4F && p.position.x <= 6.0F + 1e-4F));
    }

    TEST_FIXTURE(ShapeFixture, LinesInTriangleMode_PlaceNothing_AndTheAnimatorDropsThem)
    {
        MeshParticleEmitter& emitter = MakeMeshEmitter(MakeMesh(4, {0, 1, 2, 3}, kPrimitiveLines));
        emitter.SetInterpolateTriangles(true);
        emitter.Emit(3u, 1.0F);
        REQUIRE CHECK_EQUAL(3, emitter.GetParticleCount());
        // Lines are neither triangles nor a strip, so setup returns before it draws any life and
        // the energy stays 0.
        CHECK_EQUAL(0.0F, emitter.GetParticles()[0].energy);
    }

    TEST_FIXTURE(ShapeFixture, PositionsStoredAsHalves_CountAsNoMesh)
    {
        Mesh* mesh = NewTestObject<Mesh>(true);
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        layout.channels[kShaderChannelVertex] = {kChannelFormatFloat16, 4};
        mesh->ResizeVertices(3, 1u << kShaderChannelVertex, 1u << kShaderChannelVertex, layout);
        const uint32_t indices[] = {0, 1, 2};
        // The indices matter: with an empty submesh the emitter would reject the mesh before it
        // looked at the position format.
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        // Confirms that the mesh kept the half format; otherwise the checks below would not
        // exercise the format test.
        REQUIRE CHECK_EQUAL(int(kChannelFormatFloat16), int(mesh->GetVertexData().GetChannel(kShaderChannelVertex).format));
        const bool modes[] = {false, true};
        // Both modes are tried because the format is judged before the mode is chosen.
        for (bool triangles : modes)
        {
            MeshParticleEmitter& emitter = MakeMeshEmitter(mesh);
            emitter.SetInterpolateTriangles(triangles);
            emitter.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
            emitter.Emit(5u, 1.0F);
            REQUIRE CHECK_EQUAL(5, emitter.GetParticleCount());
            for (const Particle& p : emitter.GetParticles())
            {
                CHECK(p.energy > 0.0F);
                CHECK(p.position == Vector3f(1, 2, 3));
            }
        }
    }

    TEST_FIXTURE(ShapeFixture, WithoutAMesh_ParticlesStartAtTheEmitter_WithoutNormalSpeed)
    {
        MeshParticleEmitter& emitter = MakeMeshEmitter(nullptr);
        emitter.SetNormalVelocity(3.0F, 3.0F);
        emitter.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
        emitter.Emit(5u, 1.0F);
        REQUIRE CHECK_EQUAL(5, emitter.GetParticleCount());
        for (const Particle& p : emitter.GetParticles())
        {
            CHECK(p.position == Vector3f(1, 2, 3));
            // The normal speed of 3 is multiplied by a zero normal, so nothing of it reaches the
            // velocity.
            CHECK_EQUAL(0.0F, Magnitude(p.velocity));
        }
    }
}
