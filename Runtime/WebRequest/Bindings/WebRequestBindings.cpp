// The calls of NorvoEngine.Experimental.Networking.NorvoWebRequest. The
// script object holds the request's first reference through its pointer
// field; setters refuse a request that has been sent.
#include "Runtime/WebRequest/Bindings/WebRequestBindings.h"
#include "Runtime/Bindings/AsyncOperationBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/WebRequest/NorvoWebRequest.h"
#include "Runtime/WebRequest/NorvoWebRequestManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <string>
#include <vector>

using namespace bindings;

namespace
{
    const unsigned int kMaxRedirectLimit = 128;

    NorvoWebRequest* RequestOf(MonoObject* self)
    {
        return IntPtrFieldOf<NorvoWebRequest>(self);
    }

    NorvoWebRequest& RequestOrRaise(MonoObject* self, const char* member)
    {
        CheckMainThread(member);
        NorvoWebRequest* request = RequestOf(self);
        if (request == nullptr)
            Scripting::RaiseNullException("%s", "NorvoWebRequest has already been destroyed");
        return *request;
    }

    // The request, refused with the message unless it is still Unsent.
    NorvoWebRequest& UnsentOrRaise(MonoObject* self, const char* member, const char* message)
    {
        NorvoWebRequest& request = RequestOrRaise(self, member);
        if (request.GetStatus() != kNorvoWebRequestUnsent)
            Scripting::RaiseInvalidOperationException("%s", message);
        return request;
    }

    void RaiseOnError(WebError code)
    {
        if (code != kWebErrorOK)
            Scripting::RaiseInvalidOperationException("%s", GetWebErrorString(code) != nullptr ? GetWebErrorString(code) : "");
    }

    std::string Utf8(MonoString* text)
    {
        return text != nullptr ? scripting_cpp_string_for(text) : std::string();
    }

    MonoString* StringOrNull(const std::string* text)
    {
        return text != nullptr ? scripting_string_new(text->c_str()) : nullptr;
    }

    void InternalCreate(MonoObject* self)
    {
        CheckMainThread("InternalCreate");
        NorvoWebRequest* request = NorvoWebRequestManager::CreateNorvoWebRequest();
        if (request == nullptr)
        {
            ErrorString("Unable to initialize NorvoWebRequest");
            return;
        }
        if (NorvoWebRequest* previous = static_cast<NorvoWebRequest*>(
                Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), request)))
            previous->DestroyFromScript();
    }

    void InternalDestroy(MonoObject* self)
    {
        if (NorvoWebRequest* request =
                static_cast<NorvoWebRequest*>(Scripting::TakeAndClearIntPtrField(Scripting::IntPtrFieldSlot(self))))
            request->DestroyFromScript();
    }

    MonoObject* InternalBegin(MonoObject* self)
    {
        NorvoWebRequest& request = UnsentOrRaise(self, "InternalBegin",
                                                 "NorvoWebRequest has already been sent; cannot begin sending the request again");
        return AsyncOperationToScript(request.BeginWithOperation());
    }

    void InternalAbort(MonoObject* self) { RequestOrRaise(self, "InternalAbort").Abort(); }

    void InternalSetMethod(MonoObject* self, int method)
    {
        NorvoWebRequest& request = UnsentOrRaise(self, "InternalSetMethod",
                                                 "NorvoWebRequest has already been sent and its request method can no longer be altered");
        request.SetMethod(NorvoWebRequestMethod(method));
        request.SetCustomMethod(std::string());
    }

    void InternalSetCustomMethod(MonoObject* self, MonoString* verb)
    {
        NorvoWebRequest& request = UnsentOrRaise(self, "InternalSetCustomMethod",
                                                 "NorvoWebRequest has already been sent and its request method can no longer be altered");
        request.SetMethod(kHttpVerbCUSTOM);
        request.SetCustomMethod(Utf8(verb));
    }

    int InternalGetMethod(MonoObject* self) { return RequestOrRaise(self, "InternalGetMethod").GetMethod(); }

    MonoString* InternalGetCustomMethod(MonoObject* self)
    {
        return scripting_string_new(RequestOrRaise(self, "InternalGetCustomMethod").GetCustomMethod().c_str());
    }

    int InternalGetError(MonoObject* self)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "InternalGetError");
        return request.GetStatus() == kNorvoWebRequestError ? int(request.GetErrorCode()) : 0;
    }

    MonoString* GetErrorText(MonoObject* self)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "get_error");
        if (request.GetStatus() != kNorvoWebRequestError)
            return nullptr;
        const char* text = GetWebErrorString(request.GetErrorCode());
        return text != nullptr ? scripting_string_new(text) : nullptr;
    }

    MonoBoolean GetUseHttpContinue(MonoObject* self) { return RequestOrRaise(self, "get_useHttpContinue").GetUseHttpContinue(); }

    void SetUseHttpContinue(MonoObject* self, MonoBoolean use)
    {
        UnsentOrRaise(self, "set_useHttpContinue",
                      "NorvoWebRequest has already been sent and its 100-Continue setting cannot be altered")
            .SetUseHttpContinue(use != 0);
    }

    MonoString* InternalGetUrl(MonoObject* self)
    {
        return scripting_string_new(RequestOrRaise(self, "InternalGetUrl").GetUrl().c_str());
    }

    void InternalSetUrl(MonoObject* self, MonoString* url)
    {
        NorvoWebRequest& request =
            UnsentOrRaise(self, "InternalSetUrl", "NorvoWebRequest has already been sent and its URL cannot be altered");
        request.SetUrl(Utf8(url));
    }

    long long GetResponseCode(MonoObject* self)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "get_responseCode");
        if (!request.IsDone())
            return -1;
        Mutex::AutoLock lock(request.GetMutex());
        return request.GetResponses().empty() ? 0 : request.GetResponses().back().GetStatusCode();
    }

    template <class Handler>
    float HandlerProgress(NorvoWebRequest& request, Handler* handler)
    {
        if (request.GetStatus() < kNorvoWebRequestActive)
            return -1.0f;
        if (handler != nullptr)
            return handler->GetProgress();
        return request.IsDone() ? 1.0f : 0.0f;
    }

    float GetUploadProgress(MonoObject* self)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "get_uploadProgress");
        return HandlerProgress(request, request.GetUploadHandler());
    }

    float GetDownloadProgress(MonoObject* self)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "get_downloadProgress");
        return HandlerProgress(request, request.GetDownloadHandler());
    }

    MonoBoolean GetIsModifiable(MonoObject* self)
    {
        return RequestOrRaise(self, "get_isModifiable").GetStatus() == kNorvoWebRequestUnsent;
    }
    MonoBoolean GetIsDone(MonoObject* self) { return RequestOrRaise(self, "get_isDone").IsDone(); }
    MonoBoolean GetIsError(MonoObject* self)
    {
        return RequestOrRaise(self, "get_isError").GetStatus() == kNorvoWebRequestError;
    }

    unsigned long long GetUploadedBytes(MonoObject* self)
    {
        UploadHandler* handler = RequestOrRaise(self, "get_uploadedBytes").GetUploadHandler();
        return handler != nullptr ? handler->GetBytesSent() : 0;
    }

    unsigned long long GetDownloadedBytes(MonoObject* self)
    {
        DownloadHandler* handler = RequestOrRaise(self, "get_downloadedBytes").GetDownloadHandler();
        return handler != nullptr ? handler->GetBytesReceived() : 0;
    }

    int GetRedirectLimit(MonoObject* self) { return int(RequestOrRaise(self, "get_redirectLimit").GetRedirectLimit()); }

    void SetRedirectLimit(MonoObject* self, int limit)
    {
        NorvoWebRequest& request = UnsentOrRaise(self, "set_redirectLimit",
                                                 "NorvoWebRequest has already been sent and its redirect limit cannot be altered");
        if (limit > int(kMaxRedirectLimit))
            Scripting::RaiseArgumentException("%s", "Cannot set a redirect limit higher than 128 redirects");
        RaiseOnError(request.SetRedirectLimit(static_cast<unsigned int>(limit)));
    }

    MonoBoolean GetChunkedTransfer(MonoObject* self) { return RequestOrRaise(self, "get_chunkedTransfer").GetChunkedTransfer(); }

    void SetChunkedTransfer(MonoObject* self, MonoBoolean chunked)
    {
        UnsentOrRaise(self, "set_chunkedTransfer",
                      "NorvoWebRequest has already been sent and its chunked transfer encoding setting cannot be altered")
            .SetChunkedTransfer(chunked != 0);
    }

    int GetTimeout(MonoObject* self)
    {
        return int(RequestOrRaise(self, "get_timeout").GetTimeout() / 1000u);
    }

    void SetTimeout(MonoObject* self, int seconds)
    {
        NorvoWebRequest& request = UnsentOrRaise(
            self, "set_timeout", "NorvoWebRequest has already been sent and its time-out cannot be altered");
        if (seconds < 0)
            Scripting::RaiseArgumentException("%s", "Cannot set a negative time-out");
        const unsigned int kMaxSeconds = std::numeric_limits<unsigned int>::max() / 1000u;
        request.SetTimeout(std::min(unsigned(seconds), kMaxSeconds) * 1000u);
    }

    MonoString* GetRequestHeader(MonoObject* self, MonoString* name)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "GetRequestHeader");
        const std::string key = Utf8(name);
        Mutex::AutoLock lock(request.GetMutex());
        return StringOrNull(request.GetRequestHeaders().Get(key));
    }

    void InternalSetRequestHeader(MonoObject* self, MonoString* name, MonoString* value)
    {
        NorvoWebRequest& request = UnsentOrRaise(self, "InternalSetRequestHeader",
                                                 "NorvoWebRequest has already been sent and its request headers cannot be altered");
        const WebError code = request.SetRequestHeader(Utf8(name), Utf8(value));
        RaiseOnError(code);
    }

    MonoString* GetResponseHeader(MonoObject* self, MonoString* name)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "GetResponseHeader");
        const std::string key = Utf8(name);
        Mutex::AutoLock lock(request.GetMutex());
        if (request.GetResponses().empty())
            return nullptr;
        return StringOrNull(request.GetResponses().back().GetHeader(key.c_str()));
    }

    MonoArray* InternalGetResponseHeaderKeys(MonoObject* self)
    {
        NorvoWebRequest& request = RequestOrRaise(self, "InternalGetResponseHeaderKeys");
        if (!request.IsDone())
            return nullptr;
        std::vector<std::string> names;
        {
            Mutex::AutoLock lock(request.GetMutex());
            if (request.GetResponses().empty())
                return nullptr;
            for (const HeaderHelper::Map::value_type& entry : request.GetResponses().back().GetHeaders().GetHeaders())
                names.push_back(entry.first);
        }
        if (names.empty())
            return nullptr;
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), names.size());
        for (size_t i = 0; array != nullptr && i < names.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i),
                                                          reinterpret_cast<MonoObject*>(scripting_string_new(names[i].c_str())));
        return array;
    }

    template <class Handler>
    MonoObject* HandlerScriptObject(Handler* handler, const char* destroyed)
    {
        if (handler == nullptr)
            return nullptr;
        MonoObject* object = webrequestbindings::ScriptObjectOf(handler->GetScriptingObjectHandle());
        if (object == nullptr)
            Scripting::RaiseNullException("%s", destroyed);
        return object;
    }

    MonoObject* GetUploadHandler(MonoObject* self)
    {
        return HandlerScriptObject(RequestOrRaise(self, "get_uploadHandler").GetUploadHandler(),
                                   "UploadHandler has already been destroyed");
    }

    void SetUploadHandler(MonoObject* self, MonoObject* handler)
    {
        UnsentOrRaise(self, "set_uploadHandler", "NorvoWebRequest has already been sent; cannot modify the upload handler")
            .SetUploadHandler(webrequestbindings::UploadHandlerOf(handler));
    }

    MonoObject* GetDownloadHandler(MonoObject* self)
    {
        return HandlerScriptObject(RequestOrRaise(self, "get_downloadHandler").GetDownloadHandler(),
                                   "DownloadHandler has already been destroyed");
    }

    void SetDownloadHandler(MonoObject* self, MonoObject* handler)
    {
        UnsentOrRaise(self, "set_downloadHandler", "NorvoWebRequest has already been sent; cannot modify the download handler")
            .SetDownloadHandler(webrequestbindings::DownloadHandlerOf(handler));
    }

    const bindings::ICallEntry kWebRequestCalls[] = {
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalCreate", InternalCreate),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalDestroy", InternalDestroy),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalBegin", InternalBegin),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalAbort", InternalAbort),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalSetMethod", InternalSetMethod),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalSetCustomMethod",
                    InternalSetCustomMethod),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalGetMethod", InternalGetMethod),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalGetCustomMethod",
                    InternalGetCustomMethod),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalGetError", InternalGetError),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_error", GetErrorText),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_useHttpContinue", GetUseHttpContinue),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::set_useHttpContinue", SetUseHttpContinue),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalGetUrl", InternalGetUrl),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalSetUrl", InternalSetUrl),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_responseCode", GetResponseCode),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_uploadProgress", GetUploadProgress),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_isModifiable", GetIsModifiable),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_isDone", GetIsDone),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_isError", GetIsError),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_downloadProgress", GetDownloadProgress),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_uploadedBytes", GetUploadedBytes),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_downloadedBytes", GetDownloadedBytes),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_redirectLimit", GetRedirectLimit),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::set_redirectLimit", SetRedirectLimit),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_chunkedTransfer", GetChunkedTransfer),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::set_chunkedTransfer", SetChunkedTransfer),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_timeout", GetTimeout),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::set_timeout", SetTimeout),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::GetRequestHeader", GetRequestHeader),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalSetRequestHeader",
                    InternalSetRequestHeader),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::GetResponseHeader", GetResponseHeader),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::InternalGetResponseHeaderKeys",
                    InternalGetResponseHeaderKeys),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_uploadHandler", GetUploadHandler),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::set_uploadHandler", SetUploadHandler),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::get_downloadHandler", GetDownloadHandler),
        NORVO_ICALL("NorvoEngine.Experimental.Networking.NorvoWebRequest::set_downloadHandler", SetDownloadHandler),
    };
}

void ExportWebRequestBindings()
{
    bindings::RegisterICalls(kWebRequestCalls);
}
