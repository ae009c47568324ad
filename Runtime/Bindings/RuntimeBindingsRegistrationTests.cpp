/*
 * Counts the internal calls that each listed managed class declares and checks that none of them
 * lacks a native function.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include <string>

using scriptframetest::ScriptFrameFixture;

SUITE(RuntimeBindingsRegistrationTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallOfTheRuntimeClassesResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {
            {"Time", 18},   {"Debug", 8},     {"DebugLogHandler", 2}, {"Application", 58}, {"WeakListenerBindings", 1},
            {"Input", 48},  {"Gyroscope", 9}, {"Compass", 7},         {"LocationService", 5}, {"Cursor", 5},
            {"CrashReport", 3}, {"AsyncOperation", 7},
        };
        for (const Case& test : cases)
        {
            std::string unresolved;
            // The exact count makes the test fail when a declaration is added or dropped, even if
            // all the others resolve. The table above must then be updated with it.
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }
}
