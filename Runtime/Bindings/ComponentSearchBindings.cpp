#include "Runtime/Bindings/ComponentSearchBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingGetComponent.h"

#include <cstring>
#include <string>

namespace bindings
{
    int TagOrRaise(MonoString* name)
    {
        int tag;
        {
            ICallString text(name);
            const std::string utf8 = text.AsUTF8();
            tag = ExtractTagThrowing(text.IsNull() ? nullptr : utf8.c_str());
        }
        if (tag == -1)
        {
            RaisePendingEngineException();
            // Without a script layer to leave the exception there is none pending.
            Scripting::RaiseMonoException("%s", "GameObject has undefined tag!");
        }
        return tag;
    }

    void GetComponentFastPathInto(Norvo::GameObject* gameObject, MonoObject* type, void* oneFurtherThanResult)
    {
        // One aligned pointer store into the caller's frame.
        MonoObject** slot = reinterpret_cast<MonoObject**>(static_cast<char*>(oneFurtherThanResult) - sizeof(MonoObject*));
        if (gameObject == nullptr)
        {
            *slot = nullptr;
            Scripting::RaiseNullExceptionObject(nullptr);
        }
        *slot = ScriptingGetComponentsOfTypeFromGameObjectFastPath(gameObject, type);
    }
}
