#include "Runtime/Scripting/CommonScriptingClasses.h"

#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <string>

namespace
{
    std::string& Calls()
    {
        static std::string calls;
        return calls;
    }
    void FillA() { Calls() += "fillA "; }
    void ClearA() { Calls() += "clearA "; }
    void FillB() { Calls() += "fillB "; }
    void ClearB() { Calls() += "clearB "; }

    struct ModulePairsFixture
    {
        ModulePairsFixture()
        {
            scriptingtest::StartTestRuntime();
            Calls().clear();
            SetupModuleScriptingClasses(FillA, ClearA);
            SetupModuleScriptingClasses(FillB, ClearB);
        }
        ~ModulePairsFixture()
        {
            RemoveModuleScriptingClassesForTesting(FillA, ClearA);
            RemoveModuleScriptingClassesForTesting(FillB, ClearB);
        }
    };
}

SUITE(CommonScriptingClassesTests)
{
    TEST_FIXTURE(ModulePairsFixture, FillAndClear_RunTheModulePairsInOrderAroundTheRecord)
    {
        CommonScriptingClasses classes;
        FillCommonScriptingClasses(classes);
        CHECK_EQUAL("fillA fillB ", Calls());
        CHECK(classes.int32Class == mono_get_int32_class());
        CHECK(classes.stringClass == mono_get_string_class());
        CHECK(classes.hashtableClass == mono_class_from_name(mono_get_corlib(), "System.Collections", "Hashtable"));
        CHECK(classes.singleArrayClass == mono_array_class_get(mono_get_single_class(), 1));
        CHECK(!classes.getCurrentMethod.IsNull());
        CHECK(!classes.disposeMethod.IsNull());

        ClearCommonScriptingClasses(classes);
        ClearCommonScriptingClasses(classes);
        CHECK_EQUAL("fillA fillB clearA clearB clearA clearB ", Calls());
        CHECK(classes.int32Class == nullptr);
        CHECK(classes.engineImage == nullptr);
        CHECK(classes.moveNextMethod.IsNull());
    }

    TEST(Lookups_TheRequiredFormsNameWhatIsMissing)
    {
        scriptingtest::StartTestRuntime();
        CHECK(OptionalType("mscorlib.dll", "System.Collections", "NoSuchType") == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find type [mscorlib.dll]System.Collections.NoSuchType");
        CHECK(RequireType("mscorlib.dll", "System.Collections", "NoSuchType") == nullptr);
        CHECK(RequireType("mscorlib.dll", "System", "Int32") == mono_get_int32_class());
        CHECK(OptionalMethod("mscorlib.dll", "System", "Object", "NoSuchMethod").IsNull());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find method NoSuchMethod in [mscorlib.dll]System.Object");
        CHECK(RequireMethod("mscorlib.dll", "System", "Object", "NoSuchMethod").IsNull());
        CHECK(!RequireMethod("mscorlib.dll", "System", "Object", "ToString").IsNull());
    }
}
