#include "Runtime/CloudWebServices/Bindings/CloudServiceHandlerBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/CloudWebServices/Bindings/DownloadScriptCallback.h"
#include "Runtime/CloudWebServices/Session/CloudEventInfo.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/blob.h>

#include <string>
#include <vector>

using NorvoEngine::CloudWebService::CloudEventFlags;
using NorvoEngine::CloudWebService::CloudEventInfo;
using NorvoEngine::CloudWebService::CloudServiceConfig;
using NorvoEngine::CloudWebService::CloudServiceHandler;
using NorvoEngine::CloudWebService::WWWRestHeaderMap;

namespace
{
    const char* const kDestroyed = "CloudServiceHandler has already been destroyed";

    CloudServiceHandler* HandlerOf(MonoObject* self) { return bindings::IntPtrFieldOf<CloudServiceHandler>(self); }

    CloudServiceHandler& HandlerOrRaise(MonoObject* self)
    {
        CloudServiceHandler* handler = HandlerOf(self);
        if (handler == nullptr)
            Scripting::RaiseNullException("%s", kDestroyed);
        return *handler;
    }

    NorvoStr ToNorvoStr(MonoString* text)
    {
        return NorvoStr(ICallString(text).AsUTF8().c_str());
    }

    // A null array, or a null element, reads as nothing or as "".
    std::vector<std::string> StringsOf(MonoArray* array)
    {
        std::vector<std::string> strings;
        if (array == nullptr)
            return strings;
        const uint32_t length = scripting_array_length_safe(array);
        strings.reserve(length);
        for (uint32_t i = 0; i < length; ++i)
        {
            MonoString* element = *static_cast<MonoString**>(scripting_array_element_ptr(array, i, sizeof(MonoString*)));
            strings.push_back(element != nullptr ? ICallString(element).AsUTF8() : std::string());
        }
        return strings;
    }

    void ExtractHttpHeader(MonoArray* array, WWWRestHeaderMap& headers)
    {
        const std::vector<std::string> strings = StringsOf(array);
        CloudServiceHandler::ExtractHttpHeader(strings.data(), strings.size(), headers);
    }

    // The first four int fields, the next three string fields and the int
    // array field of the script's config object, in declaration order.
    void ExtractCloudServiceConfig(MonoObject* object, CloudServiceConfig& config)
    {
        if (object == nullptr)
            return;
        std::vector<MonoClassField*> fields;
        scripting_class_get_fields(scripting_object_get_class(object), fields);
        int32_t* ints[] = {&config.m_MaxEventsPerDataBlock, &config.m_ArchivedSessionExpirySeconds,
                           &config.m_MaxContinuousRequests, &config.m_ContinuousRequestPauseSeconds};
        NorvoStr* strings[] = {&config.m_SessionHeaderKey, &config.m_EventsKey, &config.m_EventsUrl};
        size_t intCount = 0;
        size_t stringCount = 0;
        bool arrayTaken = false;
        char* base = reinterpret_cast<char*>(object);
        for (MonoClassField* field : fields)
        {
            const int kind = scripting_type_get_type(scripting_field_get_type(field));
            void* address = base + scripting_field_get_offset(field);
            if (kind == MONO_TYPE_I4 && intCount < 4)
                *ints[intCount++] = *static_cast<int32_t*>(address);
            else if (kind == MONO_TYPE_STRING && stringCount < 3)
            {
                MonoString* text = *static_cast<MonoString**>(address);
                *strings[stringCount++] = text != nullptr ? ToNorvoStr(text) : NorvoStr();
            }
            else if (kind == MONO_TYPE_SZARRAY && !arrayTaken)
            {
                arrayTaken = true;
                config.m_NetworkRetryTimeoutSeconds.clear();
                MonoArray* array = *static_cast<MonoArray**>(address);
                const uint32_t length = array != nullptr ? scripting_array_length_safe(array) : 0;
                for (uint32_t i = 0; i < length; ++i)
                    config.m_NetworkRetryTimeoutSeconds.push_back(
                        *static_cast<int32_t*>(scripting_array_element_ptr(array, i, sizeof(int32_t))));
            }
        }
    }
}

void CloudService_CUSTOM_InternalCreate(MonoObject* self, int32_t serviceType)
{
    bindings::CheckMainThread("InternalCreate");
    CloudServiceHandler* handler = nullptr;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        handler = manager->GetCloudService(serviceType);
    if (handler == nullptr || self == nullptr)
    {
        ErrorString("Unable to initialize CloudServiceHandler");
        return;
    }
    handler->Retain();
    if (void* previous = Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), handler))
        static_cast<CloudServiceHandler*>(previous)->Release();
}

void CloudService_CUSTOM_InternalDestroy(MonoObject* self)
{
    bindings::CheckMainThread("InternalDestroy");
    if (CloudServiceHandler* handler = bindings::TakeIntPtrField<CloudServiceHandler>(self))
        handler->Release();
}

unsigned char CloudService_CUSTOM_Initialize(MonoObject* self, MonoString* projectId)
{
    bindings::CheckMainThread("Initialize");
    if (projectId == nullptr)
        Scripting::RaiseNullException("ProjectId is null");
    CloudServiceHandler& handler = HandlerOrRaise(self);
    return handler.Initialize(ToNorvoStr(projectId));
}

unsigned char CloudService_CUSTOM_StartEventHandler(MonoObject* self, MonoString* sessionInfo, int32_t eventsPerContainer,
                                                    int32_t expirySeconds)
{
    bindings::CheckMainThread("StartEventHandler");
    if (sessionInfo == nullptr)
        Scripting::RaiseNullException("sessionInfo is null");
    CloudServiceHandler& handler = HandlerOrRaise(self);
    return handler.StartEventHandler(ToNorvoStr(sessionInfo), eventsPerContainer, expirySeconds);
}

unsigned char CloudService_CUSTOM_PauseEventHandler(MonoObject* self, unsigned char flush)
{
    bindings::CheckMainThread("PauseEventHandler");
    return HandlerOrRaise(self).PauseEventHandler(flush != 0);
}

unsigned char CloudService_CUSTOM_StopEventHandler(MonoObject* self)
{
    bindings::CheckMainThread("StopEventHandler");
    return HandlerOrRaise(self).StopEventHandler();
}

unsigned char CloudService_CUSTOM_InternalStartEventDispatcher(MonoObject* self, MonoObject* serviceConfig, MonoArray* headers)
{
    bindings::CheckMainThread("InternalStartEventDispatcher");
    if (serviceConfig == nullptr)
        Scripting::RaiseNullException("serviceConfig is null");
    CloudServiceHandler& handler = HandlerOrRaise(self);
    CloudServiceConfig config = handler.GetConfig();
    ExtractCloudServiceConfig(serviceConfig, config);
    WWWRestHeaderMap map;
    ExtractHttpHeader(headers, map);
    return handler.StartEventDispatcher(config, map);
}

unsigned char CloudService_CUSTOM_PauseEventDispatcher(MonoObject* self)
{
    bindings::CheckMainThread("PauseEventDispatcher");
    return HandlerOrRaise(self).PauseEventDispatcher();
}

unsigned char CloudService_CUSTOM_StopEventDispatcher(MonoObject* self)
{
    bindings::CheckMainThread("StopEventDispatcher");
    return HandlerOrRaise(self).StopEventDispatcher();
}

void CloudService_CUSTOM_ResetNetworkRetryIndex(MonoObject* self)
{
    bindings::CheckMainThread("ResetNetworkRetryIndex");
    HandlerOrRaise(self).ResetNetworkRetryIndex();
}

unsigned char CloudService_CUSTOM_QueueEvent(MonoObject* self, MonoString* eventData, int32_t flags)
{
    bindings::CheckMainThread("QueueEvent");
    if (eventData == nullptr)
        Scripting::RaiseNullException("eventData is null");
    CloudServiceHandler& handler = HandlerOrRaise(self);
    bool queued = false;
    {
        const std::string text = ICallString(eventData).AsUTF8();
        CloudEventInfo* event = CloudEventInfo::Create(text.data(), text.size(), CloudEventFlags(flags));
        queued = handler.QueueEvent(event);
        // The handler took its own reference when it accepted the event.
        event->Release();
    }
    return queued;
}

unsigned char CloudService_CUSTOM_InternalSaveFileFromServer(MonoObject* self, MonoString* fileName, MonoString* url,
                                                             MonoArray* headers, MonoObject* target, MonoString* methodName)
{
    bindings::CheckMainThread("InternalSaveFileFromServer");
    if (fileName == nullptr)
        Scripting::RaiseNullException("fileName is null");
    if (url == nullptr)
        Scripting::RaiseNullException("url is null");
    CloudServiceHandler& handler = HandlerOrRaise(self);
    WWWRestHeaderMap map;
    ExtractHttpHeader(headers, map);
    // Without a method name there is nothing to call: no handle is kept.
    const NorvoStr method = methodName != nullptr ? ToNorvoStr(methodName) : NorvoStr();
    const uint32_t callback = method.empty() ? 0 : CloudDownloadScriptCallback::Hold(target);
    const bool queued = handler.SaveFileFromServer(ToNorvoStr(fileName), ToNorvoStr(url), &map, callback, method);
    if (!queued && callback != 0)
        CloudDownloadScriptCallback::Release(callback);
    return queued;
}

unsigned char CloudService_CUSTOM_SaveFile(MonoObject* self, MonoString* fileName, MonoString* data)
{
    bindings::CheckMainThread("SaveFile");
    if (fileName == nullptr)
        Scripting::RaiseNullException("fileName is null");
    if (data == nullptr)
        Scripting::RaiseNullException("data is null");
    CloudServiceHandler& handler = HandlerOrRaise(self);
    return handler.SaveFile(ToNorvoStr(fileName), ToNorvoStr(data));
}

MonoString* CloudService_CUSTOM_RestoreFile(MonoObject* self, MonoString* fileName)
{
    bindings::CheckMainThread("RestoreFile");
    if (fileName == nullptr)
        Scripting::RaiseNullException("fileName is null");
    CloudServiceHandler& handler = HandlerOrRaise(self);
    NorvoStr text;
    if (!handler.RestoreDataFile(ToNorvoStr(fileName), text))
        return nullptr;
    return scripting_string_new(text.data(), uint32_t(text.size()));
}

MonoString* CloudService_Get_Custom_PropServiceFolderName(MonoObject* self)
{
    bindings::CheckMainThread("get_serviceFolderName");
    const NorvoStr& folder = HandlerOrRaise(self).GetServiceFolder();
    return scripting_string_new(folder.data(), uint32_t(folder.size()));
}

void ExportCloudServiceHandlerBindings()
{
    CloudDownloadScriptCallback::Install();
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::InternalCreate", CloudService_CUSTOM_InternalCreate),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::InternalDestroy", CloudService_CUSTOM_InternalDestroy),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::Initialize", CloudService_CUSTOM_Initialize),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::StartEventHandler", CloudService_CUSTOM_StartEventHandler),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::PauseEventHandler", CloudService_CUSTOM_PauseEventHandler),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::StopEventHandler", CloudService_CUSTOM_StopEventHandler),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::InternalStartEventDispatcher",
                    CloudService_CUSTOM_InternalStartEventDispatcher),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::PauseEventDispatcher",
                    CloudService_CUSTOM_PauseEventDispatcher),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::StopEventDispatcher",
                    CloudService_CUSTOM_StopEventDispatcher),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::ResetNetworkRetryIndex",
                    CloudService_CUSTOM_ResetNetworkRetryIndex),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::QueueEvent", CloudService_CUSTOM_QueueEvent),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::InternalSaveFileFromServer",
                    CloudService_CUSTOM_InternalSaveFileFromServer),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::SaveFile", CloudService_CUSTOM_SaveFile),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::RestoreFile", CloudService_CUSTOM_RestoreFile),
        NORVO_ICALL("NorvoEngine.Cloud.Service.CloudService::get_serviceFolderName",
                    CloudService_Get_Custom_PropServiceFolderName),
    };
    bindings::RegisterICalls(calls);
}
