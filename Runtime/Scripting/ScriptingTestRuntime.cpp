/*
 * Brings up Mono once for the test process and gives the suites access to the engine and probe
 * assemblies. The probe helpers build on each other, from image to class to method to call, and
 * all reach StartTestRuntime, so whichever a test uses first triggers the start. A failed start or
 * lookup travels up that chain as null. EngineAssemblyScope fills the core class table for one
 * test and clears it afterwards.
 */
#include "Runtime/Scripting/ScriptingTestRuntime.h"

#include "Runtime/Export/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/TestDataPaths.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace scriptingtest
{
    namespace
    {
        int ModuleValue() { return 7; }

        void RegisterProbeModuleICalls()
        {
            // Mono finds the function by this string, so the namespace, class and method must
            // match the managed declaration exactly.
            mono_add_internal_call("NorvoEngine.Probe::ModuleValue", reinterpret_cast<const void*>(ModuleValue));
        }

        MonoImage* OpenImage(MonoDomain* domain, const char* path)
        {
            MonoAssembly* assembly = mono_domain_assembly_open(domain, path);
            return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
        }
    }

    const TestRuntime& StartTestRuntime()
    {
        static TestRuntime runtime;
        if (runtime.started)
            return runtime;
        // Set before the attempt, so a failed start is not repeated; callers recognise the failure
        // by the null domain.
        runtime.started = true;
        runtime.monoPaths = {TestDataPaths::ManagedFolder(), TestDataPaths::MonoFrameworkFolder()};
        runtime.configPath = "/etc";

        // A module's registration callback, as the module manager would hold it.
        GetModuleICallRegistrations().Register(RegisterProbeModuleICalls);
        {
            logtest::LogCapture capture;
            // Static storage keeps the argument array valid after this function returns.
            static const char* argv[] = {"norvo-native-tests"};
            if (InitializeMonoFromMain(runtime.monoPaths, runtime.configPath, 1, argv, false))
                runtime.domain = mono_domain_get();
            runtime.startupOutput = capture.Text();
        }
        GetModuleICallRegistrations().Unregister(RegisterProbeModuleICalls);
        // Start-up made the player connection; it must not outlive the test.
        PlayerConnection::Cleanup();
        // Without a domain no assembly can be opened, so both images stay null and ProbeClass
        // returns null.
        if (runtime.domain == nullptr)
            return runtime;
        runtime.engineImage = OpenImage(runtime.domain, (TestDataPaths::ManagedFolder() + "/NorvoEngine.dll").c_str());
        runtime.probeImage = OpenImage(runtime.domain, TestDataPaths::ProbeAssembly().c_str());
        return runtime;
    }

    MonoClass* ProbeClass(const char* nameSpace, const char* name)
    {
        MonoImage* image = StartTestRuntime().probeImage;
        return image != nullptr ? mono_class_from_name(image, nameSpace, name) : nullptr;
    }

    MonoMethod* ProbeMethod(const char* nameSpace, const char* className, const char* methodName, int parameterCount)
    {
        MonoClass* klass = ProbeClass(nameSpace, className);
        // A parameter count of -1, the default, matches a method by name whatever its number of
        // parameters.
        return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, parameterCount) : nullptr;
    }

    MonoObject* CallProbe(const char* className, const char* methodName, void** arguments, MonoObject** exception)
    {
        *exception = nullptr;
        MonoMethod* method = ProbeMethod("NorvoEngine", className, methodName);
        // The slot was cleared above, so a null result with a null exception means that the method
        // was not found or that it returned nothing.
        return method != nullptr ? mono_runtime_invoke(method, nullptr, arguments, exception) : nullptr;
    }

    EngineAssemblyScope::EngineAssemblyScope()
    {
        // Must come first, because the method read on the next line is taken from the table this
        // call sets up.
        SetupCoreScriptingClasses(StartTestRuntime().engineImage);
        const ScriptingMethodMono& setFolder = GetCoreScriptingClasses().stackTraceUtility_SetProjectFolder;
        if (!setFolder.IsNull())
        {
            // Mono takes a reference argument as the object pointer itself, not as a pointer to
            // it, so the string goes straight into the array.
            void* arguments[1] = {MonoStringNew(TestDataPaths::ProbeSourceFolder())};
            MonoObject* exception = nullptr;
            mono_runtime_invoke(setFolder.monoMethod, nullptr, arguments, &exception);
        }
    }

    EngineAssemblyScope::~EngineAssemblyScope()
    {
        ClearCoreScriptingClasses();
    }
}
