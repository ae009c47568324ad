/*
 * Runs the loop that copies a mesh once per particle into plain vertex and index buffers, then
 * reads the bytes back to check positions, colours, coordinates and indices. The fixture works in
 * three steps that share its members: Use builds the system, Prepare fills temp and values from
 * it, and Write sizes the buffers from temp and runs the loop. Settings that the preparation reads
 * have to be changed between Use and Prepare. Guard values past the end of the buffers show
 * whether the loop overran.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemMeshParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderTestFixture.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <cstring>

namespace
{
    // A mesh system prepared as its job would be, with the job's output
    // buffers; Write runs the mesh loop over them.
    class MeshParticleFixture : public ParticleRenderFixture
    {
    public:
        ~MeshParticleFixture() override { ReleaseMeshes(); }

        // Replaces the current system but leaves temp alone, so mesh data from an earlier Prepare
        // stays held until the next Prepare or the destructor releases it. Particles start at the
        // origin, which makes a vertex position equal its mesh position unless a test moves
        // something.
        ParticleSystem& Use(Mesh* mesh, size_t n)
        {
            system = &MakeQuadSystem(n, "Meshes");
            for (size_t i = 0; i < n; ++i)
                system->GetParticles().position[i] = Vector3f(0.0F, 0.0F, 0.0F);
            ParticleSystemRenderer& renderer = RendererOf(*system);
            renderer.SetRenderMode(kParticleRenderMesh);
            renderer.SetMesh(0, PPtr<Mesh>(mesh));
            renderer.UpdateCachedMesh();
            return *system;
        }

        // Can be called repeatedly. The old references must go first, because resetting temp loses
        // the pointers needed to release them.
        void Prepare()
        {
            ReleaseMeshes();
            temp = ParticleSystemTempData{};
            ParticleSystemRenderer& renderer = RendererOf(*system);
            renderer.PrepareForRender(*system, *MakeCamera(), 1.0F, system->GetParticles(), temp);
            renderer.PrepareForMeshRender(temp.meshData, *system);
            // From here temp.meshData holds shared mesh data, and the flag makes ReleaseMeshes
            // give it back exactly once.
            prepared = true;
            ParticleSystemRenderModules modules = ParticleSystemRenderModules::Acquire(*system);
            values.Allocate(uint32_t(system->GetParticleCount()), false);
            ParticleSystemRenderer::PrepareForRenderThreaded(modules, values, system->GetParticles(), temp, renderer.GetData());
            modules.Release();
        }

        // The chunk ends are running totals, so the last chunk's ends give the size of the whole
        // output. With no chunks both are 0 and the buffers hold nothing but the guards. Returns
        // the loop's count of written particles.
        size_t Write()
        {
            const ParticleSystemTempMeshData& mesh = temp.meshData;
            const uint32_t vertices = mesh.chunkCount ? mesh.chunkVertexEnd[mesh.chunkCount - 1] : 0;
            const uint32_t indexCount = mesh.chunkCount ? mesh.chunkIndexEnd[mesh.chunkCount - 1] : 0;
            // One guard vertex and index past the end.
            vertexBytes.assign(size_t(vertices + 1) * mesh.vertexStride, 0xCD);
            indices.assign(indexCount + 1, 0xABCD);
            return WriteMeshParticles(temp, RendererOf(*system).GetData(), system->GetParticles(), values, vertexBytes.data(),
                                      vertices, indices.data(), indexCount);
        }

        // The vertex number counts through the whole buffer, across chunks: copy c of a 3-vertex
        // mesh starts at 3 * c. The position is the first thing in a vertex.
        Vector3f Position(size_t vertex) const
        {
            Vector3f p;
            memcpy(&p, vertexBytes.data() + vertex * temp.meshData.vertexStride, sizeof(p));
            return p;
        }

        ColorRGBA32 Color(size_t vertex, size_t offset) const
        {
            ColorRGBA32 c;
            memcpy(&c, vertexBytes.data() + vertex * temp.meshData.vertexStride + offset, 4);
            return c;
        }

        // Does nothing unless a Prepare is outstanding, so Prepare and the destructor can both
        // call it without a double release.
        void ReleaseMeshes()
        {
            if (!prepared)
                return;
            for (int j = 0; j < temp.meshData.meshCount; ++j)
                temp.meshData.meshes[j].sharedData->Release();
            prepared = false;
        }

        ParticleSystem* system = nullptr;
        ParticleSystemTempData temp{};
        ParticleSystemParticlesTempData values;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indices;
        bool prepared = false;
    };
}

SUITE(ParticleSystemMeshParticleTests)
{
    TEST_FIXTURE(MeshParticleFixture, ThousandCopiesOfFortyVertices_SecondChunkAtParticle819_IndicesRestart)
    {
        std::vector<uint32_t> triangle = {0, 1, 39};
        Use(MakeMesh(40, triangle), 1000);
        Prepare();
        REQUIRE CHECK_EQUAL(2, temp.meshData.chunkCount);
        // 819 copies of 40 vertices make 32760; one more would make 32800.
        CHECK_EQUAL(819u, temp.meshData.chunkParticleEnd[0]);
        CHECK_EQUAL(32760u, temp.meshData.chunkVertexEnd[0]);
        CHECK_EQUAL(1000u, temp.meshData.chunkParticleEnd[1]);
        CHECK_EQUAL(1000u, Write());
        // Particle 818 is the last of the first chunk: its vertices start at 818 * 40 = 32720, and
        // the triangle's last corner is vertex 39.
        CHECK_EQUAL(32720 + 39, indices[818 * 3 + 2]);
        // Particle 819 opens the second chunk, where indices count from 0 again instead of going
        // on from 32760.
        CHECK_EQUAL(0, indices[819 * 3]);
        CHECK_EQUAL(39, indices[819 * 3 + 2]);
        CHECK_EQUAL(0xABCD, indices.back());
        CHECK_EQUAL(0xCD, vertexBytes.back());
    }

    TEST_FIXTURE(MeshParticleFixture, PivotAndSize_MoveTheMeshBeforeTheParticleMatrix)
    {
        Use(MakeMesh(3, {0, 1, 2}), 1);
        RendererOf(*system).SetPivot(Vector3f(1, 2, 3));
        system->GetParticles().position[0] = Vector3f(10, 0, 0);
        system->GetParticles().size[0] = 2.0F;
        system->GetInitialModule().startSize.SetScalar(2.0F);
        Prepare();
        REQUIRE CHECK_EQUAL(1u, Write());
        // Mesh vertex 1 is (1, 0, 0): (1 + 2, -6, 4) scaled by 2, then moved.
        CHECK(VectorsClose(Vector3f(10 + 2 * 3, -12, 8), Position(1)));
        // Vertex 0 sits at the mesh origin and so shows the pivot alone: (1, 2, 3) becomes the
        // offset (2, -6, 4), with y and z exchanged, z negated and all doubled. Size 2 makes it
        // (4, -12, 8), and the particle's x adds 10.
        CHECK(VectorsClose(Vector3f(10 + 4, -12, 8), Position(0)));
    }

    TEST_FIXTURE(MeshParticleFixture, Colour_MeshBytesScaleTheParticleColour)
    {
        struct Case
        {
            // When false, no colour is passed to the mesh and meshColour is ignored; the particle
            // colour must then come through unchanged, as it does with a white mesh.
            bool meshHasColour;
            ColorRGBA32 meshColour;
            ColorRGBA32 expected;
        };
        const Case cases[] = {
            {false, ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 128, 0, 255)},
            {true, ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 128, 0, 255)},
            {true, ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0)},
        };
        for (const Case& c : cases)
        {
            Use(MakeMesh(3, {0, 1, 2}, false, {}, c.meshHasColour ? &c.meshColour : nullptr), 1);
            system->GetParticles().color[0] = ColorRGBA32(255, 128, 0, 255);
            Prepare();
            REQUIRE CHECK_EQUAL(1u, Write());
            // Position only before the colour.
            CHECK_EQUAL(c.expected.GetPacked(), Color(2, 12).GetPacked());
        }
    }

    TEST_FIXTURE(MeshParticleFixture, Rotation_ZeroAxisTurnsAboutY)
    {
        Use(MakeMesh(3, {0, 1, 2}), 1);
        ParticleSystemParticles& particles = system->GetParticles();
        particles.SetUsesAxisOfRotation();
        particles.axisOfRotation[0] = Vector3f(0, 0, 0);
        // A quarter turn in radians. With an axis of zero length there is no direction to turn
        // about, and the expected result is that of +y.
        particles.rotation[2][0] = 1.5707964F;
        Prepare();
        REQUIRE CHECK_EQUAL(1u, Write());
        // (1, 0, 0) a quarter turn about +y goes to (0, 0, -1).
        CHECK(VectorsClose(Vector3f(0, 0, -1), Position(1)));
    }

    TEST_FIXTURE(MeshParticleFixture, IndexRestAndOutOfRangeIndices_StayInsideTheCopy)
    {
        Use(MakeMesh(3, {0, 1, 2}), 2);
        Prepare();
        // A list that does not come from the cache: a trailing pair and a
        // vertex the mesh does not have.
        const uint16_t damaged[5] = {0, 1, 9, 2, 1};
        // The array is borrowed, so it has to outlive the write below. The shared data pointer
        // stays as prepared, and the release still works.
        temp.meshData.meshes[0].indices = damaged;
        temp.meshData.meshes[0].indexCount = 5;
        const uint32_t vertices = 6;
        vertexBytes.assign(size_t(vertices) * temp.meshData.vertexStride, 0);
        indices.assign(11, 0xABCD);
        // Called directly because Write would take the index count from the chunk table, which was
        // made for 3 indices a copy, while two copies of the damaged list need 10.
        CHECK_EQUAL(2u, WriteMeshParticles(temp, RendererOf(*system).GetData(), system->GetParticles(), values,
                                           vertexBytes.data(), vertices, indices.data(), 10));
        // Index 9 is beyond the 3 vertices and the pair 2, 1 forms no whole triangle, so all three
        // become the copy's first vertex: 0 in the first copy, 3 in the second.
        const uint16_t expected[10] = {0, 1, 0, 0, 0, 3, 4, 3, 3, 3};
        for (int k = 0; k < 10; ++k)
            CHECK_EQUAL(expected[k], indices[k]);
        CHECK_EQUAL(0xABCD, indices[10]);
    }

    TEST_FIXTURE(MeshParticleFixture, MixedCoordinateWidths_EveryVertexFillsTheStride)
    {
        // Three components in the first mesh, two in the second: the format
        // takes three, and the second mesh's copies are padded with zeros.
        Mesh* wide = MakeMesh(3, {0, 1, 2}, false, {3});
        Mesh* narrow = MakeMesh(3, {0, 1, 2}, false, {2});
        Use(wide, 40);
        RendererOf(*system).SetMesh(1, PPtr<Mesh>(narrow));
        // Use refreshed the cache when there was just one mesh, so it is refreshed again after
        // adding the second.
        RendererOf(*system).UpdateCachedMesh();
        Prepare();
        // Position, colour, then three floats of coordinates, which therefore start at byte 16.
        CHECK_EQUAL(12 + 4 + 12, temp.meshData.vertexStride);
        REQUIRE CHECK_EQUAL(40u, Write());
        for (size_t v = 0; v < 120; ++v)
        {
            float uv[3];
            memcpy(uv, vertexBytes.data() + v * temp.meshData.vertexStride + 16, sizeof(uv));
            CHECK_EQUAL(0.25F, uv[0]);
            // 0.25 comes from the wide mesh, 0 from the narrow one's padding. Either is accepted,
            // as the test does not fix which particle gets which mesh.
            CHECK(uv[2] == 0.25F || uv[2] == 0.0F);
            // Positions stay in step: every copy's first vertex is at the origin.
            if (v % 3 == 0)
                CHECK(VectorsClose(Vector3f(0, 0, 0), Position(v)));
        }
        CHECK_EQUAL(0xCD, vertexBytes.back());
    }

    TEST_FIXTURE(MeshParticleFixture, ReorderedStore_NeverWritesPastTheReservedSpace)
    {
        Mesh* big = MakeMesh(30000, {0, 1, 2});
        Mesh* small = MakeMesh(3, {0, 1, 2});
        Use(big, 60);
        RendererOf(*system).SetMesh(1, PPtr<Mesh>(small));
        RendererOf(*system).UpdateCachedMesh();
        {
            // Far more than eight chunks hold.
            logtest::LogCapture log;
            Prepare();
            // One message for the whole preparation, not one for each particle left out.
            CHECK_EQUAL(1u, log.Count());
        }
        // The particles move after the table was made, as a sort would.
        ParticleSystemParticles& particles = system->GetParticles();
        // Reverses the store: 0 swaps with 59, 1 with 58, up to 29 with 30. A slot may now call
        // for a different mesh from the one its space was counted for, 30000 vertices against 3.
        for (size_t i = 0; i < particles.array_size() / 2; ++i)
            particles.element_swap(i, particles.array_size() - 1 - i);
        // The count is not checked, since how many copies still fit depends on the new order; what
        // matters is that both guards survive.
        Write();
        CHECK_EQUAL(0xCD, vertexBytes.back());
        CHECK_EQUAL(0xABCD, indices.back());
    }
}
