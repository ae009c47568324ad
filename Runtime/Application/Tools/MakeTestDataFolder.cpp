// Writes a small data folder the player can start from: every registered
// global game manager in "globalgamemanagers" with its default values, and
// an empty preload list in "globalgamemanagers.assets"; with -archive both
// lie only inside the folder's "data.norvo3d". For the player's own
// start-up checks.
//   norvo-make-test-datafolder <folder> [-omit-slot <n>] [-archive]
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TestSupport/SerializedFileBuilder.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    const std::int16_t kPreloadDataClassID = 150;

    // The preload list's stored form: no name, no assets, no dependencies.
    void AddEmptyPreloadList(SerializedFileBuilder& assets)
    {
        const std::int32_t fields[] = {0, 0, 0};
        assets.AddType(kPreloadDataClassID);
        assets.AddObject(1, kPreloadDataClassID, reinterpret_cast<const std::uint8_t*>(fields), sizeof(fields));
    }

    bool WriteManagers(const std::string& path, int omittedSlot)
    {
        SerializedFileBuilder managers;
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        {
            const ClassIDType classID = GetManagerContext().m_ManagerClassIDs[slot];
            if (slot == omittedSlot || classID == kUndefinedClassID)
                continue;
            Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            if (manager == nullptr)
                continue;
            manager->Reset();
            if (managers.FindType(classID) == nullptr)
                managers.AddType(classID);
            managers.AddObject(slot + 1, *manager);
            DestroySingleObject(manager);
        }
        return managers.WriteToFile(path);
    }

    // Moves the loose files into the data archive, as serialized-file nodes.
    bool PackIntoDataArchive(const std::string& folder)
    {
        const uint32_t kSerializedFileNode = 4;
        const char* const names[] = {kGlobalGameManagersPath, kGlobalGameManagersAssetPath};
        ArchiveStorageCreator creator;
        bool packed = creator.Initialize(AppendPathName(folder, kPlayerDataBundleFilename).c_str(), true, false) &&
                      creator.BeginBlock(kCompressionLz4, 5, 65536);
        for (const char* name : names)
            packed = packed && creator.AppendDataFromFile(AppendPathName(folder, name).c_str(), name, kSerializedFileNode);
        packed = packed && creator.Finalize(nullptr);
        for (const char* name : names)
            packed = DeleteFile(AppendPathName(folder, name)) && packed;
        return packed;
    }
}

int main(int argc, const char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder> [-omit-slot <n>] [-archive]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int omittedSlot = -1;
    bool archive = false;
    for (int i = 2; i < argc; ++i)
    {
        if (strcmp(argv[i], "-omit-slot") == 0 && i + 1 < argc)
            omittedSlot = atoi(argv[++i]);
        else if (strcmp(argv[i], "-archive") == 0)
            archive = true;
    }

    RuntimeInitialize();
    InitPathNamePersistentManager();
    InitializeEngineNoGraphics();

    SerializedFileBuilder assets;
    AddEmptyPreloadList(assets);
    const bool written = CreateDirectoryRecursive(folder) &&
                         WriteManagers(AppendPathName(folder, kGlobalGameManagersPath), omittedSlot) &&
                         assets.WriteToFile(AppendPathName(folder, kGlobalGameManagersAssetPath)) &&
                         (!archive || PackIntoDataArchive(folder));
    if (!written)
        fprintf(stderr, "Could not write the data folder %s\n", folder.c_str());

    CleanupEngine();
    CleanupPersistentManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
