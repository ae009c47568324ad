#pragma once
// File helpers for the suites: session directories on the memory file
// system, whole-file reads and writes, and folder counts.
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <string>

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace TestFiles
    {
        // Mounts the memory file system and makes the folder; true when it is there.
        inline bool MakeSessionDirectory(const char* path)
        {
            GetFileSystem().MountMemoryFileSystem();
            FileSystemEntry folder(path);
            folder.CreateAsDir();
            return folder.FolderExists();
        }

        // A folder of its own under the memory root for one test.
        inline std::string FreshSessionDirectory(const char* name)
        {
            static unsigned serial = 0;
            std::string path = std::string("mem://") + name + std::to_string(++serial);
            MakeSessionDirectory(path.c_str());
            return path;
        }

        inline bool WriteWholeFile(const std::string& path, const std::string& bytes)
        {
            FileSystemEntry entry(path.c_str());
            if (!entry.Exists() && !entry.CreateAsFile())
                return false;
            FileAccessor file;
            uint64_t written = 0;
            return file.Open(entry, kReadWritePermission) && file.SetLength(0) &&
                   file.Write(bytes.size(), bytes.data(), &written) && written == bytes.size() && file.Close();
        }

        inline std::string ReadWholeFile(const std::string& path)
        {
            FileAccessor file;
            if (!file.Open(path.c_str(), kReadPermission))
                return "<unreadable>";
            std::string bytes(size_t(file.Size()), '\0');
            uint64_t read = 0;
            if (!bytes.empty() && !file.Read(bytes.size(), bytes.data(), &read))
                return "<unreadable>";
            bytes.resize(size_t(read));
            return bytes;
        }

        inline bool Exists(const std::string& path) { return FileSystemEntry(path.c_str()).Exists(); }

        inline unsigned CountFolders(const std::string& path)
        {
            dynamic_array<FileEntryInfo> entries;
            GetFileSystem().Enumerate(path.c_str(), entries, false, kSkipFiles | kSkipHiddenFiles);
            return unsigned(entries.size());
        }

        // The name of the only folder below path, or "" when there is not exactly one.
        inline std::string OnlyFolderName(const std::string& path)
        {
            dynamic_array<FileEntryInfo> entries;
            GetFileSystem().Enumerate(path.c_str(), entries, false, kSkipFiles | kSkipHiddenFiles);
            if (entries.size() != 1)
                return "";
            const std::string full = entries[0].path;
            return full.substr(full.rfind('/') + 1);
        }
    }
}
}
