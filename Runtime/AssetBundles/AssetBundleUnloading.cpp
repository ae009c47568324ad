#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/AssetBundleFileSystem.h"
#include <set>
#include <string>
#include <vector>

namespace
{
    const unsigned kSerializedFileNodeFlag = 4;

    // The mounted paths of the archive's files: its serialized files only,
    // or every file (the streamed pixels and sounds beside them too).
    std::vector<std::string> NodePaths(const ArchiveStorageReader& reader, bool serializedOnly)
    {
        std::vector<std::string> paths;
        if (!reader.IsDirectoryLoaded() || reader.GetDirectoryInfo().nodes.empty())
            return paths;
        const auto& nodes = reader.GetDirectoryInfo().nodes;
        const std::string prefix = GetAbsoluteAssetBundlePrefix(nodes[0].path.c_str());
        for (const auto& node : nodes)
        {
            if (!serializedOnly || (node.flags & kSerializedFileNodeFlag) != 0)
                paths.push_back(AppendPathName(prefix, node.path.c_str()));
        }
        return paths;
    }
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    GetAssetBundleManager().UnloadAssetBundle(&bundle);
    ArchiveStorageReader* reader = bundle.m_ArchiveStorage;
    if (reader == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    // The bundle object lives in one of its own files: everything it holds
    // is taken before any object of those files goes.
    const int bundleInstanceID = bundle.GetInstanceID();
    const std::string temporaryFolder = bundle.m_TemporaryFolder;
    bundle.m_ArchiveStorage = nullptr;
    const std::vector<std::string> paths = NodePaths(*reader, true);

    PersistentManager& manager = GetPersistentManager();
    for (const std::string& path : paths)
    {
        if (unloadAllLoadedObjects)
        {
            std::set<int> loaded;
            manager.GetLoadedInstanceIDsAtPath(path, &loaded);
            ObjectCreationLock lock;
            for (int instanceID : loaded)
            {
                if (instanceID == bundleInstanceID)
                    continue;
                if (Object* object = Object::IDToPointer(instanceID))
                    delete_object_internal(object);
            }
        }
        manager.RemoveObjectsFromPath(path);
    }
    DestroyWithoutLoadingButDontDestroyFromFile(bundleInstanceID);
    for (const std::string& path : paths)
        manager.UnloadStream(path, true);
    // The reader thread keeps the files it read open, and an open file keeps
    // its archive's file open: a streamed texture's read would hold a cached
    // bundle's folder in use long after the bundle went.
    for (const std::string& path : NodePaths(*reader, false))
        AsyncReadForceCloseFile(path);

    GetAssetBundleFileSystem()->RemoveArchive(reader);
    reader->Release();
    if (!temporaryFolder.empty())
        DeleteFileOrDirectory(temporaryFolder);
}
