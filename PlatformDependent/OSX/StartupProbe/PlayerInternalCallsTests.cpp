#include "PlatformDependent/OSX/StartupProbe/InternalCallCheck.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <iterator>

namespace PlayerInternalCallsTestsDetail
{
    using namespace startupprobe;

    int BoundCall()
    {
        return 11;
    }
    int PickInt(int value)
    {
        return value + 20;
    }
    int Count()
    {
        return 3;
    }

    std::string Joined(const std::vector<std::string>& problems)
    {
        std::string joined;
        for (const std::string& problem : problems)
            joined += (joined.empty() ? "" : "\n") + problem;
        return joined;
    }

    MonoImage* LoadPlantedAssembly()
    {
        const std::string path = ResolveFromLaunchDirectory(GetFirstValueForARGV("plantedCalls"));
        if (path.empty())
            return nullptr;
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
        return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    }

    // Planted.Calls.Call(which): the result a script gets, or "missing".
    std::string CallFromScript(MonoImage* image, const char* which)
    {
        MonoClass* calls = mono_class_from_name(image, "Planted", "Calls");
        MonoMethod* call = calls != nullptr ? mono_class_get_method_from_name(calls, "Call", 1) : nullptr;
        if (call == nullptr)
            return "no Planted.Calls.Call";
        void* arguments[] = {mono_string_new(mono_domain_get(), which)};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(call, nullptr, arguments, &exception);
        if (exception != nullptr)
            return std::string("threw ") + mono_class_get_name(mono_object_get_class(exception));
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(result));
    }
}

SUITE(PlayerInternalCallsTests)
{
    using namespace PlayerInternalCallsTestsDetail;

    // Every internal call of the engine assembly has a native function once
    // the player has started (the core table, then the modules'), or is on
    // the list of those left unbound on purpose.
    TEST(EveryEngineInternalCallResolvesOrIsListedUnbound)
    {
        MonoImage* engine = GetEngineAssemblyImage();
        REQUIRE CHECK(engine != nullptr);
        const bindingstest::InternalCallWalk walk = bindingstest::WalkInternalCalls(engine);
        const std::vector<UnboundInternalCall> unbound(std::begin(kUnboundInternalCalls),
                                                       std::end(kUnboundInternalCalls));
        printf("\nInternal calls of %s: %d walked, %d without a native function, %d listed unbound "
               "(PlatformDependent/OSX/StartupProbe/UnboundInternalCalls.h)\n",
               mono_image_get_name(engine), walk.walked, int(walk.unresolved.size()), int(unbound.size()));
        fflush(stdout);
        CHECK_EQUAL("", Joined(CheckInternalCalls(walk, unbound)));
        // The engine assembly declares its script API as internal calls.
        CHECK(walk.walked > int(unbound.size()));
    }

    // The same walk and check over an assembly of planted calls: the ones the
    // test leaves unregistered are reported by name (overloads by their
    // arguments), stale list entries too, and a script running each call
    // meets the same answer.
    TEST(PlantedCallsWithoutANativeFunctionAreReported)
    {
        MonoImage* planted = LoadPlantedAssembly();
        REQUIRE CHECK(planted != nullptr);
        scripting_add_internal_call("Planted.Calls::Bound", reinterpret_cast<const void*>(&BoundCall));
        scripting_add_internal_call("Planted.Calls::Pick(int)", reinterpret_cast<const void*>(&PickInt));
        scripting_add_internal_call("Planted.Calls::get_count", reinterpret_cast<const void*>(&Count));

        const bindingstest::InternalCallWalk walk = bindingstest::WalkInternalCalls(planted);
        CHECK_EQUAL(8, walk.walked);
        const std::vector<UnboundInternalCall> unbound = {
            {"Planted.Calls::Listed", "left out by the test"},
            {"Planted.Calls::Bound", "a stale entry"},
            {"Planted.Calls::Gone", "a call the assembly lacks"},
        };
        CHECK_EQUAL("Planted.Calls::Unbound() has no native function\n"
                    "Planted.Calls::Pick(string) has no native function\n"
                    "Planted.Calls/Inner::Unbound() has no native function\n"
                    "Planted.Box`1::Size() has no native function\n"
                    "Planted.Calls::Bound is listed as unbound, but it resolves\n"
                    "Planted.Calls::Gone is listed as unbound, but the assembly declares no such internal call",
                    Joined(CheckInternalCalls(walk, unbound)));

        struct Case
        {
            const char* which;
            const char* result;
        };
        const Case cases[] = {
            {"Bound", "11"},
            {"Pick(int)", "21"},
            {"count", "3"},
            {"Unbound", "missing"},
            {"Listed", "missing"},
            {"Pick(string)", "missing"},
            {"Inner.Unbound", "missing"},
            {"Box.Size", "missing"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(std::string(c.which) + ": " + c.result,
                        std::string(c.which) + ": " + CallFromScript(planted, c.which));
    }
}
