#pragma once
// For binding tests: the internal calls an engine class or a whole assembly
// declares, and whether each has a native function, asked of Mono the way it
// resolves a call when a script first runs it (the name with its argument
// list, then the bare name). Mono prints a warning for each call it cannot
// resolve.
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/blob.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/tokentype.h>
#include <mono/utils/mono-publib.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace bindingstest
{
    // MethodImplAttributes.InternalCall, which Mono's public headers leave out.
    inline constexpr uint32_t kInternalCallImplementationFlag = 0x1000;

    inline bool IsInternalCall(MonoMethod* method)
    {
        uint32_t implementation = 0;
        mono_method_get_flags(method, &implementation);
        return (implementation & kInternalCallImplementationFlag) != 0;
    }

    // The name Mono looks a call up by, without its argument list:
    // "Namespace.Class::method", a nested class as "Namespace.Outer/Inner".
    inline std::string InternalCallName(MonoMethod* method)
    {
        const auto qualified = [](MonoClass* klass) {
            const std::string nameSpace = mono_class_get_namespace(klass);
            const std::string name = mono_class_get_name(klass);
            return nameSpace.empty() ? name : nameSpace + "." + name;
        };
        MonoClass* klass = mono_method_get_class(method);
        std::string name = qualified(klass);
        if (MonoClass* outer = mono_class_get_nesting_type(klass))
            name = qualified(outer) + "/" + name;
        return name + "::" + mono_method_get_name(method);
    }

    // The argument list Mono tries first, "(int,string)": it tells overloads apart.
    inline std::string InternalCallArguments(MonoMethod* method)
    {
        char* description = mono_signature_get_desc(mono_method_signature(method), true);
        const std::string arguments = "(" + std::string(description != nullptr ? description : "") + ")";
        mono_free(description);
        return arguments;
    }

    struct UnresolvedInternalCall
    {
        std::string name; // as InternalCallName gives it
        std::string arguments;
    };

    struct ResolvedInternalCall
    {
        MonoMethod* method;
        const void* function; // the native function Mono binds it to
    };

    // Every method of an assembly marked as an internal call.
    struct InternalCallWalk
    {
        int walked = 0;
        std::set<std::string> declared; // their names, overloads once
        std::vector<UnresolvedInternalCall> unresolved;
        std::vector<ResolvedInternalCall> resolved;
        std::vector<uint32_t> unloadable; // method tokens Mono could not load
    };

    // Walks the image's method table row by row, so nested and generic
    // classes are reached as well as the others.
    inline InternalCallWalk WalkInternalCalls(MonoImage* image)
    {
        InternalCallWalk walk;
        const int rows = mono_image_get_table_rows(image, MONO_TABLE_METHOD);
        for (int row = 1; row <= rows; ++row)
        {
            const uint32_t token = MONO_TOKEN_METHOD_DEF | uint32_t(row);
            MonoMethod* method = mono_get_method(image, token, nullptr);
            if (method == nullptr)
            {
                walk.unloadable.push_back(token);
                continue;
            }
            if (!IsInternalCall(method))
                continue;
            ++walk.walked;
            walk.declared.insert(InternalCallName(method));
            if (const void* function = mono_lookup_internal_call(method))
                walk.resolved.push_back({method, function});
            else
                walk.unresolved.push_back({InternalCallName(method), InternalCallArguments(method)});
        }
        return walk;
    }

    // The count of internal calls of <nameSpace>.<className> (-1 when the
    // class is missing); *firstUnresolved gets the first without a native
    // function ("" when all resolve), *resolved (if given) how many have one.
    inline int CountInternalCalls(const char* nameSpace, const char* className, std::string* firstUnresolved, int* resolved = nullptr)
    {
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), nameSpace, className);
        if (klass == nullptr)
            return -1;
        int count = 0;
        if (resolved != nullptr)
            *resolved = 0;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (!IsInternalCall(method))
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
