/*
 * Checks how ShapeModule emits from meshes and mesh renderers: which triangles enter its table,
 * where particles land and what colour they take. A shared fixture builds small meshes and starts
 * particles from known values, so changes come from the shape. The mesh is chosen first, then come
 * UpdateCachedMesh, AcquireMeshData and Emit, with ReleaseMeshData before data is acquired again.
 * Random placement is compared with wide windows around the expected share.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    struct MeshShapeFixture : TestFixtureBase
    {
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles;
        ShapeModule shape;

        // UseMesh leaves the mesh data acquired, so it is given back here, before the cleanup and
        // while the members still exist.
        ~MeshShapeFixture() override
        {
            shape.ReleaseMeshData();
            shape.MainThreadCleanup();
        }

        // Gives each vertex the normal +z, so directions taken from normals are easy to predict.
        // The indices all go into sub-mesh 0.
        Mesh* NewMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices)
        {
            Mesh* mesh = NewTestObject<Mesh>(true);
            mesh->SetVertices(positions.data(), positions.size());
            std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, 1));
            mesh->SetNormals(normals.data(), normals.size());
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
            return mesh;
        }

        // Triangles of area 3 (near the origin) and 1 (near x = 10).
        Mesh* TwoTriangles()
        {
            // The first triangle spans x from 0 to 3 (area 3 * 2 / 2 = 3), the second x from 10 to
            // 12 (area 2 * 1 / 2 = 1), so comparing x with 5 tells them apart.
            return NewMesh({Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 2, 0), Vector3f(10, 0, 0), Vector3f(12, 0, 0),
                            Vector3f(10, 1, 0)},
                           {0, 1, 2, 3, 4, 5});
        }

        // In these tests placement 0 means vertices, 1 edges and 2 triangle surfaces. Settings
        // that UpdateCachedMesh reads, such as the material index, must be set before this call.
        void UseMesh(Mesh* mesh, int placement)
        {
            shape.enabled = true;
            shape.type = ShapeModule::kMesh;
            shape.placementMode = placement;
            shape.m_Mesh = PPtr<Mesh>(mesh);
            shape.UpdateCachedMesh();
            shape.AcquireMeshData();
        }

        void Emit(size_t count, ColorRGBA32 startColor = ColorRGBA32(200, 100, 50, 255))
        {
            particles.array_resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                particles.position[i] = Vector3f(0, 0, 0);
                particles.velocity[i] = Vector3f(0, 0, 1);
                particles.color[i] = startColor;
            }
            shape.Start(readOnlyState, state, particles, Matrix4x4f::identity, 0, false);
        }
    };
}

SUITE(ShapeModuleMeshTests)
{
    TEST_FIXTURE(MeshShapeFixture, Triangles_GetParticlesByArea_EdgesPutThemOnAnEdge)
    {
        UseMesh(TwoTriangles(), 2);
        CHECK_CLOSE(4.0F, shape.GetMeshTotalArea(), 1e-5F);
        // REQUIRE ends the test when the check fails, so the table is not indexed below with too
        // few entries.
        REQUIRE CHECK_EQUAL(2u, shape.GetMeshTriangles().size());
        CHECK_EQUAL(3.0F, shape.GetMeshTriangles()[0].area); // largest first
        Emit(4000);
        int inLarge = 0;
        for (size_t i = 0; i < 4000; ++i)
            inLarge += particles.position[i].x < 5.0F;
        // The large triangle holds 3 of 4 area units, so about 3000 of 4000 particles belong
        // there. Picking triangles evenly would give about 2000 and fail.
        CHECK(inLarge > 2800 && inLarge < 3200);

        shape.placementMode = 1;
        Emit(300);
        bool edges[3] = {false, false, false};
        for (size_t i = 0; i < 300; ++i)
        {
            const Vector3f& p = particles.position[i];
            if (p.x > 5.0F)
                continue;
            // The large triangle's edges: y = 0, x = 0, and 2x + 3y = 6.
            const bool onBottom = std::fabs(p.y) < 1e-4F, onLeft = std::fabs(p.x) < 1e-4F;
            // At (1.5, 1) the sum is 3 + 3 - 6 = 0. The factors 2 and 3 magnify rounding errors,
            // so the tolerance is wider here.
            const bool onSlope = std::fabs(2.0F * p.x + 3.0F * p.y - 6.0F) < 1e-3F;
            CHECK(onBottom || onLeft || onSlope);
            edges[0] |= onBottom;
            edges[1] |= onLeft;
            edges[2] |= onSlope;
        }
        CHECK(edges[0] && edges[1] && edges[2]);
    }

    TEST_FIXTURE(MeshShapeFixture, Vertices_SharedCornersComeTwiceAsOften_NormalOffsetPushesOut)
    {
        // A quad whose diagonal 0-2 is shared; unit normals along +z.
        UseMesh(NewMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)}, {0, 1, 2, 0, 2, 3}), 0);
        // Set after the mesh data is acquired, so the offset has to be applied when particles
        // start. With z = 0 and normal +z, each lands at z = 0.5.
        shape.m_MeshNormalOffset = 0.5F;
        Emit(3000);
        int shared = 0;
        for (size_t i = 0; i < 3000; ++i)
        {
            const Vector3f& p = particles.position[i];
            CHECK_EQUAL(0.5F, p.z);
            shared += (p.x == p.y);
            // They start along the normal at the speed they had.
            CHECK(VectorsClose(particles.velocity[i], Vector3f(0, 0, 1)));
        }
        // Corners 0 and 2 are the ones with x equal to y, and four of the six indices name them,
        // so about 3000 * 4 / 6 = 2000 is expected. Choosing evenly among the four vertices would
        // give about 1500 and fail.
        CHECK(shared > 1850 && shared < 2150);
        // Without colours to use, the start colour stays.
        CHECK(particles.color[0] == ColorRGBA32(200, 100, 50, 255));
    }

    TEST_FIXTURE(MeshShapeFixture, MaterialIndex_IsClampedToTheLastSubMesh_AndOnlyItEmits)
    {
        Mesh* mesh = TwoTriangles();
        mesh->SetSubMeshCount(3, false);
        const uint32_t second[3] = {3, 4, 5};
        mesh->SetIndices(second, 3, 2, kPrimitiveTriangles);
        // Both fields are set before UseMesh because UpdateCachedMesh is where the index is
        // clamped: 7 becomes 2 with three sub-meshes.
        shape.m_UseMeshMaterialIndex = true;
        shape.m_MeshMaterialIndex = 7;
        UseMesh(mesh, 2);
        CHECK_EQUAL(2, shape.m_MeshMaterialIndex);
        REQUIRE CHECK_EQUAL(1u, shape.GetMeshTriangles().size());
        CHECK_EQUAL(1.0F, shape.GetMeshTriangles()[0].area);
        shape.m_MeshMaterialIndex = -4;
        shape.UpdateCachedMesh();
        CHECK_EQUAL(0, shape.m_MeshMaterialIndex);
    }

    TEST_FIXTURE(MeshShapeFixture, RendererMaterialColour_TintsItsSubMesh_MissingSlotsAreWhite)
    {
        Mesh* mesh = TwoTriangles();
        mesh->SetSubMeshCount(2, false);
        const uint32_t first[3] = {0, 1, 2}, second[3] = {3, 4, 5};
        mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
        mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
        MeshRenderer* renderer = NewTestObject<MeshRenderer>(true);
        renderer->SmartReset();
        renderer->SetMaterialCount(1); // sub-mesh 1 has no slot
        Norvo::Material* red = NewTestObject<Norvo::Material>(true);
        red->SetColor(Prismal::MakeFastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
        renderer->SetMaterial(PPtr<Norvo::Material>(red), 0);
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));

        struct Case
        {
            bool useColors;
            ColorRGBA32 large, small;
        };
        const Case cases[] = {{true, ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 255, 255, 255)},
                              {false, ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)}};
        for (const Case& c : cases)
        {
            // Gives back what the previous case acquired before acquiring for the next; in the
            // first round nothing is held yet.
            shape.ReleaseMeshData();
            shape.enabled = true;
            shape.type = ShapeModule::kMeshRenderer;
            shape.placementMode = 2;
            shape.m_UseMeshColors = c.useColors;
            shape.m_MeshRenderer = PPtr<MeshRenderer>(renderer);
            shape.UpdateCachedMesh();
            shape.AcquireMeshData();
            REQUIRE CHECK_EQUAL(2u, shape.GetMeshTriangles().size());
            // Entries are ordered by area, largest first, so index 0 belongs to sub-mesh 0 and
            // index 1 to sub-mesh 1.
            CHECK(shape.GetMeshTriangles()[0].color == c.large);
            CHECK(shape.GetMeshTriangles()[1].color == c.small);
            // A white start colour leaves the triangle's colour unchanged when the two are
            // combined, so particles must match the table.
            Emit(200, ColorRGBA32(255, 255, 255, 255));
            for (size_t i = 0; i < 200; ++i)
                CHECK(particles.color[i] == (particles.position[i].x < 5.0F ? c.large : c.small));
        }
    }

    TEST_FIXTURE(MeshShapeFixture, VertexColours_BlendExactly)
    {
        Mesh* mesh = TwoTriangles();
        std::vector<ColorRGBA32> green(6, ColorRGBA32(0, 255, 0, 255));
        mesh->SetColors(green.data(), green.size());
        UseMesh(mesh, 2);
        Emit(100, ColorRGBA32(255, 255, 255, 255));
        // All six vertices share one colour, so every point on the surfaces blends to the same
        // green, and even a rounding error of one step fails.
        for (size_t i = 0; i < 100; ++i)
            CHECK(particles.color[i] == ColorRGBA32(0, 255, 0, 255));
    }

    TEST_FIXTURE(MeshShapeFixture, UnusableMeshes_LeaveParticlesAsTheyWere)
    {
        struct Case
        {
            const char* name;
            bool keepsMesh;
        };
        const Case cases[] = {{"lines", false}, {"index past the vertices", true}, {"deleted", false}};
        for (const Case& c : cases)
        {
            // A fixture per case is destroyed at the end of each round, also through continue, so
            // no mesh state carries over.
            MeshShapeFixture f;
            Mesh* mesh = f.TwoTriangles();
            const std::string name = c.name;
            if (name == "lines")
            {
                const uint32_t line[2] = {0, 1};
                mesh->SetIndices(line, 2, 0, kPrimitiveLines);
            }
            f.UseMesh(mesh, 2);
            if (name == "index past the vertices")
            {
                // Only the sound triangle stays in the table.
                f.shape.ReleaseMeshData();
                // Indices 3 to 5 form the small triangle, so this breaks its second corner: 60000
                // is far past the six vertices. The data is released before the write, and
                // DidModifyMeshData tells the module before it acquires again.
                mesh->GetWritableSharedMeshData().GetIndices()[4] = 60000;
                f.shape.DidModifyMeshData();
                f.shape.AcquireMeshData();
                REQUIRE CHECK_EQUAL(1u, f.shape.GetMeshTriangles().size());
                f.Emit(50);
                for (size_t i = 0; i < 50; ++i)
                    CHECK(f.particles.position[i].x < 5.0F);
                continue;
            }
            // Deletion is reported while the mesh data is still acquired; the start that follows
            // must cope without a cached mesh.
            if (name == "deleted")
                f.shape.DidDeleteMesh();
            f.Emit(20);
            CHECK_EQUAL(c.keepsMesh, f.shape.GetCachedMesh() != nullptr);
            for (size_t i = 0; i < 20; ++i)
            {
                CHECK(f.particles.position[i] == Vector3f(0, 0, 0));
                CHECK(f.particles.velocity[i] == Vector3f(0, 0, 1));
            }
        }
    }
}
