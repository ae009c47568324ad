#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

namespace
{
    // The internal calls a class declares; allResolve is cleared when one
    // of them has no native function registered under its name.
    int InternalCallCount(const char* className, bool* allResolve)
    {
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", className);
        if (klass == nullptr)
            return -1;
        int count = 0;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & 0x1000) == 0)
                continue;
            ++count;
            if (mono_lookup_internal_call(method) == nullptr)
                *allResolve = false;
        }
        return count;
    }
}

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
            bool allResolve = true;
            CHECK_EQUAL(test.count, InternalCallCount(test.className, &allResolve));
            CHECK(allResolve);
        }
    }
}
