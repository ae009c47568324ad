#include "PlatformDependent/OSX/StartupProbe/ManagedMethodsCalledByName.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdint>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <string>
#include <vector>

// The managed methods the player calls by name, as the start-up loaded the
// engine assembly: each is there, and each whose body is the engine's work
// does more than return (a constant).
namespace PlayerManagedMethodBodiesTestsDetail
{
    using namespace startupprobe;

    enum : std::uint8_t
    {
        kNop = 0x00,
        kStloc0 = 0x0A,
        kLdloc0 = 0x06,
        kLdnull = 0x14,
        kLdcI4M1 = 0x15,
        kLdcI4Last = 0x1E,
        kLdcI4S = 0x1F,
        kLdcI4 = 0x20,
        kLdcI8 = 0x21,
        kLdcR4 = 0x22,
        kLdcR8 = 0x23,
        kBrS = 0x2B,
        kBr = 0x38,
        kRet = 0x2A,
        kLdstr = 0x72,
    };

    // The operand bytes after the opcodes a body that does nothing is made
    // of; -1 for any other opcode.
    int OperandSize(std::uint8_t op)
    {
        if (op == kNop || op == kStloc0 || op == kLdloc0 || op == kLdnull || op == kRet ||
            (op >= kLdcI4M1 && op <= kLdcI4Last))
            return 0;
        if (op == kLdcI4S || op == kBrS)
            return 1;
        if (op == kLdcI4 || op == kLdcR4 || op == kLdstr || op == kBr)
            return 4;
        if (op == kLdcI8 || op == kLdcR8)
            return 8;
        return -1;
    }

    bool IsConstant(std::uint8_t op)
    {
        return op == kLdnull || (op >= kLdcI4M1 && op <= kLdcI4Last) || op == kLdcI4S || op == kLdcI4 || op == kLdcI8 ||
               op == kLdcR4 || op == kLdcR8 || op == kLdstr;
    }

    // Returns at once, or returns one constant (and what a debug build puts
    // around it: a local written and read back, a branch to the return).
    bool DoesNothing(const std::uint8_t* code, std::uint32_t size)
    {
        std::vector<std::uint8_t> ops;
        for (std::uint32_t i = 0; i < size;)
        {
            const int operand = OperandSize(code[i]);
            if (operand < 0)
                return false;
            if (code[i] != kNop)
                ops.push_back(code[i]);
            i += std::uint32_t(1 + operand);
        }
        size_t at = 0;
        if (at < ops.size() && IsConstant(ops[at]))
        {
            ++at;
            if (at + 3 <= ops.size() && ops[at] == kStloc0 && (ops[at + 1] == kBrS || ops[at + 1] == kBr) &&
                ops[at + 2] == kLdloc0)
                at += 3;
        }
        return at + 1 == ops.size() && ops[at] == kRet;
    }

    MonoMethod* FindMethod(MonoImage* engine, const ManagedMethodCalledByName& row)
    {
        MonoClass* klass = mono_class_from_name(engine, row.nameSpace, row.className);
        return klass != nullptr ? mono_class_get_method_from_name(klass, row.methodName, -1) : nullptr;
    }

    // "" when the row holds; else what is wrong with it.
    std::string Judge(MonoImage* engine, const ManagedMethodCalledByName& row)
    {
        const std::string name = std::string(row.className) + "." + row.methodName + " (called from " + row.calledFrom +
                                 ")";
        MonoMethod* method = FindMethod(engine, row);
        if (method == nullptr)
            return name + ": not in the engine assembly";
        if (row.kind == ManagedMethodCalledByName::kInterface)
            return "";
        MonoMethodHeader* header = mono_method_get_header(method);
        if (header == nullptr)
            return name + ": no body";
        std::uint32_t size = 0, maxStack = 0;
        const unsigned char* code = mono_method_header_get_code(header, &size, &maxStack);
        const bool nothing = code != nullptr && DoesNothing(code, size);
        mono_metadata_free_mh(header);
        if (nothing && row.kind == ManagedMethodCalledByName::kBody)
            return name + ": its body does nothing";
        return "";
    }
}

SUITE(PlayerManagedMethodBodiesTests)
{
    using namespace PlayerManagedMethodBodiesTestsDetail;

    TEST(EveryMethodThePlayerCallsByName_IsThereAndDoesItsWork)
    {
        MonoImage* engine = GetEngineAssemblyImage();
        REQUIRE CHECK(engine != nullptr);
        std::string faults;
        int bodies = 0;
        for (const ManagedMethodCalledByName& row : kManagedMethodsCalledByName)
        {
            const std::string fault = Judge(engine, row);
            if (!fault.empty())
                faults += fault + "\n";
            bodies += row.kind == ManagedMethodCalledByName::kBody;
        }
        CHECK_EQUAL("", faults);
        printf("Managed methods called by name: %d, %d of them the engine's work\n",
               int(sizeof(kManagedMethodsCalledByName) / sizeof(kManagedMethodsCalledByName[0])), bodies);
    }

    // A body that only returns, or returns a constant, is seen as such; one
    // that does something is not (the classes' planted counterparts).
    TEST(BodyCheck_TellsAnEmptyBodyFromAWorkingOne)
    {
        MonoImage* engine = GetEngineAssemblyImage();
        REQUIRE CHECK(engine != nullptr);
        const ManagedMethodCalledByName constant = {"NorvoEngine.Experimental.Networking", "DownloadHandler",
                                                    "GetProgress", ManagedMethodCalledByName::kBody, "planted"};
        const ManagedMethodCalledByName empty = {"NorvoEngine.Experimental.Networking", "DownloadHandler",
                                                 "CompleteContent", ManagedMethodCalledByName::kBody, "planted"};
        const ManagedMethodCalledByName working = {"NorvoEngine", "SetupCoroutine", "InvokeMember",
                                                   ManagedMethodCalledByName::kBody, "planted"};
        const ManagedMethodCalledByName missing = {"NorvoEngine", "SetupCoroutine", "NoSuchMethod",
                                                   ManagedMethodCalledByName::kBody, "planted"};
        CHECK_EQUAL("DownloadHandler.GetProgress (called from planted): its body does nothing",
                    Judge(engine, constant));
        CHECK_EQUAL("DownloadHandler.CompleteContent (called from planted): its body does nothing",
                    Judge(engine, empty));
        CHECK_EQUAL("", Judge(engine, working));
        CHECK_EQUAL("SetupCoroutine.NoSuchMethod (called from planted): not in the engine assembly",
                    Judge(engine, missing));
    }
}
