// An archive mounted from memory under "archive:/" and every node opened,
// sized, read and listed through the archive file system, as the player's
// file reads reach a mounted bundle.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include <string>
#include <vector>

namespace
{
    const size_t kMaxNodes = 64;
    const std::uint64_t kMaxBytesPerNode = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    ArchiveFileSystem archives("archive:/");
    if (!archives.MountArchiveFromMemory(data, size, false))
        return 0;
    dynamic_array<FileEntryInfo> listed(kMemTempAlloc);
    archives.Enumerate("archive:/", listed, true, nullptr, kEnumerateAll);
    std::vector<std::uint8_t> buffer;
    for (size_t i = 0; i < listed.size() && i < kMaxNodes; ++i)
    {
        FileSystemEntry entry(listed[i].path.c_str(), archives);
        FileAccessor file;
        if (!file.Open(entry, kReadPermission))
            continue;
        const std::uint64_t fileSize = file.Size();
        buffer.resize(size_t(fileSize < kMaxBytesPerNode ? fileSize : kMaxBytesPerNode));
        std::uint64_t count = 0;
        file.Read(buffer.size(), buffer.data(), &count);
        file.Seek(0, kEnd);
        file.Close();
    }
    archives.UnmountArchiveFromMemory(data);
    return 0;
}
