#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationHooksManager.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Profiler/ProfilerSampleTreeText.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/UI/testing/CanvasBatchCounts.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/TextUtil.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// What a game's scripts see through the player's own frames, after its
// start-up: the probe's scripts build their objects from a script, the
// frames are the player's batch-mode frames.
namespace PlayerFrameScriptsTestsDetail
{
    using namespace startupprobe;

    // The player's null device in the state of a device whose context is
    // lost; it counts the frames begun and ended.
    class LostNullDevice : public GfxDeviceNull
    {
    public:
        bool IsValidState() override { return false; }
        void BeginFrame() override
        {
            ++begun;
            GfxDeviceNull::BeginFrame();
        }
        void EndFrame() override
        {
            ++ended;
            GfxDeviceNull::EndFrame();
        }

        int begun = 0;
        int ended = 0;
    };

    std::string Call(MonoImage* scripts, const char* className, const char* method)
    {
        return CallStatic(scripts, "FrameProbe", className, method);
    }

    size_t CameraDataOfGoneCameras(const LODGroupManager& manager)
    {
        dynamic_array<Object*> cameras(kMemTempAlloc);
        Object::FindObjectsOfType(Camera::kClassID, cameras);
        const std::set<const void*> live(cameras.begin(), cameras.end());
        size_t gone = 0;
        for (size_t i = 0; i < manager.GetCameraDataCount(); ++i)
            gone += live.count(static_cast<const Object*>(manager.GetCameraOfData(i))) == 0;
        return gone;
    }

    // The log's entries in byte order: where the order they come in is the
    // scene's, not the test's.
    std::string SortedEntries(const std::string& log)
    {
        std::vector<std::string> entries;
        size_t start = 0;
        while (start < log.size())
        {
            const size_t end = std::min(log.find(' ', start), log.size());
            entries.push_back(log.substr(start, end - start));
            start = end + 1;
        }
        std::sort(entries.begin(), entries.end());
        std::string sorted;
        for (const std::string& entry : entries)
            sorted += (sorted.empty() ? "" : " ") + entry;
        return sorted;
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            PlayerLoop(true, true, nullptr);
    }

    // A click the window's delegate hands on within one frame: its press
    // and its release, each an event of the frame's GUI pass.
    void QueueClick()
    {
        const WindowContentView view(100.0f);
        for (int type : {PlatformEventType::kLeftMouseDown, PlatformEventType::kLeftMouseUp})
        {
            PlatformEvent click;
            click.type = type;
            click.clickCount = 1;
            click.x = 10.0f;
            click.y = 10.0f;
            GetGUIEventManager().QueueEvent(MakeInputEvent(click, &view));
        }
    }

    using TextRenderingPrivate::TextMesh;
    using TextRenderingPrivate::TextMeshGenerator;

    // The loaded component of the class on the game object of that name.
    template<class T>
    T* FindOnGameObject(const char* gameObjectName)
    {
        dynamic_array<Object*> components(kMemTempAlloc);
        Object::FindObjectsOfType(T::kClassID, components);
        for (Object* object : components)
        {
            T* component = static_cast<T*>(object);
            if (component->GetGameObjectPtr() != nullptr &&
                std::string(component->GetGameObjectPtr()->GetName()) == gameObjectName)
                return component;
        }
        return nullptr;
    }

    std::vector<float> Uvs(const Mesh& mesh)
    {
        std::vector<float> uvs(mesh.GetVertexCount() * 2);
        mesh.ExtractUvArray(0, uvs.data(), 2);
        return uvs;
    }

    // The texture coordinates a fresh layout of the text mesh's text gets
    // from its font's atlas as it is now.
    std::vector<float> FreshLayoutUvs(TextMesh& text)
    {
        TextMeshGenerator::Flush();
        const UTF16String units(text.GetText().c_str());
        TextMeshGenerator* generator = TextMeshGenerator::Get(
            units.text, units.length, text.GetFont(), text.GetAnchor(), text.GetAlignment(), 0.0F, text.GetTabSize(),
            text.GetLineSpacing(), text.GetRichText(), false, text.GetColor(), 1.0F, text.GetFontSize(),
            text.GetFontStyle());
        return generator != nullptr && generator->GetMesh() != nullptr ? Uvs(*generator->GetMesh())
                                                                       : std::vector<float>();
    }

    // Keeps every worker of the player's job queue busy until released, so
    // the jobs a frame schedules stay queued into the next frame: only the
    // waits of the engine's own code (which run queued work on the waiting
    // thread) get them done before the script's changes.
    class HeldWorkers
    {
    public:
        HeldWorkers()
        {
            const int workers = GetJobQueueThreadCount();
            m_Fences.resize(size_t(workers));
            for (JobFence& fence : m_Fences)
                ScheduleJobInternal(fence, &HeldWorkers::Hold, this);
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_AllHeld = m_Changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_Held == workers; });
        }
        ~HeldWorkers()
        {
            Release();
            for (JobFence& fence : m_Fences)
                SyncFence(fence);
        }
        HeldWorkers(const HeldWorkers&) = delete;
        HeldWorkers& operator=(const HeldWorkers&) = delete;

        // Without workers the jobs stay queued for the main thread anyway.
        bool AllHeld() const { return m_AllHeld; }
        void Release()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Released = true;
            m_Changed.notify_all();
        }

    private:
        static void Hold(void* userData)
        {
            HeldWorkers& self = *static_cast<HeldWorkers*>(userData);
            std::unique_lock<std::mutex> lock(self.m_Mutex);
            ++self.m_Held;
            self.m_Changed.notify_all();
            self.m_Changed.wait(lock, [&] { return self.m_Released; });
        }

        std::vector<JobFence> m_Fences;
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        int m_Held = 0;
        bool m_Released = false;
        bool m_AllHeld = false;
    };
    // The names of the main thread's samples in the profiler's waiting records.
    std::set<std::string> MainThreadSampleNames()
    {
        std::set<std::string> names;
        const NorvoProfiler& profiler = NorvoProfiler::Get();
        for (const ProfilerFrameData* frame : {profiler.GetCurrentFrame(), profiler.GetPreviousFrame()})
        {
            if (frame == nullptr || frame->m_Threads.empty())
                continue;
            for (const ProfilerSample& sample : frame->m_Threads[0].m_Samples)
                if (sample.information != nullptr)
                    names.insert(sample.information->name);
        }
        return names;
    }

    // The profiler group of the main thread's samples of that name in the
    // profiler's waiting records, "none" without one.
    std::string MainThreadSampleGroup(const char* name)
    {
        const NorvoProfiler& profiler = NorvoProfiler::Get();
        for (const ProfilerFrameData* frame : {profiler.GetCurrentFrame(), profiler.GetPreviousFrame()})
        {
            if (frame == nullptr || frame->m_Threads.empty())
                continue;
            for (const ProfilerSample& sample : frame->m_Threads[0].m_Samples)
                if (sample.information != nullptr && std::string(sample.information->name) == name)
                    return std::to_string(int(sample.information->group));
        }
        return "none";
    }

    // The children of the main thread's root in each frame the profiler sent.
    std::vector<std::vector<std::string>> gSentRootChildren;
    void RecordSentRootChildren(const ProfilerFrameData& frame)
    {
        if (!frame.m_Threads.empty())
            gSentRootChildren.push_back(profilersampletree::RootChildNames(frame.m_Threads[0].m_Samples));
    }

    struct FrameScriptsFixture
    {
        FrameScriptsFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~FrameScriptsFixture()
        {
            if (scripts != nullptr)
            {
                Call(scripts, "Scenes", "Clear");
                Call(scripts, "FrameLog", "Take");
            }
        }

        // Builds the scene its script method makes, runs the player's frames
        // and answers what the scripts logged ("no scene: ..." when the
        // build failed).
        std::string PlayFrames(const char* buildScene, int frames, const char* argument = nullptr)
        {
            const std::string built = CallStatic(scripts, "FrameProbe", "Scenes", buildScene, argument);
            if (built != "ok")
                return "no scene: " + built;
            RunFrames(frames);
            return Call(scripts, "FrameLog", "Take");
        }

        MonoImage* scripts;
    };
}

SUITE(PlayerFrameScriptsTests)
{
    using namespace PlayerFrameScriptsTestsDetail;

    // A behaviour enabled from another script's OnGUI on a click's press is
    // called on the release in the same frame, before the frame's delayed
    // starts: its Start runs first all the same.
    // A script's warm-up of every shader on a device in an invalid state
    // stops as a collection's does: it ends the frame it began and warms,
    // counts and reports nothing.
    TEST_FIXTURE(FrameScriptsFixture, WarmupAllShaders_OnADeviceInAnInvalidState_EndsItsFrameAndWarmsNothing)
    {
        REQUIRE CHECK(scripts != nullptr);
        LostNullDevice device;
        std::string warmed, logged;
        {
            ScopedGfxDeviceForTests lost(&device);
            logtest::LogCapture capture;
            warmed = Call(scripts, "Scenes", "WarmUpAllShaders");
            logged = capture.Text();
        }
        CHECK_EQUAL("ok", warmed);
        const size_t summary = logged.find("Shader warmup:");
        CHECK_EQUAL("", summary == std::string::npos ? std::string()
                                                     : logged.substr(summary, logged.find('\n', summary) - summary));
        CHECK_EQUAL(1, device.begun);
        CHECK_EQUAL(1, device.ended);
    }

    // A web request's method given in lower case reads as the protocol word
    // whatever the script runtime's culture: under Turkish, "options" and
    // "link" stay OPTIONS and LINK instead of taking a dotted capital I.
    TEST_FIXTURE(FrameScriptsFixture, WebRequestMethodsUnderATurkishCulture_AreTheProtocolWords)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("OPTIONS LINK GET POST", Call(scripts, "Scenes", "WebRequestMethodsUnderTurkish"));
    }

    TEST_FIXTURE(FrameScriptsFixture, BehaviourEnabledFromOnGUI_RunsStartBeforeItsFirstOnGUI)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call(scripts, "Scenes", "BuildGUIEnabledReader"));
        QueueClick();
        RunFrames(2);
        CHECK_EQUAL("start@1 gui:STARTED@1", Call(scripts, "FrameLog", "Take"));
    }

    // A renderer its script moves is culled where it now is: it becomes
    // visible in the frame it moved into view and invisible once a frame
    // has passed without it.
    TEST_FIXTURE(FrameScriptsFixture, RendererMovedByItsScript_BecomesVisibleAndInvisibleWhereItNowIs)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("visible@2 invisible@4", PlayFrames("BuildMovingRenderer", 5));
    }

    // "OnRenderObject" follows the camera's render in every frame.
    TEST_FIXTURE(FrameScriptsFixture, OnRenderObject_FollowsEveryCameraRender)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("renderObject:ProbeCamera@1 renderObject:ProbeCamera@2 renderObject:ProbeCamera@3",
                    PlayFrames("BuildRenderObjectWatcher", 3));
    }

    // A script that destroys its camera, or the camera's whole object, in
    // the camera's OnPreCull ends that render: the camera is neither culled
    // nor drawn further, and the object's later scripts hear no more of the
    // message. Later frames find the camera gone.
    TEST_FIXTURE(FrameScriptsFixture, CameraDestroyedInItsOnPreCull_EndsItsRenderAndTheMessage)
    {
        REQUIRE CHECK(scripts != nullptr);
        struct Case
        {
            const char* scene;
            const char* log;
        };
        const Case cases[] = {
            {"BuildCameraDestroyedInItsPreCull",
             "preCull:DoomedCamera@1 renderObject:DoomedCamera@1 preCull:DoomedCamera@2 gone@3"},
            {"BuildCameraObjectDestroyedInItsPreCull",
             "preCull:DoomedCamera@1 alsoPreCull:DoomedCamera@1 renderObject:DoomedCamera@1 preCull:DoomedCamera@2 "
             "gone@3"},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.log, PlayFrames(c.scene, 3));
            Call(scripts, "Scenes", "Clear");
        }
    }

    // Culled looping systems seen again: the one its script stopped while it
    // was unseen stays stopped and is done at once, as a pool waits for; the
    // other shows its particles, unseen and seen again, playing.
    TEST_FIXTURE(FrameScriptsFixture, CulledParticleSystemStoppedByItsScript_StaysStoppedWhenSeenAgain)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("StoppedUnseen:particles,playing,alive RunningUnseen:particles,playing,alive@19 "
                    "StoppedUnseen:none,idle,done RunningUnseen:particles,playing,alive@25 "
                    "StoppedUnseen:none,idle,done RunningUnseen:particles,playing,alive@29",
                    PlayFrames("BuildCulledParticles", 29));
    }

    // A looping system out of every view goes on for its script as its twin
    // in view does: its particles and its time while unseen, played again
    // every frame (as one in view played so goes on), or paused there or
    // before it left (time and particles held from the pause); so does a
    // burst a script emitted before it left.
    TEST_FIXTURE(FrameScriptsFixture, CulledLoopingSystem_GoesOnForItsScriptAsInView)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Watched:count,time@25 Watched:count,time Replayed:count,time ReplayedInView:count,time "
                    "Paused:time,particles,paused PausedBefore:time,particles,paused Burst:count,particles@40",
                    PlayFrames("BuildUnseenParticles", 40));
    }

    // A system its script moves under another takes the new root's
    // play-on-awake, and so does the system below it.
    TEST_FIXTURE(FrameScriptsFixture, ParticleSystemMovedUnderAnother_ItsChainTakesTheRootsPlayOnAwake)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("playOnAwake:False,False,False@2", PlayFrames("BuildReparentedParticles", 2));
    }

    // A script that destroys a renderer at once in a message of the camera's
    // cull or render (its own renderer, its own object, another quad seen in
    // the same render) ends that renderer's part in it: the cull, the
    // shadows and the drawing that follow read nothing of it, and the other
    // quads are drawn in the next frame.
    TEST_FIXTURE(FrameScriptsFixture, RendererDestroyedInACullOrRenderMessage_IsReadNoMore)
    {
        REQUIRE CHECK(scripts != nullptr);
        struct Case
        {
            const char* scene;
            const char* argument;
            const char* log;
        };
        // Sorted: the quads are told in the scene's order.
        const Case cases[] = {
            {"BuildDestroyedInWillRenderObject", "renderer", "B:ProbeCamera@2 C:ProbeCamera@2 destroyed:A@1"},
            {"BuildDestroyedInWillRenderObject", "self", "B:ProbeCamera@2 C:ProbeCamera@2 destroyed:A@1"},
            {"BuildDestroyedInWillRenderObject", "other", "A:ProbeCamera@2 C:ProbeCamera@2 destroyed:B@1"},
            {"BuildDestroyedInBecameVisible", "self", "B:ProbeCamera@2 C:ProbeCamera@2 destroyed:A@1"},
            {"BuildDestroyedInBecameVisible", "other", "A:ProbeCamera@2 C:ProbeCamera@2 destroyed:B@1"},
            {"BuildDestroyedInCameraMessage", "OnPreRender", "A:ProbeCamera@2 C:ProbeCamera@2 destroyed:B@1"},
            {"BuildDestroyedInCameraMessage", "OnPostRender", "A:ProbeCamera@2 C:ProbeCamera@2 destroyed:B@1"},
            {"BuildDestroyedInCameraMessage", "OnRenderObject", "A:ProbeCamera@2 C:ProbeCamera@2 destroyed:B@1"},
            {"BuildDestroyedInCameraMessage", "OnPreRender light",
             "A:ProbeCamera@2 B:ProbeCamera@2 C:ProbeCamera@2 destroyed:Sun@1"},
            {"BuildDestroyedInCameraMessage", "OnPostRender light",
             "A:ProbeCamera@2 B:ProbeCamera@2 C:ProbeCamera@2 destroyed:Sun@1"},
            {"BuildDestroyedInCameraMessage", "OnRenderObject light",
             "A:ProbeCamera@2 B:ProbeCamera@2 C:ProbeCamera@2 destroyed:Sun@1"},
        };
        for (const Case& c : cases)
        {
            const std::string name = std::string(c.scene) + " " + c.argument + ": ";
            CHECK_EQUAL(name + c.log, name + SortedEntries(PlayFrames(c.scene, 3, c.argument)));
            Call(scripts, "Scenes", "Clear");
        }
    }

    // A script that destroys its own object at once in OnBecameInvisible:
    // told when a script disables the quad's renderer, moves it out of
    // view, cuts a line to one position, disables a particle system's
    // renderer (and, for the system, in OnBecameVisible) or clears legacy
    // particles; whatever told it reads nothing of the renderer afterwards,
    // and the other quads draw.
    TEST_FIXTURE(FrameScriptsFixture, RendererDestroyedInOnBecameInvisible_IsReadNoMore)
    {
        REQUIRE CHECK(scripts != nullptr);
        struct Case
        {
            const char* how;
            int frames;
            const char* log;
        };
        // The scene learns what went out of view at the next frame's start.
        const Case cases[] = {
            {"disable", 3, "B:ProbeCamera@2 C:ProbeCamera@2 destroyed:A@2"},
            {"view", 4, "B:ProbeCamera@2 C:ProbeCamera@2 destroyed:A@3"},
            {"line", 3, "A:ProbeCamera@2 B:ProbeCamera@2 C:ProbeCamera@2 destroyed:Line@2"},
            {"particles", 5, "A:ProbeCamera@2 B:ProbeCamera@2 C:ProbeCamera@2 destroyed:Sparks@4"},
            {"particles seen", 4, "A:ProbeCamera@2 B:ProbeCamera@2 C:ProbeCamera@2 destroyed:Sparks@3"},
            {"legacy", 3, "A:ProbeCamera@2 B:ProbeCamera@2 C:ProbeCamera@2 destroyed:Embers@2"},
        };
        for (const Case& c : cases)
        {
            const std::string name = std::string(c.how) + ": ";
            CHECK_EQUAL(name + c.log,
                        name + SortedEntries(PlayFrames("BuildDestroyedInBecameInvisible", c.frames, c.how)));
            Call(scripts, "Scenes", "Clear");
        }
    }

    // New bind poses a script gives a skinned mesh move the bounds of a
    // renderer that updates them off screen: the bones' boxes are those of
    // the new poses.
    TEST_FIXTURE(FrameScriptsFixture, SkinnedMeshGivenNewBindPoses_BoundsFollowThem)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("height:0.00@1 height:1.00@2 height:1.00@3", PlayFrames("BuildRebindPosedSkin", 3));
    }

    // An animator's OnAnimatorMove that destroys its own object or another
    // animator's: the pass goes on without reading what is gone.
    TEST_FIXTURE(FrameScriptsFixture, AnimatorDestroyedInOnAnimatorMove_IsReadNoMore)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("destroyed:First@1 moved:Second@2", PlayFrames("BuildDestroyedInAnimatorMove", 3, "self"));
        Call(scripts, "Scenes", "Clear");
        CHECK_EQUAL("destroyed:Second@1 moved:First@2", PlayFrames("BuildDestroyedInAnimatorMove", 3, "other"));
    }

    // A stay handler that deactivates another body in the trigger takes that
    // body's pair out of the step's walk over the stays, whichever comes
    // next: the body hears no more stays, the trigger none of it.
    TEST_FIXTURE(FrameScriptsFixture, BodyDeactivatedInOnTriggerStay_HearsNoMoreStays)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Trigger:First@1 deactivated@1 Trigger:First@2 Trigger:First@3",
                    PlayFrames("BuildDeactivatedInTriggerStay", 4));
    }

    // With the development host instrumenting a game's running methods (as
    // its requests reach the player), an exception two calls below the
    // method that catches it is caught there, frame after frame, and the
    // main thread ends each frame inside no instrumented call.
    TEST_FIXTURE(FrameScriptsFixture, ExceptionThroughInstrumentedScriptMethods_IsCaughtByTheirCaller)
    {
        REQUIRE CHECK(scripts != nullptr);
        const ProfilerConnection::InstrumentationProviders host = gProfilerInstrumentationHooks.Get();
        REQUIRE CHECK(host.beginInstrumentFunction != nullptr && host.endInstrumentFunction != nullptr);
        REQUIRE CHECK_EQUAL("caught:-1@1", PlayFrames("BuildCaughtException", 1));
        const char* const names[] = {"FrameProbe.CatchInUpdate.Throws(int)", "FrameProbe.CatchInUpdate.PassesOn(int)",
                                     "FrameProbe.CatchInUpdate.Catches(int)", "FrameProbe.CatchInUpdate.Update()"};
        for (const char* name : names)
        {
            host.beginInstrumentFunction(name);
            CHECK(profiler::InstrumentationManager::Get()->IsFunctionInstrumented(name));
        }
        std::string depths;
        for (int frame = 0; frame < 3; ++frame)
        {
            RunFrames(1);
            depths += std::to_string(profiler::GetInstrumentedCallDepth());
        }
        for (const char* name : names)
            host.endInstrumentFunction(name);
        CHECK_EQUAL("caught:-2@2 caught:-3@3 caught:-4@4", Call(scripts, "FrameLog", "Take"));
        CHECK_EQUAL("000", depths);
    }

    // A camera destroyed by its script in the middle of a cross-fade takes
    // its LOD data with it: the camera made after it starts clean, showing
    // only the level of its distance.
    TEST_FIXTURE(FrameScriptsFixture, CameraDestroyedInACrossFade_TheNextCameraStartsClean)
    {
        REQUIRE CHECK(scripts != nullptr);
        const size_t camerasBefore = GetLODGroupManager().GetCameraDataCount();
        CHECK_EQUAL("Near:ProbeCamera@1 Near:ProbeCamera@2 Far:ProbeCamera@2 Far:SecondCamera@4 Far:SecondCamera@5 "
                    "Far:SecondCamera@6",
                    PlayFrames("BuildLODCrossFade", 6));
        CHECK_EQUAL(camerasBefore + 1, GetLODGroupManager().GetCameraDataCount());
        // Entries left by cameras gone earlier would hide one more in the
        // count: each entry must name a camera that still lives.
        CHECK_EQUAL(0u, CameraDataOfGoneCameras(GetLODGroupManager()));
    }

    // A frame the game profiles holds the markers of the shadow-casting
    // lights' search, of the script's mesh upload, and the profiler's own
    // finalising of the frame before.
    TEST_FIXTURE(FrameScriptsFixture, ProfiledFrame_HoldsTheShadowMeshAndProfilerMarkers)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("", PlayFrames("BuildProfiledShadowFrame", 3));
        const std::set<std::string> names = MainThreadSampleNames();
        std::string missing;
        for (const char* marker : {"FindShadowCastingLights", "Mesh.UploadMeshData", "Profiler.FinalizeAndSendFrame"})
            if (names.count(marker) == 0)
                missing += std::string(missing.empty() ? "" : " ") + marker;
        CHECK_EQUAL("", missing);
    }

    // A game profiled on a device that times nothing on the GPU: each frame
    // the host is sent still shows the profiler's start and end of the GPU
    // queries, first and once after the game's work.
    TEST_FIXTURE(FrameScriptsFixture, ProfiledFramesWithoutGPUTiming_ShowTheProfilersQueryMarkers)
    {
        REQUIRE CHECK(scripts != nullptr);
        gSentRootChildren.clear();
        {
            ScopedHook<ProfilerFrameSender> sent(gProfilerFrameSenderHook, &RecordSentRootChildren);
            CHECK_EQUAL("", PlayFrames("BuildProfiledShadowFrame", 4));
        }
        // Records are sent two frames after they were made.
        REQUIRE CHECK(gSentRootChildren.size() >= 2u);
        for (const std::vector<std::string>& children : gSentRootChildren)
        {
            REQUIRE CHECK(children.size() >= 3u);
            CHECK_EQUAL("GPUProfiler.BeginQueries", children.front());
            CHECK_EQUAL(1, int(std::count(children.begin(), children.end(), "GPUProfiler.EndQueries")));
            CHECK_EQUAL("Overhead", children.back());
            // After the end marker only the profiler's own steps follow.
            const auto end = std::find(children.begin(), children.end(), "GPUProfiler.EndQueries");
            const std::set<std::string> profilerSteps = {"Profiler.FinalizeAndSendFrame", "GC.Collect", "Overhead"};
            std::string afterEnd;
            for (auto child = end == children.end() ? end : end + 1; child != children.end(); ++child)
                if (profilerSteps.count(*child) == 0)
                    afterEnd += *child + " ";
            CHECK_EQUAL("", afterEnd);
        }
        gSentRootChildren.clear();
    }

    // The uploads of textures a script makes are timed as loading, not as
    // rendering, in the profiled frames.
    TEST_FIXTURE(FrameScriptsFixture, ProfiledFrame_TimesTheUploadOfAScriptsTextureAsLoading)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("", PlayFrames("BuildProfiledTextureMaking", 3));
        const ProfilerInformation* awake = nullptr;
        const NorvoProfiler& profiler = NorvoProfiler::Get();
        for (const ProfilerFrameData* frame : {profiler.GetCurrentFrame(), profiler.GetPreviousFrame()})
            if (frame != nullptr && !frame->m_Threads.empty())
                for (const ProfilerSample& sample : frame->m_Threads[0].m_Samples)
                    if (sample.information != nullptr &&
                        std::string(sample.information->name) == "Texture.AwakeFromLoad")
                        awake = sample.information;
        REQUIRE CHECK(awake != nullptr);
        CHECK_EQUAL(int(kGroupLoading), int(awake->group));
    }

    // A profiled frame charges a text mesh's transformed copy of its layout
    // to rendering (group 0) and a copied mesh's awakening to loading
    // (group 10).
    TEST_FIXTURE(FrameScriptsFixture, ProfiledFrame_ChargesMeshCopiesToRenderingAndMeshAwakeningToLoading)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("", PlayFrames("BuildProfiledMeshCopies", 3));
        CHECK_EQUAL(std::to_string(int(kGroupRender)), MainThreadSampleGroup("Mesh.CopyTransformed"));
        CHECK_EQUAL(std::to_string(int(kGroupLoading)), MainThreadSampleGroup("Mesh.AwakeFromLoad"));
    }

    // A script that names its samples after the frame ("Frame " + n) leaves
    // the main thread's named markers bounded over a long run, while the
    // records still waiting to be sent keep the names of their samples.
    TEST_FIXTURE(FrameScriptsFixture, SamplesNamedAtRunTime_MarkersStayBounded_WaitingFramesKeepTheirNames)
    {
        REQUIRE CHECK(scripts != nullptr);
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        REQUIRE CHECK(recorder != nullptr);
        const size_t before = recorder->GetMarkerCount();
        const size_t samplesPerFrame = 50;
        const int frames = int(2 * NorvoProfilerPerThread::kScriptMarkerLimit / samplesPerFrame);
        REQUIRE CHECK_EQUAL("ok", Call(scripts, "Scenes", "BuildFrameNamedSamples"));
        // Each frame's waiting records are read whole: a marker forgotten
        // while a record still names it is read after its release.
        int framesMissingTheirLastName = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            RunFrames(1);
            const std::string lastName = Call(scripts, "SampleUnderFrameNames", "LastName");
            framesMissingTheirLastName += MainThreadSampleNames().count(lastName) == 0;
        }
        CHECK_EQUAL(0, framesMissingTheirLastName);
        const size_t bound = NorvoProfilerPerThread::kScriptMarkerLimit + samplesPerFrame * NorvoProfilerPerThread::kFramesMarkersStayNamed;
        CHECK(recorder->GetMarkerCount() <= before + bound);
        CHECK_EQUAL("", Call(scripts, "FrameLog", "Take"));
    }

    // The script's Screen.currentResolution is the screen manager's, and the
    // read leaves the runtime's record of the script's thread whole: the
    // collection the script runs after it walks that record.
    TEST_FIXTURE(FrameScriptsFixture, CurrentResolution_IsTheScreenManagers)
    {
        REQUIRE CHECK(scripts != nullptr);
        const ScreenManager::Resolution current = GetScreenManager().GetCurrentResolution();
        const std::string expected = std::to_string(current.width) + "x" + std::to_string(current.height) + "@" +
                                     std::to_string(current.refreshRate);
        for (int i = 0; i < 3; ++i)
            CHECK_EQUAL(expected, Call(scripts, "ScreenProbe", "CurrentResolution"));
    }

    // A name tag's text mesh on the built-in dynamic font keeps showing its
    // glyphs after other text fills the atlas in a later frame: it is laid
    // out again on the glyphs' new places.
    TEST_FIXTURE(FrameScriptsFixture, TextMeshTag_AfterOtherTextFillsTheAtlas_ShowsItsGlyphs)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("ok", Call(scripts, "Scenes", "BuildTextMeshTag"));
        RunFrames(2);
        TextMesh* tag = FindOnGameObject<TextMesh>("Tag");
        REQUIRE CHECK(tag != nullptr && tag->GetFont() != nullptr && tag->GetFont()->IsDynamic());
        const std::vector<float> before = Uvs(*tag->GetMesh());
        REQUIRE CHECK(!before.empty());
        RunFrames(3);
        REQUIRE CHECK(FindOnGameObject<TextMesh>("Filler") != nullptr);
        const std::vector<float> after = Uvs(*tag->GetMesh());
        CHECK(after != before);
        CHECK(after == FreshLayoutUvs(*tag));
    }

    // A script changes an overlay canvas in every LateUpdate while the last
    // frame's batches, which batch mode never draws, are still to be
    // generated (the workers held, so their jobs are still queued): each
    // frame batches the canvas as it is then.
    TEST_FIXTURE(FrameScriptsFixture, CanvasChangedByItsScriptInLateUpdate_IsBatchedAsItIsNow)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call(scripts, "Scenes", "BuildChangingCanvas"));
        RunFrames(1);
        {
            // Each frame's batch jobs are still queued when the next frame's
            // LateUpdate changes the canvas.
            HeldWorkers held;
            REQUIRE CHECK(held.AllHeld());
            RunFrames(4);
        }
        RunFrames(1);
        CHECK_EQUAL("images:2@1 images:3@2 images:4@3 images:5@4 images:6@5 images:7@6",
                    Call(scripts, "FrameLog", "Take"));
        UI::Canvas* canvas = FindOnGameObject<UI::Canvas>("ProbeCanvas");
        REQUIRE CHECK(canvas != nullptr);
        CHECK_EQUAL(7 * 6, canvastest::DrawnIndexCount(*canvas));
        CHECK_EQUAL(7u, canvas->GetCanvasData().instructions.size());
    }

    // A camera's script that draws with its own matrices in OnPostRender,
    // between GL.PushMatrix and GL.PopMatrix, finds the camera's matrices
    // back after the pop, a nested pair the matrices between them, and
    // GL.InvalidateState leaves them as they were.
    TEST_FIXTURE(FrameScriptsFixture, GLPopMatrix_GivesBackTheMatricesOfItsPush)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("pop:kept inner:kept outer:kept invalidate:kept@1", PlayFrames("BuildMatricesPushedInPostRender", 2));
    }

    // An animator playing a script's clip graph builds the graph's bindings
    // again after each rebind: the animation heap after 200 rebinds is what
    // it was after 10.
    TEST_FIXTURE(FrameScriptsFixture, ScriptGraphRebindEveryFrame_AnimationHeapStaysFlat)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("clip:Walk@3", PlayFrames("BuildRebindingGraph", 10));
        Animator* animator = FindOnGameObject<Animator>("Rebound");
        REQUIRE CHECK(animator != nullptr && animator->GetBoundPlayable() != nullptr);
        const size_t afterTen = GetMemoryManager().GetAllocatedMemory(kMemAnimation);
        RunFrames(190);
        CHECK(animator->GetBoundPlayable() != nullptr);
        CHECK_EQUAL(afterTen, GetMemoryManager().GetAllocatedMemory(kMemAnimation));
    }
}
