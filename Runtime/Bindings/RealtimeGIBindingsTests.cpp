/*
 * Drives the script class RealtimeGIProbe through named scenarios and compares the text each one
 * returns, then looks at the native state or the recorded calls it left behind. The fixture swaps
 * the process-wide lightmap settings, render settings and realtime GI interface for its own in the
 * constructor and puts the old ones back in the destructor. A test therefore starts without
 * realtime GI and picks its situation with SetIEnlighten: none, the recorder, or the one the
 * process had before. Expected call lists are compared as one joined string, so order counts as
 * much as content.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/testing/RealtimeGITestSupport.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    // Active lightmap and render settings of our own, no realtime GI
    // interface unless a test installs the recording one; a renderer and a
    // terrain with script objects.
    struct RealtimeGIBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The initialiser list reads the three globals before the body replaces them; reading them
        // later would save the fixture's own objects and lose the originals.
        RealtimeGIBindingsFixture()
            : savedLightmaps(GetManagerPtrFromContext(ManagerContext::kLightmapSettings)),
              savedRender(GetManagerPtrFromContext(ManagerContext::kRenderSettings)), savedEnlighten(GetIEnlighten())
        {
            lightmaps = NewTestObject<LightmapSettings>(true);
            render = NewTestObject<RenderSettings>(true);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
            SetIEnlighten(nullptr);
            renderer = NewTestObject<MeshRenderer>(true);
            Norvo::GameObject& owner = Make("Terrain");
            // The terrain is made by number and held as a plain Component, since no terrain header
            // is included here. It is reset before it joins its game object.
            terrain = static_cast<Norvo::Component*>(Object::Produce(218, 0, kMemBaseObject, kObjectCreationMainThread));
            terrain->Reset();
            owner.AddComponentInternal(terrain);
        }
        // This body runs before the members are destroyed, so the global interface stops pointing
        // at the recorder while the recorder still exists.
        ~RealtimeGIBindingsFixture() override
        {
            SetIEnlighten(savedEnlighten);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, savedLightmaps);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, savedRender);
        }

        template<class... Adders>
        std::string GIProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("RealtimeGIProbe", scenario, adders...);
        }

        // Passes the renderer first and the terrain second; the call list expected with the
        // recorder installed shows them in that same order.
        std::string Schedule()
        {
            return GIProbe("Schedule", Obj(Scripting::ScriptingWrapperFor(renderer)), Obj(Scripting::ScriptingWrapperFor(terrain)));
        }

        Object* savedLightmaps;
        Object* savedRender;
        IEnlighten* savedEnlighten;
        LightmapSettings* lightmaps;
        RenderSettings* render;
        MeshRenderer* renderer;
        Norvo::Component* terrain;
        // A member, so each test gets a fresh one with an empty call list. It receives nothing
        // until a test passes its address to SetIEnlighten.
        gitest::RecordingEnlighten enlighten;
    };

    // Puts a space between entries but none at the ends: "clear-inputs" and "all-materials" give
    // "clear-inputs all-materials", and an empty list gives an empty string.
    std::string JoinedCalls(const std::vector<std::string>& calls)
    {
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : " ") + call;
        return text;
    }
}

SUITE(RealtimeGIBindingsTests)
{
    TEST_FIXTURE(RealtimeGIBindingsFixture, WithoutRealtimeGI_ScalesStillChange_TheRestDoesNothing_AmbientIsRecomputed)
    {
        // The probe prints thousandths: -2.0 comes back as -2000 and 7.5 as 7500. The two checks
        // after it show that the settings hold the values unclamped, the negative one included.
        CHECK_EQUAL("-2000 7500", GIProbe("Scales", Float(-2.0f), Float(7.5f)));
        CHECK_EQUAL(-2.0f, lightmaps->GetGISettings().m_IndirectOutputScale);
        CHECK_EQUAL(7.5f, lightmaps->GetGISettings().m_TemporalCoherenceThreshold);
        // With no interface to hold the flag, asking for true still reports False; the same call
        // reports True once the recorder is installed.
        CHECK_EQUAL("False", GIProbe("Synchronous", Bool(true)));

        // Confirms the first coefficient starts at zero, so the non-zero value after the schedule
        // must come from that call.
        CHECK_EQUAL(0.0f, render->GetFinalAmbientProbe().sh[0]);
        CHECK_EQUAL("ok", Schedule());
        CHECK(render->GetFinalAmbientProbe().sh[0] != 0.0f);
        // A missing renderer or terrain raises only while realtime GI is there.
        CHECK_EQUAL("ok", GIProbe("UpdateRenderer", Obj(nullptr)));
        CHECK_EQUAL("ok", GIProbe("UpdateTerrain", Obj(nullptr)));
        // Each pair is cycling/paused, printed at the start and after each step. Without an
        // interface no step changes either flag, and the texture type reads 0.
        CHECK_EQUAL("False/False play False/False pause False/False stop False/False pause False/False type 0", GIProbe("Cycle"));
    }

    // A script's environment update where the skybox cannot be rendered (no
    // render textures, as in batch mode on a device without them) keeps the
    // ambient probe the scene was lit with.
    TEST_FIXTURE(RealtimeGIBindingsFixture, EnvironmentUpdate_ThatCannotRenderTheSkybox_KeepsTheAmbientProbe)
    {
        render->SetSkyboxMaterial(NewTestObject<Norvo::Material>(true));
        render->SetAmbientMode(RenderSettings::kAmbientSkybox);
        SphericalHarmonicsL2 stored;
        stored.SetZero();
        stored.sh[0] = 0.75f;
        // Stored after the material and the mode are set, so the update starts from 0.75 whatever
        // those two setters did to the probe.
        render->SetAmbientProbe(stored);
        GraphicsCaps& caps = GetGraphicsCaps();
        const bool savedTextures = caps.supportsRenderTextures;
        // The capabilities are shared by the whole process, so the flag is off just for the one
        // call and is put back before the checks.
        caps.supportsRenderTextures = false;
        CHECK_EQUAL("ok", GIProbe("Environment"));
        caps.supportsRenderTextures = savedTextures;
        // 0.75 is exact in binary, so plain equality works. Both the stored probe and the final
        // one derived from it must be untouched.
        CHECK_EQUAL(0.75f, render->GetAmbientProbe().sh[0]);
        CHECK_EQUAL(0.75f, render->GetFinalAmbientProbe().sh[0]);
    }

    TEST_FIXTURE(RealtimeGIBindingsFixture, WithRealtimeGI_CallsReachIt_MissingObjectsRaise)
    {
        SetIEnlighten(&enlighten);
        CHECK_EQUAL("ok", Schedule());
        // Instance IDs differ from run to run, so the text is built from them: IDs 12 and 14 would
        // give "emissive:50 material:12 terrain:14:25 environment".
        CHECK_EQUAL("emissive:50 material:" + std::to_string(renderer->GetInstanceID()) + " terrain:" +
                        std::to_string(terrain->GetInstanceID()) + ":25 environment",
                    JoinedCalls(enlighten.calls));
        CHECK_EQUAL("True", GIProbe("Synchronous", Bool(true)));
        CHECK(enlighten.synchronous);

        MeshRenderer* doomed = NewTestObject<MeshRenderer>(false);
        // The wrapper is taken while the renderer is alive. After the destruction it is a non-null
        // script reference with no native object, a different case from the plain null below, yet
        // both must raise the same exception with an empty message.
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", GIProbe("UpdateRenderer", Obj(destroyed)));
        CHECK_EQUAL("System.NullReferenceException: ", GIProbe("UpdateRenderer", Obj(nullptr)));
        CHECK_EQUAL("System.NullReferenceException: ", GIProbe("UpdateTerrain", Obj(nullptr)));
    }

    TEST_FIXTURE(RealtimeGIBindingsFixture, Overlay_PauseKeepsCycling_StopClearsBoth_OnlyAPresentOverlayIsReached)
    {
        SetIEnlighten(&enlighten);
        // The recorder reports no overlay yet, so the flags stay False, but the two calls that do
        // not concern the overlay still arrive.
        CHECK_EQUAL("False/False play False/False pause False/False stop False/False pause False/False type 0", GIProbe("Cycle"));
        CHECK_EQUAL("clear-inputs all-materials", JoinedCalls(enlighten.calls));

        // Empties the list so that the second comparison sees the calls of the second cycle alone.
        enlighten.calls.clear();
        enlighten.overlay = true;
        // Play starts cycling, pause adds the paused flag without ending the cycling, and stop
        // clears both. A pause after the stop sets its flag again, so the run ends at False/True.
        CHECK_EQUAL("False/False play True/False pause True/True stop False/False pause False/True type 99", GIProbe("Cycle"));
        CHECK_EQUAL("skip-instances:-2 skip-systems:3 clear-inputs all-materials overlay-reset", JoinedCalls(enlighten.calls));
    }

    TEST_FIXTURE(RealtimeGIBindingsFixture, Overlay_TheProcessWideRealtimeGI_KeepsWhatScriptsSet)
    {
        // REQUIRE ends the test at a failed check, which matters because the following lines
        // dereference this pointer.
        REQUIRE CHECK(savedEnlighten != nullptr);
        REQUIRE CHECK(savedEnlighten->HasOverlayManager());
        const int typeBefore = savedEnlighten->OverlayGetTextureType();
        SetIEnlighten(savedEnlighten);

        CHECK_EQUAL("False/False play True/False pause True/True stop False/False pause False/True type 99", GIProbe("Cycle"));
        CHECK_EQUAL(99, savedEnlighten->OverlayGetTextureType());
        CHECK(savedEnlighten->OverlayGetPauseCycleMode());

        // This interface outlives the test, and the cycle leaves it paused with type 99. Both are
        // undone here so that later tests do not inherit them.
        savedEnlighten->OverlaySetPauseCycleMode(false);
        savedEnlighten->OverlaySetTextureType(typeBefore);
    }

    TEST_FIXTURE(RealtimeGIBindingsFixture, WorkerThread_IsRefusedWithTheMembersError)
    {
        // With the recorder installed, a call that slipped past the thread check would set its
        // flag, which gives the check on synchronous below its meaning.
        SetIEnlighten(&enlighten);
        const char* const message = "set_synchronousMode can only be called from the main thread.";
        std::string seen;
        std::vector<logtest::CapturedLine> lines;
        {
            // The capture covers the worker call alone, and its lines are copied out before it
            // goes out of scope.
            logtest::LogCapture capture;
            seen = GIProbe("OnWorker");
            lines = capture.Lines();
        }
        // Position 0 means the text starts with the exception and message; whatever follows them
        // is left open.
        CHECK_EQUAL(0u, seen.find(std::string("System.ArgumentException: ") + message));
        CHECK(!enlighten.synchronous);
        // One entry, from the area's generated unit.
        REQUIRE CHECK_EQUAL(1u, lines.size());
        CHECK_EQUAL(LogType_Error, lines[0].type);
        CHECK(lines[0].text.find(message) != std::string::npos);
        CHECK(lines[0].text.find("artifacts/generated/common/runtime/DynamicGIBindings.gen") != std::string::npos);
    }
}
