#include "Runtime/Animation/AnimatorUpdatePipeline.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorVisibilityCulling.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/Avatar.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using animatortest::AnimatorFixture;

namespace
{
const Vector3f kPosed(1.0f, 2.0f, 3.0f);

using animatortest::Near;

// Counts the events the animator's clips send and runs an optional action
// from inside the callback.
int s_EventCount = 0;
std::function<void()> s_OnEvent;
bool CountEvent(AnimationEvent&, Norvo::Component&, AnimationState*, AnimatorStateInfo*, AnimatorClipInfo*)
{
    ++s_EventCount;
    if (s_OnEvent)
        s_OnEvent();
    return true;
}

int s_RootMotionCount = 0;
void CountRootMotion(void*, int, MessageData& data)
{
    ++s_RootMotionCount;
    data.GetData<NorvoEngine::Animation::RootMotionData*>()->handled = true;
}

// A script component with "OnAnimatorMove", which runs s_OnMove.
class MoveReceiver : public messagetest::TestComponent<54>
{
public:
    MoveReceiver(MemLabelId label, ObjectCreationMode mode) : messagetest::TestComponent<54>(label, mode) {}
    int CalculateSupportedMessages() override { return Norvo::kSupportsAnimatorMove; }
};

int s_MoveCount = 0;
std::function<void()> s_OnMove;
void TakeMove(void*, int, MessageData&)
{
    ++s_MoveCount;
    if (s_OnMove)
        s_OnMove();
}

int s_RunnerGroups = 0;
int s_RunnerJobs = 0;
void CountingRunner(const Job* jobs, int count)
{
    ++s_RunnerGroups;
    s_RunnerJobs += count;
    for (int i = 0; i < count; ++i)
        jobs[i].function(jobs[i].userData);
}

struct ScopedEventCounter
{
    ScopedEventCounter() : saved(gClipEventSenderHook.Get())
    {
        s_EventCount = 0;
        s_OnEvent = nullptr;
        gClipEventSenderHook.Install(&CountEvent);
    }
    ~ScopedEventCounter()
    {
        gClipEventSenderHook.Install(saved);
        s_OnEvent = nullptr;
    }
    AnimationClip::EventSender* saved;
};

// The trigger controller over a clip that holds the hip at kPosed, with an
// event at its start.
struct PipelineFixture : AnimatorFixture
{
    PipelineFixture()
    {
        walk = Clip("pose", {animatortest::TransformKey("Hip", 1)}, 0, {kPosed.x, kPosed.y, kPosed.z});
        AnimationEvent event;
        event.time = 0.0f;
        event.functionName = "Step";
        walk->AddRuntimeEvent(event);
    }

    void Play()
    {
        animator->SetRuntimeAnimatorController(&TriggerController());
        hip->SetLocalPosition(Vector3f::zero);
    }

    // One frame of the stage passes, as the director runs them (a disabled
    // animator's own controller has left the director: a stand-in clocks it).
    void RunStages(float delta) { RunStagesOver(animator->GetBoundPlayable(), delta); }

    // The same over the root the animator's player was given.
    void RunStagesOver(Playable* root, float delta)
    {
        PlayableController standIn;
        PlayableController& controller = animator->GetPlayableController() != nullptr ? *animator->GetPlayableController() : standIn;
        DirectorJobArray jobs(kMemTempAlloc);
        jobs.push_back(animatortest::ClockedJob(*animator, controller, root, delta));
        Animator::BatchedFKPass(jobs);
        Animator::BatchedIKPass(jobs);
    }

    float StateTime()
    {
        AnimatorStateInfo info;
        return animator->GetAnimatorStateInfo(0, kCurrentState, info) ? info.m_NormalizedTime : -1.0f;
    }

    bool FirstEval() const { return animator->GetAvatarDataSet().m_AvatarMemory->m_FirstEval; }

    // A renderer below the animator, not seen by any camera.
    Renderer& AddRenderer(const char* name)
    {
        Transform& body = Add(name, root, "MeshRenderer");
        return *static_cast<Renderer*>(GameObjectOf(body).QueryComponentImplementation(Renderer::kClassID));
    }

    ScopedEventCounter events;
};

} // namespace

SUITE(AnimatorUpdatePipelineTests)
{
    // The stages skip a disabled animator; a script's manual update does not.
    TEST_FIXTURE(PipelineFixture, DisabledAnimator_SkippedByTheStages_UpdatedManually)
    {
        struct Case
        {
            bool enabled;
            bool manual;
            bool written;
        };
        const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, true}, {false, true, true}};
        Play();
        REQUIRE CHECK(animator->IsInitialized());
        REQUIRE CHECK(animator->GetPlayableController() != nullptr);
        for (const Case& test : cases)
        {
            hip->SetLocalPosition(Vector3f::zero);
            animator->SetEnabled(test.enabled);
            if (test.manual)
                animator->UpdateWithDelta(0.1f);
            else
                RunStages(0.1f);
            CHECK_EQUAL(test.written, Near(kPosed, hip->GetLocalPosition()));
            // Events are handed out once.
            CHECK(animator->GetAnimationEvents().empty());
        }
        animator->SetEnabled(true);
    }

    // The event at the clip's start fires on entering the state, from the
    // stages as from a manual update.
    TEST_FIXTURE(PipelineFixture, Events_FireOnceOnEntry)
    {
        struct Case
        {
            bool manual;
            bool fireEvents;
            int events;
        };
        const Case cases[] = {{false, true, 1}, {true, true, 1}, {true, false, 0}};
        for (const Case& test : cases)
        {
            Play();
            animator->SetFireEvents(test.fireEvents);
            s_EventCount = 0;
            if (test.manual)
                animator->UpdateWithDelta(0.1f);
            else
                RunStages(0.1f);
            CHECK_EQUAL(test.events, s_EventCount);
            CHECK(animator->GetAnimationEvents().empty());
            // Inside the clip nothing more is due.
            animator->UpdateWithDelta(0.1f);
            CHECK_EQUAL(test.events, s_EventCount);
        }
    }

    TEST_FIXTURE(PipelineFixture, ManualUpdate_AdvancesTheStateMachinesByTheDelta)
    {
        Play();
        const float before = StateTime();
        animator->UpdateWithDelta(0.25f);
        // The state is one second long.
        CHECK_CLOSE(before + 0.25f, StateTime(), 1e-4f);
        animator->UpdateWithDelta(0.0f);
        CHECK_CLOSE(before + 0.25f, StateTime(), 1e-4f);
    }

    TEST_FIXTURE(PipelineFixture, FirstEvaluation_EndsOnlyWithAFrameThatAdvances)
    {
        Play();
        REQUIRE CHECK(FirstEval());
        animator->UpdateWithDelta(0.0f);
        CHECK(FirstEval());
        // Written even so: a zero frame still poses the hierarchy.
        CHECK(Near(kPosed, hip->GetLocalPosition()));
        animator->UpdateWithDelta(0.1f);
        CHECK(!FirstEval());
    }

    TEST_FIXTURE(PipelineFixture, NoJobs_DoesNothing)
    {
        Play();
        DirectorJobArray none(kMemTempAlloc);
        CHECK_EQUAL(0.0f, AnimatorUpdatePipeline::FrameDelta(none));
        AnimatorUpdatePipeline::UpdateAvatars(none, true, true, false);
        CHECK(Near(Vector3f::zero, hip->GetLocalPosition()));
        CHECK_EQUAL(0, s_EventCount);
        CHECK(FirstEval());
    }

    // Animators played by the director's own stages, also after their data
    // went (an asset they use changed): the stage's prepare walk builds
    // them again and each plays its graph again, which leaves the stopped
    // graph's jobs beside the new ones until the next stage. Each animator
    // is still evaluated once a frame; over two frames each is posed and
    // fires its entry event once (built again after its state machines
    // advanced, it starts its states in the second frame).
    TEST_FIXTURE(PipelineFixture, DirectorsStages_EvaluateEachAnimatorOnce_AlsoWhenBuiltAgainThere)
    {
        const int kOthers = 8;
        AnimatorController& controller = TriggerController();
        std::vector<Animator*> animators{animator};
        std::vector<Transform*> hips{hip};
        for (int i = 0; i < kOthers; ++i)
        {
            Transform& character = Add(("Character" + std::to_string(i)).c_str());
            hips.push_back(&Add("Hip", &character));
            animators.push_back(static_cast<Animator*>(AddComponent(GameObjectOf(character), "Animator", nullptr)));
        }
        const int count = kOthers + 1;
        const bool clearedCases[] = {false, true};
        for (bool cleared : clearedCases)
        {
            ScopedHook runner(gJobGroupRunnerHook, &CountingRunner);
            for (Animator* each : animators)
            {
                each->SetRuntimeAnimatorController(nullptr);
                each->SetRuntimeAnimatorController(&controller);
                REQUIRE CHECK(each->GetPlayableController() != nullptr);
                if (cleared)
                    each->ClearObject();
            }
            for (Transform* each : hips)
                each->SetLocalPosition(Vector3f::zero);
            s_EventCount = 0;
            DirectorManager& director = GetDirectorManager();
            std::string seen = cleared ? "cleared:" : "played:";
            for (int frame = 0; frame < 2; ++frame)
            {
                director.AdvanceTime(0.1f, 0.1f);
                s_RunnerJobs = 0;
                director.ExecuteStage(kStageUpdateAnimationBegin);
                seen += " " + std::to_string(s_RunnerJobs) + " evaluated,";
                director.ExecuteStage(kStageUpdateAnimationEnd);
            }
            int posed = 0;
            for (Transform* each : hips)
                posed += Near(kPosed, each->GetLocalPosition()) ? 1 : 0;
            seen += " " + std::to_string(posed) + " posed, " + std::to_string(s_EventCount) + " events";
            const std::string n = std::to_string(count);
            CHECK_EQUAL(std::string(cleared ? "cleared:" : "played:") + " " + n + " evaluated, " + n + " evaluated, " + n + " posed, " + n +
                            " events",
                        seen);
        }
        for (size_t i = 1; i < animators.size(); ++i)
            DestroyObjectHighLevel(animators[i], true);
    }

    // "OnAnimatorMove" runs with immediate destruction allowed: a script
    // that destroys its animator there ends that animator's frame, from
    // the stage's pass as from a manual update.
    TEST_FIXTURE(PipelineFixture, MoveCallbackDestroyingItsAnimator_EndsItsFrame)
    {
        messagetest::ScopedMessageHandler handler;
        handler.Register(ClassIDType(54), kAnimatorMove, &TakeMove);
        handler.Build();
        MoveReceiver* receiver = NewTestObject<MoveReceiver>(false);
        GameObjectOf(*root).AddComponentInternal(receiver);
        const bool manualCases[] = {false, true};
        for (bool manual : manualCases)
        {
            Animator* target = animator;
            Play();
            REQUIRE CHECK(animator->IsInitialized());
            const int id = target->GetInstanceID();
            s_MoveCount = 0;
            s_OnMove = [target]() { DestroyObjectHighLevel(target, true); };
            if (manual)
                target->UpdateWithDelta(0.1f);
            else
            {
                DirectorJobArray jobs(kMemTempAlloc);
                jobs.push_back(animatortest::ClockedJob(*target, 0.1f));
                // The director leaves the second pass to a later stage, by
                // which the destroyed animator has left its job groups.
                Animator::BatchedFKPass(jobs);
            }
            s_OnMove = nullptr;
            CHECK_EQUAL(1, s_MoveCount);
            CHECK(Object::IDToPointer(id) == nullptr);
            animator = static_cast<Animator*>(AddComponent(GameObjectOf(*root), "Animator", nullptr));
        }
        DestroyObjectHighLevel(receiver, true);
    }

    // One delta serves the whole batch: the first job's controller's.
    TEST_FIXTURE(PipelineFixture, FrameDelta_OfTheFirstJobsController)
    {
        PlayableController first, second;
        first.Tick(0.25f);
        second.Tick(0.5f);
        struct Case
        {
            const char* name;
            std::vector<PlayableController*> controllers;
            float delta;
        };
        const Case cases[] = {
            {"one job", {&first}, 0.25f},
            {"first of two", {&first, &second}, 0.25f},
            {"other first", {&second, &first}, 0.5f},
            {"first without controller", {nullptr, &second}, 0.0f},
        };
        for (const Case& test : cases)
        {
            DirectorJobArray jobs(kMemTempAlloc);
            for (PlayableController* controller : test.controllers)
            {
                DirectorJob job;
                job.controller = controller;
                job.player = animator;
                jobs.push_back(job);
            }
            CHECK_EQUAL(test.delta, AnimatorUpdatePipeline::FrameDelta(jobs));
        }
    }

    // An event receiver that clears the animator drops the rest of its
    // frame; one that destroys it outright is refused.
    TEST_FIXTURE(PipelineFixture, EventThatClearsOrDestroysTheAnimator_LeavesTheFrameSound)
    {
        struct Case
        {
            bool destroy;
            bool posed;
        };
        const Case cases[] = {{false, false}, {true, true}};
        for (const Case& test : cases)
        {
            Play();
            const int id = animator->GetInstanceID();
            Animator* target = animator;
            s_OnEvent = [&]() {
                if (test.destroy)
                    DestroyObjectHighLevel(target, false);
                else
                    target->ClearObject();
            };
            s_EventCount = 0;
            if (test.destroy)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Destroying components immediately is not permitted");
            animator->UpdateWithDelta(0.1f);
            s_OnEvent = nullptr;
            CHECK_EQUAL(1, s_EventCount);
            CHECK(Object::IDToPointer(id) == animator);
            CHECK_EQUAL(test.posed, Near(kPosed, hip->GetLocalPosition()));
            // The next frame builds and poses it again.
            animator->UpdateWithDelta(0.1f);
            CHECK(animator->IsInitialized());
            CHECK(Near(kPosed, hip->GetLocalPosition()));
        }
    }

    TEST_FIXTURE(PipelineFixture, ScriptGraph_ReplacesTheController)
    {
        Play();
        AnimationPlayable* graph = animator->GetControllerPlayable();
        REQUIRE CHECK(graph != nullptr);
        // Any root other than the controller playable drops the controller.
        AnimatorControllerPlayable* stranger = CreateAnimationPlayable<AnimatorControllerPlayable>(allocator);
        DirectorJobArray jobs(kMemTempAlloc);
        DirectorJob job;
        job.controller = animator->GetPlayableController();
        job.player = animator;
        job.playable = stranger;
        jobs.push_back(job);
        AnimatorUpdatePipeline::UpdateAvatars(jobs, true, false, false);
        CHECK(animator->GetRuntimeAnimatorController() == nullptr);
        CHECK(animator->GetControllerPlayable() == nullptr);
        CHECK(animator->GetBoundPlayable() == stranger);
        animator->SetPlayable(nullptr);
        DestroyAnimationPlayableRecursive(stranger, allocator);
    }

    // A script plays its own one-clip graph on the animator: whatever
    // controller it had before, set, set and cleared, or none, the graph's
    // pose is what the passes write, and no controller playable lingers.
    TEST_FIXTURE(PipelineFixture, ScriptGraph_PosesTheHierarchy_WhateverControllerWentBefore)
    {
        struct Case
        {
            const char* name;
            bool setController;
            bool clearController;
            // The director keeps playing what the cleared controller left.
            bool frameBetween;
        };
        const Case cases[] = {
            {"never had a controller", false, false, false},
            {"controller set", true, false, false},
            {"controller set then cleared", true, true, false},
            {"controller set, cleared, a frame played", true, true, true},
        };
        for (const Case& test : cases)
        {
            if (test.setController)
                animator->SetRuntimeAnimatorController(&TriggerController());
            if (test.clearController)
                animator->SetRuntimeAnimatorController(nullptr);
            if (test.frameBetween)
            {
                REQUIRE CHECK(animator->GetPlayableController() != nullptr);
                RunStagesOver(animator->GetPlayableController()->GetPlayables()[0], 0.1f);
            }
            hip->SetLocalPosition(Vector3f::zero);
            // Made and freed the way a script's node is.
            AnimationClipPlayable* graph = NORVO_NEW(AnimationClipPlayable, kMemDirector)();
            graph->SetClip(walk);
            animator->Play(graph, nullptr);
            REQUIRE CHECK(animator->GetPlayableController() != nullptr);
            for (int frame = 0; frame < 2; ++frame)
            {
                RunStagesOver(graph, 0.1f);
                std::string seen = test.name;
                seen += Near(kPosed, hip->GetLocalPosition()) ? ": posed" : ": not posed";
                seen += animator->GetBoundPlayable() == graph ? ", plays the graph" : ", plays something else";
                seen += animator->GetControllerPlayable() == nullptr ? "" : ", keeps a controller playable";
                seen += animator->GetRuntimeAnimatorController() == nullptr ? "" : ", keeps the controller";
                CHECK_EQUAL(std::string(test.name) + ": posed, plays the graph", seen);
            }
            graph->ScheduleForDestruction();
            GetDirectorManager().InsertAndDestroyPendingPlayables();
            CHECK(animator->GetBoundPlayable() == nullptr);
        }
    }

    // A script's graph holds a controller playable below its root; the
    // script disposes of that node while the animator plays the graph. The
    // animator's queries and the next frame no longer reach the freed node.
    TEST_FIXTURE(PipelineFixture, ControllerNodeDisposedBelowAScriptGraph_IsLetGoOf)
    {
        AnimationMixerPlayable* graph = NORVO_NEW(AnimationMixerPlayable, kMemDirector)();
        AnimatorControllerPlayable* node = NORVO_NEW(AnimatorControllerPlayable, kMemDirector)();
        node->SetAnimatorController(&TriggerController());
        Playable::Connect(node, graph, -1, -1);
        animator->Play(graph, nullptr);
        RunStagesOver(graph, 0.1f);
        AnimatorStateInfo info;
        REQUIRE CHECK(animator->GetAnimatorStateInfo(0, kCurrentState, info));
        node->ScheduleForDestruction();
        GetDirectorManager().InsertAndDestroyPendingPlayables();
        CHECK(!animator->GetAnimatorStateInfo(0, kCurrentState, info));
        CHECK(!animator->IsInTransition(0));
        RunStagesOver(graph, 0.1f);
        CHECK(!animator->GetAnimatorStateInfo(0, kCurrentState, info));
        graph->ScheduleForDestruction();
        GetDirectorManager().InsertAndDestroyPendingPlayables();
        CHECK(animator->GetBoundPlayable() == nullptr);
    }

    // A scheduler put in runs every job group of the passes in place of ours
    // and poses the same; taking it out goes back to our job system.
    TEST_FIXTURE(PipelineFixture, JobGroupRunner_RunsEveryGroupInPlaceOfTheJobSystem)
    {
        Play();
        REQUIRE CHECK(animator->GetPlayableController() != nullptr);
        s_RunnerGroups = 0;
        s_RunnerJobs = 0;
        {
            ScopedHook runner(gJobGroupRunnerHook, &CountingRunner);
            RunStages(0.1f);
        }
        // A generic animator: the evaluation group, then the write group.
        CHECK_EQUAL(2, s_RunnerGroups);
        CHECK_EQUAL(2, s_RunnerJobs);
        CHECK(Near(kPosed, hip->GetLocalPosition()));

        hip->SetLocalPosition(Vector3f::zero);
        RunStages(0.1f);
        CHECK_EQUAL(2, s_RunnerGroups);
        CHECK(Near(kPosed, hip->GetLocalPosition()));
    }
}

SUITE(AnimatorCullingTests)
{
    TEST_FIXTURE(PipelineFixture, CullingMode_InvisibleRenderersSkipTheOutputOrTheUpdate)
    {
        struct Case
        {
            Animator::CullingMode mode;
            bool written;
            // The state machines advance in the second frame.
            bool advancesLater;
            int events;
            // Root motion handed out over the two frames.
            int moves;
        };
        const Case cases[] = {
            {Animator::kAnimatorCullNone, true, true, 1, 2},
            {Animator::kAnimatorCullSkipOutput, false, true, 1, 2},
            {Animator::kAnimatorCullSkipUpdate, false, false, 1, 1},
        };
        AddRenderer("Body");
        // A receiver of the built-in root motion on the animator's object.
        messagetest::ScopedMessageHandler handler;
        handler.Register(ClassIDType(54), kAnimatorMoveBuiltin, &CountRootMotion, kMessageParamAnimatorMove);
        handler.Build();
        messagetest::TestComponent<54>* receiver = NewTestObject<messagetest::TestComponent<54>>(false);
        GameObjectOf(*root).AddComponentInternal(receiver);
        for (const Case& test : cases)
        {
            Play();
            animator->SetApplyRootMotion(true);
            animator->SetCullingMode(test.mode);
            CHECK_EQUAL(test.mode == Animator::kAnimatorCullNone, animator->IsVisible());
            s_EventCount = 0;
            s_RootMotionCount = 0;
            animator->UpdateWithDelta(0.1f);
            CHECK_EQUAL(test.written, Near(kPosed, hip->GetLocalPosition()));
            CHECK_EQUAL(test.events, s_EventCount);
            const float first = StateTime();
            animator->UpdateWithDelta(0.1f);
            CHECK_EQUAL(test.advancesLater, StateTime() > first + 0.05f);
            CHECK_EQUAL(test.moves, s_RootMotionCount);
            animator->SetCullingMode(Animator::kAnimatorCullNone);
            animator->SetRuntimeAnimatorController(nullptr);
        }
        DestroyObjectHighLevel(receiver, true);
    }

    TEST_FIXTURE(PipelineFixture, RendererEvents_KeepTheVisibleFlag)
    {
        Renderer& first = AddRenderer("First");
        Renderer& second = AddRenderer("Second");
        Play();
        animator->SetCullingMode(Animator::kAnimatorCullSkipOutput);
        REQUIRE CHECK_EQUAL(2u, animator->GetContainedRenderers().size());
        CHECK(!animator->IsVisible());

        // Both become seen; one leaves while the other stays.
        first.AddToScene();
        second.AddToScene();
        REQUIRE CHECK(first.IsInScene() && second.IsInScene());
        first.RendererBecameVisible();
        second.RendererBecameVisible();
        CHECK(animator->IsVisible());
        first.RendererBecameInvisible();
        CHECK(animator->IsVisible());

        // Destroying the visible one leaves the animator unseen, its id gone.
        const int secondID = second.GetInstanceID();
        DestroyObjectHighLevel(&second, true);
        CHECK(!animator->IsVisible());
        REQUIRE CHECK_EQUAL(1u, animator->GetContainedRenderers().size());
        CHECK_EQUAL(first.GetInstanceID(), animator->GetContainedRenderers()[0]);
        CHECK(animator->GetContainedRenderers()[0] != secondID);

        // Back to no culling: seen for good, no renderer reports any more.
        animator->SetCullingMode(Animator::kAnimatorCullNone);
        CHECK(animator->IsVisible());
        CHECK(animator->GetContainedRenderers().empty());
        CHECK(!first.HasEvent(&AnimatorVisibilityCulling::AnimatorVisibilityCallback, animator));
        first.RendererBecameInvisible();
        CHECK(animator->IsVisible());
        first.RemoveFromScene();
    }

    TEST_FIXTURE(PipelineFixture, StaleRendererID_CountsAsInvisible)
    {
        Renderer& body = AddRenderer("Body");
        Play();
        animator->SetCullingMode(Animator::kAnimatorCullSkipOutput);
        body.AddToScene();
        body.RendererBecameVisible();
        REQUIRE CHECK(AnimatorVisibilityCulling::IsAnyRendererVisible(*animator));
        // An id that names nothing is skipped, never dereferenced.
        animator->GetContainedRenderers()[0] = 0x7fff0001;
        CHECK(!AnimatorVisibilityCulling::IsAnyRendererVisible(*animator));
        AnimatorVisibilityCulling::ClearContainedRenderers(*animator);
        CHECK(animator->GetContainedRenderers().empty());
        body.RemoveEvent(&AnimatorVisibilityCulling::AnimatorVisibilityCallback, animator);
        body.RemoveFromScene();
    }

    // Deactivating the animator clears the property blocks of the renderers
    // it animates material properties of; an id that names nothing is
    // skipped.
    TEST_FIXTURE(PipelineFixture, Deactivation_ClearsThePropertyBlocksOfTheAnimatedRenderers)
    {
        Renderer& first = AddRenderer("First");
        Renderer& second = AddRenderer("Second");
        Renderer& untouched = AddRenderer("Untouched");
        Play();
        Prismal::FastPropertyName tint;
        tint.Init("_Color");
        for (Renderer* renderer : {&first, &second, &untouched})
            renderer->GetCustomPropertiesRememberToUpdateHash().SetVector(tint, Vector4f(1, 0, 0, 1));
        dynamic_array<int>& animated = animator->GetAnimatedRenderers();
        animated.clear();
        animated.push_back(first.GetInstanceID());
        animated.push_back(0x7fff0002);
        animated.push_back(second.GetInstanceID());
        // A renderer seen twice is cleared twice, harmlessly.
        animated.push_back(second.GetInstanceID());

        Norvo::GameObject& character = GameObjectOf(*root);
        character.SetSelfActive(false);
        CHECK(first.GetCustomProperties() == nullptr);
        CHECK(second.GetCustomProperties() == nullptr);
        CHECK(untouched.GetCustomProperties() != nullptr);
        CHECK(animator->GetAnimatedRenderers().empty());
        CHECK(!animator->IsInitialized());
        character.SetSelfActive(true);
        untouched.ClearCustomProperties();
    }

    // A renderer coming into view catches the animator up at once, but only
    // while the world plays and time moves.
    TEST_FIXTURE(PipelineFixture, BecomingVisible_CatchesUpOnlyWhilePlayingWithTime)
    {
        struct Case
        {
            bool playing;
            bool timeMoves;
            bool written;
        };
        const Case cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
        for (const Case& test : cases)
        {
            Renderer& body = AddRenderer("Body");
            Play();
            animator->SetCullingMode(Animator::kAnimatorCullSkipUpdate);
            REQUIRE CHECK(!animator->IsVisible());
            // A reset clock of a world that is not playing stands still.
            GetTimeManager().ResetTime(test.timeMoves);
            SetIsWorldPlaying(test.playing);
            REQUIRE CHECK_EQUAL(test.timeMoves, GetTimeManager().GetDeltaTime() != 0.0f);
            body.AddToScene();
            body.RendererBecameVisible();
            CHECK(animator->IsVisible());
            CHECK_EQUAL(test.written, Near(kPosed, hip->GetLocalPosition()));
            SetIsWorldPlaying(false);
            GetTimeManager().ResetTime(false);
            animator->SetCullingMode(Animator::kAnimatorCullNone);
            animator->SetRuntimeAnimatorController(nullptr);
            body.RemoveFromScene();
            DestroyObjectHighLevel(body.GetGameObjectPtr(), true);
        }
    }
}
