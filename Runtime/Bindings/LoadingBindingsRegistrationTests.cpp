#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Mono/ScriptFrameFixture.h"

#include <UnitTest++/UnitTest++.h>

using scriptframetest::ScriptFrameFixture;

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
            {"NorvoEngine.SceneManagement", "SceneManager", 12},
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
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.nameSpace, test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }
}
