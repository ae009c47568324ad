// The internal calls of NorvoEngine.Behaviour.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    unsigned char Behaviour_Get_Custom_PropEnabled(MonoObject* self)
    {
        CheckMainThread("get_enabled");
        return ToBool(InstanceOrRaise<Behaviour>(self).GetEnabled());
    }

    void Behaviour_Set_Custom_PropEnabled(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_enabled");
        InstanceOrRaise<Behaviour>(self).SetEnabled(value != 0);
    }

    unsigned char Behaviour_Get_Custom_PropIsActiveAndEnabled(MonoObject* self)
    {
        CheckMainThread("get_isActiveAndEnabled");
        return ToBool(InstanceOrRaise<Behaviour>(self).IsAddedToManager());
    }
}

void ExportNorvoEngineBehaviourBindings()
{
    scripting_add_internal_call("NorvoEngine.Behaviour::get_enabled", reinterpret_cast<const void*>(&Behaviour_Get_Custom_PropEnabled));
    scripting_add_internal_call("NorvoEngine.Behaviour::set_enabled", reinterpret_cast<const void*>(&Behaviour_Set_Custom_PropEnabled));
    scripting_add_internal_call("NorvoEngine.Behaviour::get_isActiveAndEnabled",
                                reinterpret_cast<const void*>(&Behaviour_Get_Custom_PropIsActiveAndEnabled));
}
