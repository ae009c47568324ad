#pragma once
// Binding a native upload or download handler to its script object: the
// object's pointer field holds the handler's first reference, the handler
// holds a weak handle back to the object.
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"

namespace webrequestbindings
{
    // Stores `handler` in the object, releasing any handler stored before.
    template <class Handler>
    void BindHandlerObject(MonoObject* self, Handler* handler)
    {
        if (Handler* previous =
                static_cast<Handler*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), handler)))
            previous->Release();
        handler->SetScriptingObjectHandle(scripting_gchandle_weak_new(self));
        handler->OnBindScriptingObject(self);
    }

    // Takes the handler out of the object, drops the handle back and the
    // object's reference; a second call finds nothing and does nothing.
    template <class Handler>
    void DestroyHandlerObject(MonoObject* self)
    {
        Handler* handler = static_cast<Handler*>(Scripting::TakeAndClearIntPtrField(Scripting::IntPtrFieldSlot(self)));
        if (handler == nullptr)
            return;
        if (const unsigned int handle = handler->GetScriptingObjectHandle())
        {
            handler->OnUnbindScriptingObject();
            scripting_gchandle_free(handle);
            handler->SetScriptingObjectHandle(0);
        }
        handler->Release();
    }
}
