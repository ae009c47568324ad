/*
 * Runs named scenarios of a managed probe class against native LOD groups and culling groups, and
 * compares the text each scenario returns with the text expected. Tests on LOD groups use a
 * fixture that supplies a group, a sprite renderer and a LOD manager, while the culling tests make
 * their groups in script and watch the manager's group count from outside. Several tests then read
 * the native object as well, so a value has to be right on both sides of the binding. Expected log
 * messages are announced before the call that triggers them.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LOD/LODGroupManagerInstance.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/MessageLoop.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>

#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // Fixes the probe class so that a test names only the scenario. The adders, such as Obj, Str,
    // Int and Float, supply the scenario's arguments in the order written.
    template<class... Adders>
    std::string LODProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("LODBindingProbe", scenario, adders...);
    }

    // A LOD group and a sprite renderer, each on a game object of its own,
    // with the LOD manager in a scope of the test.
    struct LODBindingsFixture : ScriptFrameFixture
    {
        // Looks for a manager before the body runs InitializeLODGroupManager. Asked any later, the
        // answer would be that one exists, and the destructor would leave behind a manager this
        // fixture had made.
        LODBindingsFixture() : ownsLODManager(GetLODGroupManagerPtr() == nullptr)
        {
            InitializeLODGroupManager();
            // The cross-fade duration belongs to the manager and not to the group, so a test that
            // changes it would otherwise leak the change into later tests.
            savedDuration = GetLODGroupManager().GetCrossFadeAnimationDuration();
            std::string error;
            group = static_cast<LODGroup*>(AddComponent(Make("Levels"), LODGroup::kClassID, nullptr, &error));
            renderer = static_cast<Renderer*>(AddComponent(Make("Drawn"), SpriteRenderer::kClassID, nullptr, &error));
            groupScript = Scripting::ScriptingWrapperFor(group);
            rendererScript = Scripting::ScriptingWrapperFor(renderer);
        }

        ~LODBindingsFixture() override
        {
            // Must come before the clean-up, since the duration is written through the manager
            // that the clean-up may take away.
            GetLODGroupManager().SetCrossFadeAnimationDuration(savedDuration);
            if (ownsLODManager)
                CleanupLODGroupManager();
        }

        // True when no manager existed before this fixture, which makes the fixture the one to
        // clean it up.
        bool ownsLODManager;
        float savedDuration;
        LODGroup* group;
        Renderer* renderer;
        MonoObject* groupScript;
        MonoObject* rendererScript;
    };
}

SUITE(LODBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Census_EveryCallOfTheAreasResolves)
    {
        struct Case
        {
            const char* className;
            int calls;
        };
        // The number of internal calls expected per class. Adding or removing a call on one of
        // these classes means changing its number here.
        const Case cases[] = {{"LODGroup", 17}, {"CullingGroup", 16}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            // Three checks tell the failures apart: the number declared, the number resolved, and
            // the names left unresolved, which the last check prints.
            CHECK_EQUAL(test.calls, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    // Native code reads and writes LOD elements in place.
    TEST_FIXTURE(ScriptFrameFixture, LODElement_IsTwoFloatsThenAReference)
    {
        MonoClass* lod = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", "LOD");
        REQUIRE CHECK(lod != nullptr);
        uint32_t alignment = 0;
        // Two 4-byte floats and one reference: 16 bytes with 8-byte pointers, 12 with 4-byte ones.
        // A field added to the managed struct alone would shift the elements that native code
        // walks.
        CHECK_EQUAL(int(8 + sizeof(void*)), mono_class_value_size(lod, &alignment));
    }

    TEST_FIXTURE(LODBindingsFixture, SetLODs_ClampsRefusesOutOfOrderAndKeepsEight)
    {
        struct Case
        {
            const char* heights;
            const char* seen;
            const char* error;
            bool clamped;
        };
        // The rows run in order on one group, so a refused row expects the levels the row before
        // it left. Heights are in thousandths: 1500 comes back as 1000. The row 1500,1200 descends
        // as written, yet both heights are cut to 1000 and then count as equal, so it is refused.
        // Of nine heights the first eight stay and 100 is dropped.
        const Case cases[] = {
            {"600,300,100", "3 600/1000/2 300/1000/2 100/1000/2", nullptr, false},
            // Refused whole: the levels before stay.
            {"600,600", "3 600/1000/2 300/1000/2 100/1000/2",
             "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.", false},
            {"1500,900", "2 1000/1000/2 900/1000/2", nullptr, false},
            {"1500,1200", "2 1000/1000/2 900/1000/2",
             "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.", false},
            {"900,800,700,600,500,400,300,200,100",
             "8 900/1000/2 800/1000/2 700/1000/2 600/1000/2 500/1000/2 400/1000/2 300/1000/2 200/1000/2", nullptr, true},
        };
        for (const Case& test : cases)
        {
            // A message has to be announced before the probe runs, because the probe call is what
            // logs it.
            if (test.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            if (test.clamped)
                ExpectLogMessageTriggeredByTest(LogType_Warning, "SetLODs: Attempting to set more then the maximum number of LODS (8) clamping");
            CHECK_EQUAL(test.seen, LODProbe("SetLODs", Obj(groupScript), Str(test.heights), Obj(rendererScript)));
        }
        // The last row left eight levels. The test stops here if it did not, since the lines below
        // index into level 0.
        REQUIRE CHECK_EQUAL(8, group->GetLODCount());
        CHECK_EQUAL(renderer->GetInstanceID(), group->GetLOD(0).renderers[0].renderer.GetInstanceID());
        // The second renderer entry has instance ID 0: an entry without a renderer keeps its place
        // in the level instead of being removed.
        CHECK_EQUAL(0, group->GetLOD(0).renderers[1].renderer.GetInstanceID());
        CHECK_EQUAL("Renderer True True", LODProbe("LevelRenderers", Obj(groupScript), Obj(rendererScript)));
    }

    TEST_FIXTURE(LODBindingsFixture, CrossFadeDuration_MustBePositive)
    {
        CHECK_EQUAL("set 1", LODProbe("Duration", Float(0.001f)));
        // Zero is refused as well as negative values. The trailing 1 is the duration still in
        // force, 0.001 in thousandths, so a refused value changes nothing.
        CHECK_EQUAL("System.ArgumentException: Duration must be positive. 1", LODProbe("Duration", Float(0.0f)));
        CHECK_EQUAL("System.ArgumentException: Duration must be positive. 1", LODProbe("Duration", Float(-2.0f)));
        CHECK_EQUAL(0.001f, GetLODGroupManager().GetCrossFadeAnimationDuration());
    }

    TEST_FIXTURE(LODBindingsFixture, Fields_GoThroughTheGroupsSetters)
    {
        // Values set from script are read back in thousandths, so 3000 is the size of 3.0 that the
        // native check below expects.
        CHECK_EQUAL("3000 SpeedTree True 3000 False True", LODProbe("Fields", Obj(groupScript)));
        CHECK_EQUAL(3.0f, group->GetSize());
        CHECK_EQUAL(int(LODGroup::kFadeModeSpeedTree), group->GetFadeMode());
    }

    TEST_FIXTURE(ScriptFrameFixture, CullingGroup_EnabledOnInit_DisposeTwiceFreesOnce_IndexChecksComeFirst)
    {
        // Counts are compared with this starting value and not with zero, so groups that already
        // exist do not disturb the test.
        const size_t before = GetCullingGroupManager().GetGroupCount();
        // An index error names the bad index and the other errors come from GetRef, so a bad index
        // is reported even where the group itself can no longer be used.
        CHECK_EQUAL("True False 0 | System.IndexOutOfRangeException: Sphere index is out of range. | System.NullReferenceException: GetRef"
                    " | System.IndexOutOfRangeException: firstIndex must not be negative. | System.NullReferenceException: GetRef",
                    LODProbe("Lifetime"));
        CHECK_EQUAL(before, GetCullingGroupManager().GetGroupCount());
    }

    TEST_FIXTURE(ScriptFrameFixture, CullingGroup_SphereQueriesAndRefusedEdits)
    {
        const char* const countWarning = "Bounding sphere count must be less or equal to the bounding sphere array.";
        // One probe run triggers these five messages, so they are announced together up front. The
        // repeated lines stand for two separate refusals with the same text.
        ExpectLogMessageTriggeredByTest(LogType_Warning, countWarning);
        ExpectLogMessageTriggeredByTest(LogType_Warning, countWarning);
        ExpectLogMessageTriggeredByTest(LogType_Error, "CullingGroup index is out of bounds");
        ExpectLogMessageTriggeredByTest(LogType_Error, "CullingGroup index is out of bounds");
        ExpectLogMessageTriggeredByTest(LogType_Error, "CullingGroup bounding distances must be sorted in ascending order.");
        CHECK_EQUAL("System.IndexOutOfRangeException: Sphere index is out of range. | System.IndexOutOfRangeException: Sphere index is out of "
                    "range. | False 0 | 3 2 1,2 | 3 2",
                    LODProbe("Spheres"));
    }

    // The finalizer thread only reports; the main thread's next frame frees,
    // so the manager never loses a group under its feet.
    TEST_FIXTURE(ScriptFrameFixture, CullingGroup_FinalizerFailureLogsAtOnceAndReleasesOnTheMainThread)
    {
        MessageLoop* loop = GetMessageLoopPtr();
        REQUIRE CHECK(loop != nullptr);
        // Empties the queue before counting. A release left over from earlier work would otherwise
        // run in the second drain and lower the count by more than this test's group.
        loop->ExecuteQueuedJobs();
        const size_t before = GetCullingGroupManager().GetGroupCount();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Culling group was not disposed. You have to call Dispose explicitly from the main "
                                                       "thread. This will likely result in a crash.");
        CHECK_EQUAL("called 0", LODProbe("FinalizeOnWorker"));
        // The group outlives the finalizer call: the error is already logged, but the release is
        // only queued.
        CHECK_EQUAL(before + 1, GetCullingGroupManager().GetGroupCount());
        // Plays the part of the next frame on the main thread, where the queued release runs and
        // the count returns to its start.
        loop->ExecuteQueuedJobs();
        CHECK_EQUAL(before, GetCullingGroupManager().GetGroupCount());
    }

    TEST_FIXTURE(ScriptFrameFixture, OffTheMainThread_BothAreasRaise)
    {
        // The common tail of the message. The name of the refused call goes in front, and the same
        // text is expected both in the log and in the exception.
        const std::string rest = " can only be called from the main thread.\nConstructors and field initializers will be executed from the "
                                 "loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, "
                                 "instead move initialization code to the Awake or Start function.";
        ExpectLogMessageTriggeredByTest(LogType_Error, ("get_crossFadeAnimationDuration" + rest).c_str());
        ExpectLogMessageTriggeredByTest(LogType_Error, ("Init" + rest).c_str());
        const size_t before = GetCullingGroupManager().GetGroupCount();
        CHECK_EQUAL("System.ArgumentException: get_crossFadeAnimationDuration" + rest + " | System.ArgumentException: Init" + rest,
                    LODProbe("OnWorker"));
        // Init raised before a group was made, so the refused constructor leaves nothing in the
        // manager.
        CHECK_EQUAL(before, GetCullingGroupManager().GetGroupCount());
    }
}
