#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRSplashScreen.h"

namespace
{
    // A first-scene load the test moves through its stages.
    class ScriptedLoad : public PreloadManagerOperation
    {
    public:
        void Perform() override {}
        NorvoStr GetDebugName() override { return NorvoStr("scripted"); }
        bool GetAllowSceneActivation() override { return allowActivation; }
        void SetAllowSceneActivation(bool allow) override { allowActivation = allow; }
        bool allowActivation = true;
    };

    double g_Now = 0.0;
    bool g_AsyncLoadFails = false;
    ScriptedLoad* g_Load = nullptr;
    std::string g_Calls;

    class PlayModeDevice : public VRDevice
    {
    public:
        PlayModeDevice() : VRDevice(nullptr) {}
        void SetStereoRenderTarget(int) override {}
        VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }
        int enterPlayModes = 0;

    protected:
        void OnEnterPlayMode() override { ++enterPlayModes; }
    };

    // A splash image in the player settings, the clock and the first-scene
    // start in the test's hands, and a device published.
    struct SplashFixture : TestFixtureBase
    {
        SplashFixture() : settings(GetPlayerSettingsPtr()), previousDevice(GetIVRDevice())
        {
            g_Now = 0.0;
            g_AsyncLoadFails = false;
            g_Calls.clear();
            g_Load = nullptr;
            SetIVRDevice(&device);
            if (settings != nullptr)
                savedImage = settings->m_VirtualRealitySplashScreen;
            quadMesh = NewTestObject<Mesh>(true);
            guiShader = NewTestObject<Shader>(true);
            BuiltinResourceManager& resources = GetBuiltinResourceManager();
            resources.RegisterResource(Mesh::kClassID, "Quad.fbx", quadMesh->GetInstanceID());
            resources.RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", guiShader->GetInstanceID());
        }
        ~SplashFixture()
        {
            // The splash leaves its objects to the start-up scene; here they go with the test.
            for (int instanceID : splashObjects)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(object);
            if (settings != nullptr)
                settings->m_VirtualRealitySplashScreen = savedImage;
            if (g_Load != nullptr)
                g_Load->Release();
            SetIVRDevice(previousDevice);
            BuiltinResourceManager& resources = GetBuiltinResourceManager();
            resources.RegisterResource(Mesh::kClassID, "Quad.fbx", 0);
            resources.RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", 0);
        }

        Texture2D* UseImage(int width, int height)
        {
            Texture2D* image = NewTestObject<Texture2D>(true);
            image->InitTexture(width, height, kTexFormatAlpha8, 0);
            settings->m_VirtualRealitySplashScreen = PPtr<Texture2DReference>(image->GetInstanceID());
            return image;
        }

        // Call right after the splash is made and once its image is up.
        void Track(const VRSplashScreen& splash)
        {
            for (Norvo::GameObject* gameObject : {splash.GetCameraObject(), splash.GetRootObject()})
                if (gameObject != nullptr)
                    splashObjects.push_back(gameObject->GetInstanceID());
            if (splash.GetImageMaterial() != 0)
                splashObjects.push_back(splash.GetImageMaterial());
        }

        static VRSplashHooks ScriptedSplash()
        {
            VRSplashHooks hooks;
            hooks.now = [] { return g_Now; };
            hooks.startFirstScene = [](bool async) -> PreloadManagerOperation* {
                g_Calls += async ? "start async;" : "start;";
                if (!async || g_AsyncLoadFails)
                    return nullptr;
                g_Load = new ScriptedLoad();
                g_Load->Retain(); // the test's own reference
                return g_Load;
            };
            hooks.unloadGameScene = [] { g_Calls += "unload;"; };
            return hooks;
        }

        ScopedHook<VRSplashHooks> scriptedSplash{gVRSplashHooks, ScriptedSplash()};
        std::vector<int> splashObjects;
        Mesh* quadMesh = nullptr;
        Shader* guiShader = nullptr;
        PlayerSettings* settings;
        IVRDevice* previousDevice;
        PPtr<Texture2DReference> savedImage;
        PlayModeDevice device;
    };
}

SUITE(VRSplashScreenTests)
{
    TEST_FIXTURE(SplashFixture, Image_SitsThreeUnitsAheadOnAQuadOfItsAspect)
    {
        REQUIRE CHECK(settings != nullptr);
        UseImage(1920, 1080);
        VRSplashScreen splash(true, 4.5F, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        splash.CreateSplashObjects();
        Track(splash);
        REQUIRE CHECK(splash.GetRootObject() != nullptr);
        Transform* root = splash.GetRootObject()->GetTransformPtr();
        REQUIRE CHECK(root != nullptr && root->GetChildrenCount() == 1);
        const Transform* quad = root->GetChild(0);
        CHECK_CLOSE(0.8716F, quad->GetLocalScale().x, 1e-4F);
        CHECK_CLOSE(0.4903F, quad->GetLocalScale().y, 1e-4F);
        CHECK_EQUAL(1.0F, quad->GetLocalScale().z);
        CHECK_EQUAL(0.0F, quad->GetLocalPosition().x);
        CHECK_EQUAL(0.0F, quad->GetLocalPosition().y);
        CHECK_CLOSE(3.0F, quad->GetLocalPosition().z, 1e-6F);
        Norvo::GameObject* quadObject = quad->GetGameObjectPtr();
        REQUIRE CHECK(quadObject != nullptr);
        const MeshFilter* filter = static_cast<MeshFilter*>(quadObject->QueryComponentImplementation(MeshFilter::kClassID));
        const MeshRenderer* renderer =
            static_cast<MeshRenderer*>(quadObject->QueryComponentImplementation(MeshRenderer::kClassID));
        REQUIRE CHECK(filter != nullptr && renderer != nullptr);
        CHECK_EQUAL(quadMesh->GetInstanceID(), filter->GetSharedMesh().GetInstanceID());
        Norvo::Material* material = dynamic_cast<Norvo::Material*>(Object::IDToPointer(splash.GetImageMaterial()));
        REQUIRE CHECK(material != nullptr);
        CHECK(material->GetShader() == guiShader);
        CHECK(renderer->GetMaterial(0) == PPtr<Norvo::Material>(material));
        // Left fixed in the world: the root hangs under no camera.
        CHECK(root->GetParent() == nullptr);
    }

    TEST_FIXTURE(SplashFixture, AsyncSplash_ShowsItsTime_WaitsForTheLoadingThread_ThenLetsTheSceneActivate)
    {
        UseImage(64, 32);
        CHECK(device.GetShowVRSplashScreen());
        VRSplashScreen splash(true, 4.5F, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        CHECK_EQUAL(1, device.enterPlayModes);
        g_Now = 10.0;
        CHECK(splash.Update());
        Track(splash);
        REQUIRE CHECK(g_Load != nullptr);
        CHECK_EQUAL(std::string("start async;"), g_Calls);
        // The loading thread may finish early: the image still shows its time.
        g_Load->SetStatus(PreloadManagerOperation::kStatusPerformed);
        const double earlyTimes[] = {10.0, 12.0, 14.49};
        for (double now : earlyTimes)
        {
            g_Now = now;
            CHECK(splash.Update());
            CHECK(splash.IsShowing());
            CHECK(splash.GetRootObject()->IsActive());
            CHECK(!g_Load->GetAllowSceneActivation());
        }
        g_Now = 14.5;
        CHECK(splash.Update());
        CHECK(!splash.IsShowing());
        CHECK(!splash.GetRootObject()->IsActive());
        CHECK(!g_Load->GetAllowSceneActivation());
        CHECK(splash.Update());
        CHECK(g_Load->GetAllowSceneActivation());
        g_Load->SetStatus(PreloadManagerOperation::kStatusDone);
        CHECK(!splash.Update());
        CHECK(!splash.Update());
        CHECK_EQUAL(1, g_Load->GetRefCount());
    }

    TEST_FIXTURE(SplashFixture, AsyncSplash_KeepsShowingWhileTheLoadingThreadWorks)
    {
        UseImage(64, 32);
        VRSplashScreen splash(true, 4.5F, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        CHECK(splash.Update());
        Track(splash);
        REQUIRE CHECK(g_Load != nullptr);
        const double lateTimes[] = {5.0, 9.0, 60.0};
        for (double now : lateTimes)
        {
            g_Now = now;
            CHECK(splash.Update());
            CHECK(splash.IsShowing());
            CHECK(!g_Load->GetAllowSceneActivation());
        }
        g_Load->SetStatus(PreloadManagerOperation::kStatusPerformed);
        CHECK(splash.Update());
        CHECK(!splash.IsShowing());
    }

    TEST_FIXTURE(SplashFixture, SyncSplash_UnloadsTheStartUpSceneAndLoadsTheFirstOne)
    {
        VRSplashScreen splash(false, 2.0F, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        CHECK(splash.Update());
        Track(splash);
        g_Now = 2.0;
        CHECK(splash.Update());
        CHECK(g_Calls.empty());
        CHECK(!splash.Update());
        CHECK_EQUAL(std::string("unload;start;"), g_Calls);
        CHECK(!splash.Update());
        CHECK_EQUAL(std::string("unload;start;"), g_Calls);
    }

    TEST_FIXTURE(SplashFixture, Device_ShowsASplashOnlyWithAnImage_AndDeletesItWhenFinished)
    {
        REQUIRE CHECK(settings != nullptr);
        settings->m_VirtualRealitySplashScreen = PPtr<Texture2DReference>();
        CHECK(!device.GetShowVRSplashScreen());
        UseImage(16, 16);
        CHECK(device.GetShowVRSplashScreen());
        device.CreateVRSplashScreen();
        VRSplashScreen* splash = device.GetVRSplashScreen();
        REQUIRE CHECK(splash != nullptr);
        device.CreateVRSplashScreen();
        CHECK(device.GetVRSplashScreen() == splash);
        device.UpdateVRSplashScreen();
        Track(*splash);
        REQUIRE CHECK(g_Load != nullptr);
        g_Load->SetStatus(PreloadManagerOperation::kStatusDone);
        g_Now = 4.5;
        for (int frame = 0; frame < 3; ++frame)
            device.UpdateVRSplashScreen();
        CHECK(device.GetVRSplashScreen() == nullptr);
        // Entered by the splash; the first scene's load enters it again.
        CHECK_EQUAL(1, device.enterPlayModes);
    }

    TEST_FIXTURE(SplashFixture, AsyncSplash_WithoutABackgroundLoad_LoadsTheFirstSceneAtTheEnd)
    {
        g_AsyncLoadFails = true;
        VRSplashScreen splash(true, 4.5F, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
        CHECK(splash.Update());
        Track(splash);
        g_Now = 4.5;
        CHECK(splash.Update());
        CHECK(!splash.Update());
        CHECK_EQUAL(std::string("start async;unload;start;"), g_Calls);
    }

    TEST_FIXTURE(SplashFixture, ASplashGoneBeforeItsEnd_StillLetsTheFirstSceneActivate)
    {
        {
            VRSplashScreen splash(true, 4.5F, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
            CHECK(splash.Update());
            Track(splash);
            REQUIRE CHECK(g_Load != nullptr);
            CHECK(!g_Load->GetAllowSceneActivation());
        }
        CHECK(g_Load->GetAllowSceneActivation());
        CHECK_EQUAL(1, g_Load->GetRefCount());
    }
}
