#include <UnitTest++/UnitTest++.h>
#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationTestCode.h"
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace instrumentationtests;
using profiler::InstrumentationManager;

namespace
{
    struct FunctionList
    {
        int32_t first = -1;
        int32_t version = -1;
        std::string parent;
        std::vector<std::pair<std::string, int32_t>> entries;
        bool complete = false;
    };

    // Reads a serialised list back, failing on any word short.
    FunctionList ReadList(const std::vector<int32_t>& words)
    {
        FunctionList list;
        size_t at = 0;
        auto word = [&](int32_t& out) {
            if (at >= words.size())
                return false;
            out = words[at++];
            return true;
        };
        auto text = [&](std::string& out) {
            const char* bytes = reinterpret_cast<const char*>(words.data() + at);
            const size_t limit = (words.size() - at) * 4;
            const void* zero = std::memchr(bytes, 0, limit);
            if (at >= words.size() || zero == nullptr)
                return false;
            out.assign(bytes, static_cast<const char*>(zero));
            at += out.size() / 4 + 1;
            return true;
        };
        int32_t count = 0;
        if (!word(list.first) || !word(list.version) || !text(list.parent) || !word(count))
            return list;
        for (int32_t i = 0; i < count; ++i)
        {
            std::pair<std::string, int32_t> entry;
            if (!text(entry.first) || !word(entry.second))
                return list;
            list.entries.push_back(entry);
        }
        list.complete = at == words.size();
        return list;
    }

    struct ManagerFixture
    {
        ManagerFixture()
        {
            sum = page.Put(0, kSumArguments, sizeof(kSumArguments));
            other = page.Put(256, kSumArguments, sizeof(kSumArguments));
        }
        ExecutablePage page;
        InstrumentationManager manager;
        unsigned char* sum;
        unsigned char* other;
    };
}

SUITE(InstrumentationManagerTests)
{
    TEST(NormalizeMethodName_TurnsRuntimeNamesIntoListedNames)
    {
        const std::pair<const char*, const char*> cases[] = {
            {"Game.Player:Update ()", "Game.Player.Update()"},
            {"Game.Player:Move (int,single)", "Game.Player.Move(int,single)"},
            {"Outer/Inner:Run ()", "Outer/Inner.Run()"},
            {"NoSignature", "NoSignature"},
            {"A:B :C (x y)", "A.B .C(x y)"},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(c.second, profiler::NormalizeMethodName(c.first));
    }

    TEST(ClassifyAssembly_SortsByIndexAndNamePrefix)
    {
        struct Case
        {
            int index;
            const char* name;
            profiler::InstrumentedAssemblyTypes expected;
        };
        const Case cases[] = {
            {-1, "Assembly-CSharp", profiler::kAssemblyTypeUnknownImage},
            {0, "mscorlib", profiler::kAssemblyTypeEngine},
            {1, "Assembly-CSharp", profiler::kAssemblyTypeEngine},
            {2, "NorvoEngine.UI", profiler::kAssemblyTypeEngine},
            {3, "Assembly-CSharp", profiler::kAssemblyTypeUser},
            {4, "System.Core", profiler::kAssemblyTypeOther},
            {5, "assembly-csharp", profiler::kAssemblyTypeOther},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, profiler::ClassifyAssembly(c.index, c.name));
    }

    TEST_FIXTURE(ManagerFixture, EmptyTable_ListsWords1_2_EmptyString_0)
    {
        std::vector<int32_t> words;
        manager.GetSerializedProfilerFunctions(words);
        const std::vector<int32_t> expected = {1, 2, 0, 0};
        CHECK(words == expected);
        CHECK_EQUAL("", manager.GetFunctionNameFromAddress(sum));
        CHECK(manager.GetFunctionInfo("Game.Missing") == nullptr);
        CHECK(!manager.BeginInstrumentFunction("Game.Missing"));
    }

    TEST_FIXTURE(ManagerFixture, CompiledMethods_AreListedWithFlags_WrappersNever)
    {
        manager.RegisterCompiledMethod("Game.Player:Update ()", sum, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        manager.RegisterCompiledMethod("(wrapper managed-to-native) Game.Player:Native ()", other, 8, profiler::kAssemblyTypeUser);
        REQUIRE CHECK(manager.BeginInstrumentFunction("Game.Player.Update()"));
        CHECK(manager.IsFunctionInstrumented("Game.Player.Update()"));
        CHECK_EQUAL("Game.Player.Update()", manager.GetFunctionNameFromAddress(sum));

        std::vector<int32_t> words;
        manager.GetSerializedProfilerFunctions(words);
        const FunctionList list = ReadList(words);
        CHECK(list.complete);
        CHECK_EQUAL(1, list.first);
        CHECK_EQUAL(2, list.version);
        CHECK_EQUAL("", list.parent);
        REQUIRE CHECK_EQUAL(1u, unsigned(list.entries.size()));
        CHECK_EQUAL("Game.Player.Update()", list.entries[0].first);
        CHECK_EQUAL(1, list.entries[0].second);

        manager.EndInstrumentFunction("Game.Player.Update()");
        CHECK(!manager.IsFunctionInstrumented("Game.Player.Update()"));
        CHECK(!manager.GetHooksManager().IsFunctionPatched("Game.Player.Update()"));
        CHECK(std::memcmp(sum, kSumArguments, sizeof(kSumArguments)) == 0);
    }

    TEST_FIXTURE(ManagerFixture, AutoInstrumentMask_PatchesMatchingKindsCompiledAfterwards)
    {
        manager.RegisterCompiledMethod("Early:Method ()", page.Put(512, kSumArguments, sizeof(kSumArguments)), 35,
                                       profiler::kAssemblyTypeUser);
        manager.SetAutoInstrumentedAssemblies(profiler::kAssemblyTypeUser);
        manager.RegisterCompiledMethod("Game.Player:Update ()", sum, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        manager.RegisterCompiledMethod("NorvoEngine.Transform:Rotate ()", other, sizeof(kSumArguments), profiler::kAssemblyTypeEngine);

        CHECK(manager.IsFunctionInstrumented("Game.Player.Update()"));
        CHECK(manager.GetHooksManager().IsFunctionPatched("Game.Player.Update()"));
        CHECK_EQUAL(0xE9, int(sum[0]));
        CHECK(!manager.IsFunctionInstrumented("NorvoEngine.Transform.Rotate()"));
        CHECK(std::memcmp(other, kSumArguments, sizeof(kSumArguments)) == 0);
        // The mask does not reach back to functions compiled before it.
        CHECK(!manager.IsFunctionInstrumented("Early.Method()"));

        // Ending a function that is not instrumented changes nothing.
        manager.EndInstrumentFunction("NorvoEngine.Transform.Rotate()");
        CHECK(manager.GetFunctionInfo("NorvoEngine.Transform.Rotate()") != nullptr);
        CHECK(manager.IsFunctionInstrumented("Game.Player.Update()"));
        manager.GetHooksManager().UnpatchAll();
    }

    TEST_FIXTURE(ManagerFixture, CalleeList_NamesKnownTargetsOnceInNameOrder)
    {
        // caller: call sum; call other; call sum; call 768 (unknown); call into sum's middle; ret
        unsigned char* caller = page.At(1024);
        page.PutCall(1024, sum);
        page.PutCall(1029, other);
        page.PutCall(1034, sum);
        page.PutCall(1039, page.At(768));
        page.PutCall(1044, sum + 3);
        const unsigned char ret[1] = {0xC3};
        page.Put(1049, ret, 1);
        manager.RegisterCompiledMethod("Game.Caller:Run ()", caller, 26, profiler::kAssemblyTypeUser);
        manager.RegisterCompiledMethod("Game.Zeta:Sum ()", sum, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        manager.RegisterCompiledMethod("Game.Alpha:Other ()", other, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        REQUIRE CHECK(manager.BeginInstrumentFunction("Game.Zeta.Sum()"));

        std::vector<int32_t> words;
        manager.GetSerializedCalleeFunctions("Game.Caller.Run()", words);
        const FunctionList list = ReadList(words);
        CHECK(list.complete);
        CHECK_EQUAL("Game.Caller.Run()", list.parent);
        const std::vector<std::pair<std::string, int32_t>> expected = {{"Game.Alpha.Other()", 0}, {"Game.Zeta.Sum()", 1}};
        CHECK(list.entries == expected);

        std::vector<int32_t> none;
        manager.GetSerializedCalleeFunctions("Game.Unknown()", none);
        const FunctionList empty = ReadList(none);
        CHECK(empty.complete && empty.entries.empty());
        CHECK_EQUAL("Game.Unknown()", empty.parent);
        manager.GetHooksManager().UnpatchAll();
    }

    TEST_FIXTURE(ManagerFixture, DomainReload_KeepsInstrumentedNamesAndPatchesThemWhenCompiledAgain)
    {
        manager.RegisterCompiledMethod("Game.Player:Update ()", sum, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        manager.RegisterCompiledMethod("Game.Player:Idle ()", other, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        REQUIRE CHECK(manager.BeginInstrumentFunction("Game.Player.Update()"));

        manager.BeforeDomainUnload();
        CHECK(std::memcmp(sum, kSumArguments, sizeof(kSumArguments)) == 0);
        CHECK(manager.GetFunctionInfo("Game.Player.Idle()") == nullptr);
        const InstrumentationManager::FunctionInfo* kept = manager.GetFunctionInfo("Game.Player.Update()");
        REQUIRE CHECK(kept != nullptr);
        CHECK(kept->codeStart == nullptr && kept->codeSize == 0 && kept->instrumented);
        CHECK_EQUAL(profiler::kAssemblyTypeUser, kept->assemblyType);

        std::vector<int32_t> words;
        manager.GetSerializedProfilerFunctions(words);
        const std::vector<std::pair<std::string, int32_t>> expected = {{"Game.Player.Update()", 1}};
        CHECK(ReadList(words).entries == expected);

        // Compiled again elsewhere: patched at the new address.
        manager.RegisterCompiledMethod("Game.Player:Update ()", other, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        REQUIRE CHECK(manager.GetHooksManager().GetHookInfo("Game.Player.Update()") != nullptr);
        CHECK(manager.GetHooksManager().GetHookInfo("Game.Player.Update()")->site == other);
        // And compiled once more: the old patch is removed first.
        unsigned char* third = page.Put(512, kSumArguments, sizeof(kSumArguments));
        manager.RegisterCompiledMethod("Game.Player:Update ()", third, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        CHECK(std::memcmp(other, kSumArguments, sizeof(kSumArguments)) == 0);
        CHECK(manager.GetHooksManager().GetHookInfo("Game.Player.Update()")->site == third);
        manager.GetHooksManager().UnpatchAll();
    }
}
