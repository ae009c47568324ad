#include "Runtime/CloudWebServices/Bindings/DownloadScriptCallback.h"

#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/blob.h>

using NorvoEngine::CloudWebService::CloudServiceHandler;

namespace
{
    // Main thread only, like the downloads.
    int gHeldCount = 0;

    // An engine object whose native side is gone is a destroyed target.
    bool IsDestroyedEngineObject(MonoObject* target)
    {
        const CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
        if (classes == nullptr || classes->object == nullptr)
            return false;
        if (!scripting_class_is_subclass_of(scripting_object_get_class(target), classes->object))
            return false;
        return Scripting::GetCachedPtrFromScriptingWrapper(target) == nullptr;
    }

    // The runtime reads each argument as the parameter's type: anything but
    // (string, string, bool, int) would be read as the wrong kind of value.
    bool HasCallbackSignature(const ScriptingMethodMono& method)
    {
        static const int kParameterTypes[] = {MONO_TYPE_STRING, MONO_TYPE_STRING, MONO_TYPE_BOOLEAN, MONO_TYPE_I4};
        const int count = int(sizeof(kParameterTypes) / sizeof(kParameterTypes[0]));
        if (!method.isInstance || scripting_method_get_argument_count(method) != count)
            return false;
        for (int i = 0; i < count; ++i)
        {
            MonoType* type = scripting_method_get_nth_argumenttype(method, i);
            if (type == nullptr || scripting_type_get_type(type) != kParameterTypes[i])
                return false;
        }
        return true;
    }

    void CallDownloadCallback(uint32_t handle, const NorvoStr& methodName, const NorvoStr& fileName,
                              const NorvoStr& entityTag, bool changed, int status)
    {
        MonoObject* target = mono_get_root_domain() != nullptr ? scripting_gchandle_get_target(handle) : nullptr;
        if (target == nullptr || IsDestroyedEngineObject(target))
            return;
        ScriptingInvocation invocation(target, methodName.c_str());
        if (invocation.method.IsNull() || !HasCallbackSignature(invocation.method))
        {
            WarningString(Format("CloudService: %s has no method %s(string, string, bool, int) for the download of '%s'",
                                 scripting_class_get_name(scripting_object_get_class(target)), methodName.c_str(),
                                 fileName.c_str()));
            return;
        }
        invocation.arguments.AddString(fileName.c_str());
        invocation.arguments.AddString(entityTag.c_str());
        invocation.arguments.AddBoolean(changed);
        invocation.arguments.AddInt(status);
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
    }
}

namespace CloudDownloadScriptCallback
{
    void Install()
    {
        NorvoEngine::CloudWebService::CloudDownloadCallbackHooks hooks;
        hooks.call = CallDownloadCallback;
        hooks.release = Release;
        NorvoEngine::CloudWebService::gCloudDownloadCallbackHooks.Install(hooks);
    }

    uint32_t Hold(MonoObject* target)
    {
        if (target == nullptr)
            return 0;
        ++gHeldCount;
        return scripting_gchandle_new(target);
    }

    int GetHeldCount() { return gHeldCount; }

    void Release(uint32_t handle)
    {
        --gHeldCount;
        // After the runtime is gone its handles went with it.
        if (mono_get_root_domain() != nullptr)
            scripting_gchandle_free(handle);
    }
}
