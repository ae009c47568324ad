/*
 * Fires animation events at a game object carrying two receiver scripts and checks what the
 * scripts recorded. A test builds an event, hands it to FireEvent or to a clip that fires it, then
 * reads the record through Calls(). Reading also empties the record: the table tests read it once
 * per row and expect that row's calls alone. The last tests cover the script side, namely the
 * lookup of the scripting classes and the copying of an event to a script object and back.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

using scriptframetest::ScriptFrameFixture;

namespace
{
// Two scripts sit on one object so that a test can see a single event reach both, and see one
// script's failure leave the other's call alone.
struct AnimationEventFixture : ScriptFrameFixture
{
    Norvo::GameObject& receiver = Make("Receiver");

    AnimationEventFixture()
    {
        AddScript(receiver, "AnimationEventReceiver");
        AddScript(receiver, "SecondAnimationEventReceiver");
        // Drops what was recorded while the scripts were being added, so a test's first read
        // covers its own events.
        Calls();
    }

    static AnimationEvent Event(const char* name)
    {
        // The values differ from one another, so the recorded text shows which field was passed.
        // The object reference and the time keep their defaults, which is why WithTransform
        // records null until a test sets a reference.
        AnimationEvent event;
        event.functionName = name;
        event.floatParameter = 2.5f;
        event.intParameter = 3;
        event.data = "step";
        return event;
    }

    Norvo::Component& Owner() { return *receiver.QueryComponentTransform(); }
};
} // namespace

SUITE(AnimationEventTests)
{
    TEST_FIXTURE(AnimationEventFixture, FireEvent_PassesTheParameterTheMethodTakes)
    {
        struct Case
        {
            const char* function;
            const char* calls;
        };
        // Rows give the method name and the text it must record. The float is recorded times ten,
        // so 2.5 reads as float:25. Both scripts answer NoArgs, in the order they were added. A
        // name that neither script has is no error: FireEvent still returns true and logs nothing.
        const Case cases[] = {
            {"NoArgs", "NoArgs SecondNoArgs"},
            {"WithFloat", "float:25"},
            {"WithInt", "int:3"},
            {"WithString", "string:step"},
            {"WithEnum", "enum:Angry"},
            {"WithTransform", "transform:null"},
            {"WithEvent", "event:WithEvent/step/3/False/null"},
            {"Missing", ""},
        };
        for (const Case& test : cases)
        {
            AnimationEvent event = Event(test.function);
            logtest::LogCapture capture;
            CHECK(FireEvent(event, Owner(), nullptr, nullptr, nullptr));
            CHECK_EQUAL(test.calls, Calls());
            CHECK_EQUAL(0u, capture.Count());
            CHECK(event.m_AnimatorClipInfo == nullptr && event.m_StateSender == nullptr);
        }

        // An event the animator fires tells the script so.
        AnimatorStateInfo stateInfo;
        AnimatorClipInfo clipInfo;
        AnimationEvent event = Event("WithEvent");
        event.objectReferenceParameter = PPtr<Object>(receiver.QueryComponentTransform());
        // Compared with the WithEvent row above, the state and clip info turn False into True, and
        // the object reference turns null into set.
        CHECK(FireEvent(event, Owner(), nullptr, &stateInfo, &clipInfo));
        CHECK_EQUAL("event:WithEvent/step/3/True/set", Calls());
        AnimationEvent withTransform = Event("WithTransform");
        withTransform.objectReferenceParameter = PPtr<Object>(receiver.QueryComponentTransform());
        CHECK(FireEvent(withTransform, Owner(), nullptr, nullptr, nullptr));
        CHECK_EQUAL("transform:set", Calls());
    }

    TEST_FIXTURE(AnimationEventFixture, FireEvent_UnsupportedSignaturesAreReportedAndOthersStillCalled)
    {
        // An object that is no transform, to be offered to a method that takes one.
        Texture2D* texture = NewTestObject<Texture2D>(true);
        struct Case
        {
            const char* function;
            bool wrongObject;
            const char* calls;
            const char* className;
        };
        // The first script's TwoArgs is reported while the second's is still called. WithDouble
        // takes a type outside the supported list, and WithTransform is refused for the texture
        // instead of being called with null.
        const Case cases[] = {
            {"TwoArgs", false, "SecondTwoArgs", "AnimationEventReceiver"},
            {"WithDouble", false, "", "AnimationEventReceiver"},
            {"WithTransform", true, "", "AnimationEventReceiver"},
        };
        for (const Case& test : cases)
        {
            AnimationEvent event = Event(test.function);
            if (test.wrongObject)
                event.objectReferenceParameter = PPtr<Object>(texture);
            logtest::LogCapture capture;
            // A method that cannot be called does not change the result, which stays true.
            CHECK(FireEvent(event, Owner(), nullptr, nullptr, nullptr));
            CHECK_EQUAL(test.calls, Calls());
            REQUIRE CHECK_EQUAL(1u, capture.Count());
            const std::string expected = std::string("Failed to call AnimationEvent ") + test.function + " of class " +
                                         test.className +
                                         ".\nThe function must have either 0 or 1 parameters and the parameter can only be: "
                                         "string, float, int, enum, Object and AnimationEvent.";
            CHECK(capture.Text().find(expected) != std::string::npos);
        }
    }

    TEST_FIXTURE(AnimationEventFixture, FireEvent_OnAnInactiveObjectCallsNothing)
    {
        receiver.Deactivate(Norvo::kDeactivateNormal);
        AnimationEvent event = Event("NoArgs");
        // False tells an inactive receiver apart from a missing method, for which the result is
        // true.
        CHECK(!FireEvent(event, Owner(), nullptr, nullptr, nullptr));
        CHECK_EQUAL("", Calls());
    }

    TEST_FIXTURE(AnimationEventFixture, ClipEvents_ReachTheScriptsThroughFireEvent)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        clip->SetRuntimeEvents({Event("WithInt"), Event("NoArgs")});
        AnimationEvent later = Event("WithString");
        later.time = 0.5f;
        clip->AddRuntimeEvent(later);
        // The window from -0.1 to 1.0 takes in the event at 0.5 and the two left at their default
        // time. Those two come first, in the order they were set, then the one added later.
        clip->FireAnimationEvents(-0.1f, 1.0f, Owner(), nullptr, nullptr, false);
        CHECK_EQUAL("int:3 NoArgs SecondNoArgs string:step", Calls());
    }

    TEST_FIXTURE(AnimationEventFixture, ScriptingClasses_AreFoundByNameAndForgottenOnRequest)
    {
        // Without this an earlier test may already have looked the classes up, and messages from
        // the lookup would miss the capture below.
        ForgetAnimationScriptingClassesForTests();
        logtest::LogCapture capture;
        const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
        // The engine assembly has every class, the required ones included.
        CHECK_EQUAL("", capture.Text());
        CHECK(classes.animatorClipInfo != nullptr && classes.animatorTransitionInfo != nullptr);
        CHECK(classes.animationEvent != nullptr);
        CHECK(classes.animationState != nullptr);
        // The classes state-machine behaviour checks name, also in the
        // experimental namespace.
        CHECK(classes.animator != nullptr && classes.animatorStateInfo != nullptr);
        CHECK(classes.animatorControllerPlayable != nullptr);
        // The humanoid description records.
        CHECK(classes.humanBone != nullptr && classes.skeletonBone != nullptr);
        CHECK(GetAnimationScriptingClassesPtr() == &classes);
        ForgetAnimationScriptingClassesForTests();
        // The pointer form does not look the classes up again; it gives null once they are
        // forgotten.
        CHECK(GetAnimationScriptingClassesPtr() == nullptr);
    }

    TEST_FIXTURE(AnimationEventFixture, ScriptForm_CarriesTheStoredFields)
    {
        AnimationEvent event = Event("WithEvent");
        event.time = 0.75f;
        event.messageOptions = 1;
        event.objectReferenceParameter = PPtr<Object>(receiver.QueryComponentTransform());
        // The filled event goes to a script object and from there into a default one, so a field
        // dropped in either direction would show its default below.
        MonoObject* script = AnimationEventToMono(event);
        REQUIRE CHECK(script != nullptr);
        AnimationEvent back;
        AnimationEventFromMono(script, back);
        CHECK_EQUAL(0.75f, back.time);
        CHECK_EQUAL("WithEvent", back.functionName.c_str());
        CHECK_EQUAL("step", back.data.c_str());
        CHECK_EQUAL(2.5f, back.floatParameter);
        CHECK_EQUAL(3, back.intParameter);
        CHECK_EQUAL(1, back.messageOptions);
        CHECK_EQUAL(receiver.QueryComponentTransform()->GetInstanceID(), back.objectReferenceParameter.GetInstanceID());
    }
}
