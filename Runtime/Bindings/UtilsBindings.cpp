// The internal calls of NorvoEngine.WWW (the legacy download: a script
// object holding one reference to a native download), the text forms of
// Hash128, the script log writer and the event-queue placeholder.
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/LoadImageIntoTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace bindings;

namespace
{
    const char* const kDisposed = "WWW class has already been disposed.";
    const char* const kCachedDataRefused = "WWWCached data can only be accessed using the assetBundle property!";

    WWW** PointerField(MonoObject* self)
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        if (self == nullptr || core == nullptr || core->wwwPtrOffset < 0)
            return nullptr;
        return reinterpret_cast<WWW**>(reinterpret_cast<char*>(self) + core->wwwPtrOffset);
    }

    WWW& DownloadOrRaise(MonoObject* self)
    {
        WWW** field = PointerField(self);
        if (field == nullptr || *field == nullptr)
            Scripting::RaiseNullException("%s", kDisposed);
        return **field;
    }

    // Cached downloads give their data only as a bundle.
    bool RefusedAsCached(WWW& www)
    {
        if (www.GetType() != WWW::kWWWTypeCached)
            return false;
        ErrorString(kCachedDataRefused);
        return true;
    }

    void StoreDownload(MonoObject* self, WWW* www)
    {
        WWW** field = PointerField(self);
        if (field == nullptr)
        {
            if (www != nullptr)
                www->Release();
            return;
        }
        if (*field != nullptr)
            (*field)->Release();
        *field = www;
    }

    MonoString* NewString(const char* text) { return text != nullptr ? scripting_string_new(text) : nullptr; }

    void Hash128_CUSTOM_INTERNAL_CALL_Parse(MonoString* hex, Hash128* value)
    {
        CheckMainThread("INTERNAL_CALL_Parse");
        const std::string text = Utf8(hex);
        *value = StringToHash128(text.data(), text.size());
    }

    MonoString* Hash128_CUSTOM_Internal_Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3)
    {
        CheckMainThread("Internal_Hash128ToString");
        return scripting_string_new(Hash128ToString(d0, d1, d2, d3).c_str());
    }

    // Any thread: the finalizer calls it.
    void WWW_CUSTOM_DestroyWWW(MonoObject* self, unsigned char cancel)
    {
        WWW** field = PointerField(self);
        if (field == nullptr || *field == nullptr)
            return;
        WWW* www = *field;
        *field = nullptr;
        if (cancel != 0)
            www->Cancel();
        www->Release();
    }

    void WWW_CUSTOM_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
    {
        CheckMainThread("InitWWW");
        WWW* www = nullptr;
        {
            WWW::Headers map;
            const uint32_t count = headers != nullptr ? scripting_array_length(headers) : 0;
            for (uint32_t i = 0; i + 1 < count; i += 2)
            {
                MonoString* name = Scripting::GetScriptingArrayStringElementNoRefImpl(headers, i);
                MonoString* value = Scripting::GetScriptingArrayStringElementNoRefImpl(headers, i + 1);
                map[Utf8(name)] = Utf8(value);
            }
            const void* bytes = nullptr;
            int length = -1;
            if (postData != nullptr)
            {
                length = int(scripting_array_length(postData));
                // Never null, so an empty body is told apart from none.
                bytes = length > 0 ? scripting_array_element_ptr(postData, 0, 1) : static_cast<const void*>("");
            }
            www = WWW::Create(Utf8(url).c_str(), bytes, length, map, Hash128(), 0);
        }
        StoreDownload(self, www);
    }

    unsigned char WWW_CUSTOM_enforceWebSecurityRestrictions(MonoObject*)
    {
        CheckMainThread("enforceWebSecurityRestrictions");
        return 0;
    }

    MonoString* WWW_Get_Custom_PropResponseHeadersString(MonoObject* self)
    {
        CheckMainThread("get_responseHeadersString");
        WWW& www = DownloadOrRaise(self);
        const std::string headers = www.GetResponseHeaders();
        return scripting_string_new(headers.c_str());
    }

    MonoArray* WWW_Get_Custom_PropBytes(MonoObject* self)
    {
        CheckMainThread("get_bytes");
        WWW& www = DownloadOrRaise(self);
        if (RefusedAsCached(www))
            return nullptr;
        if (www.GetError() == nullptr && !www.HasDownloadedOrMayBlock())
            return NewByteArray(nullptr, 0);
        const size_t size = www.GetSize();
        const std::uint8_t* data = www.GetData();
        return NewByteArrayOrRaise(data, data != nullptr ? size : 0, "The download");
    }

    int WWW_Get_Custom_PropSize(MonoObject* self)
    {
        CheckMainThread("get_size");
        WWW& www = DownloadOrRaise(self);
        if (!www.HasDownloadedOrMayBlock())
            return 0;
        const size_t size = www.GetSize();
        if (!scripting_length_fits(size))
            RaiseTooLongForScripts("The download", size);
        return int(size);
    }

    MonoString* WWW_Get_Custom_PropError(MonoObject* self)
    {
        CheckMainThread("get_error");
        return NewString(DownloadOrRaise(self).GetError());
    }

    MonoObject* WWW_CUSTOM_GetTexture(MonoObject* self, unsigned char markNonReadable)
    {
        CheckMainThread("GetTexture");
        WWW& www = DownloadOrRaise(self);
        if (RefusedAsCached(www))
            return nullptr;
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        if (texture == nullptr)
            return nullptr;
        if (!www.HasDownloadedOrMayBlock())
            LoadMemoryBufferIntoTexture(*texture, nullptr, 0, kLoadImageUncompressed, markNonReadable != 0);
        else
            LoadMemoryBufferIntoTexture(*texture, www.GetData(), www.GetSize(), kLoadImageUncompressed, markNonReadable != 0);
        return Scripting::ScriptingWrapperFor(texture);
    }

    MonoObject* WWW_CUSTOM_GetAudioClipInternal(MonoObject* self, unsigned char threeD, unsigned char stream, int audioType)
    {
        CheckMainThread("GetAudioClipInternal");
        IAudio* audio = GetIAudio();
        if (audio == nullptr)
            return nullptr;
        WWW& www = DownloadOrRaise(self);
        if (RefusedAsCached(www))
            return nullptr;
        return Scripting::ScriptingWrapperFor(audio->CreateAudioClipFromWWW(www, threeD != 0, stream != 0, audioType));
    }

    MonoObject* WWW_Get_Custom_PropMovie(MonoObject* self)
    {
        CheckMainThread("get_movie");
        WWW& www = DownloadOrRaise(self);
        if (RefusedAsCached(www))
            return nullptr;
        IAudio* audio = GetIAudio();
        return audio != nullptr ? Scripting::ScriptingWrapperFor(audio->CreateMovieTextureFromWWW(www)) : nullptr;
    }

    void WWW_CUSTOM_LoadImageIntoTexture(MonoObject* self, MonoObject* textureObject)
    {
        CheckMainThread("LoadImageIntoTexture");
        WWW& www = DownloadOrRaise(self);
        if (RefusedAsCached(www) || !www.HasDownloadedOrMayBlock())
            return;
        Texture2D& texture = InstanceOrRaise<Texture2D>(textureObject);
        const int format = int(texture.GetTextureFormat());
        // The DXT formats keep their compression at the better quality.
        const bool dxt = format >= 10 && format <= 12;
        LoadMemoryBufferIntoTexture(texture, www.GetData(), www.GetSize(), dxt ? kLoadImageDXTDithered : kLoadImageUncompressed, false);
    }

    unsigned char WWW_Get_Custom_PropIsDone(MonoObject* self)
    {
        CheckMainThread("get_isDone");
        return ToBool(DownloadOrRaise(self).IsDone());
    }

    MonoString* WWW_CUSTOM_GetURL(MonoString* url)
    {
        CheckMainThread("GetURL");
        MonoString* text = nullptr;
        size_t size = 0;
        {
            WWW* www = WWW::Create(Utf8(url).c_str(), nullptr, -1, WWW::Headers(), Hash128(), 0);
            if (www == nullptr)
                return scripting_string_new("");
            if (www->HasDownloadedOrMayBlock())
            {
                size = www->GetSize();
                const std::uint8_t* data = www->GetData();
                if (data != nullptr && scripting_length_fits(size))
                    text = scripting_string_new(reinterpret_cast<const char*>(data), size);
            }
            www->Release();
        }
        // Raised once the download is released.
        if (!scripting_length_fits(size))
            RaiseTooLongForScripts("The download", size);
        return text != nullptr ? text : scripting_string_new("");
    }

    float WWW_Get_Custom_PropProgress(MonoObject* self)
    {
        CheckMainThread("get_progress");
        return DownloadOrRaise(self).GetProgress();
    }

    float WWW_Get_Custom_PropUploadProgress(MonoObject* self)
    {
        CheckMainThread("get_uploadProgress");
        return DownloadOrRaise(self).GetUploadProgress();
    }

    int WWW_Get_Custom_PropBytesDownloaded(MonoObject* self)
    {
        CheckMainThread("get_bytesDownloaded");
        const size_t size = DownloadOrRaise(self).GetSize();
        if (!scripting_length_fits(size))
            RaiseTooLongForScripts("The download", size);
        return int(size);
    }

    MonoString* WWW_Get_Custom_PropUrl(MonoObject* self)
    {
        CheckMainThread("get_url");
        return NewString(DownloadOrRaise(self).GetUrl());
    }

    MonoObject* WWW_Get_Custom_PropAssetBundle(MonoObject* self)
    {
        CheckMainThread("get_assetBundle");
        return Scripting::ScriptingWrapperFor(ExtractAssetBundle(DownloadOrRaise(self)));
    }

    int WWW_Get_Custom_PropThreadPriority(MonoObject* self)
    {
        CheckMainThread("get_threadPriority");
        return int(DownloadOrRaise(self).GetThreadPriority());
    }

    void WWW_Set_Custom_PropThreadPriority(MonoObject* self, int priority)
    {
        CheckMainThread("set_threadPriority");
        DownloadOrRaise(self).SetThreadPriority(ThreadPriority(priority));
    }

    void WWW_CUSTOM_INTERNAL_CALL_WWW(MonoObject* self, MonoString* url, Hash128* hash, uint32_t crc)
    {
        CheckMainThread("INTERNAL_CALL_WWW");
        WWW* www = nullptr;
        {
            const std::string text = Utf8(url);
            www = new WWWCached(text.c_str(), *hash, crc);
        }
        StoreDownload(self, www);
    }

    // Any thread.
    void NorvoLogWriter_CUSTOM_WriteStringToNorvoLog(MonoString* text)
    {
        if (text == nullptr)
            return;
        printf_console("%s", Utf8(text).c_str());
    }

    void* NorvoEventQueueSystem_CUSTOM_GetGlobalEventQueue()
    {
        CheckMainThread("GetGlobalEventQueue");
        return nullptr;
    }

    const ICallEntry kEntries[] = {
        NORVO_ICALL("NorvoEngine.Hash128::INTERNAL_CALL_Parse", Hash128_CUSTOM_INTERNAL_CALL_Parse),
        NORVO_ICALL("NorvoEngine.Hash128::Internal_Hash128ToString", Hash128_CUSTOM_Internal_Hash128ToString),
        NORVO_ICALL("NorvoEngine.WWW::DestroyWWW", WWW_CUSTOM_DestroyWWW),
        NORVO_ICALL("NorvoEngine.WWW::InitWWW", WWW_CUSTOM_InitWWW),
        NORVO_ICALL("NorvoEngine.WWW::enforceWebSecurityRestrictions", WWW_CUSTOM_enforceWebSecurityRestrictions),
        NORVO_ICALL("NorvoEngine.WWW::get_responseHeadersString", WWW_Get_Custom_PropResponseHeadersString),
        NORVO_ICALL("NorvoEngine.WWW::get_bytes", WWW_Get_Custom_PropBytes),
        NORVO_ICALL("NorvoEngine.WWW::get_size", WWW_Get_Custom_PropSize),
        NORVO_ICALL("NorvoEngine.WWW::get_error", WWW_Get_Custom_PropError),
        NORVO_ICALL("NorvoEngine.WWW::GetTexture", WWW_CUSTOM_GetTexture),
        NORVO_ICALL("NorvoEngine.WWW::GetAudioClipInternal", WWW_CUSTOM_GetAudioClipInternal),
        NORVO_ICALL("NorvoEngine.WWW::get_movie", WWW_Get_Custom_PropMovie),
        NORVO_ICALL("NorvoEngine.WWW::LoadImageIntoTexture", WWW_CUSTOM_LoadImageIntoTexture),
        NORVO_ICALL("NorvoEngine.WWW::get_isDone", WWW_Get_Custom_PropIsDone),
        NORVO_ICALL("NorvoEngine.WWW::GetURL", WWW_CUSTOM_GetURL),
        NORVO_ICALL("NorvoEngine.WWW::get_progress", WWW_Get_Custom_PropProgress),
        NORVO_ICALL("NorvoEngine.WWW::get_uploadProgress", WWW_Get_Custom_PropUploadProgress),
        NORVO_ICALL("NorvoEngine.WWW::get_bytesDownloaded", WWW_Get_Custom_PropBytesDownloaded),
        NORVO_ICALL("NorvoEngine.WWW::get_url", WWW_Get_Custom_PropUrl),
        NORVO_ICALL("NorvoEngine.WWW::get_assetBundle", WWW_Get_Custom_PropAssetBundle),
        NORVO_ICALL("NorvoEngine.WWW::get_threadPriority", WWW_Get_Custom_PropThreadPriority),
        NORVO_ICALL("NorvoEngine.WWW::set_threadPriority", WWW_Set_Custom_PropThreadPriority),
        NORVO_ICALL("NorvoEngine.WWW::INTERNAL_CALL_WWW", WWW_CUSTOM_INTERNAL_CALL_WWW),
        NORVO_ICALL("NorvoEngine.NorvoLogWriter::WriteStringToNorvoLog", NorvoLogWriter_CUSTOM_WriteStringToNorvoLog),
        NORVO_ICALL("NorvoEngine.NorvoEventQueueSystem::GetGlobalEventQueue",
                    NorvoEventQueueSystem_CUSTOM_GetGlobalEventQueue),
    };
}

void ExportUtilsBindings()
{
    RegisterICalls(kEntries);
}
