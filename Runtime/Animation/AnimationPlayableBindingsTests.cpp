/*
 * Drives the script-facing playable classes through a script probe and compares its text answers
 * with the native nodes behind the script objects. The fixture registers the internal calls, makes
 * playables, and at the end disposes those a test left alive. Disposal has two steps that many
 * tests rely on: the script object loses its node at once, while the node itself is destroyed when
 * the director next handles its pending playables. The probe writes floats in thousandths, so 1.0
 * reads as 1000.
 */
#include "Runtime/Animation/AnimationPlayableBindings.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Animation/Tests/AnimatorScriptAssemblies.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;

namespace
{
// Handed to the script assemblies base as a template argument. Besides the playable classes it
// covers the director player and the animator, since one test plays a graph on an animator.
void ExportPlaybackCalls()
{
    ExportPlayableBindings();
    ExportDirectorPlayerBindings();
    ExportAnimatorBindings();
    ExportAnimationPlayableBindings();
    ExportAnimationMixerPlayableBindings();
    ExportAnimationClipPlayableBindings();
    ExportAnimatorControllerPlayableBindings();
}

// Starts with a space because the name of the call is put in front, giving for example "get_clip
// can only be called from the main thread."
const char* const kMainThreadText = " can only be called from the main thread.\n"
                                    "Constructors and field initializers will be executed from the loading thread when loading a scene.\n"
                                    "Don't use this function in the constructor or field initializers, instead move initialization code to the Awake or Start function.";

// The script base is listed first, so it is constructed first and destroyed last. The animator
// objects and the destructor body below can still count on the scripts.
struct PlayableScriptFixture : animatortest::ScriptAssemblies<ExportPlaybackCalls>, animatortest::AnimatorFixture
{
    // Disposes what is left, then has the director destroy the nodes while both bases still exist.
    ~PlayableScriptFixture() override
    {
        for (ScriptingGCHandle handle : m_Made)
        {
            MonoObject* playable = scripting_gchandle_get_target(handle);
            // A test may have disposed the playable itself. It then has no node, and only its
            // handle remains to be freed.
            if (bindings::PlayableNodeOf(playable) != nullptr)
                Run("Dispose", Obj(playable));
            scripting_gchandle_free(handle);
        }
        GetDirectorManager().InsertAndDestroyPendingPlayables();
    }

    template<class... Adders>
    static std::string Run(const char* scenario, Adders... adders)
    {
        return ProbeOf("AnimationPlayableProbe", scenario, adders...);
    }

    // A playable made by the probe; its node pins it until it is disposed
    // and the director has destroyed the node.
    MonoObject* Make(const char* scenario, Object* argument = nullptr, bool withArgument = true)
    {
        ScriptingInvocation call(scriptmanagertest::GameClass("", "AnimationPlayableProbe"), scenario);
        // A null argument is still passed as an argument: Make("NewClip", nullptr) calls the
        // scenario with null, whereas withArgument set to false calls one that takes nothing.
        if (withArgument)
            call.arguments.AddObject(Scripting::ScriptingWrapperFor(argument));
        MonoObject* playable = call.Invoke();
        // The handle keeps the script object reachable after its node is gone, so the destructor
        // can still ask it for its node.
        m_Made.push_back(scripting_gchandle_new(playable));
        return playable;
    }

    // Gives null when the playable has no node or one of another type. Callers that use the result
    // directly must know what they made.
    template<class Node>
    static Node* NodeOf(MonoObject* playable)
    {
        return dynamic_cast<Node*>(bindings::PlayableNodeOf(playable));
    }

    // Runs one named member of the controller playable in the probe. The argument is passed as
    // text whatever the member takes, so hashes and layer indices go through Text() or a literal.
    static std::string Controller(MonoObject* playable, const char* member, const std::string& arg = "")
    {
        return Run("Controller", Obj(playable), Str(member), Str(arg.c_str()));
    }

    static std::string Text(int value) { return std::to_string(value); }

    // One handle per playable, including those already disposed; the destructor frees them.
    std::vector<ScriptingGCHandle> m_Made;
};

// Copies the names out of a call table so that order and duplicates can be checked with the
// standard containers.
std::vector<std::string> RowNames(const bindings::ICallEntry* rows, size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(rows[i].name);
    return names;
}
} // namespace

SUITE(AnimationPlayableBindingsTests)
{
TEST_FIXTURE(PlayableScriptFixture, EveryDeclaredCallResolves_TablesInRegistrationOrder)
{
    const struct
    {
        const char* className;
        // The number of calls the script class declares; adding or removing one means changing it
        // here.
        int count;
    } cases[] = {{"AnimationPlayable", 1}, {"AnimationMixerPlayable", 1}, {"AnimationClipPlayable", 4}, {"AnimatorControllerPlayable", 40}};
    for (const auto& c : cases)
        CHECK_EQUAL("", bindingstest::CensusProblem("NorvoEngine.Experimental.Director", c.className, c.count));
    size_t count = 0;
    const bindings::ICallEntry* controllerRows = GetAnimatorControllerPlayableICalls(count);
    const std::vector<std::string> controller = RowNames(controllerRows, count);
    REQUIRE CHECK_EQUAL(size_t(40), controller.size());
    // A set drops duplicates, so the same size as the list means that no name is registered twice.
    CHECK_EQUAL(size_t(40), std::set<std::string>(controller.begin(), controller.end()).size());
    const std::string prefix = "NorvoEngine.Experimental.Director.AnimatorControllerPlayable::";
    CHECK_EQUAL(prefix + "InstantiateEnginePlayable", controller.front());
    // The two rows in the middle catch an insertion or a swap that leaves the first and last rows
    // in place.
    CHECK_EQUAL(prefix + "StringToHash", controller[16]);
    CHECK_EQUAL(prefix + "HasState", controller[21]);
    CHECK_EQUAL(prefix + "IsParameterControlledByCurveID", controller.back());
    const bindings::ICallEntry* clipRows = GetAnimationClipPlayableICalls(count);
    const std::vector<std::string> clip = RowNames(clipRows, count);
    const std::string clipPrefix = "NorvoEngine.Experimental.Director.AnimationClipPlayable::";
    const std::vector<std::string> clipOrder = {clipPrefix + "InstantiateEnginePlayable", clipPrefix + "get_clip", clipPrefix + "get_speed",
                                                clipPrefix + "set_speed"};
    // Compares the whole list, so a missing, extra or moved row fails.
    CHECK(clip == clipOrder);
}

TEST_FIXTURE(PlayableScriptFixture, EachClassMakesItsOwnNode_BoundToTheScriptObject)
{
    AnimatorController& controller = TriggerController();
    MonoObject* plain = Make("NewPlain", nullptr, false);
    MonoObject* mixer = Make("NewMixer", nullptr, false);
    MonoObject* clip = Make("NewClip", walk);
    // A clip playable made from null still gets a clip node; it merely has no clip.
    MonoObject* noClip = Make("NewClip", nullptr);
    MonoObject* ofController = Make("NewController", &controller);
    const struct
    {
        MonoObject* script;
        const std::type_info& type;
    } cases[] = {
        {plain, typeid(AnimationPlayable)},       {mixer, typeid(AnimationMixerPlayable)},
        {clip, typeid(AnimationClipPlayable)},    {noClip, typeid(AnimationClipPlayable)},
        {ofController, typeid(AnimatorControllerPlayable)},
    };
    for (const auto& c : cases)
    {
        Playable* node = bindings::PlayableNodeOf(c.script);
        // Stops here on a null node, since the typeid of a dereferenced null pointer throws.
        REQUIRE CHECK(node != nullptr);
        // Applied to the object, typeid gives its exact type, so a node of a derived class would
        // not pass as its base.
        CHECK(typeid(*node) == c.type);
        // The link must hold in both directions: script object to node above, node to script
        // object here.
        CHECK(Playable::GetScriptInstance(node) == c.script);
    }
    CHECK(NodeOf<AnimationClipPlayable>(clip)->GetClip() == walk);
    CHECK(NodeOf<AnimationClipPlayable>(noClip)->GetClip() == nullptr);
    CHECK(NodeOf<AnimatorControllerPlayable>(ofController)->GetAnimatorController() == &controller);
    CHECK(NodeOf<AnimatorControllerPlayable>(ofController)->IsInitialized());

    // The clip playable's clip and speed.
    CHECK_EQUAL("walk", Run("Clip", Obj(clip), Str("clip")));
    CHECK_EQUAL("null", Run("Clip", Obj(noClip), Str("clip")));
    // A new clip playable runs at speed 1, written as 1000. Setting -0.5 reads back as -500, and
    // the node's own field is checked too, so the value is known to have reached the native side.
    CHECK_EQUAL("1000", Run("Clip", Obj(clip), Str("speed")));
    CHECK_EQUAL("-500", Run("Clip", Obj(clip), Str("set speed")));
    CHECK_EQUAL(-0.5f, NodeOf<AnimationClipPlayable>(clip)->m_Speed);

    // A clip destroyed under the playable reads as none.
    DestroyObjectHighLevel(walk, true);
    // The fixture's pointer would otherwise still refer to the destroyed clip.
    walk = nullptr;
    CHECK_EQUAL("null", Run("Clip", Obj(clip), Str("clip")));

    // A mixer over clips made by the script, connected in order.
    CHECK_EQUAL("True 2 run run 0", Run("MixerOfClips", Obj(Scripting::ScriptingWrapperFor(run)), Obj(Scripting::ScriptingWrapperFor(run))));
}

TEST_FIXTURE(PlayableScriptFixture, InputsSetOnANewPlayable_KeepItsOutputPort_ConnectsOnAsASource)
{
    // The same answer is expected whether a mixer is given clips or a plain node is given
    // playables.
    const char* const kinds[] = {"mixer of clips", "plain of playables"};
    for (const char* kind : kinds)
        CHECK_EQUAL("True 2 1 True", Run("InputsSetThenConnected", Str(kind), Obj(Scripting::ScriptingWrapperFor(run)),
                                         Obj(Scripting::ScriptingWrapperFor(walk))));
}

TEST_FIXTURE(PlayableScriptFixture, ReleasedNode_GetRef_WorkerThread_ArgumentExceptionFirst)
{
    MonoObject* clip = Make("NewClip", walk);
    MonoObject* controller = Make("NewController", &TriggerController());
    // The member is what the probe is asked for; the registered name is the internal call behind
    // it, which the message quotes. Asking for "layers" is stopped at get_layerCount.
    const struct
    {
        const char* scenario;
        MonoObject* script;
        const char* member;
        const char* registered;
    } cases[] = {
        {"ClipFromWorker", clip, "clip", "get_clip"},
        {"ClipFromWorker", clip, "set speed", "set_speed"},
        {"ControllerFromWorker", controller, "layers", "get_layerCount"},
        {"ControllerFromWorker", controller, "SetFloatString", "SetFloatString"},
    };
    for (const auto& c : cases)
    {
        logtest::LogCapture capture;
        // Turning the literal into a string compares the text and not two pointers. The controller
        // scenario takes a further argument, a parameter name.
        const std::string result = c.scenario == std::string("ClipFromWorker")
                                       ? Run(c.scenario, Obj(c.script), Str(c.member))
                                       : Run(c.scenario, Obj(c.script), Str(c.member), Str("Speed"));
        CHECK_EQUAL(std::string("System.ArgumentException: ") + c.registered + kMainThreadText, result);
        const std::string log = capture.Text();
        const std::string line = std::string(c.registered) + " can only be called from the main thread.";
        const size_t first = log.find(line);
        CHECK(first != std::string::npos);
        // The message must be logged once. If it was not found at all, first + 1 wraps round to 0
        // and this search finds nothing either, so the check before it is the one that fails.
        CHECK(log.find(line, first + 1) == std::string::npos);
    }
    // The hash needs no engine state: any thread, and 0 for null.
    CHECK_EQUAL("891568578", Run("ControllerFromWorker", Obj(controller), Str("StringToHash"), Str("abc")));
    CHECK_EQUAL("0", Run("ControllerFromWorker", Obj(controller), Str("StringToHash"), Str("null")));

    // Disposed: the node is handed to the director and the field cleared.
    // The nodes (and their pins) live until the director's next stage.
    Run("Dispose", Obj(clip));
    Run("Dispose", Obj(controller));
    // The script object outlives its node, and calls that need the node raise an exception instead
    // of using a null pointer.
    CHECK_EQUAL("System.NullReferenceException: GetRef", Run("Clip", Obj(clip), Str("speed")));
    CHECK_EQUAL("System.NullReferenceException: GetRef", Controller(controller, "layers"));
    CHECK_EQUAL("System.NullReferenceException: GetRef", Controller(controller, "SetFloatID", "1"));
    // Still answers after disposal, because hashing a string does not go through the node.
    CHECK_EQUAL("0", Controller(controller, "StringToHash", "null"));
}

TEST_FIXTURE(PlayableScriptFixture, ControllerPlayable_LayersParametersAndNames)
{
    MonoObject* playable = Make("NewController", &TriggerController());
    // Evaluates the graph once without letting time pass, before the script asks about it.
    NodeOf<AnimatorControllerPlayable>(playable)->UpdateGraph(0.0f);
    CHECK_EQUAL("Moves", Controller(playable, "animatorController"));
    // The layer's binding is not its name's hash: no index by name.
    CHECK_EQUAL("1 Move:-1:0 missing:-1", Controller(playable, "layers", "Nothing"));
    CHECK_EQUAL("AnimatorControllerParameter 1/1 Run:9:0:0:false", Controller(playable, "parameters"));
    CHECK_EQUAL("Run", Controller(playable, "ResolveHash", Text(int(animatortest::kRunTrigger))));
    // ResolveHash knows state names as well as parameter names.
    CHECK_EQUAL("Walk", Controller(playable, "ResolveHash", Text(int(animatortest::kWalkState))));
    // Layer weights apply at the next evaluation.
    Controller(playable, "SetLayerWeight");
    NodeOf<AnimatorControllerPlayable>(playable)->UpdateGraph(0.0f);
    // Running the same scenario again shows the weight the first run asked for: 250 is 0.25. The
    // first answer is ignored because the evaluation had not happened yet.
    CHECK_EQUAL("250", Controller(playable, "SetLayerWeight"));
    // The trigger: set, then reset, through its hash.
    const std::string run = Text(int(animatortest::kRunTrigger));
    CHECK_EQUAL("true", Controller(playable, "SetTriggerID", run));
    CHECK_EQUAL("false", Controller(playable, "ResetTriggerID", run));

    // Without controller: no layers, no parameters, and parameter calls
    // report that nothing is initialized.
    MonoObject* empty = Make("NewController", nullptr);
    CHECK_EQUAL("null", Controller(empty, "animatorController"));
    CHECK_EQUAL("0 missing:-1", Controller(empty, "layers", "Move"));
    CHECK_EQUAL("AnimatorControllerParameter 0/0", Controller(empty, "parameters"));
    // The capture starts after the queries above, so the message found in it comes from the
    // parameter call.
    logtest::LogCapture capture;
    CHECK_EQUAL("0", Controller(empty, "SetFloatString", "Speed"));
    CHECK(capture.Text().find("Animator has not been initialized.") != std::string::npos);
}

TEST_FIXTURE(PlayableScriptFixture, ControllerPlayable_DestroyedController_IsLetGoOf)
{
    AnimatorController& controller = TriggerController();
    MonoObject* playable = Make("NewController", &controller);
    // Shows that the layer was there before, so the zeros below are the effect of destroying the
    // controller and not of a playable that had none.
    REQUIRE CHECK_EQUAL("1 Move:-1:0 missing:-1", Controller(playable, "layers", "Nothing"));
    DestroyObjectHighLevel(&controller, true);
    const struct
    {
        const char* member;
        const char* expected;
    } cases[] = {
        {"animatorController", "null"},
        {"layers", "0 missing:-1"},
        {"parameters", "AnimatorControllerParameter 0/0"},
        {"HasState", "false"},
        {"GetCurrentAnimatorClipInfo", "AnimatorClipInfo 0"},
    };
    // One argument, "0", serves the whole table, whether the member reads it as a layer index or
    // as a hash.
    for (const auto& c : cases)
        CHECK_EQUAL(c.expected, Controller(playable, c.member, "0"));
    // The native node must have dropped the controller too, not just report null to the script.
    CHECK(NodeOf<AnimatorControllerPlayable>(playable)->GetAnimatorController() == nullptr);
}

TEST_FIXTURE(PlayableScriptFixture, ControllerPlayable_ParameterFailuresWarnAndRaiseNothing)
{
    MonoObject* playable = Make("NewController", &TestController());
    // Hashing through the script gives the number that the expected warning below has to quote.
    const std::string speedCrc = Controller(playable, "StringToHash", "Speed");
    const struct
    {
        const char* member;
        // Held as a string, not a pointer, because some arguments are built at run time and must
        // live as long as the table.
        std::string arg;
        const char* expected;
        // Empty: nothing is logged.
        std::string warning;
    } cases[] = {
        // The test controller's hashes are not name hashes: "Speed" names nothing.
        {"SetFloatString", "Speed", "0", "Parameter 'Speed' does not exist."},
        {"SetFloatID", speedCrc, "0", "Parameter 'Hash " + speedCrc + "' does not exist."},
        {"IsParameterControlledByCurveString", "Speed", "false", "Parameter 'Speed' does not exist."},
        {"SetBoolString", "Nothing", "false", "Parameter 'Nothing' does not exist."},
        {"SetIntegerString", "Nothing", "0", "Parameter 'Nothing' does not exist."},
        // Wrong type: the cleared value.
        {"GetBoolID", Text(int(controllertest::kSpeedParam)), "false", "Parameter type"},
        {"SetFloatID", Text(int(controllertest::kSpeedParam)), "7000", ""},
        {"SetIntegerID", Text(int(controllertest::kCountParam)), "42", ""},
        {"GetBoolID", Text(int(controllertest::kJumpParam)), "false", ""},
        {"IsParameterControlledByCurveID", Text(int(controllertest::kSpeedParam)), "false", ""},
    };
    // The set members answer with the value read back, so a failed set shows 0 or false. The rows
    // share one playable: the speed of 7.0 set by the SetFloatID row is still there for the native
    // check after the loop.
    for (const auto& c : cases)
    {
        logtest::LogCapture capture;
        CHECK_EQUAL(c.expected, Controller(playable, c.member, c.arg));
        // A successful call must leave the log empty. For a failure a part of the message is
        // enough, as "Parameter type" shows.
        if (c.warning.empty())
            CHECK_EQUAL("", capture.Text());
        else
            CHECK(capture.Text().find(c.warning) != std::string::npos);
    }
    float value = 0.0f;
    // The return value tells whether the read worked; the number itself comes back through the
    // reference.
    CHECK_EQUAL(int(kGetSetSuccess), NodeOf<AnimatorControllerPlayable>(playable)->GetFloat(int(controllertest::kSpeedParam), value));
    CHECK_EQUAL(7.0f, value);
}

TEST_FIXTURE(PlayableScriptFixture, ControllerPlayable_StateQueries_RequestsReachTheStateMachine)
{
    MonoObject* playable = Make("NewController", &TriggerController());
    AnimatorControllerPlayable& node = *NodeOf<AnimatorControllerPlayable>(playable);
    // Evaluated once at time 0, the controller stands in its walk state, from which the queries
    // and requests below start.
    node.UpdateGraph(0.0f);
    const std::string walkHash = Text(int(animatortest::kWalkState));
    const std::string runHash = Text(int(animatortest::kRunState));
    // The text for a cleared state info. It is expected both when there is no next state and when
    // the layer does not exist.
    const std::string zero = "0/0/0 t0 l0 s0";
    // Looks at the middle one of the three hashes, which is why the number is searched for between
    // slashes.
    CHECK(Controller(playable, "GetCurrentAnimatorStateInfo", "0").find("/" + walkHash + "/") != std::string::npos);
    CHECK_EQUAL(zero, Controller(playable, "GetNextAnimatorStateInfo", "0"));
    CHECK_EQUAL("0/0/0 t0", Controller(playable, "GetAnimatorTransitionInfo", "0"));
    // The current state plays one clip, walk, at full weight: 1000 is 1.0.
    CHECK_EQUAL("AnimatorClipInfo 1 walk:1000", Controller(playable, "GetCurrentAnimatorClipInfo", "0"));
    CHECK_EQUAL("AnimatorClipInfo 0", Controller(playable, "GetNextAnimatorClipInfo", "0"));
    CHECK_EQUAL("true", Controller(playable, "HasState", runHash));
    CHECK_EQUAL("false", Controller(playable, "HasState", "99"));
    {
        logtest::LogCapture capture;
        // An index past the last layer gives cleared info and a logged message, not an exception.
        CHECK_EQUAL(zero, Controller(playable, "GetCurrentAnimatorStateInfo", "7"));
        CHECK(capture.Text().find("Invalid Layer Index '7'") != std::string::npos);
    }

    // Each request names the state, the layer and the time in its own order.
    const struct
    {
        const char* member;
        // Refers to the two strings above, which outlive the table.
        const std::string& target;
        bool transition;
    } requests[] = {
        {"Play", runHash, false},
        {"CrossFade", walkHash, true},
        {"PlayInFixedTime", runHash, false},
        {"CrossFadeInFixedTime", walkHash, true},
    };
    // The order of the rows matters. The graph starts in walk, and the targets alternate between
    // run and walk, so a request asks for a state other than the one the previous request left
    // behind.
    for (const auto& r : requests)
    {
        CHECK_EQUAL("done", Controller(playable, r.member, r.target));
        // A request is carried out at the next evaluation, so the state is read after an update of
        // zero seconds.
        node.UpdateGraph(0.0f);
        CHECK_EQUAL(r.transition ? "true" : "false", Controller(playable, "IsInTransition", "0"));
        AnimatorStateInfo info;
        // While a cross fade runs, its target is the next state; after a plain play it is already
        // the current one.
        REQUIRE CHECK(node.GetAnimatorStateInfo(0, r.transition ? kNextState : kCurrentState, info));
        CHECK_EQUAL(std::stoi(r.target), info.m_NameHash);
        // The start time is compared for the two requests that take it as a normalized time, here
        // 0.5.
        if (r.member == std::string("Play") || r.member == std::string("CrossFade"))
            CHECK_CLOSE(0.5f, info.m_NormalizedTime, 1e-4f);
        // Back to a steady state for the next request.
        node.UpdateGraph(1.0f);
        node.UpdateGraph(1.0f);
    }
}

// The script disposes the graph while the animator plays it, or after
// stopping it: either way the animator lets go before the node is freed.
// The first graph replaces a playing controller, which keeps it playing;
// the second follows a controller set and cleared again.
TEST_FIXTURE(PlayableScriptFixture, Animator_PlaysTheScriptsClipGraph_AndLetsGoOfItWhenDisposed)
{
    // Three different values, none of them zero, so a swapped axis or a position that was not
    // written shows up below.
    AnimationClip* pose = Clip("pose", {animatortest::TransformKey("Hip", 1)}, 0, {1.5f, 2.0f, -3.0f});
    animator->SetRuntimeAnimatorController(&TriggerController());
    // The first round needs a controller that is really playing, since the graph is to replace it.
    REQUIRE CHECK(animator->IsInitialized());
    const struct
    {
        bool stop;
        bool controllerCleared;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        const bool stop = c.stop;
        if (c.controllerCleared)
        {
            // Sets and clears a controller so that the second graph starts on an animator that has
            // none, after having had one.
            animator->SetRuntimeAnimatorController(&TriggerController());
            animator->SetRuntimeAnimatorController(nullptr);
        }
        // Puts the hip back, so the second round cannot pass on the position the first one left.
        hip->SetLocalPosition(Vector3f::zero);
        MonoObject* playable = nullptr;
        {
            // Called by hand because Make() passes at most one argument and this scenario takes
            // two. The result still goes into m_Made, so the destructor covers it if the test
            // stops early.
            ScriptingInvocation call(scriptmanagertest::GameClass("", "AnimationPlayableProbe"), "PlayOnAnimator");
            call.arguments.AddObject(Scripting::ScriptingWrapperFor(animator));
            call.arguments.AddObject(Scripting::ScriptingWrapperFor(pose));
            playable = call.Invoke();
            m_Made.push_back(scripting_gchandle_new(playable));
        }
        REQUIRE CHECK(animator->GetPlayableController() != nullptr);
        // One frame of the director's two passes over the played root.
        PlayableController& controller = *animator->GetPlayableController();
        // The controller is ticked and its graph prepared before the jobs run, with the script's
        // playable as the root in both places.
        controller.Tick(0.1f);
        std::uint64_t topologyHash = 0;
        controller.PrepareFrame(bindings::PlayableNodeOf(playable), topologyHash);
        DirectorJobArray jobs(kMemTempAlloc);
        DirectorJob job;
        job.controller = &controller;
        job.player = animator;
        job.playable = bindings::PlayableNodeOf(playable);
        jobs.push_back(job);
        Animator::BatchedFKPass(jobs);
        // The job holds a plain pointer to the controller, so the first pass must not have
        // replaced it before the second one uses it.
        REQUIRE CHECK(animator->GetPlayableController() == &controller);
        Animator::BatchedIKPass(jobs);
        CHECK(animator->GetBoundPlayable() == job.playable);
        // Playing the graph has taken the place of the controller asset, in both rounds.
        CHECK(animator->GetRuntimeAnimatorController() == nullptr);
        // Read after both passes, when the pose must have reached the transform.
        const Vector3f position = hip->GetLocalPosition();
        CHECK_CLOSE(1.5f, position.x, 1e-4f);
        CHECK_CLOSE(2.0f, position.y, 1e-4f);
        CHECK_CLOSE(-3.0f, position.z, 1e-4f);

        if (stop)
            animator->Stop();
        Run("Dispose", Obj(playable));
        // Disposing alone leaves the node alive in the director's hands. It is destroyed here, so
        // the checks that follow show that the animator kept no pointer to it.
        GetDirectorManager().InsertAndDestroyPendingPlayables();
        CHECK(animator->GetBoundPlayable() == nullptr);
        CHECK(animator->GetPlayableController() == nullptr);
    }
    // A controller still plays afterwards.
    animator->SetRuntimeAnimatorController(&TriggerController());
    CHECK(animator->IsInitialized());
}

TEST_FIXTURE(PlayableScriptFixture, DisposedPlayables_FreeEverythingTheyMade)
{
    // Made before the first count, so its own allocations are not taken for a playable's.
    AnimatorController& controller = TriggerController();
    const struct
    {
        const char* scenario;
        Object* argument;
        bool withArgument;
    } cases[] = {
        {"NewPlain", nullptr, false},
        {"NewMixer", nullptr, false},
        {"NewClip", nullptr, true},
        {"NewController", nullptr, true},
        {"NewController", &controller, true},
    };
    for (const auto& c : cases)
    {
        // The pools are warm after a first round.
        for (int round = 0; round < 2; ++round)
        {
            // Counts allocations under the two labels, not bytes. They are taken before the
            // playable is made and must be the same once it is gone.
            const size_t director = GetMemoryManager().GetAllocCount(kMemDirector);
            const size_t animation = GetMemoryManager().GetAllocCount(kMemAnimation);
            Run("Dispose", Obj(Make(c.scenario, c.argument, c.withArgument)));
            // The node lives until this call, so counting before it would still include the node.
            GetDirectorManager().InsertAndDestroyPendingPlayables();
            if (round == 1)
            {
                // Joins the scenario and both counts into one text, so a failure names the case
                // and shows both numbers.
                CHECK_EQUAL(std::string(c.scenario) + " " + Text(int(director)) + " " + Text(int(animation)),
                            std::string(c.scenario) + " " + Text(int(GetMemoryManager().GetAllocCount(kMemDirector))) + " " +
                                Text(int(GetMemoryManager().GetAllocCount(kMemAnimation))));
            }
        }
    }
}
}
