/*
 * Looks for the reason a game cannot show its first scene and words it as one line that names the
 * file. What the disk or the data archive says of a file comes first, and what the serialized file
 * reader or the script manager knows comes after. The bare file name goes to the persistent
 * manager and to the checks relative to the current directory; the name joined to the data folder
 * goes to the disk and archive lookups and into the messages.
 */
#include "Runtime/Application/GameFileChecks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <vector>

namespace
{
    const char* const kFirstSceneFile = "level0";

    // True once one assembly name is not empty: a list of blank names counts as no scripts, and so
    // does a missing script manager.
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
        // The names are copied out under the lock, so callers can go on to check the disk and
        // query the manager after it is released.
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

std::string DescribeGameFileOnDisk(const std::string& dataFolder, const std::string& file)
{
    const std::string path = AppendPathName(dataFolder, file);
    // An archive entry settles the question before the disk is asked; without this, a file held
    // only in the archive would be reported as missing.
    if (FileSystemIsMounted() && !GetFileSystem().DescribeDataArchiveEntry(path.c_str()).empty())
        return std::string();
    return DescribeFileProblem(path);
}

std::string DescribeGameFileProblem(const std::string& dataFolder, const std::string& file)
{
    const std::string onDisk = DescribeGameFileOnDisk(dataFolder, file);
    if (!onDisk.empty())
        return onDisk;
    PersistentManager* manager = GetPersistentManagerPtr();
    const std::string damage = manager != nullptr ? manager->GetLoadDamageFromPath(file) : std::string();
    const std::string path = AppendPathName(dataFolder, file);
    const std::string entry = FileSystemIsMounted() ? GetFileSystem().DescribeDataArchiveEntry(path.c_str())
                                                    : std::string();
    // An archive entry alone is no problem, so it only extends a damage text: "is damaged at
    // offset 8" and entry "E" give "is damaged at offset 8; it is E".
    return damage.empty() || entry.empty() ? damage : damage + "; it is " + entry;
}

std::string FindFirstSceneFileFault(const std::string& dataFolder)
{
    // Only a game that lists scripts needs the folder; one without scripts goes straight on to the
    // scene's file.
    if (ListsScripts() && !IsDirectoryCreated(AppendPathName(dataFolder, "Managed")))
        return "The game's scripts need the folder '" + AppendPathName(dataFolder, "Managed") + "', which is missing";
    const std::string scene = "The first scene's file '" + AppendPathName(dataFolder, kFirstSceneFile) + "' ";
    if (IsDirectoryCreated(kFirstSceneFile))
        return scene + "is a folder";
    const std::string onDisk = DescribeGameFileOnDisk(dataFolder, kFirstSceneFile);
    if (!onDisk.empty())
        return scene + onDisk;
    // Reached when the disk or archive lookup named no problem: the file must still be found by
    // its bare name.
    if (!IsFileCreated(kFirstSceneFile))
        return scene + "is missing";
    return std::string();
}

// Never returns an empty line, since the load has already failed: with no known cause it says
// "does not load".
std::string DescribeFirstSceneLoadFault(const std::string& dataFolder)
{
    const std::string problem = DescribeGameFileProblem(dataFolder, kFirstSceneFile);
    return "The first scene's file '" + AppendPathName(dataFolder, kFirstSceneFile) + "' " +
           (problem.empty() ? std::string("does not load") : problem);
}

std::string FindFirstSceneDependencyFault(const std::string& dataFolder)
{
    // The first faulty file ends the search, in the order the scene refers to them.
    for (const std::string& file : DataFilesOfFirstScene())
    {
        const std::string uses = "The file '" + AppendPathName(dataFolder, file) + "' that the first scene uses ";
        const std::string onDisk = DescribeGameFileOnDisk(dataFolder, file);
        if (!onDisk.empty())
            return uses + onDisk;
        if (!IsFileCreated(file))
            return uses + "is missing";
        // The manager needs no null check here: the list has entries only when the manager existed
        // to supply them.
        const std::string error = GetPersistentManager().GetLoadErrorMessageFromPath(file);
        if (!error.empty())
        {
            const std::string damage = DescribeGameFileProblem(dataFolder, file);
            // With error "E." and damage "is damaged at offset 8", the line ends "cannot be read:
            // E. It is damaged at offset 8."
            return uses + "cannot be read: " + error + (damage.empty() ? std::string() : " It " + damage + ".");
        }
    }
    return std::string();
}

std::string FindEngineAssemblyFault(const std::string& dataFolder)
{
    // May be null; ListsScripts() is false then, and the condition below stops before the pointer
    // is used.
    const MonoManager* scripts = GetMonoManagerPtr();
    // Without the folder the first scene's check names it.
    if (!ListsScripts() || scripts->GetAssemblyImage(0) != nullptr ||
        !IsDirectoryCreated(AppendPathName(dataFolder, "Managed")))
        return std::string();
    const std::string path = AppendPathName(dataFolder, scripts->GetAssemblyPath(0));
    std::string problem = DescribeFileProblem(path);
    // The length is asked only after the disk reports no problem, so a missing file is not called
    // empty.
    if (problem.empty())
        problem = GetFileLength(path) == 0 ? "is empty" : "is not an assembly the script runtime loads";
    return "The engine's assembly '" + path + "' " + problem + ": the game's scripts cannot run without it";
}
