#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace GarbageCollectorScriptHooksInstallTestsDetail
{
    using namespace scriptmanagertest;

    const char* const kResourcesFile = "resources.assets";
    const std::int64_t kPaintShaderPathID = 100;

    // A device for the shaders to parse on and the test game's scripts, up
    // before the fixture's files and scenes and down after them.
    struct GameScripts
    {
        GameScripts() : device(kGfxRendererNull), deviceScope(&device), savedCaps(GetGraphicsCaps()) {}
        ~GameScripts() { GetGraphicsCaps() = savedCaps; }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests deviceScope;
        GraphicsCaps savedCaps;
        LoadedTestGame game;
    };

    std::string Call(const char* className, const char* method)
    {
        ScriptingInvocation invocation(GameClass("", className), method);
        MonoObject* result = invocation.Invoke();
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string();
    }

    std::string Keeper(const char* method)
    {
        return Call("AssetKeeper", method);
    }
    std::string Holders(const char* method)
    {
        return Call("AssetHolders", method);
    }

    // The ways the holders keep a material, one material each, named after it.
    const char* const kHolderWays[] = {"dictionaryKey", "dictionaryValue",   "hashSet",        "listOfStructs",
                                       "structInClass", "genericStatic",     "nestedGeneric",  "arrayOfArrays",
                                       "structArray",   "nestedStructArray", "twoDimensional", "boxed",
                                       "threadStatic"};

    std::string TakeScriptLog()
    {
        ScriptingInvocation take(GameClass("", "LifecycleLog"), "Take");
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(take.Invoke()));
    }

    // A game of two scenes whose Resources table lists, all from one file,
    // the prefabs "Ship", "Beacon" and "Crate", a material "Paint" over a
    // shader of its own, a material "Dropped", and a material per way of
    // holding plus "unheld".
    struct KeeperGameFixture : GameScripts, loadtest::LoadingFixture
    {
        KeeperGameFixture()
            : settings(*NewTestObject<BuildSettings>(false)), resources(*NewTestObject<ResourceManager>(false)),
              delayed(*NewTestObject<DelayedCallManager>(false)),
              settingsSlot(ManagerContext::kBuildSettings, settings),
              resourcesSlot(ManagerContext::kResourceManager, resources),
              delayedSlot(ManagerContext::kDelayedCallManager, delayed)
        {
            settings.scenes = {"Assets/First.scene", "Assets/Second.scene"};
            settings.AwakeFromLoad(kAwakeLoadedFromFile);
            WriteScene("level0", "FirstRoot");
            WriteScene("level1", "SecondRoot");
            WriteResources();
            RegisterScript("AssetKeeper");
            RegisterScript("Notes");
            RegisterScript("AssetHolders");
            TakeScriptLog();
        }

        ~KeeperGameFixture() override
        {
            Keeper("Forget");
            Holders("Forget");
            TakeScriptLog();
            // The coroutine's pending step goes before its manager.
            delayed.ClearAll();
        }

        // The game's script asset of the class, as its script manager lists it.
        static void RegisterScript(const char* className)
        {
            MonoScript* script = static_cast<MonoScript*>(
                Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            script->InitializeAndRegisterScript(NorvoStr(), NorvoStr(className), NorvoStr(""),
                                                NorvoStr("Assembly-CSharp.dll"), false);
            script->AwakeFromLoad(kAwakeCreatedByCode);
        }

        void WriteScene(const char* file, const char* rootName)
        {
            loadtest::FileContents scene;
            scene.AddGameObject(rootName);
            Write(file, scene);
        }

        void WriteResources()
        {
            loadtest::FileContents assets;
            Transform* ship = assets.AddGameObject("Ship");
            Transform* beacon = assets.AddGameObject("Beacon");
            Transform* crate = assets.AddGameObject("Crate");
            Norvo::Material* paint = assets.Add<Norvo::Material>(Norvo::Material::kClassID, "Paint");
            Prismal::FastPropertyName color;
            color.Init("_Color");
            paint->GetWritableSavedProperties().m_Colors[color] = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
            // The material's shader is stored as a build stores it, text and
            // programs; a stand-in carries the reference.
            Shader* standIn = nullptr;
            {
                logtest::LogCapture emptyShaderWarning;
                standIn = NewTestObject<Shader>(false);
            }
            paint->SetShader(standIn);
            assets.MapToPathID(*standIn, kPaintShaderPathID);
            Norvo::Material* dropped = assets.Add<Norvo::Material>(Norvo::Material::kClassID, "Dropped");

            std::vector<std::pair<std::string, Object*>> listed = {{"ship", ship->GetGameObjectPtr()},
                                                                   {"paint", paint},
                                                                   {"beacon", beacon->GetGameObjectPtr()},
                                                                   {"crate", crate->GetGameObjectPtr()},
                                                                   {"dropped", dropped}};
            std::vector<std::string> held(std::begin(kHolderWays), std::end(kHolderWays));
            held.push_back("unheld");
            for (const std::string& way : held)
                listed.emplace_back(way, assets.Add<Norvo::Material>(Norvo::Material::kClassID, way.c_str()));
            for (const auto& [path, object] : listed)
            {
                const int instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(kResourcesFile,
                                                                                             assets.PathIDOf(*object));
                // The table's paths are lower case, as a build writes them.
                std::string lowered = path;
                std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                resources.GetContainer().insert(std::make_pair(NorvoStr(lowered.c_str()), PPtr<Object>(instanceID)));
                resourceIDs[path] = instanceID;
            }

            SerializedFileBuilder& file = assets.Build();
            ShaderAssetBuilder shader;
            shader.script = shadertest::ShaderText("Keeper/Paint",
                                                   "Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { " +
                                                       shadertest::PassWith("") + " }");
            shader.entries = shadertest::ProgramEntries();
            const std::vector<std::uint8_t> bytes = shader.Build();
            file.AddObject(kPaintShaderPathID, Shader::kClassID, bytes.data(), bytes.size());
            WriteFile(kResourcesFile, file);
        }

        // Runs the game: the first scene, the keeper made in it, then the
        // collection the step sets off; answers what the keeper can still do.
        std::string Play(const char* collectingStep)
        {
            scenes.LoadScene("Assets/First.scene", "level0", "", NorvoGUID(), 0, RuntimeSceneManager::kLoadSceneSingle);
            Keeper("Begin");
            Keeper(collectingStep);
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            return Keeper("Use");
        }

        // The holders made in the first scene, then the collection the step
        // sets off; answers the holders' report.
        std::string PlayHolders(const char* collectingStep)
        {
            scenes.LoadScene("Assets/First.scene", "level0", "", NorvoGUID(), 0, RuntimeSceneManager::kLoadSceneSingle);
            Holders("Begin");
            Call("AssetKeeper", collectingStep);
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            return Holders("Report");
        }

        static bool IsLoaded(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

        BuildSettings& settings;
        ResourceManager& resources;
        DelayedCallManager& delayed;
        loadtest::ScopedManager settingsSlot;
        loadtest::ScopedManager resourcesSlot;
        loadtest::ScopedManager delayedSlot;
        std::map<std::string, int> resourceIDs;
    };
}

using namespace GarbageCollectorScriptHooksInstallTestsDetail;

SUITE(GarbageCollectorScriptHooksInstallTests)
{
    // What the keeper holds in its fields, its statics and its running
    // coroutine is kept and still works; the material and the scriptable
    // object nothing holds go, the scriptable object told before it goes.
    void CheckKeeperAfter(KeeperGameFixture & game, const char* collectingStep)
    {
        CHECK_EQUAL("Ship(Clone) Beacon(Clone) Paint (0.25,0.5,0.75,1) kept", game.Play(collectingStep));
        CHECK(!KeeperGameFixture::IsLoaded(game.resourceIDs["dropped"]));
        CHECK(KeeperGameFixture::IsLoaded(game.resourceIDs["crate"]));
        CHECK_EQUAL("Notes.OnDisable dropped", TakeScriptLog());
    }

    TEST_FIXTURE(KeeperGameFixture, SingleModeSceneLoad_KeepsWhatScriptsHold)
    {
        CheckKeeperAfter(*this, "LoadSecondScene");
    }

    TEST_FIXTURE(KeeperGameFixture, UnloadUnusedAssets_KeepsWhatScriptsHold)
    {
        CheckKeeperAfter(*this, "UnloadUnusedAssets");
    }

    // Every way of holding keeps its material, through the collection of
    // either step; the material nothing holds goes.
    TEST_FIXTURE(KeeperGameFixture, HolderTable_EveryWayOfHoldingKeepsItsMaterial)
    {
        std::string expected;
        for (const char* way : kHolderWays)
            expected += std::string(expected.empty() ? "" : " ") + way + "=kept";
        for (const char* step : {"UnloadUnusedAssets", "LoadSecondScene"})
        {
            CHECK_EQUAL(std::string(step) + ": " + expected, std::string(step) + ": " + PlayHolders(step));
            for (const char* way : kHolderWays)
                CHECK(IsLoaded(resourceIDs[way]));
            CHECK(!IsLoaded(resourceIDs["unheld"]));
            Holders("Forget");
        }
    }
}
