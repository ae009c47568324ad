/*
 * Checks that loading a scene and deactivating an object both make RectTransforms report to a
 * subscribed script. The fixture writes a two-object scene and subscribes the managed
 * DrivenLayoutWatcher; the test then loads the scene and reads the reported names back through
 * Watcher.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

namespace RectTransformReapplyCallInstallTestsDetail
{
    using namespace scriptmanagertest;

    // Calls a method on the class itself, with no instance; a method that returns nothing gives an
    // empty string.
    std::string Watcher(const char* method, const char* argument = nullptr)
    {
        ScriptingInvocation invocation(GameClass("", "DrivenLayoutWatcher"), method);
        if (argument != nullptr)
            invocation.arguments.AddString(argument);
        MonoObject* result = invocation.Invoke();
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string();
    }

    // A scene of a user-interface panel with a label under it, and the
    // watcher subscribed before it loads; the test game's scripts are up
    // before the scene and down after it.
    struct PanelSceneFixture : LoadedTestGame, loadtest::LoadingFixture
    {
        PanelSceneFixture()
        {
            loadtest::FileContents scene;
            Transform* panel = scene.AddGameObject("Panel", nullptr, UI::RectTransform::kClassID);
            scene.AddGameObject("Label", panel, UI::RectTransform::kClassID);
            Write("level0", scene);
            Watcher("Watch");
        }
        ~PanelSceneFixture() override
        {
            // This body runs before the base destructors, so the scripts are still up to be
            // called.
            Watcher("Stop");
            Watcher("Take");
        }
    };
}

using namespace RectTransformReapplyCallInstallTestsDetail;

SUITE(RectTransformReapplyCallInstallTests)
{
    TEST_FIXTURE(PanelSceneFixture, SubscribedScript_SeesEachRectTransformOnLoadAndOnDeactivation)
    {
        scenes.LoadScene("Assets/Panel.scene", "level0", "", NorvoGUID(), 0, RuntimeSceneManager::kLoadSceneSingle);
        CHECK_EQUAL("Label Panel", Watcher("Take"));
        // Only the panel is named, yet the label below it must report too. The names are expected
        // once, so the Take before must have emptied the list.
        Watcher("Deactivate", "Panel");
        CHECK_EQUAL("Label Panel", Watcher("Take"));
    }
}
