#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    // Radians in one degree: the tables are written in degrees, while the functions under test
    // take radians.
    const float kDegree = 0.017453292f;

    // Filled by Trees and read by PrepareWithAspect, which is installed as a plain function and so
    // cannot carry the list itself.
    std::vector<float> gAspects;

    // Stands in for the tree renderer's preparation: the aspect of each
    // prototype in order.
    void PrepareWithAspect(TreeDatabase::Prototype& record, Norvo::GameObject&, float, bool)
    {
        // Lives as long as the program and is not reset between tests, so a list of two may start
        // with its second entry. A test with mixed aspects must not depend on which prototype gets
        // which.
        static size_t next = 0;
        record.widthToHeight = gAspects.empty() ? 1.0f : gAspects[next++ % gAspects.size()];
        record.boundsHeight = 2.0f;
        record.topHeight = 2.0f;
        // Keeps the record consistent: width over height is again the aspect, for example 1 / 2
        // for an aspect of 0.5.
        record.billboardWidth = 2.0f * record.widthToHeight;
    }

    // Compared by address in PrepareDrawnTree; while it is null every prototype counts as sized.
    // The test that sets it clears it again, so no later comparison meets a dead object's address.
    Norvo::GameObject* gSizelessPrefab = nullptr;
    Shader* gPictureShader = nullptr;
    Mesh* gPictureMesh = nullptr;

    // Prototypes that draw a picture; the one of gSizelessPrefab has a mesh
    // that is a single point, so its aspect is 0 / 0.
    void PrepareDrawnTree(TreeDatabase::Prototype& record, Norvo::GameObject& prefab, float, bool)
    {
        // Told apart by prefab and not by call order, so preparing the same prototype again gives
        // the same record.
        const bool sizeless = &prefab == gSizelessPrefab;
        record.mesh = gPictureMesh;
        // The record owns and destroys its billboard materials, as the
        // preparation's copies are, by their IDs.
        Norvo::Material* billboard = Norvo::Material::CreateMaterial(*gPictureShader, 0, false);
        record.billboardMaterials.push_back(billboard);
        record.ownedMaterialIDs.push_back(billboard->GetInstanceID());
        record.boundsHeight = sizeless ? 0.0f : 2.0f;
        record.topHeight = 2.0f;
        record.billboardWidth = sizeless ? 0.0f : 2.0f;
        // 2 / 2 = 1 for the sized tree. For the point, 0.0f / 0.0f yields a NaN without stopping
        // the program, which is the input wanted here.
        record.widthToHeight = record.billboardWidth / record.boundsHeight;
    }

    // Owns the scene objects and the imposters of one test. Teardown order matters, since the
    // imposters hold a reference to the tree database inside data.
    struct ImposterFixture : shadertest::ShaderAssetFixture
    {
        ImposterFixture() : data(*NewTestObject<TerrainData>(true))
        {
            // Both capabilities are forced on before any test calls Make, so construction does not
            // depend on what the device reports. The inert test switches the first one off again.
            GetGraphicsCaps().supportsRenderTextures = true;
            GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = true;
            viewer = &CreateGameObject("Viewer", "Transform", "Camera", nullptr);
            prefab = &CreateGameObject("TreePrefab", "Transform", nullptr);
        }
        ~ImposterFixture() override
        {
            // Goes first, while the tree database it refers to still exists. Left to the member's
            // own destructor, it would outlive the clean-up of data on the next line.
            imposters.reset();
            data.MainThreadCleanup();
            DestroyObjectHighLevel(viewer);
            DestroyObjectHighLevel(prefab);
        }

        // The aspects and the hook are in place before the prototypes are set, as preparation
        // reads both. All prototypes share one prefab, so only the aspect tells them apart.
        void Trees(const std::vector<float>& aspects)
        {
            gAspects = aspects;
            gTreePreparePrototypeHook.Install(&PrepareWithAspect);
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(aspects.size());
            for (TreePrototype& prototype : prototypes)
                prototype.prefab = prefab;
            data.GetTreeDatabase().SetTreePrototypes(prototypes);
        }

        // The reference stays good until the next Make or reset, as the fixture keeps ownership.
        ImposterRenderTexture& Make()
        {
            imposters.reset(new ImposterRenderTexture(data.GetTreeDatabase()));
            return *imposters;
        }

        // Turns the one shared viewer in place, so a camera reference from an earlier call sees
        // the new rotation too.
        Camera& ViewerAt(float pitchDegrees, float yawDegrees)
        {
            viewer->GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(pitchDegrees * kDegree, yawDegrees * kDegree, 0.0f)));
            return *static_cast<Camera*>(viewer->QueryComponentImplementation(Camera::kClassID));
        }

        TerrainData& data;
        Norvo::GameObject* viewer = nullptr;
        Norvo::GameObject* prefab = nullptr;
        std::unique_ptr<ImposterRenderTexture> imposters;
        // Given the hook's own current function, so a test starts with whatever was installed and
        // swaps in its own through Install.
        ScopedHook<TreeDatabase::PreparePrototypeFunc> keepPrepare{gTreePreparePrototypeHook,
                                                                   gTreePreparePrototypeHook.Get()};
    };
}

SUITE(ImposterRenderTextureTests)
{
    // S adds up each picture's width in texels plus one. Pictures are 256 high, so an aspect of
    // 0.5 is 128 wide and S is 129. A picture's share of the strip is its width over S, and one
    // texel of the final texture is taken off at either side: 128 / 129 - 2 / 128.
    TEST(Layout_NearestPowerOfTwoWidthAndOneClearTexelBesideEachPicture)
    {
        struct Case
        {
            std::vector<float> aspects;
            int width;
            // Fractions of the texture width, for the first picture only; later ones are checked
            // against their left neighbour.
            float firstX, firstWidth;
        } cases[] = {
            // S = 129: 128 is nearer than 256.
            {{0.5f}, 128, 1.0f / 128.0f, 128.0f / 129.0f - 2.0f / 128.0f},
            // S = 771: 259 above 512 is not below 253 under 1024.
            {{1.0f, 1.0f, 1.0f}, 1024, 1.0f / 1024.0f, 256.0f / 771.0f - 2.0f / 1024.0f},
            // S = 2570, kept at the limit.
            {std::vector<float>(10, 1.0f), 2048, 1.0f / 2048.0f, 256.0f / 2570.0f - 2.0f / 2048.0f},
            // Wider than tall counts as square.
            {{3.0f, 1.0f}, 512, 1.0f / 512.0f, 256.0f / 514.0f - 2.0f / 512.0f},
        };
        for (const Case& c : cases)
        {
            std::vector<Rectf> areas(c.aspects.size());
            CHECK_EQUAL(c.width, ImposterRenderTexture::ComputeLayout(c.aspects.data(), c.aspects.size(), areas.data()));
            CHECK_CLOSE(c.firstX, areas[0].x, 1e-6f);
            CHECK_CLOSE(c.firstWidth, areas[0].width, 1e-6f);
            // The margin is horizontal only: a picture uses the full height of the strip.
            CHECK_EQUAL(0.0f, areas[0].y);
            CHECK_EQUAL(1.0f, areas[0].height);
            // Side by side: each starts one texel past the last one's end.
            for (size_t i = 1; i < areas.size(); ++i)
                CHECK_CLOSE(areas[i - 1].x + areas[i - 1].width + 2.0f / float(c.width), areas[i].x, 1e-5f);
        }
        // With a count of zero neither pointer is read, so null is accepted and the width is 0.
        CHECK_EQUAL(0, ImposterRenderTexture::ComputeLayout(nullptr, 0, nullptr));
    }

    // The samples lie at 0.02, 0.05 and 0.2 degree, well to either side of the limit, so float
    // rounding cannot flip a result. Pitch and yaw each suffice alone, and a full turn added to
    // the pitch counts as no change.
    TEST(HasTurned_OnlyPastATenthOfADegreeEitherWay)
    {
        // A stored angle that is not finite stands for no picture yet, so the first update has to
        // draw.
        const float infinity = std::numeric_limits<float>::infinity();
        struct Case
        {
            float lastPitch, lastYaw, pitch, yaw;
            bool turned;
        } cases[] = {
            {0.0f, 0.0f, 0.05f * kDegree, 0.0f, false},
            {0.0f, 0.0f, 0.2f * kDegree, 0.0f, true},
            {0.0f, 0.0f, 0.0f, -0.2f * kDegree, true},
            // Across the half turn: 0.2 degree, not 359.8.
            {0.0f, 179.9f * kDegree, 0.0f, -179.9f * kDegree, true},
            {0.0f, 179.99f * kDegree, 0.0f, -179.99f * kDegree, false},
            {30.0f * kDegree, 10.0f * kDegree, 30.0f * kDegree + 6.2831853f, 10.0f * kDegree, false},
            {infinity, 0.0f, 0.0f, 0.0f, true},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.turned, ImposterRenderTexture::HasTurned(c.lastPitch, c.lastYaw, c.pitch, c.yaw));
    }

    TEST(BillboardParams_TiltAndFadeByPitch)
    {
        // The tilt is the same for pitch and -pitch because cosine is even, but the fade is not:
        // -45 degrees stays at the floor of 0.1. That is why 350 degrees shows its wrap to -10
        // only in the fade, as cos 350 equals cos 10 anyway.
        struct Case
        {
            float pitchDegrees, angleFactor, fadeFactor;
        } cases[] = {
            {0.0f, 0.0f, 0.1f},
            {65.0f, 1.0f - std::cos(65.0f * kDegree), 0.5f},
            {90.0f, 1.0f, 1.0f},
            // 350 degrees reads as -10.
            {350.0f, 1.0f - std::cos(10.0f * kDegree), 0.1f},
            {-45.0f, 1.0f - std::cos(45.0f * kDegree), 0.1f},
        };
        for (const Case& c : cases)
        {
            // Neither result can be -1, so an output left unwritten fails the checks.
            float angle = -1.0f, fade = -1.0f;
            ImposterRenderTexture::ComputeBillboardParams(c.pitchDegrees * kDegree, angle, fade);
            CHECK_CLOSE(c.angleFactor, angle, 1e-5f);
            CHECK_CLOSE(c.fadeFactor, fade, 1e-5f);
        }
    }

    TEST_FIXTURE(ImposterFixture, WithoutRenderTextures_TheObjectStaysInert)
    {
        Trees({1.0f});
        // Has to come before Make, since the constructor decides on support.
        GetGraphicsCaps().supportsRenderTextures = false;
        ImposterRenderTexture& imposters = Make();
        CHECK(!imposters.IsSupported());
        CHECK(imposters.GetTexture() == nullptr);
        CHECK(imposters.GetCamera() == nullptr);
        CHECK(imposters.GetAreas().empty());
        // A viewer at 10 degrees would normally call for a drawing; here the update has to return
        // before it touches the null camera and texture.
        CHECK(!imposters.UpdateImposters(ViewerAt(10.0f, 0.0f)));
        float angle = -1.0f, fade = -1.0f;
        imposters.GetBillboardParams(angle, fade);
        // Callers still get usable numbers, those of a level view: 1 - cos 0 = 0 and the lowest
        // fade.
        CHECK_EQUAL(0.0f, angle);
        CHECK_CLOSE(0.1f, fade, 1e-6f);
    }

    // A prefab whose mesh has no size gives 0 / 0 for its aspect.
    TEST_FIXTURE(ImposterFixture, PrototypeWithoutSize_TakesNoShareOfTheStrip)
    {
        Trees({std::numeric_limits<float>::quiet_NaN(), 1.0f});
        ImposterRenderTexture& imposters = Make();
        REQUIRE CHECK(imposters.IsSupported());
        RenderTexture* texture = imposters.GetTexture();
        REQUIRE CHECK(texture != nullptr);
        // S = 1 + 257 = 258: 256 is nearer than 512.
        CHECK_EQUAL(256, texture->GetWidth());
        // The preparation stand-in hands the aspects out in turn, so either
        // prototype may be the one without size.
        REQUIRE CHECK_EQUAL(2u, imposters.GetAreas().size());
        int pictured = 0;
        for (const Rectf& area : imposters.GetAreas())
        {
            // A NaN let into the running sum would spread to the positions and widths of all the
            // pictures, so both areas are checked, not just the sized one.
            CHECK(std::isfinite(area.x) && std::isfinite(area.width));
            // A width that is not above zero marks a prototype without a picture.
            if (area.width > 0.0f)
            {
                ++pictured;
                CHECK_CLOSE(256.0f / 258.0f - 2.0f / 256.0f, area.width, 1e-6f);
            }
        }
        CHECK_EQUAL(1, pictured);
    }

    TEST_FIXTURE(ImposterFixture, PrototypeWithoutSize_DrawsNoPictureAndLeavesTheCameraFinite)
    {
        gPictureShader = shadertest::ShaderAssetFixture::Make(shadertest::ShaderText("ImposterPictureShader", "SubShader { " + shadertest::PassWith("") + " }"));
        gPictureMesh = NewTestObject<Mesh>(true);
        Norvo::GameObject& sizeless = CreateGameObject("PointPrefab", "Transform", nullptr);
        gSizelessPrefab = &sizeless;
        // Trees is not used here because it gives every prototype the same prefab, and this test
        // needs two.
        gTreePreparePrototypeHook.Install(&PrepareDrawnTree);
        // The point comes last, so its settings would be the camera's last.
        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        prototypes.resize_initialized(2);
        prototypes[0].prefab = prefab;
        prototypes[1].prefab = &sizeless;
        data.GetTreeDatabase().SetTreePrototypes(prototypes);
        // Makes sure the NaN really reached the database; otherwise the checks below would pass
        // without testing anything.
        REQUIRE CHECK(std::isnan(data.GetTreeDatabase().GetPrototypes()[1].widthToHeight));

        ImposterRenderTexture& imposters = Make();
        REQUIRE CHECK(imposters.GetTexture() != nullptr && imposters.GetCamera() != nullptr);
        REQUIRE CHECK(imposters.GetTexture()->Create());
        // False although pictures are drawn: the result reports a replaced texture, not a drawing.
        CHECK(!imposters.UpdateImposters(ViewerAt(10.0f, 30.0f)));
        Camera& camera = *imposters.GetCamera();
        // The sized tree's 2 / 2. Had the point's settings been applied, this would be NaN and
        // compare unequal.
        CHECK_EQUAL(1.0f, camera.GetAspect());
        CHECK(std::isfinite(camera.GetOrthographicSize()) && camera.GetOrthographicSize() > 0.0f);
        const Matrix4x4f& projection = camera.GetProjectionMatrix();
        for (int i = 0; i < 16; ++i)
            CHECK(std::isfinite(projection.GetPtr()[i]));
        // The camera was left on the sized tree's picture.
        CHECK_CLOSE(imposters.GetAreas()[0].width, camera.GetNormalizedViewportRect().width, 1e-6f);

        // The update may leave the device inside a frame, which is closed before the texture and
        // objects it used are destroyed.
        if (GfxDevice* device = GetGfxDevicePtr())
            if (device->IsInsideFrame())
                device->EndFrame();
        // The qualified name reaches the fixture's pointer, which the local reference of the same
        // name hides. The object goes before the prefab destroyed next.
        ImposterFixture::imposters.reset();
        DestroyObjectHighLevel(&sizeless);
        gSizelessPrefab = nullptr;
        gPictureMesh = nullptr;
        gPictureShader = nullptr;
    }

    TEST_FIXTURE(ImposterFixture, Creation_MakesTheStripTextureAndAHiddenOrthographicCamera)
    {
        Trees({0.5f});
        ImposterRenderTexture& imposters = Make();
        REQUIRE CHECK(imposters.IsSupported());
        RenderTexture* texture = imposters.GetTexture();
        REQUIRE CHECK(texture != nullptr);
        CHECK_EQUAL(128, texture->GetWidth());
        CHECK_EQUAL(256, texture->GetHeight());
        CHECK_EQUAL(61, texture->GetHideFlags());
        CHECK_EQUAL(std::string("Tree Imposter Texture"), std::string(texture->GetName()));
        Camera* camera = imposters.GetCamera();
        REQUIRE CHECK(camera != nullptr);
        CHECK_EQUAL(std::string("Imposter Camera"), std::string(camera->GetGameObjectPtr()->GetName()));
        CHECK_EQUAL(61, camera->GetGameObjectPtr()->GetHideFlags());
        CHECK(camera->GetTargetTexture() == PPtr<RenderTexture>(texture));
        CHECK(camera->GetOrthographic());
        // Orthographic, disabled and with an empty culling mask: the camera does not render by
        // itself and picks up no scene layers, so only explicitly drawn trees reach the strip.
        CHECK(!camera->GetEnabled());
        CHECK_EQUAL(0u, camera->GetCullingMask());
        // Zero alpha leaves the texels around a tree transparent; 0.2 grey is 51 of 255 in an
        // 8-bit channel.
        CHECK(camera->GetBackgroundColor() == ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
        REQUIRE CHECK_EQUAL(1u, imposters.GetAreas().size());
        CHECK_CLOSE(1.0f / 128.0f, imposters.GetAreas()[0].x, 1e-6f);

        // The camera goes with the object.
        const int cameraID = camera->GetInstanceID();
        // IDs are taken while the objects live, because afterwards the pointers dangle whereas an
        // ID can still be looked up and gives null.
        const int textureID = texture->GetInstanceID();
        ImposterFixture::imposters.reset();
        CHECK(Object::IDToPointer(cameraID) == nullptr);
        CHECK(Object::IDToPointer(textureID) == nullptr);
    }

    // At quit every game object and texture goes before the terrain's
    // renderers do; the camera and texture are then already gone.
    TEST_FIXTURE(ImposterFixture, Destruction_AfterACleanUpTookItsCameraAndTexture_DestroysNothingAgain)
    {
        Trees({0.5f});
        ImposterRenderTexture& imposters = Make();
        REQUIRE CHECK(imposters.GetCamera() != nullptr && imposters.GetTexture() != nullptr);
        Norvo::GameObject* cameraObject = imposters.GetCamera()->GetGameObjectPtr();
        const int cameraObjectID = cameraObject->GetInstanceID();
        // Destroying the game object takes its camera component along, so the imposters are left
        // holding two stale pointers. Their destructor must go by ID, find nothing and skip both.
        DestroyObjectHighLevel(cameraObject);
        DestroySingleObject(imposters.GetTexture());
        REQUIRE CHECK(Object::IDToPointer(cameraObjectID) == nullptr);
        // An unrelated object, checked afterwards to show that the destructor removed nothing
        // else.
        const int viewerID = viewer->GetInstanceID();
        ImposterFixture::imposters.reset();
        CHECK(Object::IDToPointer(viewerID) == viewer);
    }

    // The quiet count rises by one for each update that draws nothing and keeps its value when one
    // draws, so the expected figures run on from step to step: 0, 1, 2, 2, 2.
    TEST_FIXTURE(ImposterFixture, UpdateImposters_RendersAgainOnlyWhenTheViewerTurns)
    {
        Trees({1.0f, 0.5f});
        ImposterRenderTexture& imposters = Make();
        REQUIRE CHECK(imposters.GetTexture() != nullptr);
        REQUIRE CHECK(imposters.GetTexture()->Create());
        struct Step
        {
            float pitch, yaw;
            int quietFrames;
        } steps[] = {
            {10.0f, 179.9f, 0},  // first view: drawn
            {10.05f, 179.9f, 1}, // 0.05 degree: kept
            {10.05f, 179.9f, 2},
            {10.25f, 179.9f, 2}, // 0.2 degree: drawn
            {10.25f, -179.9f, 2}, // across the half turn, 0.2 degree: drawn
        };
        for (const Step& step : steps)
        {
            CHECK(!imposters.UpdateImposters(ViewerAt(step.pitch, step.yaw)));
            CHECK_EQUAL(step.quietFrames, imposters.GetQuietFrames());
        }
        // The imposter camera looks the way the viewer does, and the billboard
        // values follow the last drawn pitch.
        const Matrix4x4f& matrix = imposters.GetCameraMatrix();
        // Directions are compared instead of angles, since different pitch and yaw values can
        // describe the same view, such as yaw 180 and -180.
        const Vector3f forward = viewer->GetTransformPtr()->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f imposterForward = imposters.GetCamera()->GetGameObjectPtr()->GetTransformPtr()->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
        CHECK_CLOSE(forward.x, imposterForward.x, 1e-4f);
        CHECK_CLOSE(forward.y, imposterForward.y, 1e-4f);
        CHECK_CLOSE(forward.z, imposterForward.z, 1e-4f);
        CHECK(!matrix.IsIdentity());
        float angle = 0.0f, fade = 0.0f;
        imposters.GetBillboardParams(angle, fade);
        // About 0.016 for 10.25 degrees, the pitch of the last step; the fade is still at its
        // floor there.
        CHECK_CLOSE(1.0f - std::cos(10.25f * kDegree), angle, 1e-4f);
        CHECK_CLOSE(0.1f, fade, 1e-6f);
        if (GfxDevice* device = GetGfxDevicePtr())
            if (device->IsInsideFrame())
                device->EndFrame();
    }
}
