/*
 * Checks the vertices, bounds, frames and stored form of the particle renderer without a real
 * graphics device. The fixture installs a recording device, an identity view and a current camera,
 * so a particle's position is also its camera space position and points with negative z are in
 * front. Tests add particles straight to the emitter, call the renderer's methods by hand and read
 * back the bytes of the recorded draw. Draws pile up in the device, so a test that draws again has
 * to clear them if it wants to read the vertices.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/RendererStoredForm.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/ParticlesLegacy/LegacyParticleTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <climits>
#include <cstring>
#include <vector>

namespace
{
    // Mirrors the vertex struct that is private to the renderer's source file. Recorded bytes are
    // copied straight into it, so the order and size of the fields must stay the same as there.
    struct DrawnVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(DrawnVertex) == 36, "the renderer's vertex");

    // Writes the renderer's version 1 layout, which has a frame count in place of the tile grid.
    // Its values differ from the renderer's defaults, so a field that was not read would show up
    // as its default.
    struct StoredParticleRenderer : StoredRenderer
    {
        int version = 1;
        float cameraVelocityScale = 0.5F;
        int stretch = 3;
        float lengthScale = 4.0F, velocityScale = 0.25F, maxParticleSize = 0.75F;
        int animatedTextureCount = 4;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            StoredRenderer::Transfer(transfer);
            transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
            transfer.Transfer(stretch, "m_StretchParticles");
            transfer.Transfer(lengthScale, "m_LengthScale");
            transfer.Transfer(velocityScale, "m_VelocityScale");
            transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
            transfer.Transfer(animatedTextureCount, "m_AnimatedTextureCount");
        }
    };

    struct RendererFixture : LegacyParticleFixture
    {
        // The capabilities are global, so they are copied in the initializer, before the body
        // changes them, and put back by the destructor.
        RendererFixture() : savedCaps(GetGraphicsCaps())
        {
            // Without the red and blue swap, the recorded colour can be compared with the
            // particle's own.
            GetGraphicsCaps().swizzleVertexColors = false;
            GetGraphicsCaps().supportsNativeQuads = false;
            // A square screen makes the view's width equal to its height, which the size limit
            // test depends on.
            screen.width = screen.height = 100;
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            channels.Bind(kShaderChannelColor, kVertexCompColor);
            channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
            emitter = &MakeEmitter("ParticleRenderer");
            renderer = Companion<ParticleRenderer>(*emitter);
            emitter->GetPrivateInfo().useWorldSpace = true;
            camera = NewTestObject<Camera>(true);
            camera->SetWorldToCameraMatrix(Matrix4x4f::identity);
            GetRenderManager().SetCurrentCamera(camera);
            // Render takes the view matrix from the device and not from the camera, so it has to
            // be set here as well.
            device.SetViewMatrix(Matrix4x4f::identity);
        }
        ~RendererFixture() override
        {
            // The body runs before the members are destroyed, so the global camera pointer and the
            // vertex formats are released while the test device is still installed.
            GetRenderManager().SetCurrentCamera(nullptr);
            GetMeshVertexFormatManager().ReleaseAll();
            GetGraphicsCaps() = savedCaps;
        }

        Particle& Add(const Vector3f& position, float size = 1.0F, float energy = 1.0F, float startEnergy = 1.0F)
        {
            emitter->GetParticles().push_back(MakeParticle(position, energy, startEnergy, size));
            // The reference is good until the next Add, which may move the array to a larger
            // allocation.
            return emitter->GetParticles().back();
        }

        // The vertices of the one draw.
        std::vector<DrawnVertex> Drawn()
        {
            renderer->Render(0, channels);
            std::vector<DrawnVertex> vertices;
            // Anything but exactly one draw gives an empty result, which the callers' vertex count
            // checks then report.
            if (device.draws.size() != 1)
                return vertices;
            const std::vector<uint8_t>& bytes = device.draws[0].vertexBytes;
            vertices.resize(bytes.size() / sizeof(DrawnVertex));
            memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(DrawnVertex));
            return vertices;
        }

        RecordingScreenManager screen;
        SpriteDrawDevice device;
        // Declared after the device it refers to, so it is destroyed first.
        ScopedGfxDeviceForTests scope{&device, &device};
        ChannelAssigns channels;
        GraphicsCaps savedCaps;
        ParticleEmitter* emitter;
        ParticleRenderer* renderer;
        Camera* camera;
    };
}

SUITE(ParticleRendererTests)
{
    TEST_FIXTURE(RendererFixture, Billboards_OneChunkOneDraw_FourCornersEach_FacingTheCamera)
    {
        Add(Vector3f(0, 0, -10));
        Add(Vector3f(3, 0, -10)).color = ColorRGBA32(10, 20, 30, 40);
        const std::vector<DrawnVertex> vertices = Drawn();
        REQUIRE CHECK_EQUAL(1u, device.draws.size());
        REQUIRE CHECK_EQUAL(8u, vertices.size());
        // Corners run from top left clockwise, half a unit from the centre for size 1. The texture
        // coordinates below follow the same order with v = 1 at the top.
        const float corners[4][2] = {{-0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, -0.5F}, {-0.5F, -0.5F}};
        const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int c = 0; c < 4; ++c)
        {
            CHECK_CLOSE(corners[c][0], vertices[size_t(c)].position.x, 1e-5F);
            CHECK_CLOSE(corners[c][1], vertices[size_t(c)].position.y, 1e-5F);
            CHECK_EQUAL(-10.0F, vertices[size_t(c)].position.z);
            CHECK_EQUAL(uvs[c][0], vertices[size_t(c)].u);
            CHECK_EQUAL(uvs[c][1], vertices[size_t(c)].v);
            CHECK(vertices[size_t(c)].normal == Vector3f(0, 0, 1));
        }
        // Vertex 4 is the first corner of the second particle.
        CHECK_EQUAL(ColorRGBA32(10, 20, 30, 40).GetPacked(), vertices[4].color.GetPacked());
        // The view matrix the draw found is put back after it.
        CHECK_EQUAL(0, memcmp(Matrix4x4f::identity.GetPtr(), device.GetViewMatrix().GetPtr(), sizeof(Matrix4x4f)));
    }

    TEST_FIXTURE(RendererFixture, NoParticlesOrAModeOutsideZeroToFive_DrawNothing)
    {
        const int modes[] = {0, 7, -1};
        for (int mode : modes)
        {
            renderer->renderMode = mode;
            renderer->Render(0, channels);
            CHECK_EQUAL(0u, device.draws.size());
            // The first pass has already shown that an empty emitter draws nothing; from here on
            // there is a particle, so an absent draw can be due to the mode alone.
            if (emitter->GetParticleCount() == 0)
                Add(Vector3f(0, 0, -10));
            if (mode == 0)
            {
                // Proves that the added particle does draw in a valid mode. Without this, the
                // empty results for modes 7 and -1 would say little.
                renderer->Render(0, channels);
                CHECK_EQUAL(1u, device.draws.size());
                device.draws.clear();
            }
        }
    }

    TEST_FIXTURE(RendererFixture, UVGrid_RunsRowsFromTheTop_AndParticlesWalkItOverTheirLife)
    {
        renderer->SetUVAnimationXTile(4);
        renderer->SetUVAnimationYTile(2);
        REQUIRE CHECK_EQUAL(8, renderer->GetUVFrameCount());
        const Rectf& first = renderer->GetUVFrames()[0];
        // Frame 0 is at the top left: y = 1 - 0.5 - 0 = 0.5. Quarters and halves are exact in
        // floating point, so plain equality holds.
        CHECK(first.x == 0.0F && first.y == 0.5F && first.width == 0.25F && first.height == 0.5F);
        Add(Vector3f(0, 0, -10), 1.0F, 2.0F, 2.0F);
        // 0.75 of 2 leaves 0.375 of the life, so the index is 0.625 * 8 = 5: column 1 of the lower
        // row, with x = 0.25 and y = 0.
        Add(Vector3f(0, 0, -10), 1.0F, 0.75F, 2.0F);
        const std::vector<DrawnVertex> vertices = Drawn();
        REQUIRE CHECK_EQUAL(8u, vertices.size());
        // Frame 0: C1 (0, 1), C3 (0.25, 0.5); frame 5: C1 (0.25, 0.5), C3 (0.5, 0).
        CHECK(vertices[0].u == 0.0F && vertices[0].v == 1.0F && vertices[2].u == 0.25F && vertices[2].v == 0.5F);
        CHECK(vertices[4].u == 0.25F && vertices[4].v == 0.5F && vertices[6].u == 0.5F && vertices[6].v == 0.0F);
    }

    TEST_FIXTURE(RendererFixture, TileSetters_KeepCountsAboveZero_AndRebuildOnlyOnChange)
    {
        renderer->SetUVAnimationXTile(2);
        const Rectf* frames = renderer->GetUVFrames();
        renderer->SetUVAnimationXTile(2);
        // A rebuild frees and reallocates the frames, so an unchanged pointer stands for no
        // rebuild.
        CHECK(frames == renderer->GetUVFrames());
        renderer->SetUVAnimationXTile(-3);
        CHECK_EQUAL(1, renderer->GetUVAnimationXTile());
        // With the y count still 1, clamping x to 1 makes a 1 by 1 grid, which keeps no frames.
        CHECK_EQUAL(0, renderer->GetUVFrameCount());
        renderer->SetUVAnimationYTile(0);
        CHECK_EQUAL(1, renderer->GetUVAnimationYTile());
        renderer->SetUVAnimationCycles(-2.0F);
        CHECK_EQUAL(0.0F, renderer->GetUVAnimationCycles());
    }

    TEST_FIXTURE(RendererFixture, ScriptFrames_AreCopied_OrDroppedWhenNoneOrTooMany)
    {
        const Rectf frames[2] = {Rectf(0, 0, 0.5F, 1), Rectf(0.5F, 0, 0.5F, 1)};
        renderer->SetUVFrames(frames, 2);
        CHECK_EQUAL(2, renderer->GetUVFrameCount());
        // A different address shows that the renderer holds its own storage and the caller's array
        // need not outlive the call.
        CHECK(renderer->GetUVFrames() != frames);
        renderer->SetUVFrames(frames, 0);
        CHECK_EQUAL(0, renderer->GetUVFrameCount());
        // Frames are put back first, so that the zero count after the next call comes from
        // dropping them and not from the call before.
        renderer->SetUVFrames(frames, 2);
        // A byte size past 32 bits keeps no frames; the frames are not read.
        renderer->SetUVFrames(frames, INT_MAX);
        CHECK_EQUAL(0, renderer->GetUVFrameCount());
    }

    TEST_FIXTURE(RendererFixture, MaxParticleSize_LimitsTheQuadToAShareOfTheFarPlaneWidth)
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0F);
        REQUIRE CHECK_CLOSE(10.0F, camera->CalculateFarPlaneWorldSpaceLength(), 1e-4F);
        renderer->maxParticleSize = 0.25F;
        // The size of 100 is far above the limit of 10 * 0.25 = 2.5, so the quad is cut to 2.5
        // units and its corners lie 1.25 from the centre.
        Add(Vector3f(0, 0, -10), 100.0F);
        const std::vector<DrawnVertex> vertices = Drawn();
        REQUIRE CHECK_EQUAL(4u, vertices.size());
        CHECK_CLOSE(-1.25F, vertices[0].position.x, 1e-4F);
        CHECK_CLOSE(1.25F, vertices[0].position.y, 1e-4F);
    }

    TEST_FIXTURE(RendererFixture, SortedMode_LeavesTheEmitterFarthestFirst)
    {
        renderer->renderMode = kParticleSortedBillboard;
        // Past the stack's room the depths come from the temporary allocator.
        const int counts[] = {3, 600};
        for (int count : counts)
        {
            emitter->GetParticles().clear();
            const float depths[] = {-5.0F, -1.0F, -10.0F};
            // Three interleaved depth bands start out of order, and the small step per group of
            // three keeps the depths within a band apart.
            for (int i = 0; i < count; ++i)
                Add(Vector3f(0, 0, depths[i % 3] - float(i / 3) * 0.001F));
            renderer->Render(0, channels);
            // Looks at the emitter's array and not at the vertices, because the sort moves the
            // particles themselves. Larger negative z is farther away, so z must not fall from one
            // to the next.
            for (int i = 0; i + 1 < count; ++i)
                CHECK(emitter->GetParticles()[size_t(i)].position.z <= emitter->GetParticles()[size_t(i + 1)].position.z);
        }
        CHECK_EQUAL(2u, device.draws.size());
    }

    TEST_FIXTURE(RendererFixture, StretchedModes_FallBackWhenThereIsNoScreenDirection)
    {
        struct Case
        {
            int mode;
            Vector3f velocity;
            float halfWidthY;
            float halfWidthX;
        };
        // Forward stretch along the view ray: width across camera-space y.
        // Stretch at rest: no length, no width.
        const Case cases[] = {{kParticleForwardStretch, Vector3f(0, 0, -1), 0.5F, 0.0F}, {kParticleStretch, Vector3f(0, 0, 0), 0.0F, 0.0F}};
        for (const Case& test : cases)
        {
            emitter->GetParticles().clear();
            // Drawn returns vertices for a single recorded draw, so the previous case's draw has
            // to go.
            device.draws.clear();
            renderer->renderMode = test.mode;
            Add(Vector3f(0, 0, -10)).velocity = test.velocity;
            const std::vector<DrawnVertex> vertices = Drawn();
            REQUIRE CHECK_EQUAL(4u, vertices.size());
            // Corners 0 and 3 are the two sides of the particle's own end, so they show the half
            // width with opposite signs.
            CHECK_CLOSE(test.halfWidthY, vertices[0].position.y, 1e-5F);
            CHECK_CLOSE(test.halfWidthX, vertices[0].position.x, 1e-5F);
            CHECK_CLOSE(-test.halfWidthY, vertices[3].position.y, 1e-5F);
        }
    }

    TEST_FIXTURE(RendererFixture, Bounds_GrowByTheLargestHalfDiagonal_AndTheStretchedTails)
    {
        renderer->renderMode = kParticleStretch;
        renderer->lengthScale = 2.0F;
        Particle& p = Add(Vector3f(0, 0, 0));
        p.velocity = Vector3f(1, 0, 0);
        PrivateParticleInfo& info = emitter->GetPrivateInfo();
        // The box is reset to hold just the particle's position, so whatever extent the result has
        // comes from the tail and the size.
        info.aabb.Init();
        info.aabb.Encapsulate(Vector3f(0, 0, 0));
        info.maxParticleSize = 1.0F;
        // UpdateTransformInfo leaves the bounds as they are unless they are marked dirty.
        renderer->SetBoundsDirty();
        renderer->UpdateTransformInfo();
        const AABB& world = renderer->GetCachedTransformInfo().worldAABB;
        // The tail reaches back 2 along x; the box grows by 0.7071 on every side.
        CHECK_CLOSE(-2.0F - 0.70710677F, world.GetMin().x, 1e-5F);
        CHECK_CLOSE(0.70710677F, world.GetMax().y, 1e-5F);
    }

    TEST_FIXTURE(RendererFixture, RendererUpdate_ShowsTheRendererOnlyWhileTheEmitterHoldsParticles)
    {
        // Called directly in place of the renderer manager. With no particles it must leave the
        // renderer hidden, as it was constructed.
        renderer->UpdateRenderer();
        CHECK(!renderer->GetVisible());
        Add(Vector3f(0, 0, 0));
        renderer->UpdateRenderer();
        CHECK(renderer->GetVisible());
    }

    TEST_FIXTURE(RendererFixture, StoredFormOfVersionOne_TakesTheFrameCountAsTheXTiles)
    {
        ParticleRenderer* target = NewTestObject<ParticleRenderer>(true);
        StoredParticleRenderer stored;
        // The stored struct goes in as version 1, so the target reads the frame count instead of
        // the tile grid.
        ReadStoredFormSafely(stored, "ParticleRenderer", *target);
        CHECK_EQUAL(4, target->GetUVAnimationXTile());
        // Version 1 has no y count, so the target keeps its default of one row.
        CHECK_EQUAL(1, target->GetUVAnimationYTile());
        CHECK_EQUAL(3, target->renderMode);
        CHECK_EQUAL(0.75F, target->maxParticleSize);
        CHECK_EQUAL(0.5F, target->cameraVelocityScale);
    }
}
