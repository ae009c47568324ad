#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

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
