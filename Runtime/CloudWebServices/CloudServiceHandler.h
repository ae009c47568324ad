#pragma once
// One cloud service of the player: its folder, worker, session event
// manager, data dispatcher with its REST client, dispatcher settings and
// queue of file downloads. Reference counted: the manager holds one
// reference, each script object another. Main thread only, but for the
// jobs on its worker.
#include "Runtime/CloudWebServices/CloudJobScheduler.h"
#include "Runtime/CloudWebServices/CloudServiceConfig.h"
#include "Runtime/CloudWebServices/Dispatcher/DataDispatcher.h"
#include "Runtime/CloudWebServices/Session/SessionEventManager.h"
#include "Runtime/CloudWebServices/WebRequest/WWW/WWWRestClient.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <atomic>
#include <cstdint>
#include <list>
#include <string>

namespace NorvoEngine
{
namespace CloudWebService
{
    class CloudServiceHandler;
    class WebFileDownloader;
    struct CloudEventInfo;

    // One asynchronous file read; freed by its last reference.
    struct FileRestore
    {
        NorvoStr m_FileName;
        CloudServiceHandler* m_Handler = nullptr;
        std::atomic<int32_t> m_RefCount{1};

        void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
        void Release();
    };

    class ICloudServiceHandlerListener
    {
    public:
        virtual void OnSaveFileFromServerDone(const NorvoStr& fileName, const NorvoStr& entityTag, bool changed,
                                              int status) = 0;
        // On the service's worker thread.
        virtual void OnRestoreDataFileDone(FileRestore& request, const NorvoStr& data, bool success) = 0;
        virtual ~ICloudServiceHandlerListener() {}
    };

    // What the handlers need of their owner; the manager installs itself.
    class ICloudServiceHandlerRegistry
    {
    public:
        virtual void RegisterPlayerLoopHandler(CloudServiceHandler* handler) = 0;
        virtual void UnregisterPlayerLoopHandler(CloudServiceHandler* handler) = 0;
        virtual void RemoveCloudServiceHandler(CloudServiceHandler* handler) = 0;
        virtual ~ICloudServiceHandlerRegistry() {}
    };

    class CloudServiceHandler
    {
    public:
        enum ServiceType : int32_t
        {
            UnknownType = 0,
            Analytics = 1,
            EditorAnalytics = 2,
            ServiceTypeCount = 3
        };
        static const char* GetServiceName(ServiceType type);

        static const uint32_t kDispatcherBufferSize = 2048;

        // The folder under which services keep their data
        // (gCloudPersistentDataPathHook).
        typedef std::string (*PersistentDataPathSource)();
        // Null while no manager exists.
        static void SetRegistry(ICloudServiceHandlerRegistry* registry);
        static ICloudServiceHandlerRegistry* GetRegistry();

        // The script layer's call of a download's callback method.
        typedef void (*DownloadCallback)(uint32_t handle, const NorvoStr& method, const NorvoStr& fileName,
                                         const NorvoStr& entityTag, bool changed, int status);
        // Frees a callback handle of a download that is dropped unreported.
        typedef void (*DownloadCallbackRelease)(uint32_t handle);

        CloudServiceHandler();
        ~CloudServiceHandler();
        CloudServiceHandler(const CloudServiceHandler&) = delete;
        CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

        void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
        // The last reference closes the service and frees the handler.
        void Release();
        int32_t GetRefCount() const { return m_RefCount.load(); }

        void SetServiceInfo(ServiceType type);
        void SetICloudServiceHandlerListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }
        bool Initialize(const NorvoStr& projectId);
        bool CloseService();
        bool IsInitialized() const { return m_Initialized != 0; }

        bool StartEventHandler(const NorvoStr& sessionInfo, int eventsPerContainer, int expirySeconds);
        bool PauseEventHandler(bool flush);
        bool StopEventHandler();
        bool StartEventDispatcher(const CloudServiceConfig& config, const WWWRestHeaderMap& headers);
        bool PauseEventDispatcher();
        bool StopEventDispatcher();
        void ResetNetworkRetryIndex();
        bool QueueEvent(CloudEventInfo* event);

        // Files directly in the service folder.
        bool SaveFile(const NorvoStr& fileName, const void* data, unsigned long size);
        bool SaveFile(const NorvoStr& fileName, const NorvoStr& text);
        bool RestoreDataFile(const NorvoStr& fileName, NorvoStr& out);
        bool RestoreDataFileAsync(const NorvoStr& fileName);
        // Queues a GET into the file; headers, when given, are the request's.
        bool SaveFileFromServer(const NorvoStr& fileName, const NorvoStr& url, const WWWRestHeaderMap* headers,
                                uint32_t callbackHandle = 0, const NorvoStr& callbackMethod = NorvoStr());

        // Per frame; true when the manager is to drop the handler from its ticks.
        bool PlayerLoopHandler();
        void OnExitPlayMode();
        void OnDidReloadMonoDomain();

        ServiceType GetServiceType() const { return m_ServiceType; }
        const NorvoStr& GetServiceFolder() const { return m_ServiceFolder; }
        const NorvoStr& GetArchivedEventsFolder() const { return m_ArchivedEventsFolder; }
        const CloudServiceConfig& GetConfig() const { return m_Config; }
        CloudServiceConfig& GetEditableConfig() { return m_Config; }
        SessionEventManager& GetSessionEventManager() { return m_SessionEventManager; }
        DataDispatcher& GetDataDispatcher() { return m_DataDispatcher; }
        WWWRestClient& GetRestClient() { return m_RestClient; }
        size_t GetQueuedDownloadCount() const { return m_Downloads.size(); }

        // Script header arrays: pairs (name, value) from the first element;
        // an odd last element is ignored.
        static void ExtractHttpHeader(const std::string* elements, size_t count, WWWRestHeaderMap& headers);

    private:
        void AdvanceDownloadQueue();
        bool ReadServiceFile(const NorvoStr& fileName, NorvoStr& out) const;
        static void RestoreDataFileJob(void* request);
        static void ReplaceDispatchSettingsJob(void* replacement);
        NorvoStr FilePath(const NorvoStr& fileName) const;

        ServiceType m_ServiceType = UnknownType;
        NorvoStr m_ProjectId;
        NorvoStr m_ServiceName;
        NorvoStr m_ServiceFolder;
        NorvoStr m_ArchivedEventsFolder;
        CloudServiceConfig m_Config;
        CloudJobScheduler m_JobScheduler;
        SessionEventManager m_SessionEventManager;
        WWWRestClient m_RestClient;
        DataDispatcher m_DataDispatcher;
        void* m_DispatcherBuffer = nullptr;
        int32_t m_Initialized = 0;
        std::atomic<int32_t> m_RefCount{1};
        std::list<WebFileDownloader*> m_Downloads;
        ICloudServiceHandlerListener* m_Listener = nullptr;
    };

    // Set by the module (the application's persistent data path) or by tests.
    extern HookSlot<CloudServiceHandler::PersistentDataPathSource> gCloudPersistentDataPathHook;

    // What the script layer installs for downloads with a callback method.
    struct CloudDownloadCallbackHooks
    {
        CloudServiceHandler::DownloadCallback call = nullptr;
        CloudServiceHandler::DownloadCallbackRelease release = nullptr;
    };
    extern HookSlot<CloudDownloadCallbackHooks> gCloudDownloadCallbackHooks;
}
}
