#include "PlatformDependent/OSX/StartupProbe/InternalCallCheck.h"
#include "PlatformDependent/OSX/StartupProbe/InternalCallShapeCheck.h"
#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include <UnitTest++/UnitTest++.h>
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

    // The native side of the planted shape calls.
    struct Triple
    {
        int32_t a, b, c;
    };
    Triple Returned()
    {
        return Triple{1, 2, 3};
    }
    void Doubled(Triple* value)
    {
        *value = Triple{value->a * 2, value->b * 2, value->c * 2};
    }
    void Seven(int32_t* value)
    {
        *value = 7;
    }
    int32_t Sum(Triple value)
    {
        return value.a + value.b + value.c;
    }
    int32_t InstanceAdd(MonoObject* self, int32_t value)
    {
        return self != nullptr ? value + 100 : -1;
    }
    int32_t Unwrapped(int32_t value)
    {
        return value + 1;
    }
    intptr_t Echo(intptr_t value)
    {
        return value;
    }
    void WrittenThrough(Triple* value)
    {
        *value = Triple{1, 2, 3};
    }
    void OutTakenByValue(int32_t) {}
    int32_t ByValueTakenAsPointer(const Triple* value)
    {
        return value->a;
    }
    int32_t FloatTakenAsInteger(int32_t value)
    {
        return value;
    }
    int32_t WiderThanReturned(int32_t value)
    {
        return value;
    }
    int32_t InstanceWithoutSelf(int32_t value)
    {
        return value;
    }
    int32_t Unshaped()
    {
        return 0;
    }

    template<class Function>
    void RegisterShaped(const char* name, Function function)
    {
        scripting_add_internal_call(name, reinterpret_cast<const void*>(function), InternalCallShapeOf<Function>());
    }

    std::string Joined(const std::vector<std::string>& problems)
    {
        std::string joined;
        for (const std::string& problem : problems)
            joined += (joined.empty() ? "" : "\n") + problem;
        return joined;
    }

    // Planted.Calls.Call(which): the result a script gets, or "missing".
    std::string CallFromScript(MonoImage* image, const char* which)
    {
        return CallStatic(image, "Planted", "Calls", "Call", which);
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

    // Every bound internal call of the engine assembly takes what its
    // managed declaration passes and returns what it takes back.
    TEST(EveryBoundEngineInternalCallHasTheShapeOfItsDeclaration)
    {
        MonoImage* engine = GetEngineAssemblyImage();
        REQUIRE CHECK(engine != nullptr);
        const bindingstest::InternalCallWalk walk = bindingstest::WalkInternalCalls(engine);
        const InternalCallShapeReport report = CheckInternalCallShapes(walk, &scripting_internal_call_shape);
        printf("\nInternal call shapes of %s: %d bound calls, %d compared with their native functions, %d problems\n",
               mono_image_get_name(engine), int(walk.resolved.size()), report.compared, int(report.problems.size()));
        for (const std::string& problem : report.problems)
            printf("  %s\n", problem.c_str());
        fflush(stdout);
        CHECK_EQUAL("", Joined(report.problems));
        CHECK_EQUAL(int(walk.resolved.size()), report.compared);
    }

    // The same comparison over planted calls: each planted difference is
    // reported with both sides, a function registered without its shape
    // too, and the calls whose shapes agree give a script what it expects.
    TEST(PlantedCallsOfAnotherShapeThanTheirDeclarationAreReported)
    {
        MonoImage* planted = LoadProbeAssembly("plantedShapes");
        REQUIRE CHECK(planted != nullptr);
        RegisterShaped("PlantedShapes.Shapes::Returned", &Returned);
        RegisterShaped("PlantedShapes.Shapes::Doubled", &Doubled);
        RegisterShaped("PlantedShapes.Shapes::Seven", &Seven);
        RegisterShaped("PlantedShapes.Shapes::Sum", &Sum);
        RegisterShaped("PlantedShapes.Shapes::InstanceAdd", &InstanceAdd);
        RegisterShaped("PlantedShapes.Shapes::Unwrapped", &Unwrapped);
        RegisterShaped("PlantedShapes.Shapes::Echo", &Echo);
        RegisterShaped("PlantedShapes.Shapes::WrittenThrough", &WrittenThrough);
        RegisterShaped("PlantedShapes.Shapes::OutTakenByValue", &OutTakenByValue);
        RegisterShaped("PlantedShapes.Shapes::ByValueTakenAsPointer", &ByValueTakenAsPointer);
        RegisterShaped("PlantedShapes.Shapes::FloatTakenAsInteger", &FloatTakenAsInteger);
        RegisterShaped("PlantedShapes.Shapes::WiderThanReturned", &WiderThanReturned);
        RegisterShaped("PlantedShapes.Shapes::InstanceWithoutSelf", &InstanceWithoutSelf);
        scripting_add_internal_call("PlantedShapes.Shapes::Unshaped", reinterpret_cast<const void*>(&Unshaped));

        const bindingstest::InternalCallWalk walk = bindingstest::WalkInternalCalls(planted);
        CHECK_EQUAL(14, int(walk.resolved.size()));
        const InternalCallShapeReport report = CheckInternalCallShapes(walk, &scripting_internal_call_shape);
        CHECK_EQUAL(13, report.compared);
        CHECK_EQUAL("PlantedShapes.Shapes::WrittenThrough(): the script passes () and takes back a 12-byte struct "
                    "(PlantedShapes.Triple); the native function takes (a pointer) and returns nothing\n"
                    "PlantedShapes.Shapes::OutTakenByValue(int&): the script passes (a pointer (System.Int32&)) and "
                    "takes back nothing; the native function takes (a 4-byte integer) and returns nothing\n"
                    "PlantedShapes.Shapes::ByValueTakenAsPointer(PlantedShapes.Triple): the script passes (a 12-byte "
                    "struct (PlantedShapes.Triple)) and takes back a 4-byte integer (System.Int32); the native "
                    "function takes (a pointer) and returns a 4-byte integer\n"
                    "PlantedShapes.Shapes::FloatTakenAsInteger(single): the script passes (a 4-byte float "
                    "(System.Single)) and takes back a 4-byte float (System.Single); the native function takes (a "
                    "4-byte integer) and returns a 4-byte integer\n"
                    "PlantedShapes.Shapes::WiderThanReturned(int): the script passes (a 4-byte integer "
                    "(System.Int32)) and takes back a 8-byte integer (System.Int64); the native function takes (a "
                    "4-byte integer) and returns a 4-byte integer\n"
                    "PlantedShapes.Shapes::InstanceWithoutSelf(int): the script passes (a pointer (Shapes), a 4-byte "
                    "integer (System.Int32)) and takes back a 4-byte integer (System.Int32); the native function "
                    "takes (a 4-byte integer) and returns a 4-byte integer\n"
                    "PlantedShapes.Shapes::Unshaped() is bound to a native function registered without its shape",
                    Joined(report.problems));

        struct Case
        {
            const char* which;
            const char* result;
        };
        const Case cases[] = {
            {"Returned", "1,2,3"},  {"Doubled", "2,4,6"}, {"Seven", "7"},   {"Sum", "6"},
            {"InstanceAdd", "105"}, {"Unwrapped", "42"},  {"Echo", "4660"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(std::string(c.which) + ": " + c.result,
                        std::string(c.which) + ": " + CallStatic(planted, "PlantedShapes", "Shapes", "Run", c.which));
    }

    // The same walk and check over an assembly of planted calls: the ones the
    // test leaves unregistered are reported by name (overloads by their
    // arguments), stale list entries too, and a script running each call
    // meets the same answer.
    TEST(PlantedCallsWithoutANativeFunctionAreReported)
    {
        MonoImage* planted = LoadProbeAssembly("plantedCalls");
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
