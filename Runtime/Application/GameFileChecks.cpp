#include "Runtime/Application/GameFileChecks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <vector>

namespace
{
    const char* const kFirstSceneFile = "level0";

    bool ListsScripts()
    {
        const MonoManager* scripts = GetMonoManagerPtr();
        if (scripts == nullptr)
            return false;
        for (const NorvoStr& name : scripts->GetAssemblyNames())
            if (!name.empty())
                return true;
        return false;
    }

    // The scene's references to other files of the data folder itself;
    // built-in resources lie elsewhere and are named with a folder.
    std::vector<std::string> DataFilesOfFirstScene()
    {
        std::vector<std::string> files;
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager == nullptr)
            return files;
        manager->Lock();
        if (const SerializedFile* scene = manager->GetSerializedFileInternal(kFirstSceneFile))
        {
            const SerializedFile::ExternalRefs& externals = scene->GetExternalRefs();
            for (size_t i = 0; i < externals.size(); ++i)
            {
                const std::string& path = externals[i].pathName;
                if (!path.empty() && path.find('/') == std::string::npos)
                    files.push_back(path);
            }
        }
        manager->Unlock();
        return files;
    }
}

std::string FindFirstSceneFileFault(const std::string& dataFolder)
{
    if (ListsScripts() && !IsDirectoryCreated(AppendPathName(dataFolder, "Managed")))
        return "The game's scripts need the folder '" + AppendPathName(dataFolder, "Managed") + "', which is missing";
    const std::string scene = AppendPathName(dataFolder, kFirstSceneFile);
    if (IsDirectoryCreated(kFirstSceneFile))
        return "The first scene's file '" + scene + "' is a folder";
    if (!IsFileCreated(kFirstSceneFile))
        return "The first scene's file '" + scene + "' is missing";
    return std::string();
}

std::string FindFirstSceneDependencyFault(const std::string& dataFolder)
{
    for (const std::string& file : DataFilesOfFirstScene())
    {
        const std::string path = AppendPathName(dataFolder, file);
        if (!IsFileCreated(file))
            return "The file '" + path + "' that the first scene uses is missing";
        const std::string error = GetPersistentManager().GetLoadErrorMessageFromPath(file);
        if (!error.empty())
            return "The file '" + path + "' that the first scene uses cannot be read: " + error;
    }
    return std::string();
}
