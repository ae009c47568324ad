/*
 * Tests the Animation component together with its manager, the curve binder, clip cropping and the
 * network provider. A fixture builds a rig with one child, attaches clips moving that child, and
 * the tests then advance or sample the component and read the pose from the transforms. Time is
 * passed in explicitly, counted from the states' own last update time. BlendingFixture extends
 * this with constant-valued clips and sets states directly, so that expected poses follow from
 * weights, layers and blend modes alone.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCropping.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
struct AnimationFixture : TestFixtureBase
{
    // The playing flag is saved before a test can change it, and the destructor puts it back. The
    // manager is created just once if it is missing, so it outlives the single test. The rig gets
    // an Animation component; "Arm" is its child, and the path "Arm" in the clips is relative to
    // the rig.
    AnimationFixture() : wasWorldPlaying(IsWorldPlaying())
    {
        if (GetAnimationManager() == nullptr)
            AnimationManager::InitializeClass();
        AnimationState::InitializeClass();
        Norvo::GameObject& rig = CreateGameObject("Rig", "Transform", "Animation", nullptr);
        // Kept as instance IDs because some tests destroy such objects themselves: an ID can be
        // looked up again at the end, where a stored pointer would dangle.
        gameObjects.push_back(rig.GetInstanceID());
        animation = static_cast<Animation*>(rig.QueryComponentImplementation(Animation::kClassID));
        root = rig.GetTransformPtr();
        Norvo::GameObject& arm = CreateGameObject("Arm", "Transform", nullptr);
        gameObjects.push_back(arm.GetInstanceID());
        arm.GetTransformPtr()->SetParent(root);
        armTransform = arm.GetTransformPtr();
    }
    ~AnimationFixture() override
    {
        SetIsWorldPlaying(wasWorldPlaying);
        // Goes backwards, so that objects created later, such as children, are destroyed before
        // the earlier ones they hang from.
        for (size_t i = gameObjects.size(); i-- > 0;)
            DestroyObjectHighLevel(Object::IDToPointer(gameObjects[i]), true);
        // Handlers installed by the tests use file-level pointers to objects that are gone by now,
        // so the hook must not stay installed.
        gClipEventSenderHook.Install(nullptr);
    }

    // A legacy clip moving "Arm" along x from 0 to `to` over `length` seconds.
    AnimationClip* NewClip(const char* name, float length = 1.0f, float to = 1.0f, int wrapMode = 0)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(wrapMode);
        AnimationCurveTpl<Vector3f> curve;
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(length, Vector3f(to, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, "Arm");
        // The range is cached, so it is dropped once the curve is in place; otherwise the clip
        // could keep the length it had without it.
        clip->ClearCachedRange();
        return clip;
    }
    void Attach(std::initializer_list<AnimationClip*> clips)
    {
        Animation::Animations list;
        for (AnimationClip* clip : clips)
            list.push_back(PPtr<AnimationClip>(clip));
        animation->SetClips(list);
        // Setting the clips does not by itself give the tests their states, so they are built
        // here; State and Start below rely on that.
        animation->BuildAnimationStates();
    }
    // Dereferences the lookup unchecked: the name must belong to a built state.
    AnimationState& State(const char* name) { return *animation->GetState(NorvoStr(name)); }
    // Every state's clock starts at the same time in these tests.
    double Start() { return animation->GetStateAtIndex(0)->GetLastUpdateTime(); }

    bool wasWorldPlaying;
    Animation* animation = nullptr;
    Transform* root = nullptr;
    Transform* armTransform = nullptr;
    AnimationClip* lastClip = nullptr;
    std::vector<int> gameObjects;
};

// Old component data: the animate-physics flag under its first name, and
// either a culling type or the version-2 visibility flag.
struct StoredLegacyAnimation
{
    int version = 3;
    bool playFixedFrameRate = true;
    bool onlyIfVisible = false;
    int cullingType = 3;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes first because it decides what follows: version 2 stores a visibility
        // flag, the other versions stored here a culling type.
        transfer.SetVersion(version);
        transfer.Transfer(playFixedFrameRate, "m_PlayFixedFrameRate");
        if (version == 2)
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        else
        {
            // The flag before it takes one byte, so the stream is padded before the integer that
            // follows.
            transfer.Align();
            transfer.Transfer(cullingType, "m_CullingType");
        }
    }
};

// The event hook takes a plain function without user data, so the component to disable is passed
// through this pointer. A test must set it before installing the handler.
Animation* s_AnimationDisabledByEvent = nullptr;
bool DisableOtherFromEvent(AnimationEvent&, Norvo::Component&, AnimationState*, AnimatorStateInfo*, AnimatorClipInfo*)
{
    s_AnimationDisabledByEvent->SetEnabled(false);
    return true;
}

AnimationClip* s_ClipRemovedFromEvent = nullptr;
Animation* s_AnimationOfEvent = nullptr;
bool RemoveClipFromEvent(AnimationEvent&, Norvo::Component&, AnimationState*, AnimatorStateInfo*, AnimatorClipInfo*)
{
    // Runs while the component is in the middle of updating the state that plays this clip.
    s_AnimationOfEvent->RemoveClip(*s_ClipRemovedFromEvent);
    return true;
}
} // namespace

SUITE(AnimationComponentTests)
{
    TEST(Registration_SealedBehaviourWithItsName)
    {
        // 111 is the Animation class and 8 its direct base. The class must also be producible by
        // number alone, which the last part tries.
        CHECK_EQUAL(8, Object::GetSuperClassID(111));
        REQUIRE CHECK(Object::ClassIDToRTTI(111) != nullptr);
        CHECK(Object::ClassIDToRTTI(111)->isSealed);
        CHECK_EQUAL("Animation", std::string(Object::ClassIDToString(111)));
        Object* produced = Object::Produce(111, 0, kMemBaseObject, kObjectCreationMainThread);
        REQUIRE CHECK(produced != nullptr);
        CHECK(dynamic_cast<Animation*>(produced) != nullptr);
        DestroySingleObject(produced);
    }

    TEST(StartUp_PostInitialisation_KeepsTheManagerAndTheClipModifiedCallback)
    {
        // Start-up runs every class's initialise hooks, then every
        // post-initialise hook; the second round must not undo the first.
        if (GetAnimationManager() == nullptr)
            AnimationManager::InitializeClass();
        AnimationState::InitializeClass();
        AnimationManager* manager = GetAnimationManager();
        // Remembered before the second round and compared by address afterwards, so that a manager
        // or callback replaced by a new one fails as well as one that was cleared.
        AnimationClip::ClipModifiedCallback* callback = gClipModifiedHook.Get();
        REQUIRE CHECK(manager != nullptr);
        REQUIRE CHECK(callback != nullptr);
        Object::CallPostInitializeClass();
        CHECK(GetAnimationManager() == manager);
        CHECK(gClipModifiedHook.Get() == callback);
    }

    TEST_FIXTURE(AnimationFixture, StoredForms_OldNamesAndCullingTypesReadAsToday)
    {
        struct Case
        {
            int version;
            bool onlyIfVisible;
            int cullingType;
            int expected;
        };
        // Stored types 3 and 2 both read as 1. In version 2 the flag decides: true gives 1 and
        // false gives 0.
        const Case cases[] = {{3, false, 3, 1}, {3, false, 2, 1}, {3, false, 0, 0}, {2, true, 0, 1}, {2, false, 0, 0}};
        for (const Case& test : cases)
        {
            StoredLegacyAnimation stored;
            stored.version = test.version;
            stored.onlyIfVisible = test.onlyIfVisible;
            stored.cullingType = test.cullingType;
            // Starts from values the data must overwrite: animate-physics is off while the stored
            // flag is on, and for version 2 the culling type is not 0, so the 0 expected for a
            // false flag has to come from the read.
            animation->SetAnimatePhysics(false);
            animation->SetCullingType(test.version == 2 ? 3 : 0);
            ReadStoredFormSafely(stored, "Animation", *animation);
            CHECK_EQUAL(test.expected, animation->GetCullingType());
            CHECK(animation->GetAnimatePhysics());
        }
    }

    TEST_FIXTURE(AnimationFixture, StatesAreBuiltFromLegacyClipsOnly_WithAWarningForOthers)
    {
        AnimationClip* walk = NewClip("walk");
        AnimationClip* modern = NewClip("modern");
        modern->SetLegacy(false);
        logtest::LogCapture capture;
        Animation::Animations list = {PPtr<AnimationClip>(walk), PPtr<AnimationClip>(), PPtr<AnimationClip>(modern)};
        animation->SetClips(list);
        // The clip list keeps its three entries, the null and the non-legacy one included; just
        // one of them becomes a state. The warning has to name both the clip and the component's
        // game object.
        CHECK_EQUAL(3, animation->GetClipCount());
        animation->BuildAnimationStates();
        CHECK_EQUAL(1, animation->GetStateCount());
        CHECK(capture.Text().find("The AnimationClip 'modern' used by the Animation component 'Rig' must be marked as Legacy.") !=
              std::string::npos);
    }

    TEST_FIXTURE(AnimationFixture, PlayByMissingName_LogsAndStillReturnsTrue_DefaultClipMissingIsLogged)
    {
        Attach({NewClip("walk")});
        logtest::LogCapture capture;
        // Returns true even though nothing was found, so a caller can't detect a missing name from
        // the result; the log is the only sign checked here. Playing the default clip below does
        // return false.
        CHECK(animation->Play(NorvoStr("jump"), 0));
        CHECK(capture.Text().find("The animation state jump could not be played because it couldn't be found!\nPlease attach "
                                  "an animation clip with the name 'jump' or call this function only for existing "
                                  "animations.") != std::string::npos);
        capture.Clear();
        // Made the default clip without being put in the attached list, so no state exists for it.
        animation->SetClip(PPtr<AnimationClip>(NewClip("other")));
        CHECK(!animation->Play(0));
        CHECK(capture.Text().find("Default clip could not be found in attached animations list.") != std::string::npos);
    }

    TEST_FIXTURE(AnimationFixture, CrossFade_AtMostAThousandthIsImmediate_LongerFades)
    {
        struct Case
        {
            float fade;
            bool walkStopped;
        };
        // The limit is inclusive: at 0.001 the old state stops at once and the new one has weight
        // 1. At 0.0011 both are enabled, and as no update has run yet the fade still shows its
        // starting weights, 1 for "walk" and 0 for "run".
        const Case cases[] = {{0.0f, true}, {0.001f, true}, {0.0011f, false}, {0.3f, false}};
        Attach({NewClip("walk"), NewClip("run")});
        for (const Case& test : cases)
        {
            animation->Play(NorvoStr("walk"), 0);
            animation->CrossFade(NorvoStr("run"), test.fade, 0);
            CHECK_EQUAL(test.walkStopped, !State("walk").GetEnabled());
            CHECK_EQUAL(test.walkStopped ? 0.0f : 1.0f, State("walk").GetWeight());
            CHECK(State("run").GetEnabled());
            CHECK_EQUAL(test.walkStopped ? 1.0f : 0.0f, State("run").GetWeight());
            // Stops both states, so that the next case doesn't begin in the middle of a fade.
            animation->Stop();
        }
    }

    // "walk" plays once for 1 second and starts at 0.5. After 0.1 seconds it has 0.4 left, more
    // than the fade of 0.3, so the clone waits. After 0.2 seconds 0.3 is left, and the clone
    // starts and leaves the queue.
    TEST_FIXTURE(AnimationFixture, QueuedState_StartsWhenTheOthersEndWithinItsFade)
    {
        Attach({NewClip("walk", 1.0f, 1.0f, 1), NewClip("run", 1.0f, 1.0f, 2)});
        animation->Play(NorvoStr("walk"), 0);
        State("walk").SetTime(0.5f);
        AnimationState* clone = animation->QueueCrossFade(NorvoStr("run"), 0.3f, 0, 0);
        REQUIRE CHECK(clone != nullptr);
        CHECK_EQUAL("run - Queued Clone", std::string(clone->GetName().c_str()));
        CHECK_EQUAL(1u, animation->GetQueued().size());
        const double start = Start();
        animation->UpdateAnimation(start + 0.1);
        CHECK(!clone->GetEnabled());
        animation->UpdateAnimation(start + 0.2);
        CHECK(clone->GetEnabled());
        CHECK(animation->GetQueued().empty());
        // The clone runs under its own name, yet asking for the original name finds it.
        CHECK(animation->IsPlaying(NorvoStr("run")));
    }

    // Removing "run" takes away its state and the queued clone, leaving "walk". Then "walk" is
    // stopped and an update run, which is the moment a leftover queue entry would have started;
    // the state count must stay at 1.
    TEST_FIXTURE(AnimationFixture, RemovingAClipDropsItsWaitingClones)
    {
        AnimationClip* run = NewClip("run");
        Attach({NewClip("walk", 1.0f, 1.0f, 2), run});
        animation->Play(NorvoStr("walk"), 0);
        animation->QueueCrossFade(NorvoStr("run"), 0.3f, 0, 0);
        animation->RemoveClip(*run);
        CHECK(animation->GetQueued().empty());
        CHECK_EQUAL(1, animation->GetStateCount());
        animation->Stop(NorvoStr("walk"));
        animation->UpdateAnimation(Start() + 0.5);
        CHECK_EQUAL(1, animation->GetStateCount());
    }

    TEST_FIXTURE(AnimationFixture, ClipRemovedByItsOwnEvent_IsFreedAfterTheUpdate)
    {
        AnimationClip* walk = NewClip("walk", 1.0f, 1.0f, 2);
        AnimationEvent event;
        event.time = 0.25f;
        event.functionName = "OnStep";
        walk->AddRuntimeEvent(event);
        Attach({walk, NewClip("run")});
        animation->Play(NorvoStr("walk"), 0);
        // Keeps a second state playing, so the update has more to do after the handler has removed
        // the first one.
        animation->Blend(NorvoStr("run"), 1.0f, 0.0f);
        s_ClipRemovedFromEvent = walk;
        s_AnimationOfEvent = animation;
        gClipEventSenderHook.Install(&RemoveClipFromEvent);
        // Passes the event at 0.25, whose handler removes the clip and with it the state being
        // updated. The state must survive until this update is done with it, and be gone when the
        // call returns.
        animation->UpdateAnimation(Start() + 0.5);
        CHECK_EQUAL(1, animation->GetStateCount());
        CHECK(animation->GetState(NorvoStr("walk")) == nullptr);
        // A second update must run without meeting the removed state again.
        animation->UpdateAnimation(Start() + 0.6);
        CHECK_EQUAL(1, animation->GetStateCount());
    }

    TEST_FIXTURE(AnimationFixture, LayerWeights_HigherLayersTakeTheirShareFirst)
    {
        struct Case
        {
            int layerA;
            float weightA;
            int layerB;
            float weightB;
            float expectedX;
        };
        // A holds x = 1, B holds x = 0: x is A's final weight.
        const Case cases[] = {
            {1, 0.4f, 0, 1.0f, 0.4f}, {0, 1.0f, 0, 1.0f, 0.5f}, {1, 1.0f, 0, 1.0f, 1.0f}, {0, 0.3f, 0, 0.0f, 1.0f},
        };
        AnimationClip* a = NewClip("a", 1.0f, 0.0f);
        // Both keys get the same value, so the clip holds x = 1 whatever the state's time is.
        a->GetPositionCurves()[0].curve.GetKeys()[0].value = Vector3f(1.0f, 0.0f, 0.0f);
        a->GetPositionCurves()[0].curve.GetKeys()[1].value = Vector3f(1.0f, 0.0f, 0.0f);
        AnimationClip* b = NewClip("b", 1.0f, 0.0f);
        Attach({a, b});
        for (const Case& test : cases)
        {
            State("a").SetLayer(test.layerA);
            State("b").SetLayer(test.layerB);
            animation->Blend(NorvoStr("a"), test.weightA, 0.0f);
            // Sets the weight directly, because no update runs here that would carry out a fade.
            State("a").SetWeightTargetImmediate(test.weightA, false);
            animation->Blend(NorvoStr("b"), test.weightB, 0.0f);
            State("b").SetWeightTargetImmediate(test.weightB, false);
            // Takes B out of the sample altogether instead of leaving it in with no weight.
            if (test.weightB == 0.0f)
                State("b").SetEnabled(false);
            animation->Sample();
            CHECK_CLOSE(test.expectedX, armTransform->GetLocalPosition().x, 1e-5f);
        }
    }

    TEST_FIXTURE(AnimationFixture, MoreThan32TakingPart_UseTheGenericPath)
    {
        // The two counts lie on either side of the limit. With 33 states the active count reads 0,
        // which shows that the other path was taken, and the blended result must still be right.
        const int counts[] = {32, 33};
        for (int count : counts)
        {
            std::vector<AnimationClip*> clips;
            Animation::Animations list;
            for (int i = 0; i < count; ++i)
            {
                // Gives each clip of a round its own name, from "c100" upwards.
                AnimationClip* clip = NewClip(("c" + std::to_string(100 + i)).c_str(), 1.0f, 0.0f);
                clip->GetPositionCurves()[0].curve.GetKeys()[0].value = Vector3f(float(i), 0.0f, 0.0f);
                clip->GetPositionCurves()[0].curve.GetKeys()[1].value = Vector3f(float(i), 0.0f, 0.0f);
                list.push_back(PPtr<AnimationClip>(clip));
            }
            // Drops the 32 states of the first round before the second set of clips is attached.
            animation->ReleaseAnimationStates();
            animation->SetClips(list);
            animation->BuildAnimationStates();
            for (int i = 0; i < count; ++i)
                animation->Blend(*animation->GetStateAtIndex(i), 1.0f, 0.0f);
            for (int i = 0; i < count; ++i)
                animation->GetStateAtIndex(i)->SetWeightTargetImmediate(1.0f, false);
            animation->Sample();
            CHECK_EQUAL(count == 32 ? 32 : 0, animation->GetActiveStateCount());
            // Equal weights: the mean of 0 .. count - 1.
            CHECK_CLOSE(float(count - 1) / 2.0f, armTransform->GetLocalPosition().x, 1e-4f);
        }
    }

    // The Euler curve still gets an entry in the bound curves, but with type 0, which marks it as
    // unbound. Playing the clip therefore leaves the arm at the identity rotation instead of
    // turning it by 90 degrees.
    TEST_FIXTURE(AnimationFixture, EulerOnlyClip_AnimatesNothing)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        clip->SetName("turn");
        clip->SetLegacy(true);
        AnimationCurveTpl<Vector3f> curve;
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(90.0f, 0.0f, 0.0f)));
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(90.0f, 0.0f, 0.0f)));
        clip->AddEulerCurve(curve, "Arm");
        Attach({clip});
        animation->Play(NorvoStr("turn"), 0);
        animation->Sample();
        REQUIRE CHECK_EQUAL(1u, animation->GetBoundCurves().size());
        CHECK_EQUAL(0u, animation->GetBoundCurves()[0].GetType());
        CHECK(armTransform->GetLocalRotation() == Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    }

    // A destroyed game object's components are freed later on the batch-delete
    // thread; their states must leave the clips' lists before, on this thread,
    // or that thread unlinks them while clips are read or destroyed here.
    TEST_FIXTURE(AnimationFixture, DestroyedGameObject_ItsStatesLeaveTheClipsAtOnce)
    {
        AnimationClip* walk = NewClip("walk");
        AnimationClip* run = NewClip("run");
        Attach({walk, run});
        animation->Play(NorvoStr("walk"), 0);
        // The queued clone is one more state that refers to "run", so the check covers clones as
        // well as the states built from the clips.
        REQUIRE CHECK(animation->QueueCrossFade(NorvoStr("run"), 0.3f, 0, 0) != nullptr);
        REQUIRE CHECK(!walk->GetAnimationStateList().empty());
        REQUIRE CHECK(!run->GetAnimationStateList().empty());
        // The first ID is the rig's. Both lists are checked straight after the call, with nothing
        // run in between that could empty them later.
        DestroyObjectHighLevel(Object::IDToPointer(gameObjects[0]), true);
        CHECK(walk->GetAnimationStateList().empty());
        CHECK(run->GetAnimationStateList().empty());
    }

    TEST_FIXTURE(AnimationFixture, OnceClipAtItsEnd_GetsOneLastSampleAfterStopping)
    {
        // Wrap mode 1 plays once, from x = 0 to x = 2 over one second.
        Attach({NewClip("walk", 1.0f, 2.0f, 1)});
        animation->Play(NorvoStr("walk"), 0);
        const double start = Start();
        animation->UpdateAnimation(start + 0.5);
        CHECK_CLOSE(1.0f, armTransform->GetLocalPosition().x, 1e-5f);
        // Jumps from 0.5 past the end. Without the extra sample the arm would stay at x = 1, the
        // last pose sampled while playing, and not reach the clip's final 2.
        animation->UpdateAnimation(start + 1.25);
        CHECK(!State("walk").GetEnabled());
        CHECK_CLOSE(2.0f, armTransform->GetLocalPosition().x, 1e-5f);
    }

    TEST_FIXTURE(AnimationFixture, SyncedLayer_RunsAtTheWeightedNormalizedTime)
    {
        Attach({NewClip("short", 1.0f, 1.0f, 2), NewClip("long", 2.0f, 1.0f, 2)});
        animation->Blend(NorvoStr("short"), 1.0f, 0.0f);
        animation->Blend(NorvoStr("long"), 1.0f, 0.0f);
        State("short").SetWeightTargetImmediate(1.0f, false);
        State("long").SetWeightTargetImmediate(1.0f, false);
        // The normalized times are 0.2 / 1 = 0.2 and 0.8 / 2 = 0.4. With equal weights the layer
        // runs at 0.3, which is 0.3 seconds in the short clip and 0.6 in the long one.
        State("short").SetTime(0.2f);
        State("long").SetTime(0.8f);
        animation->SyncLayerTime(0);
        CHECK_CLOSE(0.3, State("short").GetTime(), 1e-6);
        CHECK_CLOSE(0.6, State("long").GetTime(), 1e-6);
    }

    TEST_FIXTURE(AnimationFixture, CulledByRenderers_JoinsWhenARendererBecomesVisible)
    {
        Norvo::GameObject& body = CreateGameObject("Body", "Transform", "MeshRenderer", nullptr);
        gameObjects.push_back(body.GetInstanceID());
        body.GetTransformPtr()->SetParent(armTransform);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(body.QueryComponentImplementation(MeshRenderer::kClassID));
        // Culling is tested with the world playing; the fixture's destructor restores the flag.
        SetIsWorldPlaying(true);
        animation->SetCullingType(3);
        CHECK_EQUAL(1, animation->GetCullingType());
        Attach({NewClip("walk", 1.0f, 1.0f, 2)});
        animation->Play(NorvoStr("walk"), 0);
        // The renderer hangs two levels below the component and is still found. It has not become
        // visible yet, so the playing component stays out of the manager's list and isn't updated.
        CHECK_EQUAL(1u, animation->GetContainedRenderers().size());
        CHECK(!animation->IsInManagerList());

        renderer->RendererBecameVisible();
        CHECK(animation->IsInManagerList());
        // By the time the component has joined the list, its single curve is bound.
        CHECK(animation->GetBoundCurves().size() == 1u);
        renderer->RendererBecameInvisible();
        CHECK(!animation->IsInManagerList());
    }

    TEST_FIXTURE(AnimationFixture, NetworkProvider_BuildsStates_AndBoundsTheRecordCount)
    {
        // Builds the states from an empty list first. The new clips are then set without a build,
        // so the count of 3 shows that the provider builds the states itself.
        Attach({});
        Animation::Animations list = {PPtr<AnimationClip>(NewClip("a")), PPtr<AnimationClip>(NewClip("b")),
                                      PPtr<AnimationClip>(NewClip("c"))};
        animation->SetClips(list);
        AnimationStateNetworkProvider provider;
        CHECK_EQUAL(3, provider.GetNetworkAnimationStateCount(*animation));
        animation->GetStateAtIndex(1)->SetTime(1.23456789f);
        AnimationStateForNetwork records[10] = {};
        // A marker beyond the three states: asking for 10 records must leave this one alone.
        records[9].time = 7.0f;
        provider.GetNetworkAnimationState(*animation, records, 10);
        // The time comes back as the nearest float to the value set.
        CHECK_EQUAL(1.2345679f, records[1].time);
        CHECK_EQUAL(7.0f, records[9].time);
        // The fields are enabled, weight and time, in that order.
        records[0] = {true, 0.5f, 0.25f};
        // Again asks for 10; the records past the third have no state to go to.
        provider.SetNetworkAnimationState(*animation, records, 10);
        CHECK(animation->GetStateAtIndex(0)->GetEnabled());
        CHECK_EQUAL(0.5f, animation->GetStateAtIndex(0)->GetWeight());
        CHECK_EQUAL(0.25, animation->GetStateAtIndex(0)->GetTime());
    }

    TEST_FIXTURE(AnimationFixture, ManagerPass_SkipsAComponentAnEventDisabled_AndKeepsTheOrder)
    {
        AnimationClip* walk = NewClip("walk", 1.0f, 1.0f, 2);
        AnimationEvent event;
        event.time = 0.1f;
        event.functionName = "OnStep";
        walk->AddRuntimeEvent(event);
        Attach({walk});
        Norvo::GameObject& other = CreateGameObject("Other", "Transform", "Animation", nullptr);
        gameObjects.push_back(other.GetInstanceID());
        Animation* second = static_cast<Animation*>(other.QueryComponentImplementation(Animation::kClassID));
        second->SetClips(Animation::Animations{PPtr<AnimationClip>(NewClip("run", 1.0f, 1.0f, 2))});
        second->BuildAnimationStates();
        animation->Play(NorvoStr("walk"), 0);
        second->Play(NorvoStr("run"), 0);

        // A separate list with these two nodes fixes the order: the component whose event fires
        // comes first, so the second one is disabled before its turn.
        AnimationManager::AnimationList list;
        list.push_back(animation->GetManagerNode());
        list.push_back(second->GetManagerNode());
        s_AnimationDisabledByEvent = second;
        gClipEventSenderHook.Install(&DisableOtherFromEvent);
        const double start = Start();
        GetAnimationManager()->UpdateList(list, start + 0.5);
        CHECK_CLOSE(0.5, State("walk").GetTime(), 1e-6);
        // Still 0: the second component was not advanced, although it was in the list when the
        // pass began.
        CHECK_EQUAL(0.0, second->GetStateAtIndex(0)->GetTime());
        // The disabled component has left the list, and the other keeps its place in it.
        REQUIRE CHECK_EQUAL(1u, list.size_slow());
        CHECK(&*list.begin() == &animation->GetManagerNode());
    }

    TEST(ClipAnimation_LoopKeyOnlyWithAUsableSampleRate)
    {
        struct Case
        {
            float rate;
            float from, to;
            int keys;
            float lastTime;
        };
        // The cut adds keys at 0.2 and 0.6, shifted to 0 and 0.4.
        const Case cases[] = {{10.0f, 0.2f, 0.6f, 3, 0.5f}, {10.0f, 0.6f, 0.2f, 3, 0.5f},
                              {std::numeric_limits<float>::infinity(), 0.2f, 0.6f, 2, 0.4f}};
        for (const Case& test : cases)
        {
            AnimationClip source(kMemBaseObject, kObjectCreationMainThread);
            AnimationClip cropped(kMemBaseObject, kObjectCreationMainThread);
            source.SetSampleRate(test.rate);
            AnimationCurveTpl<float> curve;
            curve.GetKeys().push_back(KeyframeTpl<float>(0.0f, 0.0f));
            curve.GetKeys().push_back(KeyframeTpl<float>(1.0f, 1.0f));
            source.AddFloatCurve(curve, "", 23, "m_Enabled");
            ClipAnimation(source, cropped, test.from, test.to, true);
            REQUIRE CHECK_EQUAL(1u, cropped.GetFloatCurves().size());
            const AnimationCurveTpl<float>& result = cropped.GetFloatCurves()[0].curve;
            REQUIRE CHECK_EQUAL(test.keys, result.GetKeyCount());
            CHECK_CLOSE(test.lastTime, result.GetKey(test.keys - 1).time, 1e-5f);
            // The loop key repeats the first value. Without it the ends differ by less than 1,
            // which the wide tolerance accepts, so the check has force just for the three-key
            // rows.
            CHECK_CLOSE(result.GetKey(0).value, result.GetKey(test.keys - 1).value, test.keys == 3 ? 1e-5f : 1.0f);
        }
    }

    TEST_FIXTURE(AnimationFixture, AddClip_CopiesOnlyForANewNameOrAFrameRange)
    {
        AnimationClip* jump = NewClip("jump", 1.0f);
        jump->SetSampleRate(10.0f);
        animation->AddClip(*jump);
        // No new name and no frame range: the list holds the very clip passed in, not a copy.
        CHECK(static_cast<AnimationClip*>(animation->GetClips()[0]) == jump);
        // A new name and frames 0 to 5, with a loop key asked for; this adds a separate clip and
        // leaves the first entry in place.
        animation->AddClip(*jump, NorvoStr("hop"), 0, 5, true);
        REQUIRE CHECK_EQUAL(2, animation->GetClipCount());
        AnimationClip* hop = animation->GetClips()[1];
        REQUIRE CHECK(hop != nullptr && hop != jump);
        CHECK_EQUAL("hop", std::string(hop->GetName()));
        // Frames 0 to 5 at 10 per second, closed by a key one frame later.
        const AnimationCurveTpl<Vector3f>& curve = hop->GetPositionCurves().at(0).curve;
        REQUIRE CHECK_EQUAL(3, curve.GetKeyCount());
        // Frame 5 lies at 0.5 seconds and the closing key one frame later, at 0.6. It repeats the
        // first key's x of 0.
        CHECK_CLOSE(0.6f, curve.GetKey(2).time, 1e-6f);
        CHECK_EQUAL(0.0f, curve.GetKey(2).value.x);
        // The copy was made by the component and not by the fixture, so the test destroys it.
        DestroySingleObject(hop);
    }
}

SUITE(AnimationBinderTests)
{
    TEST(CurveHash_OfPathAndAttribute)
    {
        struct Case
        {
            const char* path;
            const char* attribute;
            std::uint32_t hash;
        };
        const Case cases[] = {{"", "", 4u}, {"Arm", "m_LocalPosition", 0x05D9F6E7u}};
        for (const Case& test : cases)
        {
            CurveID id(test.path, 4, test.attribute, nullptr, 0);
            id.CalculateHash();
            CHECK_EQUAL(test.hash, id.hash);
        }
        CurveIDLookup lookup;
        AnimationBinder::InitCurveIDLookup(lookup);
        CurveID a("Arm", 4, "m_LocalPosition", nullptr, 0);
        a.CalculateHash();
        CurveID b = a;
        // The hash stays as copied, so the two entries collide. They must still get separate
        // indices, which shows that the lookup compares more than the hash. Inserting the first
        // one again returns its old index 0.
        b.classID = 23;
        CHECK_EQUAL(0u, AnimationBinder::InsertCurveIDIntoLookup(lookup, a));
        CHECK_EQUAL(1u, AnimationBinder::InsertCurveIDIntoLookup(lookup, b));
        CHECK_EQUAL(0u, AnimationBinder::InsertCurveIDIntoLookup(lookup, a));
    }

    // The type packs three things: the kind in the lowest 4 bits, the shader property index in the
    // next 24 and the component in the top 4. The target pointer isn't an address here but holds
    // the material slot as a number. In the table the kind is 11 for a plain property, 12 for a
    // colour component and 13 for a texture's offset or scale, where scale.x is component 0 and
    // offset.y is component 3.
    TEST_FIXTURE(AnimationFixture, MaterialAttributes_PackSlotPropertyAndComponent)
    {
        Norvo::GameObject& body = CreateGameObject("Body", "Transform", "MeshRenderer", nullptr);
        gameObjects.push_back(body.GetInstanceID());
        Object* renderer = body.QueryComponentImplementation(MeshRenderer::kClassID);
        struct Case
        {
            const char* attribute;
            std::intptr_t slot;
            std::uint32_t type;
            std::uint32_t component;
            const char* property;
        };
        const Case cases[] = {
            {"[1]._Color.a", 1, 12, 3, "_Color"},      {"_MainTex.offset.y", 0, 13, 3, "_MainTex"},
            {"_MainTex.scale.x", 0, 13, 0, "_MainTex"}, {"_Glossiness", 0, 11, 0, "_Glossiness"},
            {"_Color.r", 0, 12, 0, "_Color"},           {"_Color.red", 0, 0, 0, nullptr},
            {"[-1]._Color.a", 0, 0, 0, nullptr},        {"[2_Color", 0, 0, 0, nullptr},
        };
        for (const Case& test : cases)
        {
            // Cleared for each row, so that a failed lookup can't pass on the previous row's
            // result.
            void* target = nullptr;
            std::uint32_t type = 0;
            const bool bound = GetAnimationBinder().CalculateTargetPtr(21, renderer, test.attribute, &target, &type);
            CHECK_EQUAL(test.type != 0, bound);
            // A name that can't be read, such as an unknown component, a negative slot or an
            // unclosed bracket, must leave the kind at 0.
            CHECK_EQUAL(test.type, type & 0xFu);
            if (test.type == 0)
                continue;
            CHECK_EQUAL(test.slot, reinterpret_cast<std::intptr_t>(target));
            CHECK_EQUAL(test.component, type >> 28);
            CHECK_EQUAL(Prismal::GetFastPropertyIndexByName(test.property), int((type >> 4) & 0xFFFFFFu));
        }
        // Slot 1 of a renderer with fewer materials is never written.
        BoundCurveDeprecated outOfRange;
        // Binding succeeds for slot 1, as in the table above, because it doesn't look at the
        // number of materials. The write is where the slot is checked, and it reports false.
        GetAnimationBinder().CalculateTargetPtr(21, renderer, "[1]._Color.a", &outOfRange.targetPtr, &outOfRange.targetType);
        outOfRange.targetObject = renderer;
        CHECK(!AnimationBinder::SetFloatValue(outOfRange, 0.5f));
    }

    TEST_FIXTURE(AnimationFixture, BehaviourEnabledFlag_BindsAsBoolThroughTheTypeTree)
    {
        void* target = nullptr;
        std::uint32_t type = 0;
        REQUIRE CHECK(GetAnimationBinder().CalculateTargetPtr(111, animation, "m_Enabled", &target, &type));
        // Kind 6 with nothing in the higher bits: a flag inside the object, addressed by the
        // target pointer.
        CHECK_EQUAL(6u, type);
        BoundCurveDeprecated bound;
        bound.targetPtr = target;
        bound.targetType = type;
        bound.targetObject = animation;
        // A flag is not simply "anything but zero": 0.0005 turns it off, while 1 turns it on. The
        // write reports success in both cases.
        CHECK(AnimationBinder::SetFloatValue(bound, 0.0005f));
        CHECK(!animation->GetEnabled());
        CHECK(AnimationBinder::SetFloatValue(bound, 1.0f));
        CHECK(animation->GetEnabled());
        // The binder refuses an attribute it has no target for on a Transform.
        CHECK(!GetAnimationBinder().CalculateTargetPtr(4, root, "m_LocalEuler", &target, &type));
    }

    TEST_FIXTURE(AnimationFixture, BindCurves_TheTopmostAnimatedTransformsAreTheRoots)
    {
        Norvo::GameObject& hand = CreateGameObject("Hand", "Transform", nullptr);
        gameObjects.push_back(hand.GetInstanceID());
        hand.GetTransformPtr()->SetParent(armTransform);
        CurveIDLookup lookup;
        AnimationBinder::InitCurveIDLookup(lookup);
        CurveID handID("Arm/Hand", 4, "m_LocalRotation", nullptr, 0);
        handID.CalculateHash();
        AnimationBinder::InsertCurveIDIntoLookup(lookup, handID);
        // No transform has this path. Its curve still takes up an entry, with type 0, so indices
        // into the bound curves keep matching those in the lookup.
        CurveID missing("Leg", 4, "m_LocalPosition", nullptr, 0);
        missing.CalculateHash();
        AnimationBinder::InsertCurveIDIntoLookup(lookup, missing);
        std::vector<BoundCurveDeprecated> bound;
        std::vector<Transform*> roots;
        int mask = 0;
        GetAnimationBinder().BindCurves(lookup, *root, bound, roots, mask);
        REQUIRE CHECK_EQUAL(2u, bound.size());
        CHECK_EQUAL(2u, bound[0].GetType());
        CHECK_EQUAL(0u, bound[1].GetType());
        REQUIRE CHECK_EQUAL(1u, roots.size());
        CHECK(roots[0] == hand.GetTransformPtr());
        // The hand's rotation alone gives 2. Adding the arm's scale below brings in 8, which makes
        // 10.
        CHECK_EQUAL(2, mask);

        CurveID armID("Arm", 4, "m_LocalScale", nullptr, 0);
        armID.CalculateHash();
        AnimationBinder::InsertCurveIDIntoLookup(lookup, armID);
        // Binding again into the same vectors replaces what they held: the hand is no longer a
        // root, because its parent, the arm, is now animated too.
        GetAnimationBinder().BindCurves(lookup, *root, bound, roots, mask);
        REQUIRE CHECK_EQUAL(1u, roots.size());
        CHECK(roots[0] == armTransform);
        CHECK_EQUAL(10, mask);
    }
}

namespace
{
// Clips whose curves hold one value over their whole length, so the time
// of a state matters only where a test sets it.
struct BlendingFixture : AnimationFixture
{
    // A null component simply ends the argument list one place earlier, so the child then has just
    // a Transform. With a null parent the object stands at the top level.
    Transform* NewChild(const char* name, Transform* parent, const char* component = nullptr)
    {
        Norvo::GameObject& child = CreateGameObject(name, "Transform", component, nullptr);
        gameObjects.push_back(child.GetInstanceID());
        child.GetTransformPtr()->SetParent(parent);
        return child.GetTransformPtr();
    }
    // Has no curves yet. Whoever adds some must clear the cached range afterwards, as the helpers
    // below do.
    AnimationClip* NewEmptyClip(const char* name)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        clip->SetName(name);
        clip->SetLegacy(true);
        return clip;
    }
    // A clip holding "Arm" at x = armX and "Arm/Hand" at x = handX.
    AnimationClip* NewArmAndHandClip(const char* name, float armX, float handX)
    {
        AnimationClip* clip = NewEmptyClip(name);
        clip->AddPositionCurve(Line(Vector3f(armX, 0, 0), Vector3f(armX, 0, 0)), NorvoStr("Arm"));
        clip->AddPositionCurve(Line(Vector3f(handX, 0, 0), Vector3f(handX, 0, 0)), NorvoStr("Arm/Hand"));
        clip->ClearCachedRange();
        return clip;
    }
    // Two keys one second apart; equal values give a curve that holds still.
    static AnimationCurveTpl<Vector3f> Line(const Vector3f& from, const Vector3f& to)
    {
        AnimationCurveTpl<Vector3f> curve;
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, from));
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, to));
        return curve;
    }
    static void AddRotation(AnimationClip& clip, const char* path, const Quaternionf& from, const Quaternionf& to)
    {
        AnimationCurveTpl<Quaternionf> curve;
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, from));
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, to));
        // Appended straight to the clip's list, so the cached range has to be dropped by hand
        // afterwards.
        clip.GetRotationCurves().push_back(AnimationClip::QuaternionCurve(curve, NorvoStr(path)));
        clip.ClearCachedRange();
    }
    static void AddFloat(AnimationClip& clip, const char* path, int classID, const char* attribute, float value)
    {
        AnimationCurveTpl<float> curve;
        curve.GetKeys().push_back(KeyframeTpl<float>(0.0f, value));
        curve.GetKeys().push_back(KeyframeTpl<float>(1.0f, value));
        clip.AddFloatCurve(curve, NorvoStr(path), classID, NorvoStr(attribute));
        clip.ClearCachedRange();
    }
    // Sets the state up directly, without Play or a fade. That is enough for Sample, which these
    // tests call instead of an update, so time and weight stay as given here.
    void Run(const char* name, float weight, int layer = 0, int blendMode = AnimationState::kBlend, float time = 0.0f)
    {
        AnimationState& state = State(name);
        state.SetEnabled(true);
        state.SetWeight(weight);
        state.SetLayer(layer);
        state.SetBlendMode(blendMode);
        state.SetTime(time);
    }
};

Quaternionf AxisAngleY(float degrees)
{
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees give y = w = 0.7071.
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
}
} // namespace

SUITE(AnimationBlendingTests)
{
    // An additive state adds weight times the change since its first key. At time 0.5 with weight
    // 0.5 that is 1 + 0.5 * (1.5 - 0.5) = 1.5. A weight of 2 counts as 1 and gives 2, time 0 adds
    // nothing, and time 1 adds 2. Scale is summed in the same way, not multiplied.
    TEST_FIXTURE(BlendingFixture, Additive_AddsTheChangeSinceTheFirstKey_WithItsWeightClampedToOne)
    {
        struct Case
        {
            float weight;
            float time;
            float expectedX;
            float expectedScaleY;
        };
        // The base holds x = 1 and scale 1; the additive clip goes from
        // x = 0.5 to 2.5 and from scale y 2 to 4, so at time 0.5 it has moved
        // by 1 in both.
        const Case cases[] = {
            {0.5f, 0.5f, 1.5f, 1.5f}, {1.0f, 0.5f, 2.0f, 2.0f}, {2.0f, 0.5f, 2.0f, 2.0f},
            {1.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 3.0f, 3.0f},
        };
        AnimationClip* base = NewEmptyClip("base");
        base->AddPositionCurve(Line(Vector3f(1, 0, 0), Vector3f(1, 0, 0)), NorvoStr("Arm"));
        base->AddScaleCurve(Line(Vector3f(1, 1, 1), Vector3f(1, 1, 1)), NorvoStr("Arm"));
        base->ClearCachedRange();
        AnimationClip* add = NewEmptyClip("add");
        add->AddPositionCurve(Line(Vector3f(0.5f, 0, 0), Vector3f(2.5f, 0, 0)), NorvoStr("Arm"));
        add->AddScaleCurve(Line(Vector3f(1, 2, 1), Vector3f(1, 4, 1)), NorvoStr("Arm"));
        add->ClearCachedRange();
        Attach({base, add});
        for (const Case& test : cases)
        {
            Run("base", 1.0f);
            Run("add", test.weight, 0, AnimationState::kAdditive, test.time);
            animation->Sample();
            CHECK_CLOSE(test.expectedX, armTransform->GetLocalPosition().x, 1e-5f);
            CHECK_CLOSE(test.expectedScaleY, armTransform->GetLocalScale().y, 1e-5f);
            // The additive clip's x scale doesn't change over time, so it adds nothing, even
            // though the curve's value there is 1.
            CHECK_CLOSE(1.0f, armTransform->GetLocalScale().x, 1e-5f);
        }
        // An additive state alone moves the transform from where it is.
        State("base").SetEnabled(false);
        // With the base state off, the transform's present position serves as the base: 10 plus
        // the change of 1 gives 11.
        armTransform->SetLocalPosition(Vector3f(10, 0, 0));
        Run("add", 1.0f, 0, AnimationState::kAdditive, 0.5f);
        animation->Sample();
        CHECK_CLOSE(11.0f, armTransform->GetLocalPosition().x, 1e-5f);
        // Below the weight threshold it adds nothing.
        Run("add", 0.00005f, 0, AnimationState::kAdditive, 0.5f);
        // Had the tiny weight counted, x would have moved by 0.00005, more than the tolerance
        // below.
        animation->Sample();
        CHECK_CLOSE(11.0f, armTransform->GetLocalPosition().x, 1e-5f);
    }

    // The turn added is the one since the first key, so the clip's starting angle of 30 degrees
    // doesn't show. A base of 20 with full weight gives 20 + 90 = 110, a weight of 3 is clamped to
    // the same result, and -40 with half the weight gives -40 + 45 = 5.
    TEST_FIXTURE(BlendingFixture, AdditiveRotation_TurnsOnTopOfTheBase_ByTheWeightedShareOfItsTurn)
    {
        struct Case
        {
            float baseDegrees;
            float weight;
            float expectedDegrees;
        };
        // The additive clip turns from 30 to 120 degrees about y: 90 degrees
        // at its end. Half a turn of a delta is the same as its half angle.
        const Case cases[] = {{0.0f, 1.0f, 90.0f}, {0.0f, 0.5f, 45.0f}, {20.0f, 1.0f, 110.0f}, {20.0f, 3.0f, 110.0f},
                              {-40.0f, 0.5f, 5.0f}};
        AnimationClip* base = NewEmptyClip("base");
        AnimationClip* add = NewEmptyClip("add");
        AddRotation(*add, "Arm", AxisAngleY(30.0f), AxisAngleY(120.0f));
        Attach({base, add});
        for (const Case& test : cases)
        {
            // The base clip has no curves here: the transform's own rotation is the base.
            armTransform->SetLocalRotation(AxisAngleY(test.baseDegrees));
            // The sample writes its result back into the transform, so the rotation has to be
            // reset above for each row, or the turns would pile up.
            Run("add", test.weight, 0, AnimationState::kAdditive, 1.0f);
            animation->Sample();
            const Quaternionf expected = AxisAngleY(test.expectedDegrees);
            const Quaternionf actual = armTransform->GetLocalRotation();
            CHECK_CLOSE(expected.y, actual.y, 1e-4f);
            CHECK_CLOSE(expected.w, actual.w, 1e-4f);
            // Both turns are about y, so no x or z part may appear.
            CHECK_CLOSE(0.0f, actual.x, 1e-5f);
            CHECK_CLOSE(0.0f, actual.z, 1e-5f);
        }
    }

    TEST_FIXTURE(BlendingFixture, BoneMovedOutOfTheRig_StillTakesItsCurveIntoItsWorldPose)
    {
        Transform* hand = NewChild("Hand", armTransform);
        Transform* elsewhere = NewChild("Elsewhere", nullptr);
        elsewhere->SetPosition(Vector3f(10, 0, 0));
        AnimationClip* wave = NewArmAndHandClip("wave", 1, 2);
        Attach({wave});
        Run("wave", 1.0f);
        animation->Sample();
        // The arm at 1 plus the hand at 2 below it.
        CHECK_CLOSE(3.0f, hand->GetLocalToWorldMatrix().GetPosition().x, 1e-5f);
        // The binding keeps the hand; the arm's walk no longer reaches it.
        hand->SetParent(elsewhere);
        // The new parent doesn't move the hand in the world: its local x becomes 3 - 10 = -7. The
        // next sample must overwrite that with the curve's 2, which puts it at 10 + 2 = 12 in the
        // world.
        CHECK_CLOSE(3.0f, hand->GetLocalToWorldMatrix().GetPosition().x, 1e-5f);
        animation->Sample();
        CHECK_CLOSE(2.0f, hand->GetLocalPosition().x, 1e-5f);
        CHECK_CLOSE(12.0f, hand->GetLocalToWorldMatrix().GetPosition().x, 1e-5f);
    }

    // The last bone is affected by its own position and rotation curves and by those of the seven
    // bones above it. Its listener must still be told once per sample, not once for each curve or
    // ancestor.
    TEST_FIXTURE(BlendingFixture, DeepRig_EachBoneHearsOneChangePerSample)
    {
        const ClassIDType kListenerID = 33;
        // Every bone of a chain of eight moves and turns; the last listens.
        AnimationClip* sway = NewEmptyClip("sway");
        std::string path;
        Transform* bone = root;
        for (int b = 0; b < 8; ++b)
        {
            // Curve paths run from the rig down: "b0", then "b0/b1", and so on, in step with the
            // children created here.
            path += (b == 0 ? "" : "/") + std::string("b") + std::to_string(b);
            bone = NewChild(("b" + std::to_string(b)).c_str(), bone);
            sway->AddPositionCurve(Line(Vector3f(0, 0, 0), Vector3f(1, float(b), 0)), NorvoStr(path.c_str()));
            AddRotation(*sway, path.c_str(), Quaternionf(0, 0, 0, 1), AxisAngleY(float(10 * b + 10)));
        }
        // The handler has to be built before the listener joins the bone, and it stays in place
        // until the listener has been destroyed at the end.
        messagetest::ScopedMessageHandler handler;
        handler.Register(kListenerID, kTransformChanged, &messagetest::Record<'T'>, kMessageParamInt);
        handler.Build();
        Norvo::Component* listener = NewTestObject<messagetest::TestComponent<kListenerID> >(false);
        bone->GetGameObjectPtr()->AddComponentInternal(listener);
        Attach({sway});
        Run("sway", 1.0f);
        float lastX = bone->GetLocalPosition().x;
        for (float time : {0.25f, 0.5f, 0.75f})
        {
            State("sway").SetTime(time);
            // Clears the log, so that the single "T" expected below comes from this sample alone.
            messagetest::Log().clear();
            animation->Sample();
            CHECK_EQUAL("T", messagetest::CallbacksOf(*listener));
            // The bone really moved, so the one message isn't left over from a sample that changed
            // nothing.
            CHECK(bone->GetLocalPosition().x > lastX);
            lastX = bone->GetLocalPosition().x;
        }
        // Gone while the test's handler still stands in for the engine's.
        DestroyObjectHighLevel(listener, true);
    }

    TEST_FIXTURE(BlendingFixture, BoundTarget_DestroyedBetweenSamples_IsLeftAloneByTheNextSample)
    {
        Transform* hand = NewChild("Hand", armTransform);
        AnimationClip* wave = NewArmAndHandClip("wave", 1, 2);
        Attach({wave});
        Run("wave", 1.0f);
        animation->Sample();
        CHECK_CLOSE(2.0f, hand->GetLocalPosition().x, 1e-5f);
        // Counts the curves bound to an object by comparing addresses. It doesn't look into the
        // object, so it can also be asked about one that has been destroyed.
        auto boundToHand = [&](const Object* target) {
            int count = 0;
            for (const BoundCurveDeprecated& bound : animation->GetBoundCurves())
                count += bound.targetObject == target ? 1 : 0;
            return count;
        };
        REQUIRE CHECK_EQUAL(1, boundToHand(hand));
        // Another object coming and going leaves the bindings as they are.
        Transform* other = NewChild("Other", root);
        DestroyObjectHighLevel(other->GetGameObjectPtr(), true);
        // Moved away first, so that finding it at 2 again proves the sample wrote it.
        hand->SetLocalPosition(Vector3f(0, 0, 0));
        animation->Sample();
        CHECK_EQUAL(1, boundToHand(hand));
        CHECK_CLOSE(2.0f, hand->GetLocalPosition().x, 1e-5f);
        // The hand going unbinds its curve before anything is written; the
        // arm still moves.
        const Object* gone = hand;
        DestroyObjectHighLevel(hand->GetGameObjectPtr(), true);
        armTransform->SetLocalPosition(Vector3f(0, 0, 0));
        animation->Sample();
        // The curve no longer refers to the destroyed hand, so the sample had nothing left to
        // write through the old address.
        CHECK_EQUAL(0, boundToHand(gone));
        CHECK_CLOSE(1.0f, armTransform->GetLocalPosition().x, 1e-5f);
    }

    TEST_FIXTURE(BlendingFixture, MixingTransforms_LimitAStateToTheChosenTransforms)
    {
        struct Case
        {
            const char* mixing; // "" for none
            bool recursive;
            float expectedArm;
            float expectedHand;
        };
        // "wave" on a higher layer takes every transform it mixes in full
        // (x = 1); the others keep "idle" (x = 5).
        const Case cases[] = {
            {"", false, 1.0f, 1.0f},       {"Arm", true, 1.0f, 1.0f},  {"Arm", false, 1.0f, 5.0f},
            {"Hand", false, 5.0f, 1.0f},   {"Hand", true, 5.0f, 1.0f}, {"Rig", true, 1.0f, 1.0f},
        };
        Transform* hand = NewChild("Hand", armTransform);
        AnimationClip* idle = NewArmAndHandClip("idle", 5, 5);
        AnimationClip* wave = NewArmAndHandClip("wave", 1, 1);
        for (const Case& test : cases)
        {
            // Fresh states: no mixing transforms left from the previous case.
            animation->ReleaseAnimationStates();
            Attach({idle, wave});
            Transform* mixing = std::string(test.mixing) == "Arm" ? armTransform
                                : std::string(test.mixing) == "Hand" ? hand
                                : std::string(test.mixing) == "Rig"  ? root
                                                                     : nullptr;
            // The empty name adds nothing, which is the unrestricted case.
            if (mixing != nullptr)
                State("wave").AddMixingTransform(*mixing, test.recursive);
            // "wave" has full weight on the higher layer, so nothing is left for "idle" on the
            // transforms that "wave" mixes. That makes the result 1 or 5, with no blend in
            // between.
            Run("idle", 1.0f, 0);
            Run("wave", 1.0f, 1);
            animation->Sample();
            CHECK_CLOSE(test.expectedArm, armTransform->GetLocalPosition().x, 1e-5f);
            CHECK_CLOSE(test.expectedHand, hand->GetLocalPosition().x, 1e-5f);
        }
    }

    TEST_FIXTURE(BlendingFixture, MixingTransforms_AddingOrRemovingRebindsOnTheNextSample)
    {
        Transform* hand = NewChild("Hand", armTransform);
        AnimationClip* idle = NewArmAndHandClip("idle", 5, 5);
        AnimationClip* wave = NewArmAndHandClip("wave", 1, 1);
        Attach({idle, wave});
        Run("idle", 1.0f, 0);
        Run("wave", 1.0f, 1);
        animation->Sample();
        CHECK_CLOSE(1.0f, armTransform->GetLocalPosition().x, 1e-5f);

        // The first mixing transform turns "wave" from moving everything into moving the hand
        // alone, so the arm falls back to 5. The curves were already bound by the sample above, so
        // this one has to pick up the change.
        State("wave").AddMixingTransform(*hand, false);
        animation->Sample();
        CHECK_CLOSE(5.0f, armTransform->GetLocalPosition().x, 1e-5f);
        CHECK_CLOSE(1.0f, hand->GetLocalPosition().x, 1e-5f);

        // Both on the same layer: the hand is shared, the arm is idle's alone.
        Run("wave", 1.0f, 0);
        animation->Sample();
        CHECK_CLOSE(5.0f, armTransform->GetLocalPosition().x, 1e-5f);
        // The hand gets (5 + 1) / 2 = 3. On the arm "wave" takes no part, and its weight must not
        // dilute the 5.
        CHECK_CLOSE(3.0f, hand->GetLocalPosition().x, 1e-5f);

        // The arm was not added as a mixing transform, so removing it logs an error. It must be
        // announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "RemoveMixingTransform couldn't find transform 'Arm'");
        State("wave").RemoveMixingTransform(*armTransform);
        // With the last mixing transform gone, the state is unrestricted again and moves the arm
        // as well as the hand.
        State("wave").RemoveMixingTransform(*hand);
        Run("wave", 1.0f, 1);
        animation->Sample();
        CHECK_CLOSE(1.0f, armTransform->GetLocalPosition().x, 1e-5f);
        CHECK_CLOSE(1.0f, hand->GetLocalPosition().x, 1e-5f);
    }

    // Samples in a row on one component while states join and leave: each
    // writes the states taking part now, and what none of them animates
    // keeps its place.
    TEST_FIXTURE(BlendingFixture, StatesJoiningAndLeavingBetweenSamples_BlendThoseTakingPartNow)
    {
        struct Step
        {
            float weightA; // 0 leaves the state out
            float weightB;
            float weightC;
            float expectedArm;
            float expectedHand;
        };
        // a holds the arm at x = 1, b at 2, c at 4; c alone moves the hand,
        // to x = 8. The hand starts at x = 0.
        const Step steps[] = {
            {1.0f, 1.0f, 1.0f, 7.0f / 3.0f, 8.0f}, {1.0f, 0.0f, 1.0f, 2.5f, 8.0f}, {0.0f, 1.0f, 0.0f, 2.0f, 8.0f},
            {1.0f, 1.0f, 0.0f, 1.5f, 8.0f},        {0.0f, 0.0f, 1.0f, 4.0f, 8.0f}, {2.0f, 1.0f, 1.0f, 2.0f, 8.0f},
        };
        Transform* hand = NewChild("Hand", armTransform);
        AnimationClip* a = NewArmAndHandClip("a", 1, 0);
        // Removes the curve added last, the hand's, so that a moves the arm alone; b is treated
        // the same way below.
        a->GetPositionCurves().pop_back();
        AnimationClip* b = NewArmAndHandClip("b", 2, 0);
        b->GetPositionCurves().pop_back();
        AnimationClip* c = NewArmAndHandClip("c", 4, 8);
        Attach({a, b, c});
        const char* names[] = {"a", "b", "c"};
        // The hand is written only while c takes part: it moves back between
        // steps, and only c's steps bring it to 8.
        for (const Step& step : steps)
        {
            hand->SetLocalPosition(Vector3f(0, 0, 0));
            const float weights[] = {step.weightA, step.weightB, step.weightC};
            for (int s = 0; s < 3; ++s)
            {
                Run(names[s], weights[s]);
                // Comes after Run, which enables the state whatever its weight.
                State(names[s]).SetEnabled(weights[s] > 0.0f);
            }
            animation->Sample();
            CHECK_CLOSE(step.expectedArm, armTransform->GetLocalPosition().x, 1e-5f);
            // When c is out, the hand must stay at the 0 it was put at, so the step's expected
            // hand value isn't used.
            CHECK_CLOSE(step.weightC > 0.0f ? step.expectedHand : 0.0f, hand->GetLocalPosition().x, 1e-5f);
        }
    }

    // A blended scale sets the transform's kind of scale as a script's
    // setter would, from each sample's new value.
    TEST_FIXTURE(BlendingFixture, BlendedScale_ClassifiesTheTransformsNewScale)
    {
        struct Case
        {
            Vector3f fromA;
            Vector3f fromB;
            int expectedType;
        };
        // Two states of equal weight: the scale is the mean of theirs.
        const Case cases[] = {
            {Vector3f(1, 3, 1), Vector3f(1, 1, 1), kNonUniformScaleTransform},
            {Vector3f(2, 2, 2), Vector3f(2, 2, 2), kUniformScaleTransform},
            {Vector3f(1, 1, 1), Vector3f(1, 1, 1), kNoScaleTransform},
            {Vector3f(-1, 2, 1), Vector3f(-1, 2, 1), kNonUniformScaleTransform | kOddNegativeScaleTransform},
            {Vector3f(3, 1, 1), Vector3f(1, 3, 3), kUniformScaleTransform},
        };
        for (const Case& test : cases)
        {
            AnimationClip* a = NewEmptyClip("a");
            a->AddScaleCurve(Line(test.fromA, test.fromA), NorvoStr("Arm"));
            a->ClearCachedRange();
            AnimationClip* b = NewEmptyClip("b");
            b->AddScaleCurve(Line(test.fromB, test.fromB), NorvoStr("Arm"));
            b->ClearCachedRange();
            // The clips of each row reuse the names "a" and "b", so the states of the previous row
            // are released before the new ones are attached.
            animation->ReleaseAnimationStates();
            Attach({a, b});
            Run("a", 1.0f);
            Run("b", 1.0f);
            animation->Sample();
            const Vector3f expected = (test.fromA + test.fromB) * 0.5f;
            CHECK_CLOSE(expected.y, armTransform->GetLocalScale().y, 1e-5f);
            CHECK_EQUAL(test.expectedType, armTransform->GetLocalTransformType());
        }
    }

    TEST_FIXTURE(BlendingFixture, BlendShapeCurves_BindByChannelName_AndWriteTheBlendedWeight)
    {
        Transform* face = NewChild("Face", root, "SkinnedMeshRenderer");
        SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(
            face->GetGameObjectPtr()->QueryComponentImplementation(SkinnedMeshRenderer::kClassID));
        REQUIRE CHECK(renderer != nullptr);
        BlendShapeData data;
        // The order sets the channel numbers: smile is 0, blink 1 and frown 2.
        for (const char* name : {"smile", "blink", "frown"})
        {
            BlendShapeChannel channel;
            InitializeChannel(name, 0, 0, channel);
            data.channels.push_back(channel);
        }
        Mesh* mesh = NewTestObject<Mesh>(true);
        mesh->SwapBlendShapeData(data);
        // The mesh must be in place before the first sample, since the curve names are matched
        // against its channels when the curves are bound.
        renderer->SetMesh(mesh);

        AnimationClip* open = NewEmptyClip("open");
        // Of these three curves the first alone can bind. "missing" is not a channel of the mesh,
        // and the last has a lower-case s in its prefix, so smile must stay at 0.
        AddFloat(*open, "Face", SkinnedMeshRenderer::kClassID, "blendShape.blink", 20.0f);
        AddFloat(*open, "Face", SkinnedMeshRenderer::kClassID, "blendShape.missing", 50.0f);
        AddFloat(*open, "Face", SkinnedMeshRenderer::kClassID, "blendshape.smile", 50.0f);
        AnimationClip* shut = NewEmptyClip("shut");
        AddFloat(*shut, "Face", SkinnedMeshRenderer::kClassID, "blendShape.blink", 100.0f);
        AddFloat(*shut, "Face", SkinnedMeshRenderer::kClassID, "blendShape.frown", 30.0f);
        Attach({open, shut});

        struct Case
        {
            float openWeight;
            float shutWeight;
            int shutLayer;
            float expectedBlink;
        };
        // On one layer with weights 1 and 1 blink is (20 + 100) / 2 = 60. On a higher layer 0.5
        // takes half first: 50 + 10 = 60. Weights 1 and 0.25 give (20 + 25) / 1.25 = 36. Alone, a
        // weight of 0.3 is normalised and gives the full 100.
        const Case cases[] = {{1.0f, 0.0f, 0, 20.0f}, {1.0f, 1.0f, 0, 60.0f}, {1.0f, 0.5f, 1, 60.0f},
                              {1.0f, 0.25f, 0, 36.0f}, {0.0f, 0.3f, 0, 100.0f}};
        for (const Case& test : cases)
        {
            Run("open", test.openWeight);
            Run("shut", test.shutWeight, test.shutLayer);
            State("open").SetEnabled(test.openWeight > 0.0f);
            State("shut").SetEnabled(test.shutWeight > 0.0f);
            animation->Sample();
            CHECK_CLOSE(test.expectedBlink, renderer->GetBlendShapeWeight(1), 1e-4f);
            CHECK_EQUAL(0.0f, renderer->GetBlendShapeWeight(0));
        }
        // A curve only one state has takes that state's value in full.
        CHECK_CLOSE(30.0f, renderer->GetBlendShapeWeight(2), 1e-4f);

        // One bound curve per distinct curve: blink (channel 1), the missing
        // channel and the wrongly cased prefix unbound, frown (channel 2).
        std::vector<std::uint32_t> types;
        for (const BoundCurveDeprecated& bound : animation->GetBoundCurves())
            types.push_back(bound.targetType);
        // Sorted because the order in which the curves are bound isn't part of the test.
        std::sort(types.begin(), types.end());
        // The type keeps 7 in its lowest four bits and the channel number above them: 1 * 16 + 7 =
        // 23 for blink and 39 for frown. The two zeros are the unbound curves.
        const std::vector<std::uint32_t> expected = {0u, 0u, 1u * 16u + 7u, 2u * 16u + 7u};
        CHECK(types == expected);
    }

    TEST_FIXTURE(BlendingFixture, BlendShapeCurves_OnARendererWithoutAMesh_StayUnbound)
    {
        Transform* face = NewChild("Face", root, "SkinnedMeshRenderer");
        SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(
            face->GetGameObjectPtr()->QueryComponentImplementation(SkinnedMeshRenderer::kClassID));
        REQUIRE CHECK(renderer != nullptr);
        AnimationClip* open = NewEmptyClip("open");
        AddFloat(*open, "Face", SkinnedMeshRenderer::kClassID, "blendShape.blink", 20.0f);
        Attach({open});
        Run("open", 1.0f);
        // No mesh at all: nothing to bind, nothing written, nothing logged.
        animation->Sample();
        REQUIRE CHECK_EQUAL(1u, animation->GetBoundCurves().size());
        CHECK_EQUAL(0u, animation->GetBoundCurves()[0].GetType());
        // The renderer's list of weights stays empty, so the unbound curve didn't make it grow.
        CHECK_EQUAL(0u, renderer->GetBlendShapeWeights().size());
    }

    // The five curve lists are replaced by copies; the source keeps its own.
    TEST(CopyAnimation_ReplacesTheDestinationsCurveLists)
    {
        AnimationClip source(kMemBaseObject, kObjectCreationMainThread);
        AnimationClip destination(kMemBaseObject, kObjectCreationMainThread);
        AnimationCurveTpl<float> curve;
        curve.GetKeys().push_back(KeyframeTpl<float>(0.0f, 0.0f));
        curve.GetKeys().push_back(KeyframeTpl<float>(1.0f, 2.0f));
        source.AddFloatCurve(curve, "", 23, "m_Enabled");
        AnimationCurveTpl<Vector3f> moves;
        moves.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 2.0f, 3.0f)));
        source.AddPositionCurve(moves, "Arm");
        // The destination starts with two float curves and a scale curve, which the source doesn't
        // match. Appending would leave three and one; replacing leaves one and none.
        destination.AddFloatCurve(curve, "", 23, "m_Old");
        destination.AddFloatCurve(curve, "", 23, "m_Older");
        destination.AddScaleCurve(moves, "Leg");

        CopyAnimation(source, destination);
        REQUIRE CHECK_EQUAL(1u, destination.GetFloatCurves().size());
        CHECK_EQUAL(2, destination.GetFloatCurves()[0].curve.GetKeyCount());
        CHECK(destination.GetFloatCurves()[0].attribute == source.GetFloatCurves()[0].attribute);
        REQUIRE CHECK_EQUAL(1u, destination.GetPositionCurves().size());
        CHECK(destination.GetPositionCurves()[0].path == source.GetPositionCurves()[0].path);
        CHECK(destination.GetScaleCurves().empty());
        CHECK(destination.GetRotationCurves().empty());
        // The source still has its curve, so the lists were copied and not moved.
        CHECK_EQUAL(1u, source.GetFloatCurves().size());
    }

    // By the stored list, not the states: legacy or not, the first that
    // resolves under the name.
    TEST_FIXTURE(AnimationFixture, GetClipWithNameSerialized_FirstStoredClipOfTheName)
    {
        AnimationClip* walk = NewClip("walk");
        AnimationClip* modern = NewClip("modern");
        modern->SetLegacy(false);
        AnimationClip* secondWalk = NewClip("walk");
        // The null entry at the front must be passed over. Two clips share the name "walk", and
        // the earlier one is the answer. "modern" is found although it isn't legacy and so would
        // not become a state.
        Animation::Animations list = {PPtr<AnimationClip>(), PPtr<AnimationClip>(walk), PPtr<AnimationClip>(modern),
                                      PPtr<AnimationClip>(secondWalk)};
        animation->SetClips(list);
        struct Case
        {
            const char* name;
            AnimationClip* clip;
        } const cases[] = {{"walk", walk}, {"modern", modern}, {"run", nullptr}, {"", nullptr}};
        for (const Case& c : cases)
            CHECK(animation->GetClipWithNameSerialized(NorvoStr(c.name)) == c.clip);
    }

    TEST_FIXTURE(AnimationFixture, IsPlayingLayer_OnlyTheLayersOfEnabledStates)
    {
        Attach({NewClip("walk"), NewClip("wave")});
        State("wave").SetLayer(2);
        // Having a state on a layer isn't enough: none of them is enabled yet, so layers 0 and 2
        // report nothing, just like the empty layer 1.
        for (int layer : {0, 1, 2})
            CHECK(!animation->IsPlayingLayer(layer));
        CHECK(animation->Play(NorvoStr("wave"), 0));
        CHECK(animation->IsPlayingLayer(2));
        CHECK(!animation->IsPlayingLayer(0));
        // "walk" is on layer 0, so that layer now reports a playing state too.
        CHECK(animation->Play(NorvoStr("walk"), 0));
        CHECK(animation->IsPlayingLayer(0));
    }
}
