// The internal calls of NorvoEngine.LightProbeGroup: the player keeps no
// probe positions, so the getter hands back an empty array.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Math/Vector3.h"

using namespace bindings;

namespace
{
    BindingSite LightProbeGroupSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("LightProbe"), line}; }

    MonoArray* LightProbeGroup_Get_probePositions(MonoObject*)
    {
        CheckMainThread("get_probePositions", LightProbeGroupSite(__LINE__));
        return scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), 0);
    }

    void LightProbeGroup_Set_probePositions(MonoObject*, MonoArray*)
    {
        CheckMainThread("set_probePositions", LightProbeGroupSite(__LINE__));
    }
}

void ExportLightProbeBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.LightProbeGroup::get_probePositions", LightProbeGroup_Get_probePositions),
        NORVO_ICALL("NorvoEngine.LightProbeGroup::set_probePositions", LightProbeGroup_Set_probePositions),
    };
    bindings::RegisterICalls(calls);
}
