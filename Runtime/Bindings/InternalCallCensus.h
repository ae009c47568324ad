#pragma once
// For binding tests: how many internal calls an engine class declares, and
// whether each has a native function registered under its name.
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include <string>

namespace bindingstest
{
    // The count of internal calls of <nameSpace>.<className> (-1 when the
    // class is missing); *firstUnresolved gets the first without a native
    // function ("" when all resolve), *resolved (if given) how many have one.
    inline int CountInternalCalls(const char* nameSpace, const char* className, std::string* firstUnresolved, int* resolved = nullptr)
    {
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), nameSpace, className);
        if (klass == nullptr)
            return -1;
        const uint32_t kInternalCallFlag = 0x1000;
        int count = 0;
        if (resolved != nullptr)
            *resolved = 0;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & kInternalCallFlag) == 0)
                continue;
            ++count;
            if (mono_lookup_internal_call(method) == nullptr)
            {
                if (firstUnresolved->empty())
                    *firstUnresolved = mono_method_get_name(method);
            }
            else if (resolved != nullptr)
                ++*resolved;
        }
        return count;
    }

    // "" when <nameSpace>.<className> declares expected internal calls and
    // each has a native function; else what differs.
    inline std::string CensusProblem(const char* nameSpace, const char* className, int expected)
    {
        std::string unresolved;
        const int count = CountInternalCalls(nameSpace, className, &unresolved);
        if (count != expected)
            return std::string(className) + " declares " + std::to_string(count) + " calls, not " + std::to_string(expected);
        if (!unresolved.empty())
            return std::string(className) + "::" + unresolved + " has no native function";
        return "";
    }

    inline int CountInternalCalls(const char* className, std::string* firstUnresolved)
    {
        return CountInternalCalls("NorvoEngine", className, firstUnresolved);
    }
}
