// The internal calls of NorvoEngine.LayerMask: layer names of the tag
// manager.
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"

using namespace bindings;

namespace
{
    // Out of range (negatives included) logs and gives "".
    MonoString* LayerMask_CUSTOM_LayerToName(int layer)
    {
        CheckMainThread("LayerToName");
        return scripting_string_new(GetTagManager().LayerToString((uint32_t)layer).c_str());
    }

    // Exact, case-sensitive names; -1 when there is none.
    int LayerMask_CUSTOM_NameToLayer(MonoString* name)
    {
        CheckMainThread("NameToLayer");
        return GetTagManager().StringToLayer(NorvoStr(ICallString(name).AsUTF8().c_str()));
    }
}

void ExportLayerMaskBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.LayerMask::LayerToName", LayerMask_CUSTOM_LayerToName),
        NORVO_ICALL("NorvoEngine.LayerMask::NameToLayer", LayerMask_CUSTOM_NameToLayer),
    };
    bindings::RegisterICalls(calls);
}
