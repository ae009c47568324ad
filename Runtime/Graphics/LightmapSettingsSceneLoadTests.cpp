/*
 * Runs additive loads and unloads through the real scene manager and checks that lightmap indices
 * follow. The fixture writes level files, loads them on top of an active scene and finds the
 * loaded renderers by name, while a recording GI interface notes each sync call. The single test
 * is one long sequence: every expected number builds on the counts left by the step before, so a
 * changed count early on changes the ones after it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/testing/RealtimeGITestSupport.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>
#include <vector>

namespace
{
    using loadtest::FileContents;
    using loadtest::LoadingFixture;

    // Scene files with their own lightmap settings (lightmapCount lightmaps,
    // one realtime GI system, optionally a probe asset) and one lit renderer
    // at baked index 1 and realtime index 0.
    struct LightmapLoadFixture : LoadingFixture
    {
        // The body runs once the members exist, so the recorder is fully built before it becomes
        // the global interface.
        LightmapLoadFixture() : previousEnlighten(GetIEnlighten()) { SetIEnlighten(&enlighten); }
        // Must happen in the destructor body: the recorder member is destroyed right after it, and
        // the global pointer would otherwise dangle.
        ~LightmapLoadFixture() override { SetIEnlighten(previousEnlighten); }

        void WriteLevel(const char* file, const char* rendererName, int lightmapCount, int mode, bool withProbes)
        {
            FileContents level;
            LightmapSettings* settings = level.Add<LightmapSettings>(LightmapSettings::kClassID);
            // The entries are default ones without textures; just their number matters for the
            // index shifts.
            settings->SetLightmaps(dynamic_array<LightmapData>(size_t(lightmapCount), LightmapData(), kMemTempAlloc));
            settings->SetLightmapsMode(mode);
            settings->SetEnlightenSceneMapping(gitest::MakeMapping(1, 1, 0));
            if (withProbes)
                settings->SetLightProbes(level.Add<LightProbes>(LightProbes::kClassID, "LevelProbes"));
            Transform* lit = level.AddGameObject(rendererName);
            MeshRenderer* renderer = level.AddComponent<MeshRenderer>(*lit, MeshRenderer::kClassID);
            // Fixed local indices make the shift easy to read off: after the load the baked index
            // is 1 plus the offset, the realtime one 0 plus the offset.
            renderer->SetLightmapIndexIntNoDirty(1, kStaticLightmap);
            renderer->SetLightmapIndexIntNoDirty(0, kDynamicLightmap);
            Write(file, level);
        }

        // Drives the asynchronous operation to its end before returning, then gives up the
        // reference to it. A failed CHECK does not stop the test, so callers still have to test
        // the returned scene for null.
        NorvoScene* LoadAdditive(const char* file)
        {
            NorvoScene* scene = nullptr;
            PreloadManagerOperation* operation =
                scenes.LoadSceneAsync(NorvoStr((std::string("Assets/") + file + ".scene").c_str()), file, "", NorvoGUID(), -1,
                                      RuntimeSceneManager::kLoadSceneAdditive, false, scene);
            CHECK(RunUntilDone(*operation));
            operation->Release();
            return scene;
        }

        MeshRenderer* RendererNamed(const char* name)
        {
            Norvo::GameObject* gameObject = static_cast<Norvo::GameObject*>(FindNamed(name));
            return gameObject != nullptr
                       ? static_cast<MeshRenderer*>(gameObject->QueryComponentImplementation(MeshRenderer::kClassID))
                       : nullptr;
        }

        IEnlighten* previousEnlighten;
        gitest::RecordingEnlighten enlighten;
    };
}

SUITE(LightmapSettingsSceneLoadTests)
{
    TEST_FIXTURE(LightmapLoadFixture, AdditiveLoadsAppendAndShift_UnloadRemovesAndShiftsTheLaterScene)
    {
        WriteLevel("levelA", "LitA", 3, 1, true);
        WriteLevel("levelB", "LitB", 1, 2, false);

        NorvoScene* active = scenes.CreateScene("Assets/Active.scene");
        // The test needs a settings manager that belongs to the active scene, since the loaded
        // levels are merged into that one.
        active->CreateLevelGameManagers();
        active->SetLoadingState(NorvoScene::kLoaded);
        scenes.SetActiveScene(*active);
        LightmapSettings* settings = GetLightmapSettingsPtr();
        REQUIRE CHECK(settings != nullptr);
        // Two lightmaps and one realtime system belong to the active scene, so the first additive
        // level is shifted by 2 and 1.
        settings->AppendLightmaps(active->GetHandle(), dynamic_array<LightmapData>(2, LightmapData(), kMemTempAlloc));
        settings->SetEnlightenSceneMapping(gitest::MakeMapping(1, 1, 0));
        settings->GetEnlightenSceneMapping().SetSceneHandle(active->GetHandle());

        NorvoScene* sceneA = LoadAdditive("levelA");
        REQUIRE CHECK(sceneA != nullptr);
        MeshRenderer* litA = RendererNamed("LitA");
        REQUIRE CHECK(litA != nullptr);
        // Baked 1 + 2 = 3, realtime 0 + 1 = 1.
        CHECK_EQUAL(3, litA->GetLightmapIndexInt(kStaticLightmap));
        CHECK_EQUAL(1, litA->GetLightmapIndexInt(kDynamicLightmap));
        CHECK_EQUAL(5u, settings->GetLightmaps().size());
        CHECK_EQUAL(2, settings->GetEnlightenSceneMapping().GetSystemCount());
        LightProbes* probesA = settings->GetLightProbes();
        REQUIRE CHECK(probesA != nullptr);
        CHECK_EQUAL(std::string("LevelProbes"), probesA->GetName());

        // Has to be announced before the load, because the warning is logged while level B is
        // being merged. Level A has mode 1 like the active settings and so causes none.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "The loaded level has a different lightmaps mode than the current "
                                                         "one. Current: 1. Loaded: 2. Will use: 1.");
        NorvoScene* sceneB = LoadAdditive("levelB");
        REQUIRE CHECK(sceneB != nullptr);
        MeshRenderer* litB = RendererNamed("LitB");
        REQUIRE CHECK(litB != nullptr);
        // Five lightmaps and two systems are in place by now: 1 + 5 = 6 and 0 + 2 = 2.
        CHECK_EQUAL(6, litB->GetLightmapIndexInt(kStaticLightmap));
        CHECK_EQUAL(2, litB->GetLightmapIndexInt(kDynamicLightmap));
        CHECK_EQUAL(6u, settings->GetLightmaps().size());
        CHECK_EQUAL(1, settings->GetLightmapsMode());
        // B brings no probes: A's stay.
        CHECK(settings->GetLightProbes() == probesA);
        // One sync for each load, in load order and with the handle of the scene that came in.
        REQUIRE CHECK_EQUAL(2u, enlighten.calls.size());
        CHECK_EQUAL("sync:" + std::to_string(sceneA->GetHandle()), enlighten.calls[0]);
        CHECK_EQUAL("sync:" + std::to_string(sceneB->GetHandle()), enlighten.calls[1]);

        // The renderer scene takes B's renderer in at the next renderer update.
        Renderer::UpdateAllRenderersInternal(true);
        // The ID is kept across the unload so that the renderer is looked up again afterwards
        // instead of trusting the old pointer.
        const int litBID = litB->GetInstanceID();
        CHECK(scenes.UnloadAndRemoveScene(sceneA));
        litB = static_cast<MeshRenderer*>(Object::IDToPointer(litBID));
        REQUIRE CHECK(litB != nullptr);
        // Scene A's 3 lightmaps and 1 system lay before B's, so B moves down: 6 - 3 = 3 and 2 - 1
        // = 1.
        CHECK_EQUAL(3, litB->GetLightmapIndexInt(kStaticLightmap));
        CHECK_EQUAL(1, litB->GetLightmapIndexInt(kDynamicLightmap));
        CHECK_EQUAL(3u, settings->GetLightmaps().size());
        CHECK_EQUAL(2, settings->GetEnlightenSceneMapping().GetSystemCount());
        REQUIRE CHECK_EQUAL(3u, enlighten.calls.size());
        // An unload is recorded without a scene handle, unlike the two loads.
        CHECK_EQUAL("sync:''", enlighten.calls[2]);

        // B's range is the last one now: unloading it moves nothing else.
        CHECK(scenes.UnloadAndRemoveScene(sceneB));
        // Just the active scene's own 2 lightmaps and 1 system are left, as before the first load.
        CHECK_EQUAL(2u, settings->GetLightmaps().size());
        CHECK_EQUAL(1, settings->GetEnlightenSceneMapping().GetSystemCount());
    }
}
