// An archive opened by the archive reader from a memory file, and every
// node's bytes read back through its block cache: stored, LZ4 and LZMA
// chunks and streamed blocks, in the current and the legacy forms.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include <vector>

namespace
{
    // Bounds on what one input may make us read: nodes may claim far more
    // than the input holds, and reading claimed bytes costs time, not memory.
    const size_t kMaxNodes = 64;
    const std::uint64_t kMaxBytesPerNode = 1 << 20;
    const std::uint64_t kPiece = 65536;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    fuzz::MemoryFileScope input("mem:/fuzz/blocks.norvo3d", data, size);
    ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(FileSystemEntry(input.Path().c_str())) == ArchiveStorageHeader::kReadOk &&
        reader->IsDirectoryLoaded())
    {
        std::vector<std::uint8_t> buffer(kPiece);
        const ArchiveStorageHeader::DirectoryInfo& directory = reader->GetDirectoryInfo();
        for (size_t i = 0; i < directory.nodes.size() && i < kMaxNodes; ++i)
        {
            const ArchiveStorageHeader::Node& node = directory.nodes[i];
            reader->FindNode(node.path.c_str());
            const std::uint64_t end = node.size < kMaxBytesPerNode ? node.size : kMaxBytesPerNode;
            for (std::uint64_t at = 0; at < end;)
            {
                std::uint64_t count = 0;
                const std::uint64_t want = end - at < kPiece ? end - at : kPiece;
                if (!reader->Read(node.offset + at, want, buffer.data(), &count) || count == 0)
                    break;
                at += count;
            }
        }
    }
    reader->Release();
    return 0;
}
