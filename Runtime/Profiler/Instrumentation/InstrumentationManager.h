#pragma once
// The table of compiled script functions and which of them are instrumented.
// Functions of the assembly kinds the host chose are patched as they are
// compiled; the host can patch or release single functions and asks for the
// function list and for one function's callees.
#include "Runtime/Profiler/Instrumentation/InstrumentationHooksManager.h"
#include "Runtime/Threads/Mutex.h"
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace profiler
{
    // Bit set: the kinds of assembly a method comes from.
    typedef uint32_t InstrumentedAssemblyTypes;
    enum InstrumentedAssemblyTypeBits : uint32_t
    {
        kAssemblyTypeNone = 0,
        kAssemblyTypeUnknownImage = 1,
        kAssemblyTypeEngine = 2,
        kAssemblyTypeOther = 4,
        kAssemblyTypeUser = 8
    };

    // The kind of the assembly at `assemblyIndex` in the script manager's
    // list (negative: an image the manager did not load) named `assemblyName`.
    InstrumentedAssemblyTypes ClassifyAssembly(int assemblyIndex, const std::string& assemblyName);
    // A runtime full name (Namespace.Class:Method (int)) as listed (Namespace.Class.Method(int)).
    std::string NormalizeMethodName(const char* fullName);

    class InstrumentationManager
    {
    public:
        static constexpr int32_t kProfilerFunctionInstrumentationVersion = 2;

        struct FunctionInfo
        {
            void* codeStart = nullptr;
            uint32_t codeSize = 0;
            InstrumentedAssemblyTypes assemblyType = kAssemblyTypeNone;
            bool instrumented = false;
        };
        typedef std::unordered_map<std::string, FunctionInfo> FunctionTable;

        // The instance exists between CreateInstance and DestroyInstance.
        static void CreateInstance();
        static void DestroyInstance();
        static InstrumentationManager* Get();

        InstrumentationManager() = default;
        InstrumentationManager(const InstrumentationManager&) = delete;
        InstrumentationManager& operator=(const InstrumentationManager&) = delete;

        // A method finished compiling: `fullName` as the script runtime gives it.
        void RegisterCompiledMethod(const char* fullName, void* codeStart, uint32_t codeSize, InstrumentedAssemblyTypes assemblyType);
        // Before the script domain goes: hooks are removed and only the
        // instrumented names are kept, without code, to be patched when compiled again.
        void BeforeDomainUnload();

        const FunctionInfo* GetFunctionInfo(const std::string& name) const;
        std::string GetFunctionNameFromAddress(const void* address);
        void GetInstrumentableFunctions(std::vector<std::string>& out);
        void GetFunctionCallees(const std::string& name, std::set<std::string>& out);
        bool BeginInstrumentFunction(const std::string& name);
        // True when the function was instrumented and is now restored.
        bool EndInstrumentFunction(const std::string& name);
        bool IsFunctionInstrumented(const std::string& name);
        void GetSerializedProfilerFunctions(std::vector<int32_t>& out);
        void GetSerializedCalleeFunctions(const std::string& name, std::vector<int32_t>& out);
        void SetAutoInstrumentedAssemblies(InstrumentedAssemblyTypes mask);
        InstrumentedAssemblyTypes GetAutoInstrumentedAssemblies() const { return m_AutoInstrumentedAssemblies; }

        InstrumentationHooksManager& GetHooksManager() { return m_Hooks; }

    private:
        FunctionInfo* FindFunction(const std::string& name);

        FunctionTable m_ManagedFunctions;
        // Nothing fills it in the player; kept so lists take native functions too.
        FunctionTable m_NativeFunctions;
        mutable Mutex m_Mutex;
        InstrumentationHooksManager m_Hooks;
        InstrumentedAssemblyTypes m_AutoInstrumentedAssemblies = kAssemblyTypeNone;
    };
}
