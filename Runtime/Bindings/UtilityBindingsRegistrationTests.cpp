#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

using scriptframetest::ScriptFrameFixture;

SUITE(UtilityBindingsRegistrationTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {{"Random", 10}, {"PlayerPrefs", 10}, {"Vector3", 5}, {"Quaternion", 12}, {"Matrix4x4", 8},
                              {"Bounds", 4}, {"Mathf", 8}, {"ColorUtility", 1}, {"LayerMask", 2}, {"RectTransform", 15}, {"AnimationCurve", 16}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }
}
