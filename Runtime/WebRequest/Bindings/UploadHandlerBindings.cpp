// The calls of the upload handlers: each script handler owns its native
// handler through its pointer field and holds the handler's first reference.
#include "Runtime/WebRequest/Bindings/WebRequestBindings.h"
#include "Runtime/WebRequest/Bindings/HandlerObjectBinding.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>


using namespace bindings;

namespace
{

    UploadHandlerRaw& RawOrRaise(MonoObject* self)
    {
        UploadHandler* handler = webrequestbindings::UploadHandlerOf(self);
        if (handler == nullptr)
            Scripting::RaiseNullException("%s", "UploadHandler has already been destroyed");
        return *static_cast<UploadHandlerRaw*>(handler);
    }

    void UploadHandler_CUSTOM_InternalCreateRaw(MonoObject* self, MonoArray* data)
    {
        CheckMainThread("InternalCreateRaw");
        if (data != nullptr && scripting_array_length(data) < 1)
            Scripting::RaiseArgumentException("%s", "Cannot create a data handler without payload data");
        UploadHandlerRaw* handler;
        if (data == nullptr)
            handler = NORVO_NEW(UploadHandlerRaw, kMemWebRequest)();
        else
            handler = NORVO_NEW(UploadHandlerRaw, kMemWebRequest)(scripting_array_element_ptr(data, 0, 1),
                                                                  scripting_array_length(data));
        webrequestbindings::BindHandlerObject<UploadHandler>(self, handler);
    }

    void UploadHandler_CUSTOM_InternalDestroy(MonoObject* self)
    {
        webrequestbindings::DestroyHandlerObject<UploadHandler>(self);
    }

    MonoString* UploadHandlerRaw_CUSTOM_InternalGetContentType(MonoObject* self)
    {
        CheckMainThread("InternalGetContentType");
        return scripting_string_new(RawOrRaise(self).GetContentType().c_str());
    }

    void UploadHandlerRaw_CUSTOM_InternalSetContentType(MonoObject* self, MonoString* type)
    {
        CheckMainThread("InternalSetContentType");
        UploadHandlerRaw& handler = RawOrRaise(self);
        handler.SetContentType(type != nullptr ? scripting_cpp_string_for(type) : std::string());
    }

    MonoArray* UploadHandlerRaw_CUSTOM_InternalGetData(MonoObject* self)
    {
        CheckMainThread("InternalGetData");
        UploadHandlerRaw& handler = RawOrRaise(self);
        return NewByteArrayOrRaise(handler.GetBytes(), handler.GetNumBytesLeft(), "The upload data");
    }

    float UploadHandlerRaw_CUSTOM_InternalGetProgress(MonoObject* self)
    {
        CheckMainThread("InternalGetProgress");
        return RawOrRaise(self).GetProgress();
    }

}

UploadHandler* webrequestbindings::UploadHandlerOf(MonoObject* object)
{
    return IntPtrFieldOf<UploadHandler>(object);
}

void ExportUploadHandlerBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Experimental.Networking.UploadHandler::InternalCreateRaw",
                    UploadHandler_CUSTOM_InternalCreateRaw),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.UploadHandler::InternalDestroy",
                    UploadHandler_CUSTOM_InternalDestroy),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.UploadHandlerRaw::InternalGetContentType",
                    UploadHandlerRaw_CUSTOM_InternalGetContentType),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.UploadHandlerRaw::InternalSetContentType",
                    UploadHandlerRaw_CUSTOM_InternalSetContentType),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.UploadHandlerRaw::InternalGetData",
                    UploadHandlerRaw_CUSTOM_InternalGetData),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.UploadHandlerRaw::InternalGetProgress",
                    UploadHandlerRaw_CUSTOM_InternalGetProgress),
    };
    bindings::RegisterICalls(calls);
}
