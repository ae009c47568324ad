#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

using scriptframetest::ScriptFrameFixture;

namespace
{
    // The internal calls a class declares (-1 when it is missing); the first
    // without a native function goes to firstUnresolved.
    int CountInternalCalls(const char* nameSpace, const char* className, std::string* firstUnresolved)
    {
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), nameSpace, className);
        if (klass == nullptr)
            return -1;
        const uint32_t kInternalCallFlag = 0x1000;
        int count = 0;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & kInternalCallFlag) == 0)
                continue;
            ++count;
            if (mono_lookup_internal_call(method) == nullptr && firstUnresolved->empty())
                *firstUnresolved = mono_method_get_name(method);
        }
        return count;
    }
}

SUITE(LoadingBindingsRegistrationTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* nameSpace;
            const char* className;
            int count;
        };
        const Case cases[] = {
            {"NorvoEngine", "AssetBundle", 16},
            {"NorvoEngine", "AssetBundleCreateRequest", 2},
            {"NorvoEngine", "AssetBundleManifest", 5},
            {"NorvoEngine", "Resources", 7},
            {"NorvoEngine", "TextAsset", 2},
            {"NorvoEngine.SceneManagement", "SceneManager", 11},
            {"NorvoEngine.SceneManagement", "Scene", 6},
            {"NorvoEngine", "Caching", 20},
            {"NorvoEngine", "WWW", 21},
            {"NorvoEngine", "Hash128", 2},
            {"NorvoEngine", "NorvoLogWriter", 1},
            {"NorvoEngine", "NorvoEventQueueSystem", 1},
        };
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, CountInternalCalls(test.nameSpace, test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }
}
