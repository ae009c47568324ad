#include "Runtime/CloudWebServices/CloudServiceHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/CloudWebServices/Session/CloudEventInfo.h"
#include "Runtime/CloudWebServices/WebRequest/WebFileDownloader.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace NorvoEngine
{
namespace CloudWebService
{
    constinit HookSlot<CloudServiceHandler::PersistentDataPathSource> gCloudPersistentDataPathHook;
    constinit HookSlot<CloudDownloadCallbackHooks> gCloudDownloadCallbackHooks;

    namespace
    {
        ICloudServiceHandlerRegistry* gRegistry = nullptr;

        // The file restore refuses anything bigger: scripts keep small files here.
        const uint64_t kMaxRestoredFileSize = 64ull * 1024 * 1024;

        NorvoStr JoinFolders(std::initializer_list<const char*> parts)
        {
            NorvoStr path;
            for (const char* part : parts)
            {
                if (!path.empty())
                    path += '/';
                path += part;
            }
            return path;
        }

        // One entry of its folder: a name with a folder separator, or one
        // naming a folder itself, would reach past it.
        bool IsOneFolderEntry(const NorvoStr& name)
        {
            return !name.empty() && name != "." && name != ".." && name.find('/') == NorvoStr::npos;
        }

        // A service file lives directly in the service folder.
        bool AcceptsServiceFileName(const NorvoStr& name)
        {
            if (IsOneFolderEntry(name))
                return true;
            ErrorString(Format("CloudService: the file name \"%s\" is refused: a service file lives directly in the "
                               "service folder",
                               name.c_str()));
            return false;
        }

        // The project's folder is one entry of the persistent data's "Norvo"
        // folder; an empty id names that folder itself, as it always did.
        bool AcceptsProjectId(const NorvoStr& projectId)
        {
            if (projectId.empty() || IsOneFolderEntry(projectId))
                return true;
            ErrorString(Format("CloudService: the project id \"%s\" is refused: it names the service's folder, which "
                               "lives directly in the persistent data's Norvo folder",
                               projectId.c_str()));
            return false;
        }

        void DestroyDownload(WebFileDownloader* download, bool reported)
        {
            const CloudServiceHandler::DownloadCallbackRelease release = gCloudDownloadCallbackHooks.Get().release;
            if (!reported && download->m_CallbackHandle != 0 && release != nullptr)
                release(download->m_CallbackHandle);
            download->GetClient().Abort();
            NORVO_DELETE(download, kMemCloudService);
        }
    }

    void FileRestore::Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            FileRestore* self = this;
            NORVO_DELETE(self, kMemCloudService);
        }
    }

    const char* CloudServiceHandler::GetServiceName(ServiceType type)
    {
        switch (type)
        {
            case UnknownType: return "UnknownType";
            case Analytics: return "Analytics";
            case EditorAnalytics: return "EditorAnalytics";
            default: return nullptr;
        }
    }

    void CloudServiceHandler::SetRegistry(ICloudServiceHandlerRegistry* registry)
    {
        gRegistry = registry;
    }

    ICloudServiceHandlerRegistry* CloudServiceHandler::GetRegistry()
    {
        return gRegistry;
    }

    CloudServiceHandler::CloudServiceHandler() : m_DataDispatcher(m_RestClient) {}

    CloudServiceHandler::~CloudServiceHandler()
    {
        CloseService();
        if (gRegistry != nullptr)
            gRegistry->RemoveCloudServiceHandler(this);
    }

    void CloudServiceHandler::Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            CloseService();
            CloudServiceHandler* self = this;
            NORVO_DELETE(self, kMemCloudService);
        }
    }

    void CloudServiceHandler::SetServiceInfo(ServiceType type)
    {
        m_ServiceType = type;
        const char* name = GetServiceName(type);
        m_ServiceName = name != nullptr ? name : "";
    }

    bool CloudServiceHandler::Initialize(const NorvoStr& projectId)
    {
        if (m_Initialized != 0 || !AcceptsProjectId(projectId))
            return false;
        m_ProjectId = projectId;
        const PersistentDataPathSource persistentDataPath = gCloudPersistentDataPathHook.Get();
        const std::string root = persistentDataPath != nullptr ? persistentDataPath() : std::string();
        m_ServiceFolder = JoinFolders({root.c_str(), "Norvo", projectId.c_str(), m_ServiceName.c_str()});
        m_ArchivedEventsFolder = NorvoStr(AppendPathName(m_ServiceFolder.c_str(), "ArchivedEvents"));
        if (!FileSystemEntry(m_ArchivedEventsFolder.c_str()).FolderExists())
        {
            const NorvoStr previous = JoinFolders({root.c_str(), "Norvo", projectId.c_str(), "Cloud", m_ServiceName.c_str()});
            if (FileSystemEntry(previous.c_str()).Exists())
                MoveFileOrDirectory(previous.c_str(), m_ServiceFolder.c_str());
            CreateDirectoryRecursive(m_ArchivedEventsFolder.c_str());
        }
        m_JobScheduler.Initialize();
        m_DispatcherBuffer = NORVO_MALLOC(kMemCloudService, kDispatcherBufferSize);
        m_SessionEventManager.Initialize(m_ArchivedEventsFolder, &m_JobScheduler);
        m_DataDispatcher.Initialize(m_ArchivedEventsFolder, m_DispatcherBuffer, kDispatcherBufferSize, m_JobScheduler);
        m_SessionEventManager.m_CloudDataProducerListener = &m_DataDispatcher;
        if (gRegistry != nullptr)
            gRegistry->RegisterPlayerLoopHandler(this);
        m_Initialized = 1;
        return true;
    }

    bool CloudServiceHandler::CloseService()
    {
        if (m_Initialized == 0)
            return false;
        m_Initialized = 0;
        if (gRegistry != nullptr)
            gRegistry->UnregisterPlayerLoopHandler(this);
        m_SessionEventManager.Close();
        m_DataDispatcher.Close();
        m_JobScheduler.Close();
        // The dispatcher's request may point into its block; it goes first.
        m_RestClient.Cleanup();
        NORVO_FREE(kMemCloudService, m_DispatcherBuffer);
        m_DispatcherBuffer = nullptr;
        for (WebFileDownloader* download : m_Downloads)
            DestroyDownload(download, false);
        m_Downloads.clear();
        return true;
    }

    bool CloudServiceHandler::StartEventHandler(const NorvoStr& sessionInfo, int eventsPerContainer, int expirySeconds)
    {
        return m_SessionEventManager.Start(sessionInfo, eventsPerContainer, expirySeconds);
    }

    bool CloudServiceHandler::PauseEventHandler(bool flush)
    {
        return m_SessionEventManager.Pause(flush);
    }

    bool CloudServiceHandler::StopEventHandler()
    {
        return m_SessionEventManager.Stop();
    }

    namespace
    {
        // New dispatch settings, the dispatcher they start, and whether the
        // worker has done it.
        struct DispatchSettingsReplacement
        {
            DispatchSettingsReplacement(CloudServiceConfig* config_, WWWRestHeaderMap* headers_,
                                        DataDispatcher* dispatcher_, const CloudServiceConfig* newConfig_,
                                        const WWWRestHeaderMap* newHeaders_)
                : config(config_), headers(headers_), dispatcher(dispatcher_), newConfig(newConfig_),
                  newHeaders(newHeaders_)
            {}

            CloudServiceConfig* config;
            WWWRestHeaderMap* headers;
            DataDispatcher* dispatcher;
            const CloudServiceConfig* newConfig;
            const WWWRestHeaderMap* newHeaders;
            std::mutex mutex;
            std::condition_variable replaced;
            bool done = false;
            bool started = false;

            void ApplyAndStart()
            {
                *config = *newConfig;
                *headers = *newHeaders;
                started = dispatcher->Start(*config);
            }
        };
    }

    void CloudServiceHandler::ReplaceDispatchSettingsJob(void* data)
    {
        DispatchSettingsReplacement& replacement = *static_cast<DispatchSettingsReplacement*>(data);
        replacement.ApplyAndStart();
        std::lock_guard<std::mutex> lock(replacement.mutex);
        replacement.done = true;
        replacement.replaced.notify_all();
    }

    bool CloudServiceHandler::StartEventDispatcher(const CloudServiceConfig& config, const WWWRestHeaderMap& headers)
    {
        // The dispatcher's jobs read the config and the headers on the worker,
        // also while it is paused or stopped: they are replaced and the
        // dispatcher started there, between two jobs, while this thread (the
        // other reader) waits.
        DispatchSettingsReplacement replacement(&m_Config, &m_RestClient.GetEditableHeaders(), &m_DataDispatcher,
                                                &config, &headers);
        if (m_JobScheduler.ScheduleJob(ReplaceDispatchSettingsJob, &replacement))
        {
            std::unique_lock<std::mutex> lock(replacement.mutex);
            replacement.replaced.wait(lock, [&] { return replacement.done; });
        }
        else
            replacement.ApplyAndStart();
        return replacement.started;
    }

    bool CloudServiceHandler::PauseEventDispatcher()
    {
        return m_DataDispatcher.Pause();
    }

    bool CloudServiceHandler::StopEventDispatcher()
    {
        return m_DataDispatcher.Stop();
    }

    void CloudServiceHandler::ResetNetworkRetryIndex()
    {
        m_DataDispatcher.ResetNetworkRetryIndex();
    }

    bool CloudServiceHandler::QueueEvent(CloudEventInfo* event)
    {
        return m_SessionEventManager.QueueEvent(event);
    }

    NorvoStr CloudServiceHandler::FilePath(const NorvoStr& fileName) const
    {
        return NorvoStr(AppendPathName(m_ServiceFolder.c_str(), fileName.c_str()));
    }

    bool CloudServiceHandler::SaveFile(const NorvoStr& fileName, const void* data, unsigned long size)
    {
        if (m_Initialized == 0 || !AcceptsServiceFileName(fileName))
            return false;
        RestFileDownloader writer(nullptr);
        if (!writer.Initialize(FilePath(fileName)))
            return false;
        return writer.OnReceiveData(data, size) == size;
    }

    bool CloudServiceHandler::SaveFile(const NorvoStr& fileName, const NorvoStr& text)
    {
        return SaveFile(fileName, text.data(), text.size());
    }

    bool CloudServiceHandler::RestoreDataFile(const NorvoStr& fileName, NorvoStr& out)
    {
        if (m_Initialized == 0 || !AcceptsServiceFileName(fileName))
            return false;
        return ReadServiceFile(fileName, out);
    }

    bool CloudServiceHandler::ReadServiceFile(const NorvoStr& fileName, NorvoStr& out) const
    {
        FileAccessor file;
        if (!file.Open(FilePath(fileName).c_str(), kReadPermission))
        {
            file.Close();
            return false;
        }
        const uint64_t size = file.Size();
        bool read = false;
        if (size > 0 && size <= kMaxRestoredFileSize)
        {
            NorvoStr text;
            text.resize(size_t(size));
            uint64_t got = 0;
            read = file.Read(size, &text[0], &got) && got == size;
            if (read)
                out.swap(text);
        }
        file.Close();
        return read;
    }

    void CloudServiceHandler::RestoreDataFileJob(void* data)
    {
        FileRestore* request = static_cast<FileRestore*>(data);
        NorvoStr text;
        CloudServiceHandler& handler = *request->m_Handler;
        // Not RestoreDataFile: a read still queued when the service closes
        // runs after the flag went down, and must still read.
        const bool success = handler.ReadServiceFile(request->m_FileName, text);
        if (handler.m_Listener != nullptr)
            handler.m_Listener->OnRestoreDataFileDone(*request, text, success);
        request->Release();
    }

    bool CloudServiceHandler::RestoreDataFileAsync(const NorvoStr& fileName)
    {
        if (m_Initialized == 0 || !AcceptsServiceFileName(fileName))
            return false;
        FileRestore* request = NORVO_NEW(FileRestore, kMemCloudService)();
        request->m_FileName = fileName;
        request->m_Handler = this;
        request->Retain();
        const bool scheduled = m_JobScheduler.ScheduleJob(RestoreDataFileJob, request);
        if (!scheduled)
            request->Release();
        request->Release();
        return scheduled;
    }

    bool CloudServiceHandler::SaveFileFromServer(const NorvoStr& fileName, const NorvoStr& url,
                                                 const WWWRestHeaderMap* headers, uint32_t callbackHandle,
                                                 const NorvoStr& callbackMethod)
    {
        if (m_Initialized == 0 || !AcceptsServiceFileName(fileName))
            return false;
        WebFileDownloader* download = NORVO_NEW(WebFileDownloader, kMemCloudService)();
        download->Initialize(m_ServiceFolder, fileName, url);
        download->m_CallbackHandle = callbackHandle;
        download->m_CallbackMethod = callbackMethod;
        if (headers != nullptr)
            download->GetClient().GetEditableHeaders() = *headers;
        m_Downloads.push_back(download);
        if (m_Downloads.size() == 1)
            download->GetClient().PerformWWW();
        return true;
    }

    void CloudServiceHandler::AdvanceDownloadQueue()
    {
        if (m_Downloads.empty())
            return;
        WebFileDownloader* download = m_Downloads.front();
        download->GetClient().PlayerLoopHandler();
        if (!download->IsDone())
            return;
        download->UpdateEntityTag();
        int status = int(download->GetClient().GetResponseStatus());
        // An answer whose bytes did not reach the file is no fetch: told as
        // a transport error is (status 0), and said.
        if (!download->IsAborted() && download->WriteFailed())
        {
            WarningString(Format("CloudService: the download of %s could not be written to %s",
                                 download->GetClient().GetUrl().c_str(), download->GetPath().c_str()));
            status = 0;
        }
        const CloudDownloadCallbackHooks& callbacks = gCloudDownloadCallbackHooks.Get();
        if (download->m_CallbackHandle != 0 && !download->m_CallbackMethod.empty() && callbacks.call != nullptr)
            callbacks.call(download->m_CallbackHandle, download->m_CallbackMethod, download->GetFileName(),
                           download->GetEntityTag(), download->IsChanged(), status);
        if (m_Listener != nullptr)
            m_Listener->OnSaveFileFromServerDone(download->GetFileName(), download->GetEntityTag(), download->IsChanged(),
                                                 status);
        m_Downloads.pop_front();
        if (download->m_CallbackHandle != 0 && callbacks.release != nullptr)
            callbacks.release(download->m_CallbackHandle);
        download->m_CallbackHandle = 0;
        DestroyDownload(download, true);
        if (!m_Downloads.empty())
            m_Downloads.front()->GetClient().PerformWWW();
    }

    bool CloudServiceHandler::PlayerLoopHandler()
    {
        if (m_Initialized == 0 || m_ServiceType == EditorAnalytics)
            return true;
        AdvanceDownloadQueue();
        m_SessionEventManager.PlayerLoopHandler();
        m_DataDispatcher.PlayerLoopHandler();
        return false;
    }

    void CloudServiceHandler::OnExitPlayMode()
    {
        if (m_ServiceType != EditorAnalytics)
            CloseService();
    }

    void CloudServiceHandler::OnDidReloadMonoDomain()
    {
        if (m_ServiceType != EditorAnalytics)
            CloseService();
    }

    void CloudServiceHandler::ExtractHttpHeader(const std::string* elements, size_t count, WWWRestHeaderMap& headers)
    {
        headers.clear();
        for (size_t i = 0; i + 1 < count; i += 2)
            headers[elements[i]] = elements[i + 1];
    }
}
}
