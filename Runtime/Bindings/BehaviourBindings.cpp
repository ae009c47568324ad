// The internal calls of NorvoEngine.Behaviour.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/GameCode/Behaviour.h"

using namespace bindings;

namespace
{
#define BEHAVIOUR_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Behaviour::" member, call)
    const ICallEntry s_BehaviourICalls[] = {
        BEHAVIOUR_ROW("get_enabled", Get<&Behaviour::GetEnabled>),
        BEHAVIOUR_ROW("set_enabled", Set<&Behaviour::SetEnabled>),
        BEHAVIOUR_ROW("get_isActiveAndEnabled", Get<&Behaviour::IsAddedToManager>),
    };
#undef BEHAVIOUR_ROW
}

void ExportNorvoEngineBehaviourBindings()
{
    RegisterICalls(s_BehaviourICalls);
}
