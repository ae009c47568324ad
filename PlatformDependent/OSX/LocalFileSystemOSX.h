#pragma once
// The player's local disk handler: the POSIX one (which keeps the hidden
// flag) with the application's bundle layout, the user's Library folders,
// exclusive file creation, deletion in place of the trash, fully resolved
// link targets and whole-tree copies.
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemPosix.h"

class LocalFileSystemOSX : public LocalFileSystemPosix
{
public:
    // A new empty file in an existing folder; false when the name is 255
    // UTF-16 units or longer (logged), the folder is missing, or the file
    // exists.
    bool CreateAsFile(FileEntryData& entry) override;
    // Deletes at once, without recursion: a folder with contents stays.
    bool MoveToTrash(FileEntryData& entry) override;
    // The path with every link resolved, the intermediate folders' included.
    bool Target(FileEntryData& entry, FileSystemEntry& target) override;
    // A file or a whole folder, from the link-resolved source; false when
    // the destination exists.
    bool Copy(FileEntryData& from, FileEntryData& to) override;

    // The application path A (see MainBundle.h), unless set explicitly.
    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    std::string GetApplicationContentsPath() override;
    std::string GetApplicationManagedPath() override;
    // HOME joined with "Library/Norvo"; not created here.
    std::string GetUserAppDataFolder() override;
    // HOME joined with "Library/Caches/" and the authoring tool's folder name.
    std::string GetUserAppCacheFolder() override;
    // The system's text for the calling thread's errno.
    std::string LastErrorMessage() override;
};

// For gLocalFileHandlerFactoryHook.
LocalFileSystemHandler* MakeLocalFileSystemOSX();
