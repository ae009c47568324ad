// Writes a small data folder the player can start from: every registered
// global game manager in "globalgamemanagers" with its default values, an
// empty preload list in "globalgamemanagers.assets" and an empty first scene
// "level0"; with -archive the three lie only inside the folder's
// "data.norvo3d". For the player's own
// start-up checks. The folder is a release game's: it opens no
// development-host link.
//   norvo-make-test-datafolder <folder> [-omit-slot <n>] [-archive]
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Application/Tools/DataFolderWriter.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    const char* const kFirstSceneFile = "level0";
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
    // Every game has a first scene; this one holds nothing.
    SerializedFileBuilder scene;
    const bool written = CreateDirectoryRecursive(folder) &&
                         WriteGlobalManagers(AppendPathName(folder, kGlobalGameManagersPath), omittedSlot,
                                             [](int, Object& manager) { SetDebugBuildFlag(manager, false); }) &&
                         assets.WriteToFile(AppendPathName(folder, kGlobalGameManagersAssetPath)) &&
                         scene.WriteToFile(AppendPathName(folder, kFirstSceneFile)) &&
                         (!archive ||
                          PackIntoDataArchive(
                              folder, {kGlobalGameManagersPath, kGlobalGameManagersAssetPath, kFirstSceneFile}, true));
    if (!written)
        fprintf(stderr, "Could not write the data folder %s\n", folder.c_str());

    CleanupEngine();
    CleanupPersistentManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
