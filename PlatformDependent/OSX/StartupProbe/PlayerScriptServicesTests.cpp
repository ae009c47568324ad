#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/tokentype.h>
#include <string>
#include <utility>
#include <vector>

// A game's own scripts on the object services of the player's script
// runtime, after the player's own start-up: messages, destruction,
// scriptable objects, and the threads a script starts.
namespace PlayerScriptServicesTestsDetail
{
    using namespace startupprobe;

    struct ServiceScriptsFixture
    {
        ServiceScriptsFixture() : scripts(LoadProbeAssembly("serviceScripts")) {}

        std::string Call(const char* method) { return CallStatic(scripts, "ServiceProbe", "Services", method); }

        MonoImage* scripts;
    };

    // Every top-level, non-generic class of the game's assembly that
    // derives from MonoBehaviour or ScriptableObject, as the runtime sees its
    // hierarchy, with whether it is a scriptable object.
    std::vector<std::pair<MonoClass*, bool>> ScriptClassesOfTheGame(MonoImage* game)
    {
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        std::vector<std::pair<MonoClass*, bool>> classes;
        const int rows = mono_image_get_table_rows(game, MONO_TABLE_TYPEDEF);
        for (int row = 1; row <= rows; ++row)
        {
            MonoClass* klass = mono_class_get(game, MONO_TOKEN_TYPE_DEF | std::uint32_t(row));
            if (klass == nullptr || mono_class_get_nesting_type(klass) != nullptr ||
                std::string(mono_class_get_name(klass)).find('`') != std::string::npos ||
                (mono_class_get_flags(klass) & MONO_TYPE_ATTR_INTERFACE) != 0)
                continue;
            if (mono_class_is_subclass_of(klass, core.scriptableObject, false))
                classes.emplace_back(klass, true);
            else if (mono_class_is_subclass_of(klass, core.monoBehaviour, false))
                classes.emplace_back(klass, false);
        }
        return classes;
    }

    unsigned char AllocatingUnderTheScriptDomain()
    {
        return get_current_allocation_root_reference_internal() == get_root_reference(s_MonoDomainContainer, kMemMono)
                   ? 1
                   : 0;
    }
}

SUITE(PlayerScriptServicesTests)
{
    using namespace PlayerScriptServicesTestsDetail;

    // The ancestors hear a message sent upwards as they were when it was
    // sent: one whose handler destroys itself (with the sender) leaves the
    // ones above it in the walk.
    TEST_FIXTURE(ServiceScriptsFixture, MessageUpwards_ReachesTheAncestorsAboveOneItsHandlerDestroys)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("C:up B:up A:up:destroys itself Root:up", Call("SendUpwardsPastADestroyedAncestor"));
    }

    // Destroy disables the behaviours of the object's children as it found
    // them, also when a child leaves in its OnDisable.
    TEST_FIXTURE(ServiceScriptsFixture, Destroy_DisablesEveryChildItFound_WhenOneLeavesInItsOnDisable)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("P:disabled C1:leaves C2:disabled", Call("DestroyWhileAChildLeaves"));
    }

    // A child's OnDisable that destroys the object being destroyed ends the
    // call there: nothing of the freed object is read again.
    TEST_FIXTURE(ServiceScriptsFixture, Destroy_WhoseChildDestroysItInOnDisable_ReadsNothingFreed)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Q:disabled D:destroys Q Q gone D there", Call("DestroyWhileAChildDestroysTheParent"));
    }

    // A script instance and its constructor allocate under the script
    // domain's allocation root.
    TEST_FIXTURE(ServiceScriptsFixture, ScriptConstructor_AllocatesUnderTheScriptDomain)
    {
        REQUIRE CHECK(scripts != nullptr);
        scripting_add_internal_call("ServiceProbe.DomainRoot::Current",
                                    reinterpret_cast<const void*>(&AllocatingUnderTheScriptDomain));
        CHECK_EQUAL("the domain", Call("ConstructedUnder"));
    }

    // A scriptable object made from its type has no script asset; its text
    // names its class all the same.
    TEST_FIXTURE(ServiceScriptsFixture, ScriptableObjectMadeFromItsType_NamesItsClass)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Made (ServiceProbe.PlainData)", Call("ScriptableObjectToString"));
    }

    // A built game holds a script asset of every behaviour and scriptable-
    // object class of its assembly, which its script manager lists: each is
    // found by its class and by its name, bound to its class, of its kind.
    TEST(RuntimeScripts_ListEveryScriptClassOfTheGamesAssembly)
    {
        REQUIRE CHECK(GetMonoManagerPtr() != nullptr);
        MonoManager& manager = *GetMonoManagerPtr();
        // The game's assembly is its slot's (after the engine's and the
        // reserved one).
        const int kGameSlot = 2;
        REQUIRE CHECK(manager.GetAssemblyNames().size() > size_t(kGameSlot));
        CHECK_EQUAL(kCSharpAssemblyName, manager.GetAssemblyNames()[kGameSlot]);
        MonoImage* game = manager.GetAssemblyImage(kGameSlot);
        REQUIRE CHECK(game != nullptr);
        const std::vector<std::pair<MonoClass*, bool>> classes = ScriptClassesOfTheGame(game);
        std::string names;
        std::string missing;
        for (const auto& [klass, scriptableObject] : classes)
        {
            const std::string name = scripting_class_get_name(klass);
            names += (names.empty() ? "" : " ") + name;
            MonoScript* byClass = manager.GetMonoScriptManager().FindRuntimeScript(klass);
            MonoScript* byName = manager.GetMonoScriptManager().FindRuntimeScript(name);
            const int kind = scriptableObject ? kMonoScriptTypeScriptableObject : kMonoScriptTypeMonoBehaviour;
            if (byClass == nullptr || byName != byClass || byClass->GetClass() != klass ||
                byClass->GetScriptType() != kind)
                missing += (missing.empty() ? "" : " ") + name;
        }
        CHECK_EQUAL("", missing);
        // The playground's scripts, the journal no scene holds among them.
        CHECK_EQUAL("BallLanding BounceReporter CounterText FirstContactReporter Journal LegacyClipReporter "
                    "PlaygroundDirector TerrainReporter",
                    names);
    }

    // A scriptable object made by the name of a class of the game's that no
    // scene uses: the class's own, its fields as it declares them.
    TEST_FIXTURE(ServiceScriptsFixture, ScriptableObjectByName_IsMadeForAClassNoSceneUses)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Journal Field notes 12 {\"title\":\"Field notes\",\"pages\":12,\"entries\":[\"first page\"]}",
                    Call("ScriptableObjectByName"));
    }

    // A server instantiates a prefab the build holds over the network (the
    // network manager's prefab table names it) and destroys a game object
    // by its network view.
    TEST_FIXTURE(ServiceScriptsFixture, NetworkInstantiate_OfAPrefabTheBuildHolds)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Crate(Clone) (3.0, 4.0, 5.0) Lid True kept", Call("NetworkInstantiateOfAPrefab"));
        PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("destroyed", Call("NetworkDestroyed"));
    }

    // An exception nothing catches ends the thread a script started, and a
    // worker of the runtime's pool, with the exception in the log: the game
    // goes on, and the pool takes more work.
    TEST_FIXTURE(ServiceScriptsFixture, UncaughtExceptionOnAScriptsThread_EndsTheThreadNotTheGame)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: thrown on a script's thread");
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: thrown on the pool");
        CHECK_EQUAL("logged: thread pool, the pool works", Call("UncaughtOnThreads"));
    }
}
