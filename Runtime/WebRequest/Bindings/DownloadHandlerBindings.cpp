// The calls of the download handlers. Each script handler owns its native
// handler through its pointer field and holds its first reference; a script
// handler's callbacks are the object's overrides of the base class methods.
#include "Runtime/WebRequest/Bindings/WebRequestBindings.h"
#include "Runtime/WebRequest/Bindings/HandlerObjectBinding.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerAssetBundle.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerTexture.h"

#include <mono/metadata/class.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <vector>

using namespace bindings;

namespace
{
    const char* const kNamespace = "NorvoEngine.Experimental.Networking";

    // The overridable methods as the base class declares them. known turns true when all four were
    // found, so an incomplete lookup is tried again at the next call.
    struct BaseMethods
    {
        bool known = false;
        MonoMethod* receiveData = nullptr;
        MonoMethod* getProgress = nullptr;
        MonoMethod* receiveContentLength = nullptr;
        MonoMethod* completeContent = nullptr;
    };

    BaseMethods& Base()
    {
        static BaseMethods methods;
        return methods;
    }

    // Finds the implementation that the object's own class has for a base method.
    // mono_runtime_invoke runs exactly the method it is given, without virtual dispatch, so the
    // override has to be resolved here. A null on either side gives null, and Invoke then answers
    // false.
    MonoMethod* Override(MonoObject* object, MonoMethod* base)
    {
        return object != nullptr && base != nullptr ? mono_object_get_virtual_method(object, base) : nullptr;
    }

    // The script side of a script download handler.
    class MonoDownloadReceiver : public DownloadHandlerScript::Receiver
    {
    public:
        MonoDownloadReceiver(MonoObject* object, ScriptingGCHandle handle) : m_Object(handle)
        {
            // Has to run before the lookups below, which read Base(). The overrides are resolved
            // once, from the object itself; afterwards the receiver reaches the object through the
            // handle, which it uses but does not free.
            webrequestbindings::InitializeScriptingMethods(false);
            m_ReceiveData = Override(object, Base().receiveData);
            m_GetProgress = Override(object, Base().getProgress);
            m_ReceiveContentLength = Override(object, Base().receiveContentLength);
            m_CompleteContent = Override(object, Base().completeContent);
        }
        // Passing null frees the handle on the preallocated array. m_Object is left alone, as it
        // was handed in from the handler.
        ~MonoDownloadReceiver() override { SetPreallocatedBuffer(nullptr); }

        void SetPreallocatedBuffer(MonoArray* buffer)
        {
            // The old handle is freed before a new one is made, so replacing a buffer does not
            // leak one. The array is held by handle because a bare native pointer would not keep
            // it from being collected. With null both fields become 0, and ReceiveData then makes
            // a new array per chunk.
            if (m_Buffer != 0)
                scripting_gchandle_free(m_Buffer);
            m_Buffer = buffer != nullptr ? scripting_gchandle_new(reinterpret_cast<MonoObject*>(buffer)) : 0;
            m_BufferLength = buffer != nullptr ? scripting_array_length(buffer) : 0;
        }

        bool ReceiveContentLength(int length) override
        {
            // mono_runtime_invoke takes the address of a value-type argument but an object
            // reference as it stands; ReceiveData mixes the two. The result here says whether the
            // call went through, as the script method's return value is not asked for.
            void* arguments[] = {&length};
            return Invoke(m_ReceiveContentLength, arguments, nullptr);
        }

        size_t GetPreallocatedLength() override { return m_BufferLength; }

        bool ReceiveData(const std::uint8_t* chunk, size_t length) override
        {
            // With a preallocated array the chunk goes to its start, over the previous one;
            // otherwise a new array of the chunk's length is made. A chunk larger than the array
            // is refused before anything is copied.
            MonoArray* array = m_Buffer != 0 ? reinterpret_cast<MonoArray*>(scripting_gchandle_get_target(m_Buffer))
                                             : scripting_array_new(mono_get_byte_class(), 1, length);
            if (array == nullptr || scripting_array_length(array) < length)
                return false;
            std::memcpy(scripting_array_element_ptr(array, 0, 1), chunk, length);
            // Tells the script how much of the array is valid. With a 1024-byte buffer and a
            // 300-byte chunk, count is 300 and the other 724 bytes are whatever was there before.
            int count = int(length);
            void* arguments[] = {array, &count};
            MonoObject* result = nullptr;
            if (!Invoke(m_ReceiveData, arguments, &result))
                return false;
            // The method's boolean comes back boxed and is read through unbox. A call that went
            // through without a result object counts as true.
            return result == nullptr || *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        }

        bool CompleteContent() override { return Invoke(m_CompleteContent, nullptr, nullptr); }

        float GetProgress() override
        {
            MonoObject* result = nullptr;
            // Zero stands for a failed call and for a missing result alike, so the caller cannot
            // tell these from a download at its start.
            if (!Invoke(m_GetProgress, nullptr, &result) || result == nullptr)
                return 0.0f;
            return *static_cast<float*>(mono_object_unbox(result));
        }

    private:
        // False when the object is gone or the method threw (logged).
        bool Invoke(MonoMethod* method, void** arguments, MonoObject** result)
        {
            // The target is looked up at each call, as the script object may be gone by then. An
            // exception comes back through the last argument of the invoke rather than unwinding
            // through native code; it is logged, and *result stays as the caller set it.
            MonoObject* object = scripting_gchandle_get_target(m_Object);
            if (object == nullptr || method == nullptr)
                return false;
            MonoObject* exception = nullptr;
            MonoObject* returned = mono_runtime_invoke(method, object, arguments, &exception);
            if (exception != nullptr)
            {
                Scripting::LogException(reinterpret_cast<MonoException*>(exception), 0, std::string());
                return false;
            }
            if (result != nullptr)
                *result = returned;
            return true;
        }

        ScriptingGCHandle m_Object;
        ScriptingGCHandle m_Buffer = 0;
        size_t m_BufferLength = 0;
        MonoMethod* m_ReceiveData = nullptr;
        MonoMethod* m_GetProgress = nullptr;
        MonoMethod* m_ReceiveContentLength = nullptr;
        MonoMethod* m_CompleteContent = nullptr;
    };

    void Bind(MonoObject* self, DownloadHandler* handler)
    {
        // The type is fixed to the base class whatever the concrete handler is, because
        // DownloadHandlerOf reads the pointer back as a DownloadHandler.
        webrequestbindings::BindHandlerObject<DownloadHandler>(self, handler);
    }

    // Gives the native handler behind a script object. The dereference at the end relies on
    // RaiseNullException not returning. The message is passed as an argument to "%s", so a percent
    // sign in it is not read as a format.
    DownloadHandler& HandlerOrRaise(MonoObject* self, const char* message)
    {
        DownloadHandler* handler = webrequestbindings::DownloadHandlerOf(self);
        if (handler == nullptr)
            Scripting::RaiseNullException("%s", message);
        return *handler;
    }

    // A copy of the received bytes in a new script array; data longer than
    // a script array holds is refused, once the copy is gone.
    MonoArray* CopyOfBytes(DownloadHandlerBuffer& handler)
    {
        MonoArray* array = nullptr;
        size_t length = 0;
        {
            // The scopes set the order. The bytes are copied under the lock, the script array is
            // allocated after the lock is released, and the vector is destroyed before the
            // exception, because raising a script exception can leave native frames without
            // running their destructors.
            std::vector<std::uint8_t> bytes;
            {
                Mutex::AutoLock lock(handler.GetDataMutex());
                const std::uint8_t* data = handler.GetBytes();
                // No data counts as length 0 and gives an empty array. For data that is too long
                // nothing is copied, but length keeps the real size for the message.
                length = data != nullptr ? handler.GetLength() : 0;
                if (data != nullptr && scripting_length_fits(length))
                    bytes.assign(data, data + length);
            }
            if (scripting_length_fits(length))
            {
                array = scripting_array_new(mono_get_byte_class(), 1, bytes.size());
                if (array != nullptr && !bytes.empty())
                    std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes.data(), bytes.size());
            }
        }
        if (!scripting_length_fits(length))
            RaiseTooLongForScripts("The downloaded data", length);
        return array;
    }

    bool IsValidUTF8(const std::vector<std::uint8_t>& bytes)
    {
        return IsStringValidUTF8(reinterpret_cast<const char*>(bytes.data()), std::ptrdiff_t(bytes.size()));
    }

    void DownloadHandler_CUSTOM_InternalCreateString(MonoObject* self)
    {
        CheckMainThread("InternalCreateString");
        Bind(self, NORVO_NEW(DownloadHandlerBuffer, kMemWebRequest)());
    }

    void DownloadHandler_CUSTOM_InternalCreateScript(MonoObject* self)
    {
        CheckMainThread("InternalCreateScript");
        DownloadHandlerScript* handler = NORVO_NEW(DownloadHandlerScript, kMemWebRequest)();
        Bind(self, handler);
        // The receiver is made after Bind because it takes the handle to the script object from
        // the handler, which has to be bound to that object by then.
        handler->Bind(new MonoDownloadReceiver(self, handler->GetScriptingObjectHandle()));
    }

    void DownloadHandler_CUSTOM_InternalCreateTexture(MonoObject* self, MonoBoolean readable)
    {
        CheckMainThread("InternalCreateTexture");
        // The flag is turned round: the constructor gets true when the script passes 0 for
        // readable.
        Bind(self, NORVO_NEW(DownloadHandlerTexture, kMemWebRequest)(readable == 0));
    }

    void DownloadHandler_CUSTOM_InternalCreateWebStream(MonoObject* self, MonoString* url, unsigned int crc)
    {
        CheckMainThread("InternalCreateWebStream");
        Bind(self, NORVO_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url != nullptr ? scripting_cpp_string_for(url) : std::string(), crc));
    }

    void DownloadHandler_CUSTOM_INTERNAL_CALL_InternalCreateWebStream(MonoObject* self, MonoString* url, Hash128* hash, unsigned int crc)
    {
        CheckMainThread("INTERNAL_CALL_InternalCreateWebStream");
        // A null hash is replaced by a default-constructed Hash128, so the handler is still made
        // through the constructor that takes a version.
        const Hash128 version = hash != nullptr ? *hash : Hash128();
        Bind(self, NORVO_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url != nullptr ? scripting_cpp_string_for(url) : std::string(), version, crc));
    }

    void DownloadHandler_CUSTOM_InternalDestroy(MonoObject* self)
    {
        webrequestbindings::DestroyHandlerObject<DownloadHandler>(self);
    }

    MonoBoolean DownloadHandler_Get_Custom_PropIsDone(MonoObject* self)
    {
        CheckMainThread("get_isDone");
        return HandlerOrRaise(self, "DownloadHandler has already been destroyed").IsDone();
    }

    MonoArray* DownloadHandlerBuffer_CUSTOM_InternalGetData(MonoObject* self)
    {
        CheckMainThread("InternalGetData");
        // The cast is not checked at run time. It relies on self being a script object whose
        // native handler is a DownloadHandlerBuffer, such as InternalCreateString makes.
        return CopyOfBytes(static_cast<DownloadHandlerBuffer&>(HandlerOrRaise(self, "DownloadHandler has already been destroyed")));
    }

    MonoString* DownloadHandlerBuffer_CUSTOM_InternalGetText(MonoObject* self)
    {
        CheckMainThread("InternalGetText");
        DownloadHandlerBuffer& handler =
            static_cast<DownloadHandlerBuffer&>(HandlerOrRaise(self, "DownloadHandler has already been destroyed"));
        MonoString* text = nullptr;
        size_t length = 0;
        {
            std::vector<std::uint8_t> bytes;
            {
                Mutex::AutoLock lock(handler.GetDataMutex());
                const std::uint8_t* data = handler.GetBytes();
                length = data != nullptr ? handler.GetLength() : 0;
                if (data != nullptr && scripting_length_fits(length))
                    bytes.assign(data, data + length);
            }
            // Text that is not valid UTF-8 gives an empty string rather than a partly decoded one:
            // an "a" followed by a lone 0xC3 byte yields "" and not "a". text stays null when the
            // length does not fit, which leads to the exception below.
            if (scripting_length_fits(length))
                text = IsValidUTF8(bytes) ? scripting_string_new(reinterpret_cast<const char*>(bytes.data()), bytes.size())
                                          : scripting_string_new("");
        }
        // Raised once the copy is gone.
        if (text == nullptr)
            RaiseTooLongForScripts("The downloaded text", length);
        return text;
    }

    void DownloadHandlerScript_CUSTOM_InternalSetPreallocatedBuffer(MonoObject* self, MonoArray* buffer)
    {
        CheckMainThread("InternalSetPreallocatedBuffer");
        DownloadHandlerScript& handler = static_cast<DownloadHandlerScript&>(
            HandlerOrRaise(self, "DownloadHandlerScript has already been destroyed"));
        // The cast rests on InternalCreateScript, which binds a MonoDownloadReceiver. Without a
        // receiver the call has no effect, and a null buffer goes back to one new array per chunk.
        if (MonoDownloadReceiver* receiver = static_cast<MonoDownloadReceiver*>(handler.GetReceiver()))
            receiver->SetPreallocatedBuffer(buffer);
    }

    MonoObject* DownloadHandlerTexture_CUSTOM_InternalGetTexture(MonoObject* self)
    {
        CheckMainThread("InternalGetTexture");
        DownloadHandlerTexture& handler = static_cast<DownloadHandlerTexture&>(
            HandlerOrRaise(self, "DownloadHandlerTexture has already been destroyed"));
        if (!handler.IsDone())
            Scripting::RaiseInvalidOperationException("%s", "Texture has not yet finished downloading");
        return Scripting::ScriptingWrapperFor(handler.GetTexture());
    }

    MonoArray* DownloadHandlerTexture_CUSTOM_InternalGetData(MonoObject* self)
    {
        CheckMainThread("InternalGetData");
        // The texture handler is passed on as a DownloadHandlerBuffer, so both data calls share
        // one copying routine and its locking.
        return CopyOfBytes(static_cast<DownloadHandlerTexture&>(HandlerOrRaise(self, "DownloadHandlerTexture has already been destroyed")));
    }

    MonoObject* DownloadHandlerAssetBundle_Get_Custom_PropAssetBundle(MonoObject* self)
    {
        CheckMainThread("get_assetBundle");
        DownloadHandlerAssetBundle& handler = static_cast<DownloadHandlerAssetBundle&>(
            HandlerOrRaise(self, "DownloadHandlerAssetBundle has already been destroyed"));
        // There is no IsDone check here, unlike in the texture call: the script gets a wrapper for
        // whatever GetAssetBundle returns at that moment.
        return Scripting::ScriptingWrapperFor(handler.GetAssetBundle());
    }
}

DownloadHandler* webrequestbindings::DownloadHandlerOf(MonoObject* object)
{
    return IntPtrFieldOf<DownloadHandler>(object);
}

MonoObject* webrequestbindings::ScriptObjectOf(unsigned int handle)
{
    return handle != 0 ? scripting_gchandle_get_target(handle) : nullptr;
}

// Looks up the base methods unless they are already known; force throws the earlier result away
// and searches again. Receivers that already exist keep the overrides they resolved in their
// constructor.
void webrequestbindings::InitializeScriptingMethods(bool force)
{
    BaseMethods& base = Base();
    if (base.known && !force)
        return;
    // Cleared before the search, so a search that stops early leaves null pointers and known
    // false, not pointers from an earlier lookup.
    base = BaseMethods();
    MonoImage* image = GetEngineAssemblyImage();
    MonoClass* klass = image != nullptr ? scripting_class_from_name(image, kNamespace, "DownloadHandler") : nullptr;
    if (klass == nullptr)
        return;
    // The last argument is the number of parameters. It has to match the script declaration and
    // the argument arrays that MonoDownloadReceiver builds.
    base.receiveData = mono_class_get_method_from_name(klass, "ReceiveData", 2);
    base.getProgress = mono_class_get_method_from_name(klass, "GetProgress", 0);
    base.receiveContentLength = mono_class_get_method_from_name(klass, "ReceiveContentLength", 1);
    base.completeContent = mono_class_get_method_from_name(klass, "CompleteContent", 0);
    base.known = base.receiveData && base.getProgress && base.receiveContentLength && base.completeContent;
}

void ExportDownloadHandlerBindings()
{
    // Pairs the full name of a script method with its native function. The name has to match the
    // script declaration exactly, and the parameters have to agree with it, with the script object
    // itself as the first one.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandler::InternalCreateString",
                    DownloadHandler_CUSTOM_InternalCreateString),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandler::InternalCreateScript",
                    DownloadHandler_CUSTOM_InternalCreateScript),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandler::InternalCreateTexture",
                    DownloadHandler_CUSTOM_InternalCreateTexture),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandler::InternalCreateWebStream",
                    DownloadHandler_CUSTOM_InternalCreateWebStream),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandler::INTERNAL_CALL_InternalCreateWebStream",
                    DownloadHandler_CUSTOM_INTERNAL_CALL_InternalCreateWebStream),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandler::InternalDestroy",
                    DownloadHandler_CUSTOM_InternalDestroy),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandler::get_isDone",
                    DownloadHandler_Get_Custom_PropIsDone),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandlerBuffer::InternalGetData",
                    DownloadHandlerBuffer_CUSTOM_InternalGetData),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandlerBuffer::InternalGetText",
                    DownloadHandlerBuffer_CUSTOM_InternalGetText),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandlerScript::InternalSetPreallocatedBuffer",
                    DownloadHandlerScript_CUSTOM_InternalSetPreallocatedBuffer),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandlerTexture::InternalGetTexture",
                    DownloadHandlerTexture_CUSTOM_InternalGetTexture),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandlerTexture::InternalGetData",
                    DownloadHandlerTexture_CUSTOM_InternalGetData),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.DownloadHandlerAssetBundle::get_assetBundle",
                    DownloadHandlerAssetBundle_Get_Custom_PropAssetBundle),
    };
    bindings::RegisterICalls(calls);
}
