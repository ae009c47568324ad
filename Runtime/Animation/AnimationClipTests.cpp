/*
 * Tests animation clips: defaults, time range, events, muscle clip queries, binding statistics,
 * curve editing and packed rotations. Most tests run on a fixture that supplies one new clip, and
 * make further clips where cases must not affect each other. Event tests replace the clip's sender
 * with a recorder whose state is static, so one recorder at a time may be alive. Expected errors
 * are caught by a log capture, which has to exist before the call that logs.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Gives each test its own clip, so edits and cached ranges do not carry over between tests.
struct ClipFixture : TestFixtureBase
{
    AnimationClip* clip = NewTestObject<AnimationClip>(true);

    static AnimationEvent EventAt(float time, const char* name = "OnEvent")
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = name;
        return event;
    }
};

// Records what FireAnimationEvents sends, and runs an optional action per event.
struct ClipEventRecorder
{
    // The hook takes a plain function pointer, so Send has no object to write to and the
    // recorder's state sits in function statics.
    static std::vector<float>& Times()
    {
        static std::vector<float> times;
        return times;
    }
    // Returns a reference to the stored function pointer, which lets a test assign to the call:
    // Action() = ...
    static void (*&Action())(AnimationEvent&)
    {
        static void (*action)(AnimationEvent&) = nullptr;
        return action;
    }
    static bool Send(AnimationEvent& event, Norvo::Component&, AnimationState*, AnimatorStateInfo*, AnimatorClipInfo*)
    {
        // The time is noted before the action runs, because the action may change the event list
        // that the event came from.
        Times().push_back(event.time);
        if (Action() != nullptr)
            Action()(event);
        return true;
    }
    // Clears what an earlier recorder left in the statics before the hook goes in.
    ClipEventRecorder()
    {
        Times().clear();
        Action() = nullptr;
        gClipEventSenderHook.Install(&Send);
    }
    // Uninstalls the sender, so that later tests do not go on recording.
    ~ClipEventRecorder()
    {
        Action() = nullptr;
        gClipEventSenderHook.Install(nullptr);
    }
};

// Actions are lambdas converted to function pointers and cannot capture, so they reach the clip
// through this pointer. The test that uses it sets it first and resets it at the end.
AnimationClip* s_ClipUnderEdit = nullptr;

// Builds a curve from pairs of time and value. The keys are appended as given, without sorting, so
// the pairs must be in ascending time.
AnimationCurveTpl<float> FloatCurveOf(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurveTpl<float> curve;
    for (const auto& key : keys)
        curve.GetKeys().push_back(KeyframeTpl<float>(key.first, key.second));
    return curve;
}
} // namespace

SUITE(AnimationClipTests)
{
    TEST(Registration_ClipDerivesFromAnAbstractMotion)
    {
        // Checks the inheritance chain by class number: 74 derives from 207, and 207 from 130.
        CHECK_EQUAL(207, Object::GetSuperClassID(74));
        CHECK_EQUAL(130, Object::GetSuperClassID(207));
        // The type records are dereferenced below, so the test must stop here if either is
        // missing.
        REQUIRE CHECK(Object::ClassIDToRTTI(207) != nullptr && Object::ClassIDToRTTI(74) != nullptr);
        CHECK(Object::ClassIDToRTTI(207)->isAbstract);
        CHECK(!Object::ClassIDToRTTI(74)->isAbstract && !Object::ClassIDToRTTI(74)->isSealed);
        CHECK_EQUAL("AnimationClip", std::string(Object::ClassIDToString(74)));
        Object* produced = Object::Produce(74, 0, kMemBaseObject, kObjectCreationMainThread);
        REQUIRE CHECK(produced != nullptr);
        CHECK_EQUAL(74, produced->GetClassIDVirtualInternal());
        // This object was made through Produce and not by the fixture's helper, so the test
        // destroys it itself.
        DestroySingleObject(produced);
    }

    TEST_FIXTURE(ClipFixture, NewClip_HasTheDefaultSettings)
    {
        CHECK_EQUAL(60.0f, clip->GetSampleRate());
        CHECK(!clip->GetCompressed() && clip->GetUseHighQualityCurve() && !clip->IsLegacy());
        CHECK_EQUAL(0, clip->GetWrapMode());
        CHECK(clip->GetRuntimeAsset() == nullptr);
        // A clip without content still reports the range 0 to 1; later tests rely on that stop of
        // 1.
        CHECK(clip->GetRange() == std::make_pair(0.0f, 1.0f));
    }

    TEST_FIXTURE(ClipFixture, Range_CoversCurvesReferenceKeysAndEvents)
    {
        // Reference keys hold for one frame past the last.
        AnimationClip::PPtrCurve references;
        references.curve.push_back(PPtrKeyframe(0.0f, PPtr<Object>()));
        references.curve.push_back(PPtrKeyframe(2.0f, PPtr<Object>()));
        clip->GetPPtrCurves().push_back(references);
        // An empty reference curve has no keys and must not affect the range.
        clip->GetPPtrCurves().push_back(AnimationClip::PPtrCurve());
        clip->SetSampleRate(30.0f);
        // The curves were changed directly through the list, which does not reset the cached
        // range.
        clip->ClearCachedRange();
        CHECK_CLOSE(0.0f, clip->GetRange().first, 0.0f);
        // The last key is at 2 and one frame at 30 per second is 1/30, which gives 2.0333333.
        CHECK_CLOSE(2.0333333f, clip->GetRange().second, 1e-6f);

        // Cached until something changes.
        clip->GetPPtrCurves().clear();
        CHECK_CLOSE(2.0333333f, clip->GetRange().second, 1e-6f);

        // Setting events refreshes the range without a further call. They are passed out of order,
        // yet the range runs from the earliest to the latest.
        clip->SetRuntimeEvents({ClipFixture::EventAt(1.5f), ClipFixture::EventAt(0.5f)});
        CHECK(clip->GetRange() == std::make_pair(0.5f, 1.5f));

        // The curve reaches beyond the events on both sides, from -1 to 4, so it decides both
        // ends.
        clip->AddFloatCurve(FloatCurveOf({{-1.0f, 0.0f}, {4.0f, 1.0f}}), "", 4, "m_Foo");
        // AddFloatCurve does not announce the change, so without this call the old range would
        // still be returned.
        clip->ClipWasModified(false);
        CHECK(clip->GetRange() == std::make_pair(-1.0f, 4.0f));
        // The length is the range's stop, 4, and not the distance of 5 between its ends.
        CHECK_CLOSE(4.0f, clip->GetLength(), 0.0f);
    }

    TEST_FIXTURE(ClipFixture, SetSampleRate_RefusesRatesBelowTheLimit)
    {
        // The last value lies just under the limit of 0.00001, which is itself accepted at the end
        // of the test.
        const float refused[] = {0.0f, -1.0f, 0.000009f};
        for (float rate : refused)
        {
            // A new capture for each rate makes the count of 1 apply to that rate alone.
            logtest::LogCapture capture;
            clip->SetSampleRate(rate);
            CHECK_EQUAL(1u, capture.Count());
            CHECK(capture.Text().find("Framerate of 0 or less is not allowed") != std::string::npos);
            // A refused rate leaves the previous one in place.
            CHECK_EQUAL(60.0f, clip->GetSampleRate());
        }
        clip->SetSampleRate(0.00001f);
        CHECK_EQUAL(0.00001f, clip->GetSampleRate());
    }

    TEST_FIXTURE(ClipFixture, Events_StaySortedAndAnEqualTimeGoesFirst)
    {
        // Given out of order, the events are sorted to a, b, c. The one added later at 0.5 goes
        // before b, which has the same time.
        clip->SetRuntimeEvents({EventAt(0.8f, "c"), EventAt(0.2f, "a"), EventAt(0.5f, "b")});
        clip->AddRuntimeEvent(EventAt(0.5f, "new"));
        const char* expected[] = {"a", "new", "b", "c"};
        REQUIRE CHECK_EQUAL(4u, clip->GetEvents().size());
        for (int i = 0; i < 4; ++i)
            CHECK_EQUAL(expected[i], clip->GetEvents()[i].functionName.c_str());
    }

    // Each case steps from one time to another over events at 0.2, 0.5 and 0.8, and lists the
    // times that must be sent, in order.
    TEST_FIXTURE(ClipFixture, FireAnimationEvents_SendsWhatTheStepPassedOver)
    {
        struct Case
        {
            float from, to;
            bool reverse;
            std::vector<float> sent;
        };
        // The start is excluded and the end included: 0.2 to 0.5 sends just 0.5. A step against
        // the playing direction wraps round, and then the end is excluded too: 0.9 to 0.3 sends
        // 0.2, but 0.9 to 0.2 sends nothing. 0.6 to 0.4 sends 0.8 before the wrap and 0.2 after
        // it. Playing in reverse mirrors this, so 0.1 to 0.6 wraps and sends 0.8. Equal times send
        // nothing.
        const Case cases[] = {
            {0.2f, 0.5f, false, {0.5f}},       {0.9f, 0.3f, false, {0.2f}},       {0.9f, 0.2f, false, {}},
            {0.8f, 0.5f, true, {0.5f}},        {0.1f, 0.6f, true, {0.8f}},        {0.6f, 0.4f, false, {0.8f, 0.2f}},
            {0.5f, 0.5f, false, {}},           {0.5f, 0.5f, true, {}},            {0.0f, 1.0f, false, {0.2f, 0.5f, 0.8f}},
            {1.0f, 0.0f, true, {0.8f, 0.5f, 0.2f}},
        };
        clip->SetRuntimeEvents({EventAt(0.2f), EventAt(0.5f), EventAt(0.8f)});
        Transform* receiver = NewTestObject<Transform>(true);
        for (const Case& test : cases)
        {
            // Constructed per case, which empties the recorded times.
            ClipEventRecorder recorder;
            clip->FireAnimationEvents(test.from, test.to, *receiver, nullptr, nullptr, test.reverse);
            CHECK(ClipEventRecorder::Times() == test.sent);
        }
        AnimationClip* empty = NewTestObject<AnimationClip>(true);
        ClipEventRecorder recorder;
        // A wrapping step on a clip without events, where there is no first or last event to go
        // to.
        empty->FireAnimationEvents(0.9f, 0.1f, *receiver, nullptr, nullptr, false);
        CHECK(ClipEventRecorder::Times().empty());
    }

    TEST_FIXTURE(ClipFixture, FireAnimationEvents_SurvivesReceiversThatChangeTheList)
    {
        Transform* receiver = NewTestObject<Transform>(true);
        s_ClipUnderEdit = clip;
        std::vector<AnimationEvent> many;
        // Eight events at about 0.1 to 0.8, enough that the walk still has events ahead when the
        // first receiver changes the list.
        for (int i = 1; i <= 8; ++i)
            many.push_back(EventAt(0.1f * i));

        // Adding events moves the list's storage under the walk.
        clip->SetRuntimeEvents(many);
        {
            ClipEventRecorder recorder;
            ClipEventRecorder::Action() = [](AnimationEvent&) {
                // Adding 64 events for each one sent makes the list outgrow its storage during the
                // walk.
                for (int k = 0; k < 64; ++k)
                    s_ClipUnderEdit->AddRuntimeEvent(AnimationEvent());
            };
            clip->FireAnimationEvents(0.05f, 0.85f, *receiver, nullptr, nullptr, false);
            // How many are sent is left open; what matters is that the walk survives and sends
            // something.
            CHECK(!ClipEventRecorder::Times().empty());
        }
        // Clearing the list mid-walk reads nothing past its end, in every direction.
        const bool reverses[] = {false, true};
        for (bool reverse : reverses)
        {
            // The action of the previous pass emptied the list, so it is filled again.
            clip->SetRuntimeEvents(many);
            ClipEventRecorder recorder;
            ClipEventRecorder::Action() = [](AnimationEvent&) { s_ClipUnderEdit->SetRuntimeEvents({}); };
            // The step passes over all eight events in the chosen direction. The first receiver
            // clears the list, so exactly one time is recorded.
            clip->FireAnimationEvents(reverse ? 0.95f : 0.05f, reverse ? 0.05f : 0.95f, *receiver, nullptr, nullptr, reverse);
            CHECK_EQUAL(1u, ClipEventRecorder::Times().size());
            clip->SetRuntimeEvents(many);
            // Steps against the direction, 0.65 to 0.15 forward and 0.15 to 0.65 in reverse, so
            // that the list is cleared during a wrapping walk. No check follows: the walk just has
            // to end properly.
            clip->FireAnimationEvents(reverse ? 0.15f : 0.65f, reverse ? 0.65f : 0.15f, *receiver, nullptr, nullptr, reverse);
        }
        s_ClipUnderEdit = nullptr;
    }

    TEST_FIXTURE(ClipFixture, Queries_AnswerFromTheMuscleClip)
    {
        // Without one: neutral answers and the range's stop as the length.
        CHECK_EQUAL(0.0f, clip->GetAverageDuration());
        CHECK_EQUAL(0.0f, clip->GetApparentSpeed());
        CHECK(!clip->IsLooping());
        // The stop of the default range, 0 to 1.
        CHECK_EQUAL(1.0f, clip->GetLength());

        // Creates the muscle clip and returns it by reference, so the values set below are the
        // ones the queries read.
        kinetra::animation::ClipMuscleConstant& constant = clip->EnsureMuscleClip();
        constant.m_AverageSpeed = math::_float4(3.0f, 0.0f, 4.0f, 0.0f);
        constant.m_AverageAngularSpeed = 2.0f;
        constant.m_StartTime = 0.5f;
        constant.m_StopTime = 2.0f;
        constant.m_LoopTime = true;
        // The speed vector (3, 0, 4) has length 5, and 5 times the angular speed of 2 is 10.
        CHECK_CLOSE(10.0f, clip->GetApparentSpeed(), 1e-6f);
        // Stop minus start: 2.0 - 0.5 = 1.5.
        CHECK_CLOSE(1.5f, clip->GetAverageDuration(), 0.0f);
        CHECK_CLOSE(1.5f, clip->GetLength(), 0.0f);
        CHECK(clip->IsLooping());
        // A legacy clip reports its range's stop even with a muscle clip.
        clip->SetLegacy(true);
        CHECK_CLOSE(1.0f, clip->GetLength(), 0.0f);
        // Only the length depends on the legacy flag; the average duration still comes from the
        // muscle clip.
        CHECK_CLOSE(1.5f, clip->GetAverageDuration(), 0.0f);
        CHECK_EQUAL(1u, clip->GetAnimationClips().size());
    }

    TEST_FIXTURE(ClipFixture, IsHumanMotion_LooksPastTheRootCurves)
    {
        // Sets up the muscle clip tables before curve names are tested against them.
        kinetra::animation::InitializeMuscleClipTables();
        struct Case
        {
            const char* attribute;
            int classID;
            bool human;
        };
        // Root and motion curves on class 95 do not make a clip human, a muscle curve does. The
        // same muscle name on class 4 does not count, nor does an unknown name on class 95.
        const Case cases[] = {{"RootT.x", 95, false}, {"MotionQ.w", 95, false}, {"Spine Front-Back", 95, true},
                              {"Spine Front-Back", 4, false}, {"NoSuchCurve", 95, false}};
        for (const Case& test : cases)
        {
            // A new clip for each case, as one human curve would decide the answer for all later
            // cases.
            AnimationClip* tested = NewTestObject<AnimationClip>(true);
            tested->AddFloatCurve(FloatCurveOf({{0.0f, 1.0f}}), "", test.classID, test.attribute);
            CHECK_EQUAL(test.human, tested->IsHumanMotion());
        }
        // An Animator binding counts only with a muscle clip.
        GenericBinding binding;
        binding.classID = 95;
        clip->GetBindingConstant().genericBindings.push_back(binding);
        CHECK(!clip->IsHumanMotion());
        // The binding stays the same; adding the muscle clip alone turns the answer from false to
        // true.
        clip->EnsureMuscleClip();
        CHECK(clip->IsHumanMotion());
    }

    TEST_FIXTURE(ClipFixture, Stats_CountBindingsByKind)
    {
        struct BindingCase
        {
            std::uint16_t classID;
            std::uint32_t attribute;
            std::uint8_t customType;
            std::uint8_t isPPtrCurve;
        };
        // The columns are class, attribute, custom type and the reference curve flag. The last
        // entry is on class 4 like the first two, but its attribute must not be counted as
        // generic.
        const BindingCase bindings[] = {{4, 2, 0, 0}, {4, 1, 0, 0}, {95, 77, 8, 0}, {23, 5, 0, 1}, {4, 9, 0, 0}};
        for (const BindingCase& entry : bindings)
        {
            GenericBinding binding;
            binding.classID = entry.classID;
            binding.attribute = entry.attribute;
            binding.customType = entry.customType;
            binding.isPPtrCurve = entry.isPPtrCurve;
            clip->GetBindingConstant().genericBindings.push_back(binding);
        }
        AnimationClipStats stats;
        clip->GetStats(stats);
        CHECK_EQUAL(0, stats.floatCount); // no runtime data: all zero
        clip->EnsureMuscleClip();
        clip->GetStats(stats);
        CHECK_EQUAL(0, stats.floatCount); // size 0 still means no runtime data
        // Any size other than 0 makes the statistics count; this one is also expected back as the
        // byte count.
        clip->SetMuscleClipSize(1876);
        clip->GetStats(stats);
        CHECK_EQUAL(1876, stats.muscleClipBytes);
        CHECK_EQUAL(1, stats.quatCount);
        CHECK_EQUAL(1, stats.posCount);
        CHECK_EQUAL(1, stats.muscleCount);
        CHECK_EQUAL(1, stats.pptrCount);
        CHECK_EQUAL(0, stats.genericCount);
        // The total counts single values: 4 for the quaternion, 3 for the position, 1 for the
        // muscle and 1 for the reference curve make 9.
        CHECK_EQUAL(9, stats.floatCount);
    }

    TEST_FIXTURE(ClipFixture, ClearCurves_DiscardsTheRuntimeData)
    {
        clip->EnsureMuscleClip();
        clip->GetBindingConstant().genericBindings.push_back(GenericBinding());
        clip->ClearCurves();
        // The clip had no curves to clear, so this shows that the runtime data goes regardless of
        // what the lists held.
        CHECK(clip->GetMuscleClip() == nullptr);
        CHECK_EQUAL(0u, clip->GetMuscleClipSize());
        CHECK(clip->GetBindingConstant().genericBindings.empty());
    }

    TEST_FIXTURE(ClipFixture, SetCurve_RefusesWhatItCannotEdit)
    {
        const AnimationCurveTpl<float> curve = FloatCurveOf({{0.0f, 1.0f}, {1.0f, 2.0f}});
        // Each case makes one SetCurve call that must log its message once and change nothing.
        struct Case
        {
            bool legacy;
            int classID;
            const char* property;
            bool withCurve;
            const char* message;
        };
        // The two removals by rotation and scale name have no such record on the path, and "q" is
        // not a valid letter: the check for the whole name comes first, so the message is the
        // same. "localEulerAnglesRaw.x" shows that the euler route matches by prefix.
        const Case cases[] = {
            {false, 4, "m_LocalPosition.x", true, "Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"},
            {true, -1, "m_Foo", true, "Can't assign curve because the type does not inherit from Component."},
            {true, 4, "m_LocalPosition.x", false,
             "Can't remove individual position animation curve m_LocalPosition.x you must remove the entire animation curve with m_LocalPosition."},
            {true, 4, "m_LocalRotation.q", false,
             "Can't remove individual animation rotation curve m_LocalRotation.q you must remove the entire animation curve with m_LocalRotation."},
            {true, 4, "m_LocalScale.y", false,
             "Can't remove individual scale animation curve m_LocalScale.y you must remove the entire animation curve with m_LocalScale."},
            {true, 4, "localEulerAnglesRaw.x", false,
             "Can't remove individual rotation animation curve localEulerAnglesRaw.x you must remove the entire animation curve with m_LocalEuler."},
        };
        for (const Case& test : cases)
        {
            AnimationClip* edited = NewTestObject<AnimationClip>(true);
            edited->SetLegacy(test.legacy);
            // An existing position record on the same path, so that a wrong removal or an added
            // record would show in the count below.
            edited->AddPositionCurve(AnimationCurveTpl<Vector3f>(), "Arm");
            logtest::LogCapture capture;
            edited->SetCurve("Arm", test.classID, PPtr<MonoScript>(), test.property, test.withCurve ? &curve : nullptr, true, true);
            CHECK_EQUAL(1u, capture.Count());
            CHECK(capture.Text().find(test.message) != std::string::npos);
            CHECK_EQUAL(1u, edited->GetPositionCurves().size());
            CHECK(edited->GetFloatCurves().empty());
        }
    }

    TEST_FIXTURE(ClipFixture, SetCurve_MergesComponentsAndRoutesByClass)
    {
        clip->SetLegacy(true);
        const AnimationCurveTpl<float> x = FloatCurveOf({{0.0f, 1.0f}, {1.0f, 2.0f}});
        const AnimationCurveTpl<float> w = FloatCurveOf({{0.5f, 7.0f}});
        clip->SetCurve("Arm", 4, PPtr<MonoScript>(), "m_LocalRotation.x", &x, true, true);
        clip->SetCurve("Arm", 4, PPtr<MonoScript>(), "m_LocalRotation.w", &w, true, true);
        REQUIRE CHECK_EQUAL(1u, clip->GetRotationCurves().size());
        // Refers into the clip's rotation list, so it may be used only until another rotation
        // record is added, as happens at the end of this test.
        const AnimationCurveTpl<Quaternionf>& rotation = clip->GetRotationCurves()[0].curve;
        // x is keyed at 0 and 1 and w at 0.5, so the merged curve has keys at all three times.
        REQUIRE CHECK_EQUAL(3, rotation.GetKeyCount());
        const float times[] = {0.0f, 0.5f, 1.0f};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(times[i], rotation.GetKey(i).time);
            // A curve with a single key has the same value everywhere, so w is 7 at each merged
            // time.
            CHECK_EQUAL(7.0f, rotation.GetKey(i).value.w);
            // At 0.5 x had no key of its own; the merged key must hold what the x curve evaluates
            // to there.
            CHECK_CLOSE(x.EvaluateClamp(times[i]), rotation.GetKey(i).value.x, 1e-6f);
        }
        AnimationCurveTpl<float> readBack;
        CHECK(clip->GetCurve("Arm", 4, PPtr<MonoScript>(), "m_LocalRotation.x", readBack));
        CHECK_EQUAL(3, readBack.GetKeyCount());
        // Reading takes the long names, although setting accepts the short ones too.
        CHECK(!clip->GetCurve("Arm", 4, PPtr<MonoScript>(), "localRotation.x", readBack));

        // A RectTransform's position is a float curve, its scale a transform curve.
        clip->SetCurve("Panel", 224, PPtr<MonoScript>(), "m_LocalPosition.x", &x, true, true);
        clip->SetCurve("Panel", 224, PPtr<MonoScript>(), "m_LocalScale.z", &x, true, true);
        CHECK_EQUAL(1u, clip->GetFloatCurves().size());
        CHECK_EQUAL(1u, clip->GetScaleCurves().size());

        // The whole position curve is removed by its whole name.
        clip->SetCurve("Leg", 4, PPtr<MonoScript>(), "m_LocalPosition.y", &x, true, true);
        CHECK_EQUAL(1u, clip->GetPositionCurves().size());
        // Without a component letter the name equals the route's long name, which is what removal
        // requires.
        clip->SetCurve("Leg", 4, PPtr<MonoScript>(), "m_LocalPosition", nullptr, true, true);
        CHECK(clip->GetPositionCurves().empty());

        // No component letter: an empty record stays and the error is logged.
        logtest::LogCapture capture;
        clip->SetCurve("Hand", 4, PPtr<MonoScript>(), "m_LocalRotation", &x, true, true);
        CHECK(capture.Text().find("Can't assign curve because m_LocalRotation is not a valid Transform property.") != std::string::npos);
        // The filled record for Arm and the empty one for Hand.
        CHECK_EQUAL(2u, clip->GetRotationCurves().size());
    }

    // A vector record knows the components a script gave it, so that the
    // others are not played over the transform; copies keep that, the
    // stored form does not hold it (a stored clip holds all three).
    TEST_FIXTURE(ClipFixture, SetCurve_NotesTheVectorComponentsItWasGiven)
    {
        clip->SetLegacy(true);
        const AnimationCurveTpl<float> rise = FloatCurveOf({{0.0f, 0.0f}, {1.0f, 1.0f}});
        // Each case sets its properties in order on its own path and gives the mask expected
        // afterwards: 1 for x, 2 for y, 4 for z, added up.
        struct Case
        {
            const char* path;
            std::vector<const char*> properties;
            unsigned components;
        };
        // z and then x gives 4 + 1 = 5, and y set twice stays 2. In the last case the bad letter
        // leaves a record without keys, so the following z starts from an empty mask and gives 4.
        const Case cases[] = {
            {"Height", {"localPosition.y"}, 2},
            {"Across", {"m_LocalPosition.z", "localPosition.x"}, 5},
            {"Twice", {"localPosition.y", "localPosition.y"}, 2},
            {"Whole", {"localPosition.x", "localPosition.y", "m_LocalPosition.z"}, 7},
            // A bad letter leaves an empty record, which holds nothing of its own.
            {"Retried", {"localPosition.q", "localPosition.z"}, 4},
        };
        // Takes up the error that the bad letter logs.
        logtest::LogCapture capture;
        for (const Case& test : cases)
            for (const char* property : test.properties)
                clip->SetCurve(test.path, 4, PPtr<MonoScript>(), property, &rise, true, true);
        clip->SetCurve("Width", 4, PPtr<MonoScript>(), "localScale.x", &rise, true, true);
        AnimationCurveTpl<Vector3f> whole;
        whole.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 2.0f, 3.0f)));
        // Added whole, so it must hold all three components, 7, although no component was ever
        // named.
        clip->AddPositionCurve(whole, "Added");

        auto components = [](AnimationClip& of, const char* path) {
            for (const AnimationClip::Vector3Curve& record : of.GetPositionCurves())
                if (record.path == path)
                    return unsigned(record.components);
            // No mask of three bits can be 99, so a missing record cannot pass for a match.
            return 99u;
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.components, components(*clip, test.path));
        CHECK_EQUAL(7u, components(*clip, "Added"));
        REQUIRE CHECK_EQUAL(1u, clip->GetScaleCurves().size());
        CHECK_EQUAL(1u, unsigned(clip->GetScaleCurves()[0].components));

        AnimationClip* copy = NewTestObject<AnimationClip>(true);
        CopySerialized(*clip, *copy);
        AnimationClip* stored = NewTestObject<AnimationClip>(true);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        // Writing to bytes and reading back stands for storing the clip, after which every record
        // has mask 7; the direct copy above keeps each record's own mask.
        WriteObjectToVector(*clip, &bytes, kNoTransferInstructionFlags);
        ReadObjectFromVector(stored, bytes, kNoTransferInstructionFlags);
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.components, components(*copy, test.path));
            CHECK_EQUAL(7u, components(*stored, test.path));
        }
    }

    TEST_FIXTURE(ClipFixture, CompressCurves_ReportsNegativeKeysOnce)
    {
        AnimationCurveTpl<Quaternionf> early;
        // A first key at -1 lies well below the tolerance, so each of the two curves would qualify
        // for the report.
        early.GetKeys().push_back(KeyframeTpl<Quaternionf>(-1.0f, Quaternionf(0, 0, 0, 1)));
        early.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0, 1)));
        clip->SetName("Walk");
        clip->AddQuaternionCurve(early, "A");
        clip->AddQuaternionCurve(early, "B");
        std::vector<CompressedAnimationCurve> packed;
        logtest::LogCapture capture;
        clip->CompressCurves(packed);
        CHECK_EQUAL(2u, packed.size());
        // Two curves with negative keys, but a single message for the call.
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("Animation Clip Walk contains negative time keys. This may cause your animation to look "
                                  "wrong, as negative time keys are not supported in compressed animation clips!") !=
              std::string::npos);

        AnimationClip* unpacked = NewTestObject<AnimationClip>(true);
        unpacked->DecompressCurves(packed);
        REQUIRE CHECK_EQUAL(2u, unpacked->GetRotationCurves().size());
        // The second record must come back second, with its path and both of its keys.
        CHECK_EQUAL("B", unpacked->GetRotationCurves()[1].path.c_str());
        CHECK_EQUAL(2, unpacked->GetRotationCurves()[1].curve.GetKeyCount());
    }

    TEST_FIXTURE(ClipFixture, EnsureQuaternionContinuity_PutsEachKeyOnItsPredecessorsHemisphere_AndSmoothsSlopes)
    {
        // Key 1 is key 0's rotation written the other way round; key 2 turns a
        // quarter round y.
        const float s = std::sqrt(0.5f);
        AnimationCurveTpl<Quaternionf> curve;
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0, -1)));
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0, s, 0, s)));
        clip->AddQuaternionCurve(curve, "Spine");
        clip->EnsureQuaternionContinuity();
        const AnimationCurveTpl<Quaternionf>& aligned = clip->GetRotationCurves()[0].curve;
        REQUIRE CHECK_EQUAL(3, aligned.GetKeyCount());
        CHECK(aligned.GetKey(0).value == Quaternionf(0, 0, 0, 1));
        // Keys 0 and 1 have a dot product of -1, so key 1 is negated and becomes equal to key 0.
        CHECK(aligned.GetKey(1).value == Quaternionf(0, 0, 0, 1));
        // Compared with the corrected key 1 the dot product is s, about 0.707, so key 2 stays.
        // Against the original key 1 it would have been negative and key 2 would have been
        // flipped.
        CHECK(aligned.GetKey(2).value == Quaternionf(0, s, 0, s));
        // The middle key's slope follows its new neighbours.
        CHECK_CLOSE(s / 2.0f, aligned.GetKey(1).outSlope.y, 1e-5f);
        // The slope is the mean of those on either side. For y that is (0 + s) / 2, about 0.354;
        // for w it is (0 + (s - 1)) / 2, about -0.146. Slopes left over from before the flip would
        // not give these values.
        CHECK_CLOSE(0.5f * (s - 1.0f), aligned.GetKey(1).outSlope.w, 1e-5f);
    }
}
