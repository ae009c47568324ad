// The internal calls of NorvoEngine.Behaviour.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/GameCode/Behaviour.h"

using namespace bindings;

namespace
{
    const ICallEntry s_BehaviourICalls[] = {
        NORVO_ICALL_OF("NorvoEngine.Behaviour::get_enabled", Get<&Behaviour::GetEnabled>),
        NORVO_ICALL_OF("NorvoEngine.Behaviour::set_enabled", Set<&Behaviour::SetEnabled>),
        NORVO_ICALL_OF("NorvoEngine.Behaviour::get_isActiveAndEnabled", Get<&Behaviour::IsAddedToManager>),
    };
}

void ExportNorvoEngineBehaviourBindings()
{
    RegisterICalls(s_BehaviourICalls);
}
