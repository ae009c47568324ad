#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>

SUITE(CoreScriptingClassesTests)
{
    TEST(EngineAssembly_EveryEntryTheTablesUsersNeedIsSet)
    {
        const CoreScriptingClasses& classes = GetCoreScriptingClasses();
        scriptingtest::StartTestRuntime();
        CoreScriptingClasses table;
        FillCoreScriptingClassesFromImage(table, scriptingtest::StartTestRuntime().engineImage, true);
        CHECK(table.setupCoroutine != nullptr && !table.setupCoroutine_InvokeMember.IsNull());
        CHECK(table.gameCenterPlatform != nullptr && !table.gameCenterPlatform_TriggerUsersCallbackWrapper.IsNull());
        CHECK(table.playable != nullptr && table.formerlySerializedAsAttribute != nullptr);
        CHECK(table.coroutinePtrOffset > 0 && table.waitForSecondsOffset > 0 && table.asyncOperationPtrOffset > 0);
        // Optional and absent: nothing said.
        CHECK(table.androidJNIHelperInternal == nullptr);
        CHECK(table.proceduralPropertyDescription != nullptr);
        CHECK(table.www != nullptr && table.wwwPtrOffset > 0);
        CHECK(table.bitStream != nullptr && table.bitStreamPtrOffset > 0);
        // One table for every caller.
        CHECK(&classes == &GetCoreScriptingClasses());
    }

    TEST(WithoutSetupCoroutine_BothItsEntriesAreReported_TheRestIsSet)
    {
        scriptingtest::StartTestRuntime();
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), TestDataPaths::EngineWithoutSetupCoroutineAssembly().c_str());
        REQUIRE CHECK(assembly != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find type [NorvoEngine.dll]NorvoEngine.SetupCoroutine");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find method InvokeMember in [NorvoEngine.dll]NorvoEngine.SetupCoroutine");
        CoreScriptingClasses table;
        FillCoreScriptingClassesFromImage(table, mono_assembly_get_image(assembly), true);
        CHECK(table.setupCoroutine == nullptr && table.setupCoroutine_InvokeMember.IsNull());
        CHECK(table.object != nullptr && table.coroutine != nullptr && table.waitForEndOfFrame != nullptr);
        CHECK(!table.stackTraceUtility_SetProjectFolder.IsNull() && !table.camera_FireOnPreCull.IsNull());
    }
}
