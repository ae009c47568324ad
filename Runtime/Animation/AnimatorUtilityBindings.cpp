#include "Runtime/Animation/AnimatorUtilityBindings.h"

#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace
{
using bindings::CheckMainThread;
using bindings::InstanceOrRaise;

void AnimatorUtility_CUSTOM_OptimizeTransformHierarchy(MonoObject* gameObject, MonoArray* exposedTransforms)
{
    CheckMainThread("OptimizeTransformHierarchy");
    Norvo::GameObject* native = bindings::NativeOf<Norvo::GameObject>(gameObject);
    if (native == nullptr)
        Scripting::RaiseNullExceptionObject(gameObject);
    // The names live only in this scope: nothing raises once they exist.
    std::vector<NorvoStr> names;
    StringScriptingToVector(exposedTransforms, names);
    OptimizeTransformHierarchy(*native, names.empty() ? nullptr : names.data(), names.size());
}

void AnimatorUtility_CUSTOM_DeoptimizeTransformHierarchy(MonoObject* gameObject)
{
    CheckMainThread("DeoptimizeTransformHierarchy");
    DeoptimizeTransformHierarchy(InstanceOrRaise<Norvo::GameObject>(gameObject));
}

const bindings::ICallEntry kAnimatorUtilityICalls[] = {
    NORVO_ICALL("NorvoEngine.AnimatorUtility::OptimizeTransformHierarchy", AnimatorUtility_CUSTOM_OptimizeTransformHierarchy),
    NORVO_ICALL("NorvoEngine.AnimatorUtility::DeoptimizeTransformHierarchy", AnimatorUtility_CUSTOM_DeoptimizeTransformHierarchy),
};
} // namespace

void StringScriptingToVector(MonoArray* array, std::vector<NorvoStr>& names)
{
    const std::uint32_t length = scripting_array_length_safe(array);
    names.resize(length);
    for (std::uint32_t i = 0; i < length; ++i)
    {
        MonoString* element = *static_cast<MonoString**>(scripting_array_element_ptr(array, i, sizeof(MonoString*)));
        names[i] = element != nullptr ? NorvoStr(scripting_cpp_string_for(element).c_str()) : NorvoStr();
    }
}

const bindings::ICallEntry* GetAnimatorUtilityICalls(size_t& count)
{
    count = sizeof(kAnimatorUtilityICalls) / sizeof(kAnimatorUtilityICalls[0]);
    return kAnimatorUtilityICalls;
}

void ExportAnimatorUtilityBindings()
{
    bindings::RegisterICalls(kAnimatorUtilityICalls);
}
