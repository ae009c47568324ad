/*
 * Drives the joint bindings from the script side and compares what the script saw with what the
 * native joint holds. The fixture registers the bindings and reloads the scripts, then each probe
 * runs a named scenario of the JointProbe script on wrapped native objects and returns its
 * findings as one string. The last test runs no probe; it reads Mono metadata to check the
 * declared types of script members.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>

#include <limits>
#include <string>

using namespace runtimebindingstest;

namespace
{
    // The class name of a script property's type, or of a field's type when
    // the class has no such property; "" when neither exists.
    std::string ScriptMemberTypeName(const char* className, const char* member)
    {
        MonoClass* klass = OptionalType("NorvoEngine.dll", "NorvoEngine", className);
        if (klass == nullptr)
            return "";
        // Stays null when the class has neither member, and also when a property is found that has
        // no getter: the field lookup is the else of the property lookup, so it is not tried then.
        // Both cases end as an empty string.
        MonoType* type = nullptr;
        if (MonoProperty* property = mono_class_get_property_from_name(klass, member))
        {
            if (MonoMethod* getter = mono_property_get_get_method(property))
                type = mono_signature_get_return_type(mono_method_signature(getter));
        }
        else if (MonoClassField* field = mono_class_get_field_from_name(klass, member))
            type = mono_field_get_type(field);
        MonoClass* typeClass = type != nullptr ? mono_class_from_mono_type(type) : nullptr;
        return typeClass != nullptr ? mono_class_get_name(typeClass) : "";
    }

    // Joints outside any game object: every setter only stores.
    struct JointBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        JointBindingsFixture()
        {
            // Registration comes before the reload, so the scripts that the probes run start with
            // the native calls already in place.
            ExportDynamicsBindings();
            scope.Reload();
        }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("JointProbe", scenario, adders...);
        }

        template<class T>
        MonoObject* Wrapped(T* object)
        {
            return Scripting::ScriptingWrapperFor(object);
        }
    };
}

SUITE(JointBindingsTests)
{
    TEST_FIXTURE(JointBindingsFixture, ScriptRecords_TravelWholeAndComeBackClamped)
    {
        HingeJoint* hinge = NewTestObject<HingeJoint>(true);
        // The script prints thousandths: its 30000 is the 30.0 that the native limits hold on the
        // next line.
        CHECK_EQUAL("30000 60000 True True 90000", Probe("HingeLimits", Obj(Wrapped(hinge))));
        CHECK_EQUAL(30.0F, hinge->GetLimits().min);
        CHECK_EQUAL(1, hinge->GetMotor().freeSpin);

        CharacterJoint* character = NewTestObject<CharacterJoint>(true);
        character->Reset();
        ConfigurableJoint* configurable = NewTestObject<ConfigurableJoint>(true);
        SpringJoint* spring = NewTestObject<SpringJoint>(true);
        CHECK_EQUAL("70000 7 1000 True", Probe("SoftLimits", Obj(Wrapped(character)), Obj(Wrapped(configurable)), Obj(Wrapped(spring))));
        // The value 7 went through a Set row as a motion and is stored as given, without being
        // clamped.
        CHECK_EQUAL(7, configurable->GetXMotion());
    }

    TEST_FIXTURE(JointBindingsFixture, BaseProperties_KeepInfinityAndTakeTheConnectedBodyAndNull)
    {
        SpringJoint* joint = NewTestObject<SpringJoint>(true);
        Rigidbody* body = NewTestObject<Rigidbody>(true);
        // The last two words are the connected body read twice, once after assigning the body and
        // once after assigning null, which is why the native reference is empty below.
        CHECK_EQUAL("inf 7000 1000 True Rigidbody null", Probe("BaseSettings", Obj(Wrapped(joint)), Obj(Wrapped(body))));
        CHECK_EQUAL(std::numeric_limits<float>::infinity(), joint->GetBreakForce());
        CHECK(joint->GetConnectedBody().IsNull());
        CHECK(joint->GetEnableCollision());
    }

    TEST_FIXTURE(JointBindingsFixture, WorkerThreadAndDestroyedJoints_AreRefused)
    {
        HingeJoint* joint = NewTestObject<HingeJoint>(true);
        const char* const message = "get_breakForce can only be called from the main thread.\nConstructors and field initializers "
                                    "will be executed from the loading thread when loading a scene.\nDon't use this function in the "
                                    "constructor or field initializers, instead move initialization code to the Awake or Start function.";
        // The refusal is both logged and thrown. The log entry has to be announced before the
        // probe runs, or it would count as an unexpected error.
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        CHECK_EQUAL(std::string("System.ArgumentException: ") + message, Probe("OnWorker", Obj(Wrapped(joint))));

        HingeJoint* doomed = NewTestObject<HingeJoint>(false);
        // The wrapper is taken while the joint still lives. It survives the joint's destruction as
        // a script object with nothing native behind it, which is the case the read must refuse.
        MonoObject* destroyed = Wrapped(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", Probe("Read", Obj(destroyed)));
    }

    TEST_FIXTURE(JointBindingsFixture, BodyAndColliderMembers_AreTypedAsBodiesAndColliders)
    {
        const struct
        {
            const char* className;
            const char* member;
            const char* type;
        } members[] = {
            {"Joint", "connectedBody", "Rigidbody"},   {"Collision", "rigidbody", "Rigidbody"},   {"Collision", "m_Rigidbody", "Rigidbody"},
            {"Collision", "collider", "Collider"},     {"Collision", "m_Collider", "Collider"},   {"ContactPoint", "thisCollider", "Collider"},
            {"ContactPoint", "otherCollider", "Collider"},
        };
        // The m_ rows name fields, reached because no property has that name. A missing class or
        // member yields an empty string and fails here like a wrong type.
        for (const auto& member : members)
            CHECK_EQUAL(member.type, ScriptMemberTypeName(member.className, member.member));
    }
}
