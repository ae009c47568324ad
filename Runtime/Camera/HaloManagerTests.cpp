/*
 * Checks the halo manager, its vertex jobs and the two components against a recording draw device,
 * without real graphics output. The fixture starts each test with a fresh manager, a current
 * camera and a registered shader; a test then adds halos, calls Render and inspects the recorded
 * job sizes, vertex bytes and matrices. Colour space, the vertex colour order and the manager are
 * global state, so the fixture resets them and tests that add several cases delete their halo
 * after each. The last test compares the component's serialized bytes with a hand-written layout.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Repeats the 24-byte layout of the manager's own vertex, which is private to its source file.
    // If that layout changes, this one has to follow.
    struct HaloTestVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };

    // Copies the bytes out instead of casting, because a byte vector gives no promise of a
    // HaloTestVertex at that address. The index is not checked; callers test the buffer size or
    // the draw count first.
    HaloTestVertex HaloVertexAt(const std::vector<uint8_t>& bytes, size_t index)
    {
        HaloTestVertex vertex;
        memcpy(&vertex, bytes.data() + index * sizeof(vertex), sizeof(vertex));
        return vertex;
    }

    // A halo's stored form: the colour bytes in file order in either byte order.
    struct StoredHalo
    {
        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        uint8_t r = 10, g = 20, b = 30, a = 40;
        float size = 2.5F;

        // Writes the colour as one packed word under the name "rgba", through a reference to the
        // outer struct's four bytes.
        struct Color
        {
            StoredHalo& s;
            static const char* GetTypeString() { return "ColorRGBA"; }
            static bool MightContainPPtr() { return false; }
            template<class T>
            void Transfer(T& transfer)
            {
                transfer.SetVersion(2);
                uint32_t word = ColorRGBA32(s.r, s.g, s.b, s.a).GetPacked();
                // The transfer swaps the word again when it changes byte order, so swapping here
                // first cancels that out. The bytes 10, 20, 30, 40 then land in the file in that
                // order either way.
                if (transfer.IsSwappingBytes())
                    SwapEndianBytes(word);
                transfer.Transfer(word, "rgba");
            }
        };

        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // The enabled flag is a single byte, so padding is needed before the four-byte colour
            // that follows.
            transfer.Align();
            Color color{*this};
            transfer.Transfer(color, "m_Color");
            transfer.Transfer(size, "m_Size");
        }
    };

    // A camera at the origin looking along +Z (camera-space z = -world z),
    // the halo manager registered with the render manager, and a halo
    // shader of one pass under the built-in name.
    struct HaloFixture : renderlooptest::LoopFixture
    {
        // The members below are already constructed when this body runs, so the recording device
        // is installed before the manager and the shader are set up.
        HaloFixture()
        {
            // Tests change both of these global settings, so each fixture starts from gamma space
            // and unswizzled colours.
            SetActiveColorSpaceForTests(kColorSpaceGamma);
            GetGraphicsCaps().swizzleVertexColors = false;
            // A fresh list: other suites' lights may have left halos behind.
            CleanupHaloManager();
            InitializeHaloManager();
            camera = NewCamera("halo camera");
            GetRenderManager().SetCurrentCamera(camera);
            haloShader = Make(shadertest::ShaderText("Hidden/Internal-Halo", "SubShader { " + shadertest::PassWith("") + " }"));
            Register(haloShader, "Hidden/Internal-Halo");
        }
        // Runs while the recording device is still installed, as members are destroyed after this
        // body. The current camera is cleared so that the render manager does not keep pointing at
        // this test's camera.
        ~HaloFixture() override
        {
            CleanupHaloManager();
            GetRenderManager().SetCurrentCamera(nullptr);
            GetMeshVertexFormatManager().ReleaseAll();
        }

        // A halo in front of the camera at world z = depth.
        int AddHalo(const Vector3f& position, float size, uint32_t layers = 1,
                    const ColorRGBA32& color = ColorRGBA32(128, 64, 32, 255))
        {
            // Adds and fills the entry directly, as the component would through its own push. The
            // default layer mask of 1 is the bit of layer 0.
            HaloManager& manager = GetHaloManager();
            const int id = manager.AddHalo();
            manager.UpdateHalo(id, position, color, size, layers, nullptr);
            return id;
        }

        // Calls the manager directly instead of running a whole render loop, so a draw on the
        // device comes from the halos alone.
        void Render()
        {
            ShaderPassContext context;
            GetHaloManager().RenderRenderable(results, context);
        }

        // Vertices of every job group the device was asked for.
        std::string JobCounts() const
        {
            // Jobs of one group are separated by a space and groups by a bar, so "1344 21" is one
            // group of two jobs. An empty string means that no jobs were scheduled.
            std::string text;
            for (const std::vector<uint32_t>& group : drawDevice.jobGroups)
            {
                text += text.empty() ? "" : " | ";
                for (size_t i = 0; i < group.size(); ++i)
                    text += (i == 0 ? "" : " ") + std::to_string(group[i]);
            }
            return text;
        }

        // Declared before the scope that installs it, so it is destroyed after that scope has
        // ended.
        SpriteDrawDevice drawDevice;
        ScopedGfxDeviceForTests drawScope{&drawDevice, &drawDevice};
        Camera* camera = nullptr;
        Shader* haloShader = nullptr;
    };
}

SUITE(HaloManagerTests)
{
    // After 1, 2 and 3, deleting 2 from the middle does not free its number: the last ID is 3, so
    // the next is 4. Deleting 4 makes 3 the last again, and 4 is handed out a second time.
    TEST_FIXTURE(HaloFixture, AddHalo_IdsRiseAlongTheList_TheDeletedLastComesBack)
    {
        HaloManager& manager = GetHaloManager();
        CHECK_EQUAL(1, manager.AddHalo());
        CHECK_EQUAL(2, manager.AddHalo());
        CHECK_EQUAL(3, manager.AddHalo());
        manager.DeleteHalo(2, nullptr);
        CHECK_EQUAL(4, manager.AddHalo());
        manager.DeleteHalo(4, nullptr);
        CHECK_EQUAL(4, manager.AddHalo());
        const int expected[] = {1, 3, 4};
        REQUIRE CHECK_EQUAL(3u, manager.GetHalos().size());
        for (size_t i = 0; i < 3; ++i)
            CHECK_EQUAL(expected[i], manager.GetHalos()[i].id);

        // Unknown IDs change nothing.
        manager.UpdateHalo(2, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 7.0F, 2, nullptr);
        manager.DeleteHalo(99, nullptr);
        CHECK_EQUAL(3u, manager.GetHalos().size());
        CHECK(manager.FindHalo(2) == nullptr);
        // Halo 3 was added but not updated, so it still shows the constructor's defaults. They
        // also show that the update aimed at the missing ID 2 did not land on a neighbour.
        const HaloManager::Halo& fresh = *manager.FindHalo(3);
        CHECK_EQUAL(1.0F, fresh.size);
        CHECK(fresh.color == ColorRGBA32(0, 0, 0, 255));
        CHECK_EQUAL(1u, fresh.layers);
    }

    // The fixture has already initialized the manager, so the call here is the second one. A
    // single entry in the list shows that the old registration was replaced.
    TEST_FIXTURE(HaloFixture, InitializeAndCleanup_RegisterTheManagerAtQueue3000Once)
    {
        InitializeHaloManager();
        const RenderManager::Renderables& renderables = GetRenderManager().GetRenderables();
        REQUIRE CHECK_EQUAL(1u, renderables.size());
        CHECK_EQUAL(3000, renderables.begin()->first);
        CHECK(renderables.begin()->second == GetHaloManagerPtr());
        CleanupHaloManager();
        CHECK(GetHaloManagerPtr() == nullptr);
        CHECK(GetRenderManager().GetRenderables().empty());
    }

    // Two nodes are added and the second is examined, which shows that the call appends and that
    // the node keeps the number passed in, here 8.
    TEST_FIXTURE(HaloFixture, AddAsRenderNode_AppendsAZeroNodeCarryingTheManager)
    {
        RenderNodeQueue queue(kMemTempAlloc);
        GetHaloManager().AddAsRenderNode(queue, 7);
        GetHaloManager().AddAsRenderNode(queue, 8);
        REQUIRE CHECK_EQUAL(2u, queue.GetNodeCount());
        const RenderNode& node = queue.GetNode(1);
        CHECK_EQUAL(8, node.rendererList);
        CHECK_EQUAL(int(kRenderNodeIsRenderable), int(node.flags));
        CHECK(node.renderable == GetHaloManagerPtr());
        CHECK(node.renderer == nullptr);
        CHECK_EQUAL(0, node.materialCount);
        CHECK(node.drawCallback == nullptr && node.cleanupCallback == nullptr);
        queue.Cleanup();
    }

    TEST(RenderManager_CreatesTheHaloManager_AndItsCleanUpTakesItAway)
    {
        // This test runs without the fixture and tears down the global render manager, so it
        // remembers whether one existed and rebuilds it at the end for later tests.
        const bool hostHadRenderManager = GetRenderManagerPtr() != nullptr;
        RenderManager::CleanupClass();
        RenderManager::InitializeClass();
        CHECK(GetHaloManagerPtr() != nullptr);
        RenderManager::CleanupClass();
        CHECK(GetHaloManagerPtr() == nullptr);
        if (hostHadRenderManager)
            RenderManager::InitializeClass();
    }

    // Red and alpha are both compared because the fade scales alpha along with the colour. In the
    // last row 3 / 2 is the same ratio as 1.5 / 1, so k is 129 again and 128 * 129 >> 8 gives 64.
    TEST(FadeNearColor_ScalesBytesBetweenTheSizeAndTwiceIt)
    {
        const struct
        {
            float z, size;
            uint8_t in, out;
        } cases[] = {
            {-1.5F, 1.0F, 128, 64},   // k = 129
            {-1.5F, 1.0F, 255, 128},  // 255 * 129 >> 8
            {-1.0F, 1.0F, 200, 0},    // k = 1 at the size
            {-2.0F, 1.0F, 200, 200},  // unchanged from twice the size on
            {-9.0F, 1.0F, 200, 200},
            {-3.0F, 2.0F, 128, 64},   // the same ratio at another size
        };
        for (const auto& c : cases)
        {
            const ColorRGBA32 faded = HaloManager::FadeNearColor(ColorRGBA32(c.in, c.in, c.in, c.in), c.z, c.size);
            CHECK_EQUAL(int(c.out), int(faded.r));
            CHECK_EQUAL(int(c.out), int(faded.a));
        }
    }

    // One halo more than a block holds: 64 * 21 = 1344 vertices in the first job and 21 in the
    // second, 1365 in the single draw.
    TEST_FIXTURE(HaloFixture, Render_65VisibleHalosMakeJobsOf64And1_AndOneStripDraw)
    {
        for (int i = 0; i < 65; ++i)
            AddHalo(Vector3f(float(i % 5), 0, 10), 1.0F);
        // Neither matrix is identity, so the comparison at the end would notice if the render left
        // its own view behind.
        Matrix4x4f view, world;
        view.SetTranslate(Vector3f(1, 2, 3));
        world.SetTranslate(Vector3f(4, 5, 6));
        drawDevice.SetViewMatrix(view);
        drawDevice.SetWorldMatrix(world);
        Render();
        CHECK_EQUAL("1344 21", JobCounts());
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        const SpriteDrawDevice::Draw& draw = drawDevice.draws[0];
        CHECK_EQUAL(int(kPrimitiveTriangleStrip), int(draw.range.topology));
        CHECK_EQUAL(1365u, draw.range.vertexCount);
        CHECK_EQUAL(0u, draw.range.indexCount);
        CHECK_EQUAL(1365u * 24u, draw.vertexBytes.size());
        // The strip is drawn in camera space; the matrices come back as they were.
        CHECK(CompareApproximately(drawDevice.GetViewMatrix(), view));
        CHECK(CompareApproximately(drawDevice.GetWorldMatrix(), world));
    }

    // The position has a different value on each axis, so swapped coordinates or a wrong sign on z
    // would show.
    TEST_FIXTURE(HaloFixture, Render_WritesTheFanAroundTheCentrePulledTowardTheCamera)
    {
        AddHalo(Vector3f(1, 2, 4), 0.5F, 1, ColorRGBA32(128, 64, 32, 255));
        Render();
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        const std::vector<uint8_t>& bytes = drawDevice.draws[0].vertexBytes;
        REQUIRE CHECK_EQUAL(21u * 24u, bytes.size());
        // Camera space: x, y as in the world, z = -4; the centre 0.333 * size nearer.
        const float x = 1, y = 2, z = -4, s = 0.5F;
        // The centre lies at z = -4 + 0.333 * 0.5 = -3.8335 and the rim at -4. The list opens with
        // two centres and closes with two after the last rim point, which repeats the first rim
        // point to close the disc.
        const struct
        {
            float x, y, z, u, v;
        } expected[21] = {
            {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x - s, y, z, 0, 0.5F},
            {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x - s, y - s, z, 0, 0},           {x, y, z + 0.333F * s, 0.5F, 0.5F},
            {x, y - s, z, 0.5F, 0},             {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x + s, y - s, z, 1, 0},
            {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x + s, y, z, 1, 0.5F},             {x, y, z + 0.333F * s, 0.5F, 0.5F},
            {x + s, y + s, z, 1, 1},            {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x, y + s, z, 0.5F, 1},
            {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x - s, y + s, z, 0, 1},           {x, y, z + 0.333F * s, 0.5F, 0.5F},
            {x - s, y, z, 0, 0.5F},             {x, y, z + 0.333F * s, 0.5F, 0.5F}, {x, y, z + 0.333F * s, 0.5F, 0.5F},
        };
        // Positions pass through the camera matrix and get a tolerance. Texture coordinates are
        // copied constants and must match exactly.
        for (size_t i = 0; i < 21; ++i)
        {
            const HaloTestVertex vertex = HaloVertexAt(bytes, i);
            CHECK_CLOSE(expected[i].x, vertex.x, 1e-5F);
            CHECK_CLOSE(expected[i].y, vertex.y, 1e-5F);
            CHECK_CLOSE(expected[i].z, vertex.z, 1e-5F);
            CHECK_EQUAL(expected[i].u, vertex.u);
            CHECK_EQUAL(expected[i].v, vertex.v);
            // Far enough not to fade; R, G, B, A in memory.
            CHECK_EQUAL(0xFF204080u, vertex.color);
        }
    }

    // The rows at depth 1.5 lie between the size and twice the size and so fade; those at depth 5
    // do not. The latter use four different channel values, so a change of channel order shows up
    // in the packed word.
    TEST_FIXTURE(HaloFixture, Render_ColoursFadeNearTheCamera_AndFollowColourSpaceAndDeviceOrder)
    {
        const struct
        {
            float depth;
            ColorSpace space;
            bool swizzle;
            ColorRGBA32 color;
        } cases[] = {
            {1.5F, kColorSpaceGamma, false, ColorRGBA32(128, 128, 128, 128)},
            {1.5F, kColorSpaceGamma, true, ColorRGBA32(128, 128, 128, 128)},
            {5.0F, kColorSpaceLinear, false, ColorRGBA32(200, 100, 50, 77)},
            {5.0F, kColorSpaceLinear, true, ColorRGBA32(200, 100, 50, 77)},
        };
        for (const auto& c : cases)
        {
            drawDevice.draws.clear();
            SetActiveColorSpaceForTests(c.space);
            GetGraphicsCaps().swizzleVertexColors = c.swizzle;
            const int id = AddHalo(Vector3f(0, 0, c.depth), 1.0F, 1, c.color);
            Render();
            GetHaloManager().DeleteHalo(id, nullptr);
            REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
            // Repeats the job's order of steps: fade the bytes, convert to linear if needed, then
            // pack. Camera space looks down negative z, hence the minus sign on the depth.
            const ColorRGBA32 faded = HaloManager::FadeNearColor(c.color, -c.depth, 1.0F);
            ColorRGBAf expected(faded);
            if (c.space == kColorSpaceLinear)
                expected = GammaToLinearSpace(expected);
            // The first vertex is enough, since a halo's vertices share one packed colour.
            CHECK_EQUAL(DrawUtil::PackVertexColor(expected, c.swizzle), HaloVertexAt(drawDevice.draws[0].vertexBytes, 0).color);
        }
    }

    // A halo is drawn when its depth is at least its size and one of its layer bits is in the
    // culling mask. At size 1, depth 1.0 still passes and 0.9 does not. The last two rows keep the
    // halo on layer 4 and change only the mask.
    TEST_FIXTURE(HaloFixture, Render_SkipsHalosTooNearBehindOrOnOtherLayers_ForThatCameraOnly)
    {
        const struct
        {
            Vector3f position;
            float size;
            uint32_t layers;
            uint32_t cullingMask;
            bool drawn;
        } cases[] = {
            {Vector3f(0, 0, 1.5F), 1.0F, 1, ~0u, true},
            {Vector3f(0, 0, 1.0F), 1.0F, 1, ~0u, true},   // the disc just in front
            {Vector3f(0, 0, 0.9F), 1.0F, 1, ~0u, false},  // nearer than its size
            {Vector3f(0, 0, -5.0F), 1.0F, 1, ~0u, false}, // behind
            {Vector3f(0, 0, 5.0F), 1.0F, 1u << 4, ~(1u << 4), false},
            {Vector3f(0, 0, 5.0F), 1.0F, 1u << 4, 1u << 4, true},
        };
        for (const auto& c : cases)
        {
            // Both records are cleared for each case, because a halo that is skipped must leave
            // neither a draw nor a job behind.
            drawDevice.draws.clear();
            drawDevice.jobGroups.clear();
            camera->SetCullingMask(c.cullingMask);
            const int id = AddHalo(c.position, c.size, c.layers);
            Render();
            GetHaloManager().DeleteHalo(id, nullptr);
            CHECK_EQUAL(c.drawn ? 1u : 0u, drawDevice.draws.size());
            CHECK_EQUAL(c.drawn ? "21" : "", JobCounts());
        }
    }

    // The shader is removed before the first render, since a material made earlier would be kept
    // and drawn with. The same halo stays in the list throughout, so the three results differ only
    // by shader and replacement.
    TEST_FIXTURE(HaloFixture, Render_NothingWithoutTheShaderOrWithAReplacement_TheShaderIsLookedUpAgain)
    {
        AddHalo(Vector3f(0, 0, 5), 1.0F);
        GetScriptMapper().GetShaders().Remove(PPtr<Shader>(haloShader));
        Render();
        CHECK(drawDevice.draws.empty());
        CHECK(LoadHaloMaterial() == nullptr);

        GetScriptMapper().AddBuiltinShader("Hidden/Internal-Halo", PPtr<Shader>(haloShader));
        results.replacementShader = opaqueShader;
        Render();
        CHECK(drawDevice.draws.empty());
        results.replacementShader = nullptr;
        // Succeeds although the lookup failed before, which shows that the failure was not
        // remembered.
        Render();
        CHECK_EQUAL(1u, drawDevice.draws.size());
    }

    // Follows the component from its creation to being disabled and enabled again, reading the
    // manager's entry after each step.
    TEST_FIXTURE(HaloFixture, HaloComponent_PushesItsTransformColourSizeAndLayer_WhileEnabled)
    {
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
        gameObjects.push_back(gameObject->GetInstanceID());
        std::string error;
        // The transform and the layer are set up before the halo is added, so its first push
        // already carries the final position and layer.
        AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
        gameObject->SetLayer(7);
        gameObject->GetTransformPtr()->SetLocalPosition(Vector3f(1, 2, 3));
        Halo* halo = static_cast<Halo*>(AddComponent(*gameObject, Halo::kClassID, nullptr, &error));
        REQUIRE CHECK(halo != nullptr);
        if (!gameObject->IsActive())
            gameObject->Activate();
        CHECK_EQUAL(5.0F, halo->GetSize());
        CHECK(halo->GetColor() == ColorRGBA32(128, 128, 128, 255));
        const int id = halo->GetHaloID();
        REQUIRE CHECK(GetHaloManager().FindHalo(id) != nullptr);
        {
            // The reference is kept within a short scope because it points into the manager's
            // list, which changes when halos are added or removed.
            const HaloManager::Halo& entry = *GetHaloManager().FindHalo(id);
            CHECK(entry.position == Vector3f(1, 2, 3));
            CHECK_EQUAL(5.0F, entry.size);
            CHECK_EQUAL(1u << (gameObject->GetLayer() & 31), entry.layers);
        }

        // Field changes arrive with the next transform change.
        halo->SetSize(2.0F);
        halo->SetColor(ColorRGBA32(9, 8, 7, 6));
        // The setters write the component's fields only, so the entry still has the old size.
        // Moving the transform then sends the message whose handler pushes position, size and
        // colour together.
        CHECK_EQUAL(5.0F, GetHaloManager().FindHalo(id)->size);
        gameObject->GetTransformPtr()->SetLocalPosition(Vector3f(4, 5, 6));
        {
            const HaloManager::Halo& entry = *GetHaloManager().FindHalo(id);
            CHECK(entry.position == Vector3f(4, 5, 6));
            CHECK_EQUAL(2.0F, entry.size);
            CHECK(entry.color == ColorRGBA32(9, 8, 7, 6));
        }

        halo->SetEnabled(false);
        // Disabling deletes the entry and resets the ID to 0. After enabling, the ID is read again
        // from the component, because a new one is assigned.
        CHECK_EQUAL(0, halo->GetHaloID());
        CHECK(GetHaloManager().FindHalo(id) == nullptr);
        halo->SetEnabled(true);
        CHECK(GetHaloManager().FindHalo(halo->GetHaloID()) != nullptr);
    }

    // The halo is added straight to the manager and no camera carries the layer component's
    // object, so the count and the draw show that halos do not depend on it.
    TEST_FIXTURE(HaloFixture, HaloLayer_EnablingOrDisablingChangesNothing)
    {
        AddHalo(Vector3f(0, 0, 5), 1.0F);
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
        gameObjects.push_back(gameObject->GetInstanceID());
        std::string error;
        AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
        HaloLayer* layer = static_cast<HaloLayer*>(AddComponent(*gameObject, HaloLayer::kClassID, nullptr, &error));
        REQUIRE CHECK(layer != nullptr);
        if (!gameObject->IsActive())
            gameObject->Activate();
        layer->SetEnabled(false);
        layer->SetEnabled(true);
        CHECK_EQUAL(1u, GetHaloManager().GetHalos().size());
        Render();
        CHECK_EQUAL(1u, drawDevice.draws.size());
    }

    // The stored values differ from the component's defaults of 128 and 5, so a field that was not
    // read would be noticed.
    TEST_FIXTURE(HaloFixture, HaloStoredForm_IsReadByEveryReader_ColourBytesInFileOrder)
    {
        StoredHalo stored;
        const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
        // The first two readers are streamed ones, with the template flag off and on, and must
        // consume exactly the written size. The third reads through ReadStoredFormSafely, which is
        // given the type name.
        for (int reader = 0; reader < 3; ++reader)
        {
            Halo* halo = NewTestObject<Halo>(true);
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *halo));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *halo));
            else
                ReadStoredFormSafely(stored, "Halo", *halo);
            CHECK(halo->GetColor() == ColorRGBA32(10, 20, 30, 40));
            CHECK_EQUAL(2.5F, halo->GetSize());
            // Writing the component back must reproduce the hand-made bytes, which checks field
            // order and padding as well as the values.
            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*halo);
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }
}
