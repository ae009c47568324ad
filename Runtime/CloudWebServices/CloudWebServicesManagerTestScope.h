#pragma once
// For suites only: a fresh cloud web services manager in its context slot
// and a fresh persistent data folder on the memory file system, both put
// back as they were at the end.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/CloudWebServices/CloudServiceTestFiles.h"
#include "Runtime/CloudWebServices/CloudWebServicesManager.h"
#include <string>

namespace NorvoEngine
{
namespace CloudWebService
{
    class CloudWebServicesManagerTestScope
    {
    public:
        explicit CloudWebServicesManagerTestScope(const char* folderName)
        {
            m_Saved = GetManagerPtrFromContext(ManagerContext::kCloudWebServicesManager);
            SetManagerPtrInContext(ManagerContext::kCloudWebServicesManager, nullptr);
            manager = static_cast<CloudWebServicesManager*>(CreateGameManagerInContext(ManagerContext::kCloudWebServicesManager));
            Root() = TestFiles::FreshSessionDirectory(folderName);
            gCloudPersistentDataPathHook.Install(&RootSource);
        }
        ~CloudWebServicesManagerTestScope()
        {
            DestroyManager();
            SetManagerPtrInContext(ManagerContext::kCloudWebServicesManager, m_Saved);
            FileSystemEntry(Root().c_str()).Delete(true);
        }
        CloudWebServicesManagerTestScope(const CloudWebServicesManagerTestScope&) = delete;
        CloudWebServicesManagerTestScope& operator=(const CloudWebServicesManagerTestScope&) = delete;

        void DestroyManager()
        {
            if (manager == nullptr)
                return;
            SetManagerPtrInContext(ManagerContext::kCloudWebServicesManager, nullptr);
            DestroySingleObject(manager);
            manager = nullptr;
        }

        static std::string& Root()
        {
            static std::string root;
            return root;
        }

        CloudWebServicesManager* manager = nullptr;

    private:
        static std::string RootSource() { return Root(); }

        Object* m_Saved = nullptr;
        ScopedHook<CloudServiceHandler::PersistentDataPathSource> m_KeepRoot{gCloudPersistentDataPathHook,
                                                                             gCloudPersistentDataPathHook.Get()};
    };
}
}
