/*
 * Follows particle geometry from the main-thread preparation through scheduling and the jobs to
 * the recorded draws. The first suite checks the prepared values alone, and the second checks
 * offsets, index jobs, sorting, worker counts and ownership. The fixture's device records job
 * lists and draws, so tests read back sizes and bytes instead of pixels. Where a test calls
 * RenderJob itself, it builds the record the way the scheduler does, because the job frees it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderTestFixture.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <cstring>
#include <string>

namespace
{
    // Adds to the base fixture what these tests share: systems that draw meshes, the prepared
    // values without a scheduled job, and recorded vertex bytes read back as vertices.
    class GeometryJobFixture : public ParticleRenderFixture
    {
    public:
        // A system drawing n copies of a mesh.
        ParticleSystem& MakeMeshSystem(Mesh* mesh, size_t n, const char* name = "Meshes")
        {
            // Starts as a billboard system and is then switched to meshes. UpdateCachedMesh has to
            // follow SetMesh, because the scheduler looks at the cached meshes; a null mesh leaves
            // the system without a usable one.
            ParticleSystem& system = MakeQuadSystem(n, name);
            ParticleSystemRenderer& renderer = RendererOf(system);
            renderer.SetRenderMode(kParticleRenderMesh);
            renderer.SetMesh(0, PPtr<Mesh>(mesh));
            renderer.UpdateCachedMesh();
            return system;
        }

        // The job's values as the scheduler prepares them, completed as the
        // job would.
        // farWidth stands for the camera's: a test camera has no pixel rect.
        ParticleSystemTempData Prepared(ParticleSystem& system, const Camera& camera, bool threaded, float farWidth = 20.0F)
        {
            // Cleared first, so a value the preparation leaves alone reads as zero.
            ParticleSystemTempData temp{};
            ParticleSystemRenderer& renderer = RendererOf(system);
            renderer.PrepareForRender(system, camera, farWidth, system.GetParticles(), temp);
            if (threaded)
            {
                // Acquire adds a reference to the particle store, and the Release below takes it
                // back, so the preparation leaves the count as it was.
                ParticleSystemRenderModules modules = ParticleSystemRenderModules::Acquire(system);
                ParticleSystemParticlesTempData values;
                values.Allocate(uint32_t(system.GetParticleCount()), false);
                ParticleSystemRenderer::PrepareForRenderThreaded(modules, values, system.GetParticles(), temp, renderer.GetData());
                modules.Release();
            }
            return temp;
        }

        // Gives an empty list when there is no such draw. The bytes are copied into real vertices
        // rather than read through a cast pointer, and an incomplete vertex at the end is dropped.
        std::vector<ParticleSystemVertex> DrawnQuads(size_t draw) const
        {
            std::vector<ParticleSystemVertex> vertices;
            if (draw >= device.draws.size())
                return vertices;
            const std::vector<uint8_t>& bytes = device.draws[draw].vertexBytes;
            vertices.resize(bytes.size() / sizeof(ParticleSystemVertex));
            memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(ParticleSystemVertex));
            return vertices;
        }
    };
}

SUITE(ParticleSystemRenderPreparationTests)
{
    // Only one pair of limits is in use at a time. An orthographic camera gets widths in world
    // units, 0.1 * 20 = 2 and 0.5 * 20 = 10, while a perspective camera gets factors that still
    // need the distance; the other pair stays zero.
    TEST_FIXTURE(GeometryJobFixture, SizeBounds_PerspectiveFactorsOrOrthographicWidths)
    {
        ParticleSystem& system = MakeQuadSystem(1);
        RendererOf(system).SetMinParticleSize(0.1F);
        RendererOf(system).SetMaxParticleSize(0.5F);
        for (bool orthographic : {false, true})
        {
            Camera* camera = MakeCamera(orthographic);
            const float farWidth = 20.0F;
            const ParticleSystemTempData temp = Prepared(system, *camera, false, farWidth);
            if (orthographic)
            {
                CHECK_EQUAL(0.0F, temp.perspectiveMinSize);
                CHECK_EQUAL(0.0F, temp.perspectiveMaxSize);
                CHECK_CLOSE(0.1F * farWidth, temp.orthoMinSize, 1e-5F);
                CHECK_CLOSE(0.5F * farWidth, temp.orthoMaxSize, 1e-5F);
            }
            else
            {
                CHECK_EQUAL(0.0F, temp.orthoMinSize);
                CHECK_EQUAL(0.0F, temp.orthoMaxSize);
                CHECK(temp.perspectiveMinSize < 0.0F);
                // The factor is negative, so multiplied by the negative view z of a point in front
                // of the camera it gives a positive width.
                CHECK_CLOSE(-0.5F * farWidth / camera->GetFar(), temp.perspectiveMaxSize, 1e-6F);
            }
        }
    }

    // At normal direction 0 the bend vector vanishes and only bendZ remains, 0.7071 for a
    // billboard and 1 for the stretched and horizontal modes. At 1 it is the reverse: bendZ is 0
    // and the vector has length one.
    TEST_FIXTURE(GeometryJobFixture, Bending_NormalDirectionZeroAndOne)
    {
        struct Case
        {
            int mode;
            float normalDirection;
            float bendZ;
            float bendLength;
        };
        const Case cases[] = {
            {kParticleRenderBillboard, 0.0F, 0.70710677F, 0.0F},
            {kParticleRenderStretch, 0.0F, 1.0F, 0.0F},
            {kParticleRenderHorizontalBillboard, 0.0F, 1.0F, 0.0F},
            {kParticleRenderBillboard, 1.0F, 0.0F, 1.0F},
        };
        ParticleSystem& system = MakeQuadSystem(2);
        Camera* camera = MakeCamera();
        for (const Case& c : cases)
        {
            RendererOf(system).SetRenderMode(c.mode);
            RendererOf(system).SetNormalDirection(c.normalDirection);
            const ParticleSystemTempData temp = Prepared(system, *camera, true);
            CHECK_CLOSE(c.bendZ, temp.bendZ, 1e-6F);
            CHECK_CLOSE(c.bendLength, Magnitude(temp.bendVector), 1e-6F);
        }
    }

    TEST_FIXTURE(GeometryJobFixture, Spans_VerticalUnderACameraWhoseUpIsWorldZ_HasNoXSpan)
    {
        ParticleSystem& system = MakeQuadSystem(1);
        RendererOf(system).SetRenderMode(kParticleRenderVerticalBillboard);
        Camera* camera = MakeCamera();
        // Looking straight down -y with world z as up: the view's z axis is world y.
        camera->SetWorldToCameraMatrix(Matrix4x4f(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));
        const ParticleSystemTempData temp = Prepared(system, *camera, true);
        // The x span must be exactly zero and not merely short, while the y span keeps its unit
        // length.
        CHECK(temp.xSpan == Vector3f(0, 0, 0));
        CHECK(VectorsClose(temp.ySpan, Vector3f(0, 0, -1)));

        // The same system as a plain billboard under an identity view has two unit spans, so the
        // zero above comes from the mode and the camera.
        RendererOf(system).SetRenderMode(kParticleRenderBillboard);
        camera->SetWorldToCameraMatrix(Matrix4x4f::identity);
        const ParticleSystemTempData plain = Prepared(system, *camera, true);
        CHECK(plain.xSpan == Vector3f(-1, 0, 0));
        CHECK(plain.ySpan == Vector3f(0, 0, 1));
    }

    // One rotation can stand for all particles only if they are equal now and nothing turns them
    // later. The start rotation and all three particles begin at 0.25, and each step then breaks
    // one condition.
    TEST_FIXTURE(GeometryJobFixture, SharedRotation_OnlyForStaticEqualRotations)
    {
        ParticleSystem& system = MakeQuadSystem(3);
        Camera* camera = MakeCamera();
        system.GetInitialModule().startRotation.SetScalar(0.25F);
        for (size_t i = 0; i < 3; ++i)
            system.GetParticles().rotation[2][i] = 0.25F;
        CHECK(Prepared(system, *camera, true).sharedRotation);
        system.GetParticles().rotation[2][1] = 0.5F;
        CHECK(!Prepared(system, *camera, true).sharedRotation);
        // The odd particle is put back first, so the enabled rotation module is the only reason
        // left for a refusal.
        system.GetParticles().rotation[2][1] = 0.25F;
        system.GetRotationModule().enabled = true;
        CHECK(!Prepared(system, *camera, true).sharedRotation);
    }

    // Two copies need 80000 vertices, more than 16-bit indices can address, so no chunk holds more
    // than one. A chunk is closed before the first particle too, which leaves chunk 0 empty. The
    // eight chunks therefore end at particles 0 to 7, and the last three of the ten particles are
    // dropped with a single warning.
    TEST_FIXTURE(GeometryJobFixture, MeshChunks_AMeshOfFortyThousandVerticesClosesAChunkBeforeEveryParticle)
    {
        std::vector<uint32_t> indices = {0, 1, 2};
        Mesh* mesh = MakeMesh(40000, indices);
        ParticleSystem& system = MakeMeshSystem(mesh, 10);
        ParticleSystemTempMeshData meshData{};
        {
            logtest::LogCapture log;
            RendererOf(system).PrepareForMeshRender(meshData, system);
            CHECK_EQUAL(1u, log.Count());
            CHECK(log.Text().find("Mesh particle system has too many vertices - some particles will be ignored") != std::string::npos);
        }
        REQUIRE CHECK_EQUAL(8, meshData.chunkCount);
        for (uint32_t j = 0; j < 8; ++j)
        {
            CHECK_EQUAL(j, meshData.chunkParticleEnd[j]);
            CHECK_EQUAL(40000u * j, meshData.chunkVertexEnd[j]);
        }
        // Preparing took a reference on the mesh data that a job would normally release; no job
        // runs here, so the test does it.
        meshData.meshes[0].sharedData->Release();
    }

    // The layout has to cover both meshes: normals and a second, three-component coordinate come
    // from the first alone, yet they count in the stride of every copy. The largest vertex count
    // comes from the second mesh.
    TEST_FIXTURE(GeometryJobFixture, MeshLayout_StrideMaskAndTheMeshPickedByTheSeed)
    {
        Mesh* first = MakeMesh(4, {0, 1, 2}, true, {2, 3});
        Mesh* second = MakeMesh(6, {0, 1, 2, 3, 4, 5}, false, {2});
        ParticleSystem& system = MakeMeshSystem(first, 50);
        RendererOf(system).SetMesh(1, PPtr<Mesh>(second));
        RendererOf(system).UpdateCachedMesh();
        ParticleSystemTempMeshData meshData{};
        RendererOf(system).PrepareForMeshRender(meshData, system);
        CHECK_EQUAL(2, meshData.meshCount);
        CHECK_EQUAL(2, meshData.texCoordCount);
        CHECK_EQUAL(2u, meshData.normalTangentMask);
        // The bits are 2 for the normal, 0x18 for the two texture coordinates and 5 for position
        // and colour.
        CHECK_EQUAL(2u | 0x18u | 5u, meshData.channelMask);
        // Position, normal, colour, two then three texture components.
        CHECK_EQUAL(12 + 12 + 4 + 8 + 12, meshData.vertexStride);
        CHECK_EQUAL(6, meshData.maxVertexCount);
        uint32_t vertices = 0;
        // Repeats the choice made for each seed, 4 vertices for the first mesh and 6 for the
        // second. Fifty copies need at most 300 vertices, so one chunk holds them all.
        for (size_t p = 0; p < 50; ++p)
            vertices += ChooseParticleMesh(system.GetParticles().randomSeed[p], 2) == 0 ? 4 : 6;
        REQUIRE CHECK_EQUAL(1, meshData.chunkCount);
        CHECK_EQUAL(vertices, meshData.chunkVertexEnd[0]);
        for (int j = 0; j < 2; ++j)
            meshData.meshes[j].sharedData->Release();

        // The value lying on a range boundary takes the first range.
        CHECK_EQUAL(0, ChooseParticleMesh(0, 1));
        for (uint32_t seed : {0u, 1u, 77u, 123456789u, 0xFFFFFFFFu})
        {
            const float f = ParticleMeshChoiceValue(seed);
            CHECK(f >= 0.0F && f < 1.0F);
            // With two meshes the boundary is 0.5, and it belongs to the first one.
            CHECK_EQUAL(f <= 0.5F ? 0 : 1, ChooseParticleMesh(seed, 2));
        }
    }
}

SUITE(ParticleSystemGeometryJobTests)
{
    // System A has 10 particles and 40 vertices of 52 bytes, so B starts at byte 2080. The index
    // job stands last, takes no vertices and asks for 6 * 10 = 60 indices, enough for the larger
    // system and so for both.
    TEST_FIXTURE(GeometryJobFixture, TwoBillboardSystems_OffsetsInOneChunk_AndTheSharedIndexJob)
    {
        ParticleSystem& a = MakeQuadSystem(10, "A");
        ParticleSystem& b = MakeQuadSystem(3, "B");
        Camera* camera = MakeCamera();
        Schedule({&RendererOf(a), &RendererOf(b)}, *camera);

        REQUIRE CHECK_EQUAL(1u, device.lists.size());
        const ParticleDrawDevice::ListRecord& list = device.lists[0];
        CHECK_EQUAL(int(kPrimitiveTriangles), int(list.topology));
        REQUIRE CHECK_EQUAL(3u, list.jobs.size());
        CHECK_EQUAL(52u, list.jobs[0].stride);
        CHECK_EQUAL(40u, list.jobs[0].vertexCount);
        CHECK_EQUAL(12u, list.jobs[1].vertexCount);
        CHECK_EQUAL(1u, list.jobs[2].stride);
        CHECK_EQUAL(0u, list.jobs[2].vertexCount);
        CHECK_EQUAL(60u, list.jobs[2].indexCount);
        CHECK_EQUAL(0u, RendererOf(a).GetGeometry().vertexByteOffset);
        CHECK_EQUAL(2080u, RendererOf(b).GetGeometry().vertexByteOffset);
        CHECK_EQUAL(3u, RendererOf(b).GetGeometry().particleCount);

        // Both draw their own part of the chunk with the shared indices.
        DrawBatch({&RendererOf(a), &RendererOf(b)});
        REQUIRE CHECK_EQUAL(2u, device.draws.size());
        // B draws with its own 3 * 4 = 12 vertices and 3 * 6 = 18 indices, although the shared
        // indices were written for ten quads.
        CHECK_EQUAL(12u, device.draws[1].range.vertexCount);
        CHECK_EQUAL(18u, device.draws[1].range.indexCount);
        const std::vector<uint16_t>& indices = device.draws[0].indices;
        REQUIRE CHECK(indices.size() >= 12);
        const uint16_t quads[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        for (int k = 0; k < 12; ++k)
            CHECK_EQUAL(quads[k], indices[k]);
        const std::vector<ParticleSystemVertex> v = DrawnQuads(0);
        // The first draw's record holds the whole chunk, A's 40 vertices followed by B's 12.
        // Vertex 36 therefore opens A's tenth particle at x = 9, half a unit to its left, and
        // vertex 40 opens B's first.
        REQUIRE CHECK_EQUAL(52u, v.size());
        // B's first particle sits at x = 0 after A's ten.
        CHECK(VectorsClose(Vector3f(-0.5F, 0.5F, -10.0F), v[40].position));
        CHECK(VectorsClose(Vector3f(8.5F, 0.5F, -10.0F), v[36].position));
    }

    // A renderer drawn on its own builds its geometry during Render, and for that it needs a
    // current camera. With one set, two particles give 8 vertices and 12 indices.
    TEST_FIXTURE(GeometryJobFixture, RenderAlone_BuildsForTheCurrentCameraThroughTheCullingCallback)
    {
        ParticleSystem& system = MakeQuadSystem(2);
        ParticleSystemRenderer& renderer = RendererOf(system);
        // Without a current camera there is nothing to build for.
        renderer.Render(0, channels);
        CHECK(device.lists.empty());
        CHECK(device.draws.empty());

        Camera* camera = MakeCamera();
        REQUIRE CHECK(GetRenderManagerPtr() != nullptr);
        GetRenderManager().SetCurrentCamera(camera);
        renderer.Render(0, channels);
        // Cleared before the first check that can end the test, so the render manager is not left
        // pointing at this camera.
        GetRenderManager().SetCurrentCamera(nullptr);
        REQUIRE CHECK_EQUAL(1u, device.lists.size());
        REQUIRE CHECK_EQUAL(1u, device.draws.size());
        CHECK_EQUAL(8u, device.draws[0].range.vertexCount);
        CHECK_EQUAL(12u, device.draws[0].range.indexCount);
        CHECK_EQUAL(camera->GetInstanceID(), renderer.GetGeometry().lastCameraInstanceID);
    }

    // Only 16384 of the 20000 quads fit the 16-bit indices of one draw, and 6 * 16384 = 98304 is
    // what the index job asks for.
    TEST_FIXTURE(GeometryJobFixture, IndexJob_AtMostTheQuadsOneDrawTakes_NoneWithNativeQuads)
    {
        ParticleSystem& many = MakeQuadSystem(20000);
        Camera* camera = MakeCamera();
        Schedule({&RendererOf(many)}, *camera);
        REQUIRE CHECK_EQUAL(1u, device.lists.size());
        REQUIRE CHECK_EQUAL(2u, device.lists[0].jobs.size());
        CHECK_EQUAL(98304u, device.lists[0].jobs[1].indexCount);

        // Another camera builds again; native quads need no index job.
        GetGraphicsCaps().supportsNativeQuads = true;
        Camera* other = MakeCamera();
        // The geometry for the first camera may still be valid, but the camera ID differs, so a
        // second list is built.
        Schedule({&RendererOf(many)}, *other);
        REQUIRE CHECK_EQUAL(2u, device.lists.size());
        CHECK_EQUAL(int(kPrimitiveQuads), int(device.lists[1].topology));
        CHECK_EQUAL(1u, device.lists[1].jobs.size());
    }

    // A count that is not a multiple of six loses its remainder: 7 indices give one quad, 5 give
    // none and 12 give two.
    TEST_FIXTURE(GeometryJobFixture, IndexJob_WritesWholeQuadsOnly)
    {
        struct Case
        {
            uint32_t indexCount;
            uint32_t written;
        };
        const Case cases[] = {{7, 6}, {5, 0}, {12, 12}};
        for (const Case& c : cases)
        {
            // Allocated with the label and alignment the scheduler uses, because RenderJob frees
            // the record through that allocator.
            ParticleSystemGeometryJob* job = static_cast<ParticleSystemGeometryJob*>(
                NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleSystemGeometryJob), 16));
            new (job) ParticleSystemGeometryJob();
            // The store stays null, which together with the index pointer makes RenderJob treat
            // this as the index job.
            job->modules = ParticleSystemRenderModules{};
            uint16_t indices[16];
            // The fill value marks untouched entries. Two quads use indices up to 7, so a written
            // entry cannot be mistaken for it.
            std::fill(indices, indices + 16, uint16_t(0xBEEF));
            job->header.indexData = indices;
            job->header.indexAmount = c.indexCount;
            ParticleSystemGeometryJob::RenderJob(job);
            for (uint32_t k = 0; k < 16; ++k)
                CHECK_EQUAL(k < c.written ? true : false, indices[k] != 0xBEEF);
            if (c.written >= 6)
            {
                CHECK_EQUAL(0, indices[3]);
                CHECK_EQUAL(3, indices[5]);
            }
        }
    }

    TEST_FIXTURE(GeometryJobFixture, NoParticles_NoJob_CountStillZeroed_SameRendererTwiceBuiltOnce)
    {
        ParticleSystem& empty = MakeSystem("Empty");
        ParticleSystemRenderer& emptyRenderer = RendererOf(empty);
        // An old count of 7 shows that scheduling writes the zero even though it makes no job for
        // this renderer.
        emptyRenderer.GetGeometry().particleCount = 7;
        ParticleSystem& full = MakeQuadSystem(4);
        Camera* camera = MakeCamera();
        // The full system is listed twice on purpose. Its first mention gets a handle at once, so
        // the second one is already built for this camera and is skipped.
        Schedule({&emptyRenderer, &RendererOf(full), &RendererOf(full)}, *camera);
        CHECK_EQUAL(0u, emptyRenderer.GetGeometry().particleCount);
        REQUIRE CHECK_EQUAL(1u, device.lists.size());
        // One quad job and the index job.
        CHECK_EQUAL(2u, device.lists[0].jobs.size());

        // The same camera again in this frame reuses what was built.
        Schedule({&RendererOf(full)}, *camera);
        CHECK_EQUAL(1u, device.lists.size());
    }

    // The narrow system ends at 10 * 36 = 360 bytes, and the wide one starts at 384, the next
    // multiple of 48. Its indices start at byte 6, after three 16-bit ones, without rounding.
    TEST_FIXTURE(GeometryJobFixture, MeshSystems_OffsetsRaisedToEachStride_NoUsableMeshNoJob)
    {
        // Stride 36: position, normal, colour, two texture components.
        Mesh* narrow = MakeMesh(10, {0, 1, 2}, true, {2});
        // Stride 48: position, colour and four two-component coordinates.
        Mesh* wide = MakeMesh(3, {0, 1, 2}, false, {2, 2, 2, 2});
        ParticleSystem& a = MakeMeshSystem(narrow, 1, "Narrow");
        ParticleSystem& b = MakeMeshSystem(wide, 2, "Wide");
        ParticleSystem& none = MakeMeshSystem(nullptr, 5, "NoMesh");
        // A leftover mesh count shows that a renderer without a usable mesh has its old data
        // cleared.
        RendererOf(none).GetGeometry().meshDataCopy.meshCount = 3;
        Camera* camera = MakeCamera();
        Schedule({&RendererOf(a), &RendererOf(b), &RendererOf(none)}, *camera);

        REQUIRE CHECK_EQUAL(1u, device.lists.size());
        const ParticleDrawDevice::ListRecord& list = device.lists[0];
        REQUIRE CHECK_EQUAL(2u, list.jobs.size());
        CHECK_EQUAL(36u, list.jobs[0].stride);
        CHECK_EQUAL(48u, list.jobs[1].stride);
        CHECK_EQUAL(6u, list.jobs[1].vertexCount);
        CHECK_EQUAL(6u, list.jobs[1].indexCount);
        CHECK_EQUAL(0u, RendererOf(a).GetGeometry().vertexByteOffset);
        CHECK_EQUAL(384u, RendererOf(b).GetGeometry().vertexByteOffset);
        CHECK_EQUAL(6u, RendererOf(b).GetGeometry().indexByteOffset);
        CHECK_EQUAL(0, RendererOf(none).GetGeometry().meshDataCopy.meshCount);

        DrawBatch({&RendererOf(a), &RendererOf(b), &RendererOf(none)});
        // The system without a mesh adds no draw, though it is in the batch.
        REQUIRE CHECK_EQUAL(2u, device.draws.size());
        CHECK_EQUAL(6u, device.draws[1].range.vertexCount);
        CHECK_EQUAL(6u, device.draws[1].range.indexCount);
        // The recording keeps the chunk's writes with the first draw.
        const std::vector<uint16_t>& indices = device.draws[0].indices;
        REQUIRE CHECK_EQUAL(9u, indices.size());
        // The second system's copies are indexed from its own first vertex.
        const uint16_t expected[9] = {0, 1, 2, 0, 1, 2, 3, 4, 5};
        for (int k = 0; k < 9; ++k)
            CHECK_EQUAL(expected[k], indices[k]);
    }

    // Two meshes of very different sizes, sorted back to front by the job on
    // a worker: the chunks are cut where the sorted copies land, so every
    // draw's indices stay inside the vertices it is given.
    TEST_FIXTURE(GeometryJobFixture, SortedMeshesOfTwoSizes_EveryChunksIndicesStayInsideItsVertices)
    {
        JobSystemForTests jobs(3);
        // The triangles use the first and the last vertices of the mesh, so a copy placed in the
        // wrong chunk gives an index beyond that chunk's vertices.
        Mesh* big = MakeMesh(6000, {0, 1, 2, 5997, 5998, 5999});
        Mesh* small = MakeMesh(3, {0, 1, 2});
        const size_t kParticles = 40;
        ParticleSystem& system = MakeMeshSystem(big, kParticles);
        ParticleSystemRenderer& renderer = RendererOf(system);
        renderer.SetMesh(1, PPtr<Mesh>(small));
        renderer.UpdateCachedMesh();
        renderer.SetSortMode(kParticleSortByDistance);
        ParticleSystemParticles& particles = system.GetParticles();
        size_t bigOnes = 0;
        for (size_t i = 0; i < kParticles; ++i)
        {
            // The later a particle, the farther: the sort reverses the store.
            particles.position[i] = Vector3f(0.0F, 0.0F, -1.0F - float(i));
            // The multiplication spreads the seeds, so big and small meshes alternate irregularly
            // and the sorted order cuts the chunks in other places than the stored order would.
            particles.randomSeed[i] = uint32_t(i * 2654435761u + 12345u);
            bigOnes += ChooseParticleMesh(particles.randomSeed[i], 2) == 0 ? 1 : 0;
        }
        // The big copies alone must overfill two chunks; otherwise there would be too few cuts for
        // the test to mean anything.
        REQUIRE CHECK(bigOnes * 6000 > 2 * kParticleMeshChunkVertexLimit);
        Schedule({&renderer}, *MakeCamera());
        DrawBatch({&renderer});

        REQUIRE CHECK(device.draws.size() >= 3);
        const std::vector<uint16_t>& indices = device.draws[0].indices;
        size_t first = 0;
        size_t outside = 0;
        for (const SpriteDrawDevice::Draw& draw : device.draws)
        {
            REQUIRE CHECK(first + draw.range.indexCount <= indices.size());
            // The first draw's record holds all indices, and the draws use them one after another,
            // so a running start finds each draw's part. An index counts as outside when it
            // reaches the draw's own vertex count.
            for (size_t k = first; k < first + draw.range.indexCount; ++k)
                outside += indices[k] >= draw.range.vertexCount ? 1 : 0;
            first += draw.range.indexCount;
        }
        CHECK_EQUAL(0u, outside);
        // The draws together use up every index, so none was written without being drawn.
        CHECK_EQUAL(indices.size(), first);
    }

    // Runs the same scene without workers and with four, and compares the bytes of the whole
    // chunk, so the result may not depend on which thread runs a job or when.
    TEST_FIXTURE(GeometryJobFixture, WorkerCounts_SameGeometry_StoreFreedByTheJobWhenTheSystemIsGone)
    {
        std::vector<std::vector<uint8_t> > results;
        for (int workers : {0, 4})
        {
            JobSystemForTests jobs(workers);
            // The device lives as long as the test, so the first pass's records are removed before
            // the second.
            device.lists.clear();
            device.draws.clear();
            std::vector<BaseRenderer*> renderers;
            std::vector<ParticleSystemRenderer*> drawn;
            for (int s = 0; s < 6; ++s)
            {
                ParticleSystem& system = MakeQuadSystem(300 + s, "Worker");
                RendererOf(system).SetSortMode(kParticleSortByDistance);
                // Scrambles the depths so that sorting has work to do. 7919 shares no factor with
                // 300, so the first 300 particles get distinct depths. In the larger systems a few
                // repeat, such as particles 0 and 300, and such ties have to come out in the same
                // order in both passes.
                for (size_t i = 0; i < system.GetParticleCount(); ++i)
                    system.GetParticles().position[i].z = -1.0F - float((i * 7919) % 300);
                renderers.push_back(&RendererOf(system));
                drawn.push_back(&RendererOf(system));
            }
            Schedule(renderers, *MakeCamera());
            DrawBatch(drawn);
            REQUIRE CHECK(!device.draws.empty());
            results.push_back(device.draws[0].vertexBytes);
            // Sorted farthest first within each system.
            const std::vector<ParticleSystemVertex> v = DrawnQuads(0);
            REQUIRE CHECK(v.size() >= 8);
            // Vertices 0 and 4 are the same corner of the first two quads, and the farther one has
            // the lower z.
            CHECK(v[0].position.z <= v[4].position.z);
        }
        REQUIRE CHECK_EQUAL(2u, results.size());
        CHECK(results[0] == results[1]);
    }

    TEST_FIXTURE(GeometryJobFixture, RefusedChunk_JobsWriteNothingAndDropTheirReference_TheLastDeletesTheStore)
    {
        ParticleSystem& system = MakeQuadSystem(5);
        ParticleSystemParticles& store = system.GetParticles();
        ParticleSystemGeometryJob* job = static_cast<ParticleSystemGeometryJob*>(
            NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleSystemGeometryJob), 16));
        // This record is not handed to the device, so its output pointers stay null, as they would
        // for a refused chunk.
        new (job) ParticleSystemGeometryJob();
        job->modules = ParticleSystemRenderModules::Acquire(system);
        job->particlesTempData.Allocate(5, false);
        // One reference belongs to the system and one to the job; after the job has run, only the
        // system's is left.
        CHECK_EQUAL(2, store.refCount.load());
        // Null outputs: the chunk was refused.
        ParticleSystemGeometryJob::RenderJob(job);
        CHECK_EQUAL(1, store.refCount.load());

        // A job still holding the store when its system goes frees it.
        ParticleSystemGeometryJob* late = static_cast<ParticleSystemGeometryJob*>(
            NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleSystemGeometryJob), 16));
        new (late) ParticleSystemGeometryJob();
        late->modules = ParticleSystemRenderModules::Acquire(system);
        late->particlesTempData.Allocate(5, false);
        // Prepared while the system still exists; from here on the job uses only its copies and
        // the store it holds.
        RendererOf(system).PrepareForRender(system, *MakeCamera(), 20.0F, store, late->tempData);
        late->rendererData = RendererOf(system).GetData();
        std::vector<ParticleSystemVertex> out(20);
        late->header.vertexData = out.data();
        // Four vertices for each of five particles, the amount the job compares with the store
        // before it writes.
        late->header.vertexAmount = 20;
        Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        // The fixture forgets its objects, so it does not destroy this one a second time.
        m_GameObjects.clear();
        DestroyObjectHighLevel(gameObject, true);
        // Deletion may be finished on another thread, so the test waits until the system has given
        // up its reference. The job then holds the last one.
        if (BatchDeleteWorker* worker = GetBatchDeleteWorker())
            worker->WaitForCommittedBatches();
        ParticleSystemGeometryJob::RenderJob(late);
        // The destroyed system emptied the store, so the space reserved for
        // five particles stays unwritten; the sanitizer build checks that the
        // store and modules are freed exactly once, by the job.
        CHECK(out[0].position == Vector3f(0, 0, 0));
        CHECK(out[19].position == Vector3f(0, 0, 0));
    }
}
