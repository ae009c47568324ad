/*
 * Drives flares at three levels: slot and fade bookkeeping on a bare manager, the two job
 * functions called directly on hand-built blocks, and whole renders against a recording device.
 * The step and geometry helpers allocate a block, fill in one flare or element, run the job, which
 * frees the block, and hand back what it wrote through the pointers. Render tests go through a
 * fixture that owns the manager, a current camera and the device, then read the recorded draws,
 * job groups and first vertex. Process-wide state such as the raycast interface, play flag and
 * render settings is swapped by scopes and restored in destructors, so a test that stops early
 * still puts it back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/MatrixTestChecks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <cstring>
#include <vector>

namespace
{
    // Answers every ray with the chosen result and keeps what it was asked.
    struct FlareRayRecorder : IRaycast
    {
        // Answers zero hits; occlusion is observed through the single-ray query below, which is
        // the one that records and answers.
        int BatchIntersect(const dynamic_array<BatchedRaycast>&, dynamic_array<BatchedRaycastResult>&, uint32_t, bool, int,
                           QueryTriggerInteraction, bool) const override
        {
            return 0;
        }
        // The hit record stays untouched, so the code under test can go by the returned flag
        // alone.
        bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                     RaycastHit&) const override
        {
            rays.push_back(Cast{ray, maxDistance, layerMask, triggers});
            return hit;
        }
        void RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit>&) const override {}
        Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) const override { return nullptr; }

        // Filled by aggregate initialisation in Raycast, so the field order must match the
        // argument order there.
        struct Cast
        {
            Ray ray;
            float length;
            int layerMask;
            QueryTriggerInteraction triggers;
        };
        // Mutable because the interface's query is const while the recorder has to append to this
        // list.
        mutable std::vector<Cast> rays;
        // False leaves the path to the flare clear, so its fade rises; true blocks it, so its fade
        // falls.
        bool hit = false;
    };

    // Swaps the global raycast interface for one scope. The old pointer is read in the
    // initialiser, before the body replaces it. Declare the recorder before this scope, so that it
    // outlives its time as the installed interface.
    struct FlareRaycastScope
    {
        explicit FlareRaycastScope(IRaycast* raycast) : saved(GetRaycastInterface()) { SetRaycastInterface(raycast); }
        ~FlareRaycastScope() { SetRaycastInterface(saved); }
        IRaycast* saved;
    };

    // One occlusion step of one flare; returns the new fade.
    float StepFlareFade(const FlareManager::FlareEntry& entry, float fade, const Vector3f& viewport, float stepScale = 1.0F,
                        float farClip = 100.0F, const Vector3f& cameraPosition = Vector3f(0, 0, 0))
    {
        // The block holds non-const entry pointers, so the job gets a local copy instead of the
        // caller's const entry.
        FlareManager::FlareEntry copy = entry;
        // Must come from the temp job allocator: UpdateFunction frees the block itself, so a block
        // on the stack would be freed wrongly, and nothing here may touch it after the call.
        FlareManagerUpdateData* data = NORVO_NEW_ALIGNED(FlareManagerUpdateData, kMemTempJobAlloc, 16)();
        data->count = 1;
        data->entries[0] = &copy;
        // Points at the by-value parameter: the job moves the fade in place, and the result is
        // read from there once the block is gone.
        data->fades[0] = &fade;
        data->viewportPoints[0] = viewport;
        data->farClip = farClip;
        data->cameraPosition = cameraPosition;
        data->stepScale = stepScale;
        FlareManager::UpdateFunction(data);
        return fade;
    }

    // Mirrors the vertex the job writes: 12 bytes of position, 4 of colour and 8 of texture
    // coordinates, 24 in all, equal to kFlareVertexStride. Reordering or adding fields would
    // misread the output.
    struct FlareVertexOut
    {
        Vector3f position;
        uint32_t color;
        float u, v;
    };

    // The four vertices of one element at camera-space position c.
    std::vector<FlareVertexOut> RunFlareGeometry(const Flare::FlareElement& element, const Vector3f& c, float brightness = 1.0F,
                                                 const ColorRGBAf& owner = ColorRGBAf(1, 1, 1, 1), int layout = 2,
                                                 Vector2f halfTexel = Vector2f(0, 0), bool linear = false, bool swizzle = false)
    {
        // One element makes one quad, so four vertices. The vector is separate from the job block
        // and survives its release.
        std::vector<FlareVertexOut> vertices(4);
        FlareManagerGeometryJob* job = NORVO_NEW_ALIGNED(FlareManagerGeometryJob, kMemTempJobAlloc, 16)();
        // Stands in for the device, which otherwise writes this pointer before the job runs.
        job->header.vertexData = vertices.data();
        job->header.vertexAmount = 4;
        job->elementCount = job->elementTotal = 1;
        job->elements[0] = element;
        job->brightness[0] = brightness;
        job->colors[0] = owner;
        job->layouts[0] = layout;
        job->positions[0] = c;
        job->halfTexels[0] = halfTexel;
        job->linearColors = linear;
        job->swizzleColors = swizzle;
        FlareManager::RenderGeometryJob(job);
        return vertices;
    }

    // Fields other than size and colour keep the element's defaults. The rotation test leans on
    // this: its quad is expected at the flare itself, which is position 0 on the axis.
    Flare::FlareElement PlainFlareElement(float size = 1.0F)
    {
        Flare::FlareElement element;
        element.m_Size = size;
        element.m_Color = ColorRGBAf(1, 1, 1, 1);
        return element;
    }

    // The tolerance covers float rounding: near a depth of 10, neighbouring floats are already
    // about 1e-6 apart.
    void CheckFlareCorner(const Vector3f& expected, const FlareVertexOut& vertex)
    {
        CHECK_CLOSE(expected.x, vertex.position.x, 1e-5F);
        CHECK_CLOSE(expected.y, vertex.position.y, 1e-5F);
        CHECK_CLOSE(expected.z, vertex.position.z, 1e-5F);
    }

    // Records the range and view matrix of every draw, and each geometry
    // group's job vertex counts.
    class FlareDrawDevice : public GfxDeviceRecording
    {
    public:
        // Copies taken at the moment of the draw, since the view matrix and the chunk's memory can
        // change afterwards.
        struct Draw
        {
            uint32_t firstVertex;
            uint32_t vertexCount;
            uint32_t indexCount;
            Matrix4x4f view;
            // The first vertex of the chunk.
            FlareVertexOut chunkStart;
        };

        // The chunk's vertices are its first write.
        void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
        {
            void* memory = GfxDeviceRecording::BeginBufferWrite(buffer, offset, size);
            // Keeps the first pointer and ignores later writes, such as indices. A test that
            // renders more than once and reads chunkStart must set this back to null, or it would
            // see the vertices of the earlier render.
            if (chunkVertices == nullptr)
                chunkVertices = static_cast<const FlareVertexOut*>(memory);
            return memory;
        }

        void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                         const ChannelAssigns& channels) override
        {
            // A draw call with several ranges becomes several records. The start is base plus
            // first vertex, so the result doesn't depend on how the device splits the offset
            // between the two.
            for (int i = 0; i < rangeCount; ++i)
                draws.push_back(Draw{ranges[i].baseVertex + ranges[i].firstVertex, ranges[i].vertexCount,
                                     ranges[i].indexCount, GetViewMatrix(),
                                     chunkVertices != nullptr ? chunkVertices[0] : FlareVertexOut()});
            GfxDeviceRecording::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
        }

        void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc function, GeometryJobInstruction* instructions,
                                                    uint32_t count, GfxPrimitiveType topology,
                                                    DynamicVBOChunkHandle* handle) override
        {
            // One inner list per scheduled group with one count per job, noted before the base
            // class receives the instructions.
            std::vector<uint32_t> vertices;
            for (uint32_t i = 0; i < count; ++i)
                vertices.push_back(instructions[i].vertexCount);
            jobGroups.push_back(vertices);
            topologies.push_back(topology);
            GfxDeviceRecording::ScheduleDynamicVBOGeometryJobsInternal(function, instructions, count, topology, handle);
        }

        std::vector<Draw> draws;
        std::vector<std::vector<uint32_t> > jobGroups;
        std::vector<GfxPrimitiveType> topologies;
        const FlareVertexOut* chunkVertices = nullptr;
    };

    // A manager of the test's own, the flare shader registered by name, and
    // a camera at the origin looking along +z as the current camera.
    struct FlareRenderFixture : materialtest::MaterialFixture, cameratest::CameraScope
    {
        // The play flag is saved in the initialiser list, before the body changes it.
        FlareRenderFixture() : savedPlaying(IsWorldPlaying())
        {
            // Must precede the first render, because the manager finds its shader by this name
            // when it makes its material.
            Register(Make(shadertest::ShaderText("Hidden/Internal-Flare", "SubShader { " + shadertest::PassWith("") + " }")),
                     "Hidden/Internal-Flare");
            // Outside play the step scale is 1, so a flare with fade speed 3 goes from 0 to a full
            // 1 in a single render. Tests can then draw once and expect full brightness.
            SetIsWorldPlaying(false);
            camera = cameratest::NewActiveCamera(*this, "Viewer", 0.0F, gameObjects);
            GetRenderManager().SetCurrentCamera(camera);
            // Without fades for this camera, RenderFlares would draw nothing.
            manager.AddCamera(*camera);
        }
        ~FlareRenderFixture() override
        {
            // The getter makes the material on first use, so a test that never drew creates it
            // here just to destroy it again.
            if (Norvo::Material* material = manager.GetMaterial())
                DestroySingleObject(material);
            // Cleared before the camera's object is destroyed, so the render manager isn't left
            // with a dangling current camera.
            GetRenderManager().SetCurrentCamera(nullptr);
            for (int id : gameObjects)
                if (Object* object = Object::IDToPointer(id))
                    DestroyObjectHighLevel(object);
            // Runs in the destructor body, before the members go, so the recording device is still
            // installed while these caches are emptied.
            GetMeshVertexFormatManager().ReleaseAll();
            Norvo::Material::ResetAllMaterialsCachedPasses();
            SetIsWorldPlaying(savedPlaying);
        }

        // A null texture is allowed and gives a flare that has elements but nothing to draw with.
        Flare* NewFlare(Texture2D* texture, size_t elementCount)
        {
            Flare* flare = NewTestObject<Flare>(true);
            dynamic_array<Flare::FlareElement> elements(elementCount, PlainFlareElement(), kMemTempAlloc);
            flare->SetElements(elements);
            flare->SetTexture(texture);
            flare->SetTextureLayout(2);
            // Off by default so that brightness doesn't depend on depth or fog settings; the fog
            // test switches it on per asset.
            flare->SetUseFog(false);
            return flare;
        }

        Texture2D* NewFlareTexture()
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
            return texture;
        }

        // A visible flare in front of the camera.
        int AddVisibleFlare(Flare* flare)
        {
            // The point (0, 0, 10) lies on the view axis of a camera at the origin, so it is at
            // the viewport centre at depth 10. A null flare is accepted and leaves the slot
            // without an asset.
            const int handle = manager.AddFlare();
            manager.UpdateFlare(handle, flare, Vector3f(0.0F, 0.0F, 10.0F), false, 1.0F, ColorRGBAf(1, 1, 1, 1), 3.0F, 1, 0);
            return handle;
        }

        // In draw order; an element accounts for four vertices, so 8 means two elements merged
        // into one draw.
        std::vector<uint32_t> DrawCounts() const
        {
            std::vector<uint32_t> counts;
            for (const FlareDrawDevice::Draw& draw : flareDevice.draws)
                counts.push_back(draw.vertexCount);
            return counts;
        }

        // Declared before the scope that points to it, so it is destroyed after that scope has let
        // go of it.
        FlareDrawDevice flareDevice;
        ScopedGfxDeviceForTests flareScope{&flareDevice, &flareDevice};
        bool savedPlaying;
        std::vector<int> gameObjects;
        Camera* camera = nullptr;
        // Last member, so it is destroyed first, while the device is still installed.
        FlareManager manager;
    };
}

SUITE(FlareManagerTests)
{
    TEST_FIXTURE(TestFixtureBase, Slots_AreReusedLowestFirst_WithTheirFadesRestartedForEveryCamera)
    {
        FlareManager manager;
        Camera* camera = NewTestObject<Camera>(true);
        CHECK_EQUAL(0, manager.AddFlare());
        CHECK_EQUAL(1, manager.AddFlare());
        CHECK_EQUAL(2, manager.AddFlare());
        manager.AddCamera(*camera);
        // Stops the test on null, because the next line dereferences the result.
        REQUIRE CHECK(manager.GetCameraFades(*camera) != nullptr);
        CHECK_EQUAL(3u, manager.GetCameraFades(*camera)->size());

        // Freed as 2 then 0 but handed out as 0 then 2: reuse goes by index, not by which slot was
        // freed first. With both taken again, the third request has to append slot 3.
        manager.DeleteFlare(2);
        manager.DeleteFlare(0);
        CHECK(!manager.GetFlares()[0].used);
        CHECK_EQUAL(0, manager.AddFlare());
        CHECK_EQUAL(2, manager.AddFlare());
        CHECK_EQUAL(3, manager.AddFlare());
        // Growing the slots must also grow the fades of cameras already added, here from 3 to 4,
        // since both arrays are indexed by the same handle.
        CHECK_EQUAL(4u, manager.GetCameraFades(*camera)->size());

        // A new slot starts with every layer set, speed 3 and no asset.
        const FlareManager::FlareEntry& fresh = manager.GetFlares()[3];
        CHECK(fresh.used && fresh.flare == 0 && fresh.layers == ~0u && fresh.ignoreLayers == ~0u);
        CHECK_EQUAL(3.0F, fresh.fadeSpeed);

        manager.RemoveCamera(*camera);
        CHECK(manager.GetCameraFades(*camera) == nullptr);
        // Removing a camera that is no longer registered must do nothing.
        manager.RemoveCamera(*camera);
    }

    TEST_FIXTURE(TestFixtureBase, UpdateAndDelete_IgnoreHandlesOutsideTheSlots)
    {
        FlareManager manager;
        const int handle = manager.AddFlare();
        Flare* flare = NewTestObject<Flare>(true);
        // With one slot the valid range is just 0, so these probe one below, one past the end, far
        // past it and the most negative int.
        for (int outside : {-1, 1, 1000, INT_MIN})
        {
            manager.UpdateFlare(outside, flare, Vector3f(1, 2, 3), true, 2.0F, ColorRGBAf(1, 0, 0, 1), 5.0F, 1, 2);
            manager.DeleteFlare(outside);
        }
        REQUIRE CHECK_EQUAL(1u, manager.GetFlares().size());
        CHECK(manager.GetFlares()[handle].used);
        // Still no asset, so none of the rejected updates landed in the neighbouring valid slot.
        CHECK_EQUAL(0, manager.GetFlares()[handle].flare);

        // The same call with a valid handle does write, which shows that the loop's calls were
        // ignored for their handles and not for their other arguments.
        manager.UpdateFlare(handle, flare, Vector3f(1, 2, 3), true, 2.0F, ColorRGBAf(1, 0, 0, 1), 5.0F, 1u << 7, 2);
        const FlareManager::FlareEntry& entry = manager.GetFlares()[handle];
        CHECK_EQUAL(flare->GetInstanceID(), entry.flare);
        CHECK(entry.directional && entry.used);
        CHECK_EQUAL(1u << 7, entry.layers);
        CHECK_EQUAL(5.0F, entry.fadeSpeed);
    }

    TEST_FIXTURE(TestFixtureBase, AddCamera_AgainRestartsItsFadesAtZero)
    {
        FlareManager manager;
        Camera* camera = NewTestObject<Camera>(true);
        manager.AddFlare();
        manager.AddCamera(*camera);
        // Added after the camera, so its fade array has to be extended rather than sized at
        // registration.
        manager.AddFlare();
        REQUIRE CHECK_EQUAL(2u, manager.GetCameraFades(*camera)->size());
        manager.AddCamera(*camera);
        // Still two entries: registering again replaces the fades and doesn't append a second set.
        CHECK_EQUAL(2u, manager.GetCameraFades(*camera)->size());
        CHECK_EQUAL(0.0F, (*manager.GetCameraFades(*camera))[1]);
    }

    TEST(Occlusion_StrictViewportAndFarPlaneTests)
    {
        // With no raycast interface nothing can block a flare, so the viewport and far-plane tests
        // alone decide.
        FlareRaycastScope noPhysics(nullptr);
        FlareManager::FlareEntry positional;
        // Speed 1 and step 1 make both ends exact: from 0.5 a rise of 1 is bounded to 1, and a
        // fall of half that, 0.5, lands on 0.
        positional.fadeSpeed = 1.0F;
        FlareManager::FlareEntry directional = positional;
        directional.directional = true;
        directional.position = Vector3f(0, 0, -1);
        // The borders are strict: a viewport coordinate of exactly 0 or 1 is outside, and a depth
        // equal to the far clip of 100 is hidden while 99 is seen. A directional flare skips the
        // depth test, so 500 still counts as visible, but it must lie inside the viewport like the
        // others.
        struct Case
        {
            const FlareManager::FlareEntry* entry;
            Vector3f viewport;
            float expected;
        };
        // From a fade of 0.5: up to 1 when seen, down to 0 when not.
        const Case cases[] = {
            {&positional, Vector3f(0.5F, 0.5F, 10.0F), 1.0F},
            {&positional, Vector3f(0.0F, 0.5F, 10.0F), 0.0F},
            {&positional, Vector3f(1.0F, 0.5F, 10.0F), 0.0F},
            {&positional, Vector3f(0.5F, 0.0F, 10.0F), 0.0F},
            {&positional, Vector3f(0.5F, 1.0F, 10.0F), 0.0F},
            {&positional, Vector3f(0.5F, 0.5F, 100.0F), 0.0F},
            {&positional, Vector3f(0.5F, 0.5F, 99.0F), 1.0F},
            {&directional, Vector3f(0.5F, 0.5F, 500.0F), 1.0F},
            {&directional, Vector3f(1.0F, 0.5F, 5.0F), 0.0F},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, StepFlareFade(*c.entry, 0.5F, c.viewport));
    }

    TEST(Fade_RisesBySpeedTimesStep_AndFallsAtHalfThatRate)
    {
        FlareRayRecorder rays;
        FlareRaycastScope physics(&rays);
        FlareManager::FlareEntry entry;
        entry.fadeSpeed = 3.0F;
        entry.position = Vector3f(0.0F, 0.0F, 10.0F);
        const Vector3f inside(0.5F, 0.5F, 10.0F);
        // Rises by speed times step: 3 x 0.1 = 0.3.
        float fade = StepFlareFade(entry, 0.0F, inside, 0.1F);
        CHECK_CLOSE(0.3F, fade, 1e-6F);
        // Blocked, it falls at half rate: 0.3 - 0.5 x 3 x 0.1 = 0.15.
        rays.hit = true;
        fade = StepFlareFade(entry, fade, inside, 0.1F);
        CHECK_CLOSE(0.15F, fade, 1e-6F);
        // Outside play the step is the whole fade speed, bounded to 0..1.
        CHECK_EQUAL(0.0F, StepFlareFade(entry, 0.15F, inside, 1.0F));
        rays.hit = false;
        // 0.15 + 3 would be 3.15, so the upper bound applies; the blocked case above would reach
        // -1.35 and stops at 0.
        CHECK_EQUAL(1.0F, StepFlareFade(entry, 0.15F, inside, 1.0F));
    }

    TEST(Occlusion_CastsFromTheCameraWithTheInvertedIgnoreMask)
    {
        FlareRayRecorder rays;
        FlareRaycastScope physics(&rays);
        FlareManager::FlareEntry positional;
        // Seen from the camera at (0, 0, 1) the offset is (3, 4, 0): length 5 and direction (0.6,
        // 0.8, 0). A ray started at the origin by mistake would show up in both.
        positional.position = Vector3f(3.0F, 4.0F, 1.0F);
        positional.ignoreLayers = 6;
        StepFlareFade(positional, 0.0F, Vector3f(0.5F, 0.5F, 5.0F), 1.0F, 100.0F, Vector3f(0, 0, 1));
        FlareManager::FlareEntry directional;
        directional.directional = true;
        // Deliberately not unit length: the ray must run opposite to it and be normalised, giving
        // (0, 1, 0).
        directional.position = Vector3f(0.0F, -2.0F, 0.0F);
        StepFlareFade(directional, 0.0F, Vector3f(0.5F, 0.5F, 5.0F), 1.0F, 100.0F, Vector3f(0, 0, 1));
        // Off screen: no ray.
        StepFlareFade(positional, 0.0F, Vector3f(1.5F, 0.5F, 5.0F));

        // Two casts from three steps: the off-screen flare is rejected before the ray is spent.
        REQUIRE CHECK_EQUAL(2u, rays.rays.size());
        const FlareRayRecorder::Cast& toFlare = rays.rays[0];
        CHECK(toFlare.ray.GetOrigin() == Vector3f(0, 0, 1));
        CHECK_CLOSE(0.6F, toFlare.ray.GetDirection().x, 1e-6F);
        CHECK_CLOSE(0.8F, toFlare.ray.GetDirection().y, 1e-6F);
        CHECK_CLOSE(5.0F, toFlare.length, 1e-5F);
        // The owner states the layers to ignore, while the raycast takes the layers to hit: 6 sets
        // bits 1 and 2, so the mask has all bits but those two.
        CHECK_EQUAL(int(~6u), toFlare.layerMask);
        CHECK_EQUAL(int(kQueryTriggerUseGlobal), int(toFlare.triggers));
        const FlareRayRecorder::Cast& sun = rays.rays[1];
        CHECK(sun.ray.GetDirection() == Vector3f(0, 1, 0));
        // A flare at infinity has no distance to measure, so a fixed length is used.
        CHECK_EQUAL(10000.0F, sun.length);
    }

    TEST(GeometryJob_PlacesTheQuadAlongTheAxis_ScaledByDepth)
    {
        // Camera space looks down negative z, so -10 is ten units in front. The half size grows
        // with depth, which cancels the perspective division and keeps the flare equally large on
        // screen.
        const Vector3f c(3.0F, 4.0F, -10.0F);
        // Half size 1 x -10 x 0.01 = -0.1 around (3, 4), or around the
        // centre, or past it.
        struct Case
        {
            // Scales the flare's x and y by 1 - position: 0 stays on the flare, 1 reaches the view
            // centre, and 2 gives (-3, -4), mirrored through it.
            float position;
            Vector2f centre;
        };
        const Case cases[] = {{0.0F, Vector2f(3, 4)}, {1.0F, Vector2f(0, 0)}, {2.0F, Vector2f(-3, -4)}};
        for (const Case& test : cases)
        {
            Flare::FlareElement element = PlainFlareElement();
            element.m_Position = test.position;
            // Brightness 0.25 must leave the size alone here; it matters to the size only for a
            // zooming element, checked at the end.
            const std::vector<FlareVertexOut> v = RunFlareGeometry(element, c, 0.25F);
            const float x = test.centre.x, y = test.centre.y;
            CheckFlareCorner(Vector3f(x + 0.1F, y + 0.1F, -10.0F), v[0]);
            CheckFlareCorner(Vector3f(x - 0.1F, y + 0.1F, -10.0F), v[1]);
            CheckFlareCorner(Vector3f(x - 0.1F, y - 0.1F, -10.0F), v[2]);
            CheckFlareCorner(Vector3f(x + 0.1F, y - 0.1F, -10.0F), v[3]);
        }

        // Rotated: offsets along the direction to the flare, 1.4 times the half size.
        Flare::FlareElement rotated = PlainFlareElement();
        // The direction is (3, 4) / 5 = (0.6, 0.8) and the reach 1.4 x 0.1 = 0.14, so the first
        // corner moves by (0.084, 0.112). The second is that offset turned by 90 degrees, (-0.112,
        // 0.084). The factor 1.4 is close to the square root of 2, so the turned quad keeps about
        // the same side length.
        rotated.m_Rotate = true;
        const std::vector<FlareVertexOut> r = RunFlareGeometry(rotated, c);
        CheckFlareCorner(Vector3f(3.0F + 0.084F, 4.0F + 0.112F, -10.0F), r[0]);
        CheckFlareCorner(Vector3f(3.0F - 0.112F, 4.0F + 0.084F, -10.0F), r[1]);
        // At the view centre the direction is (1, 0).
        const std::vector<FlareVertexOut> centred = RunFlareGeometry(rotated, Vector3f(0.0F, 0.0F, -10.0F));
        // A zero vector can't be normalised, so this case guards against corners that aren't
        // finite numbers.
        CheckFlareCorner(Vector3f(0.14F, 0.0F, -10.0F), centred[0]);
        CheckFlareCorner(Vector3f(0.0F, 0.14F, -10.0F), centred[1]);

        // Zoom scales by the brightness.
        Flare::FlareElement zoomed = PlainFlareElement();
        zoomed.m_Zoom = true;
        // Half size 0.1 x 0.5 = 0.05, added to (3, 4).
        CheckFlareCorner(Vector3f(3.05F, 4.05F, -10.0F), RunFlareGeometry(zoomed, c, 0.5F)[0]);
    }

    TEST(GeometryJob_TexturesTheQuadWithTheLayoutsImage)
    {
        Flare::FlareElement element = PlainFlareElement();
        element.m_ImageIndex = 3;
        // Half a texel of a 64 by 32 texture.
        const float hx = 1.0F / 128.0F, hy = 1.0F / 64.0F;
        const std::vector<FlareVertexOut> v = RunFlareGeometry(element, Vector3f(0, 0, -5), 1.0F, ColorRGBAf(1, 1, 1, 1), 3,
                                                               Vector2f(hx, hy));
        // The image covers u from 0.5 to 1 and v from 0 to 0.5, drawn in by half a texel on each
        // side so that filtering doesn't pick up neighbouring images. That makes u run from
        // 0.5078125 to 0.9921875.
        const float u[4] = {1.0F - hx, 0.5F + hx, 0.5F + hx, 1.0F - hx};
        const float t[4] = {0.5F - hy, 0.5F - hy, hy, hy};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_CLOSE(u[i], v[i].u, 1e-6F);
            CHECK_CLOSE(t[i], v[i].v, 1e-6F);
        }
    }

    TEST(GeometryJob_ColoursByBrightnessAndOwner)
    {
        const ColorRGBAf owner(0.5F, 1.0F, 1.0F, 1.0F);
        struct Case
        {
            // Codes read alpha, blue, green, red from the high byte down; swizzle exchanges red
            // and blue. Without the light colour the owner is ignored and brightness scales all
            // four channels: green is 0.5 x 188 = 94, or 5E. With it, the owner's 0.5 halves red,
            // and brightness counts only if fade is set too. Linear turns 0.5 into about 0.214,
            // code 37. Brightness 2 isn't capped before the multiplication, so green rises to AF
            // while the rest stop at FF.
            bool useLightColor, fade, linear, swizzle;
            float brightness;
            uint32_t expected;
        };
        // Element colour (1, 0.5, 1, 1); the sRGB code of brightness 0.5 is 188 of 255.
        const Case cases[] = {
            {false, false, false, false, 0.5F, 0xBCBC5EBCu},
            {true, false, false, false, 0.5F, 0xFFFF8080u},
            {true, false, false, true, 0.5F, 0xFF8080FFu},
            {true, true, false, false, 0.5F, 0xBCBC5E5Eu},
            {true, false, true, false, 0.5F, 0xFFFF3737u},
            {false, false, false, false, 2.0F, 0xFFFFAFFFu},
            {false, false, false, false, 0.0F, 0x00000000u},
        };
        for (const Case& c : cases)
        {
            Flare::FlareElement element = PlainFlareElement();
            element.m_Color = ColorRGBAf(1.0F, 0.5F, 1.0F, 1.0F);
            element.m_UseLightColor = c.useLightColor;
            element.m_Fade = c.fade;
            const std::vector<FlareVertexOut> v =
                RunFlareGeometry(element, Vector3f(0, 0, -1), c.brightness, owner, 2, Vector2f(0, 0), c.linear, c.swizzle);
            CHECK_EQUAL(c.expected, v[0].color);
            // The last vertex too, since the colour is computed for the whole quad.
            CHECK_EQUAL(c.expected, v[3].color);
        }
    }

    TEST(GeometryJob_WithoutVertexMemoryWritesNothing)
    {
        // Value-initialised and given no vertex pointer, as when the device has no memory to
        // offer. The test passes if the job returns without writing through null.
        FlareManagerGeometryJob* job = NORVO_NEW_ALIGNED(FlareManagerGeometryJob, kMemTempJobAlloc, 16)();
        job->elementCount = job->elementTotal = 1;
        job->elements[0] = PlainFlareElement();
        FlareManager::RenderGeometryJob(job);
    }

    TEST_FIXTURE(FlareRenderFixture, FlaresOfOneTextureInARowShareADraw)
    {
        Texture2D* a = NewFlareTexture();
        Texture2D* b = NewFlareTexture();
        struct Case
        {
            // Draws follow slot order and merge neighbours only: a, b, a stays three draws
            // although two share a texture, while a, a, b becomes 8 vertices and then 4.
            std::vector<Texture2D*> textures;
            std::vector<uint32_t> draws;
            std::vector<uint32_t> firstVertices;
        };
        const Case cases[] = {
            {{a, b, a}, {4, 4, 4}, {0, 4, 8}},
            {{a, a, b}, {8, 4}, {0, 8}},
        };
        for (const Case& c : cases)
        {
            std::vector<int> handles;
            for (Texture2D* texture : c.textures)
                handles.push_back(AddVisibleFlare(NewFlare(texture, 1)));
            // The device keeps recording across cases, so the earlier draws are dropped first.
            flareDevice.draws.clear();
            manager.RenderFlares();
            CHECK(c.draws == DrawCounts());
            REQUIRE CHECK_EQUAL(c.firstVertices.size(), flareDevice.draws.size());
            for (size_t i = 0; i < c.firstVertices.size(); ++i)
            {
                // Counted from the group's chunk, which follows earlier chunks of the frame.
                CHECK_EQUAL(c.firstVertices[i], flareDevice.draws[i].firstVertex - flareDevice.draws[0].firstVertex);
                // Four vertices per quad become two triangles, hence six indices.
                CHECK_EQUAL(flareDevice.draws[i].vertexCount / 4 * 6, flareDevice.draws[i].indexCount);
                // The vertices are already in camera space, so a view matrix left in place would
                // transform them twice.
                CHECK(mathtest::SameMatrix(Matrix4x4f::identity, flareDevice.draws[i].view));
            }
            // Frees the slots so that the next case starts again at slot 0 and its flares keep the
            // order of its texture list.
            for (int handle : handles)
                manager.DeleteFlare(handle);
        }
        REQUIRE CHECK(!flareDevice.topologies.empty());
        CHECK_EQUAL(int(kPrimitiveQuads), int(flareDevice.topologies.back()));
    }

    TEST_FIXTURE(FlareRenderFixture, AnAssetOfMoreThanOneBlockIsSplit_AndLaterOffsetsStayInStep)
    {
        Texture2D* a = NewFlareTexture();
        Texture2D* b = NewFlareTexture();
        // 101 elements in blocks of 64 make jobs of 64 and 37, or 256 and 148 vertices. The second
        // job holds the last 36 elements of the first asset and the single one of the other, so
        // job borders and draw borders fall in different places.
        AddVisibleFlare(NewFlare(a, 100));
        AddVisibleFlare(NewFlare(b, 1));
        Matrix4x4f view;
        // Something other than identity, so that the last check can tell a restored view matrix
        // from one left at identity.
        view.SetTranslate(Vector3f(1, 2, 3));
        flareDevice.SetViewMatrix(view);
        manager.RenderFlares();

        REQUIRE CHECK_EQUAL(1u, flareDevice.jobGroups.size());
        CHECK(flareDevice.jobGroups[0] == (std::vector<uint32_t>{256, 148}));
        CHECK(DrawCounts() == (std::vector<uint32_t>{400, 4}));
        REQUIRE CHECK_EQUAL(2u, flareDevice.draws.size());
        // The second draw must start after all 400 vertices of the first, not at the start of a
        // job.
        CHECK_EQUAL(400u, flareDevice.draws[1].firstVertex - flareDevice.draws[0].firstVertex);
        CHECK(mathtest::SameMatrix(view, flareDevice.GetViewMatrix()));
    }

    TEST_FIXTURE(FlareRenderFixture, DirectionalFlare_SitsAtTwiceTheNearPlaneOppositeToItsDirection)
    {
        Texture2D* a = NewFlareTexture();
        const float nearClip = camera->GetNear();
        // Pointing at the camera the flare is in front of it; pointing away, behind.
        struct Case
        {
            Vector3f direction;
            // Camera-space z, negative in front. With a near plane of 0.5, for example, the two
            // cases would expect -1 and 1.
            float depth;
        };
        const Case cases[] = {{Vector3f(0, 0, -1), -2.0F * nearClip}, {Vector3f(0, 0, 1), 2.0F * nearClip}};
        for (const Case& c : cases)
        {
            const int handle = manager.AddFlare();
            manager.UpdateFlare(handle, NewFlare(a, 1), c.direction, true, 1.0F, ColorRGBAf(1, 1, 1, 1), 3.0F, 1, 0);
            flareDevice.draws.clear();
            // Lets the device capture the chunk of this render; otherwise the second case would
            // read the vertex of the first.
            flareDevice.chunkVertices = nullptr;
            manager.RenderFlares();
            REQUIRE CHECK_EQUAL(1u, flareDevice.draws.size());
            CHECK_CLOSE(c.depth, flareDevice.draws[0].chunkStart.position.z, 1e-5F);
            manager.DeleteFlare(handle);
        }
    }

    TEST_FIXTURE(FlareRenderFixture, FogDimsOnlyAssetsThatUseIt)
    {
        RenderSettings* settings = NewTestObject<RenderSettings>(true);
        struct SettingsScope
        {
            // The previous settings are fetched before the body installs the test's own, and go
            // back when the test ends.
            explicit SettingsScope(Object* settings) : saved(GetManagerPtrFromContext(ManagerContext::kRenderSettings))
            {
                SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
            }
            ~SettingsScope() { SetManagerPtrInContext(ManagerContext::kRenderSettings, saved); }
            Object* saved;
        } scope(settings);
        settings->SetUseFog(true);
        // Density 0.1 times depth 10 gives the exponent 1. Then e^-1 is about 0.368, which encodes
        // to 0.640 in sRGB, and 0.640 x 255 rounds to 163, or A3, in all four channels.
        settings->SetFogDensity(0.1F);
        Texture2D* a = NewFlareTexture();
        // At depth 10 the fog keeps e^-1 of the brightness: sRGB code 163.
        const bool useFog[] = {false, true};
        const uint32_t expected[] = {0xFFFFFFFFu, 0xA3A3A3A3u};
        for (int i = 0; i < 2; ++i)
        {
            Flare* flare = NewFlare(a, 1);
            // Overrides the helper's default, so the same settings and depth are compared with and
            // without fog.
            flare->SetUseFog(useFog[i]);
            const int handle = AddVisibleFlare(flare);
            flareDevice.draws.clear();
            flareDevice.chunkVertices = nullptr;
            manager.RenderFlares();
            REQUIRE CHECK_EQUAL(1u, flareDevice.draws.size());
            CHECK_EQUAL(expected[i], flareDevice.draws[0].chunkStart.color);
            manager.DeleteFlare(handle);
        }
    }

    TEST_FIXTURE(FlareRenderFixture, HiddenOrUnresolvedFlaresDrawNothing_AndFadesMoveOnlyForCamerasWithALayer)
    {
        Texture2D* a = NewFlareTexture();
        const int noTexture = AddVisibleFlare(NewFlare(nullptr, 1));
        const int noAsset = AddVisibleFlare(nullptr);
        manager.RenderFlares();
        CHECK(flareDevice.draws.empty());
        // A reference into the manager's own storage: it ends with RemoveCamera below, so the last
        // check asks for the fades again.
        const dynamic_array<float>& fades = *manager.GetCameraFades(*camera);
        // Fades move even without a texture or an asset, because occlusion needs just the
        // position. A flare whose asset turns up later is then at full strength at once.
        CHECK_EQUAL(1.0F, fades[noTexture]);
        CHECK_EQUAL(1.0F, fades[noAsset]);

        manager.RemoveCamera(*camera);
        const int seen = AddVisibleFlare(NewFlare(a, 1));
        manager.RenderFlares();
        CHECK(flareDevice.draws.empty());
        // Registering again starts the fades at 0, and one render outside play lifts them to 1.
        // The single draw is the textured flare; the two incomplete ones still add nothing.
        manager.AddCamera(*camera);
        manager.RenderFlares();
        CHECK_EQUAL(1u, flareDevice.draws.size());
        CHECK_EQUAL(1.0F, (*manager.GetCameraFades(*camera))[seen]);
    }
}
