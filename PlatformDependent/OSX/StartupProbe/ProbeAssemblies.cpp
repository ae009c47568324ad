/*
 * Opens a managed assembly named on the command line in the current Mono domain and calls static
 * methods in it by name, giving each outcome back as text.
 */
#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/Argv.h"
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace startupprobe
{
    // Null means either that the option gave no path or that Mono could not open the assembly.
    MonoImage* LoadProbeAssembly(const char* option)
    {
        const std::string path = ResolveFromLaunchDirectory(GetFirstValueForARGV(option));
        if (path.empty())
            return nullptr;
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
        return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    }

    // A missing method or a managed exception comes back as an ordinary string, such as "no
    // N.C.M", so callers tell outcomes apart by text. A null text looks for a method without
    // parameters; an empty one still looks for one parameter.
    std::string CallStatic(MonoImage* image, const char* nameSpace, const char* className, const char* method,
                           const char* text)
    {
        MonoClass* klass = mono_class_from_name(image, nameSpace, className);
        const int argumentCount = text != nullptr ? 1 : 0;
        MonoMethod* call = klass != nullptr ? mono_class_get_method_from_name(klass, method, argumentCount) : nullptr;
        if (call == nullptr)
            return std::string("no ") + nameSpace + "." + className + "." + method;
        void* arguments[] = {text != nullptr ? mono_string_new(mono_domain_get(), text) : nullptr};
        MonoObject* exception = nullptr;
        // No instance is passed, so the method must be static, and the cast below needs it to
        // return a string.
        MonoObject* result = mono_runtime_invoke(call, nullptr, argumentCount != 0 ? arguments : nullptr, &exception);
        if (exception != nullptr)
            return std::string("threw ") + mono_class_get_name(mono_object_get_class(exception));
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result))
                                 : std::string("null");
    }
}
