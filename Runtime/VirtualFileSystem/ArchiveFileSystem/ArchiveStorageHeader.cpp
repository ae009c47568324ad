#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/MemoryArchiveStream.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/SerializedFileAssetPath.h"
#include <cstring>

namespace ArchiveStorageHeader
{
    const char* const kSignature = "NorvoFS";
    const char* const kSignatureWeb = "NorvoWeb";
    const char* const kSignatureRaw = "NorvoRaw";
    const char* const kSignatureArchive = "NorvoArchive";
    const char* const kDefaultPlayerVersion = "5.x.x";
    const char* const kDefaultEngineVersion = "5.3.1v1";

    namespace
    {
        // Stored sizes of the record parts.
        const uint64_t kBlocksInfoFixedSize = 20;   // hash and block count
        const uint64_t kStorageBlockSize = 10;
        const uint64_t kDirectoryFixedSize = 4;     // node count
        const uint64_t kNodeFixedSize = 21;         // offset, size, flags, the path's zero byte
        const uint64_t kLegacyNodeMinSize = 9;      // the path's zero byte, offset, size
        const uint64_t kLegacySignatureSize = 9;    // "NorvoWeb" or "NorvoRaw" and the zero byte
        // Every signature, with its zero byte, fits in this many bytes.
        const size_t kMaxSignatureSize = 13;
        const uint64_t kNoOffset = ~0ull;

        enum Form
        {
            kFormCurrent,
            kFormWeb,
            kFormRaw,
            kFormArchive,
            kFormUnknown
        };

        Form FormOf(const Header& header)
        {
            const char* signature = header.signature.c_str();
            if (std::strcmp(signature, kSignature) == 0)
                return kFormCurrent;
            if (std::strcmp(signature, kSignatureWeb) == 0)
                return kFormWeb;
            if (std::strcmp(signature, kSignatureRaw) == 0)
                return kFormRaw;
            if (std::strcmp(signature, kSignatureArchive) == 0)
                return kFormArchive;
            return kFormUnknown;
        }

        bool ReadExact(ArchiveStream& stream, void* buffer, uint64_t size)
        {
            uint64_t bytesRead = 0;
            return stream.Read(size, buffer, &bytesRead) && bytesRead == size;
        }

        bool Skip(ArchiveStream& stream, uint64_t size)
        {
            uint8_t scratch[32];
            while (size > 0)
            {
                uint64_t piece = size < sizeof(scratch) ? size : sizeof(scratch);
                if (!ReadExact(stream, scratch, piece))
                    return false;
                size -= piece;
            }
            return true;
        }

        bool ReadU16(ArchiveStream& stream, uint16_t& value)
        {
            uint8_t bytes[2];
            if (!ReadExact(stream, bytes, sizeof(bytes)))
                return false;
            value = uint16_t(bytes[0] << 8 | bytes[1]);
            return true;
        }

        bool ReadU32(ArchiveStream& stream, uint32_t& value)
        {
            uint8_t bytes[4];
            if (!ReadExact(stream, bytes, sizeof(bytes)))
                return false;
            value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
            return true;
        }

        bool ReadU64(ArchiveStream& stream, uint64_t& value)
        {
            uint32_t high, low;
            if (!ReadU32(stream, high) || !ReadU32(stream, low))
                return false;
            value = uint64_t(high) << 32 | low;
            return true;
        }

        // Up to and including the zero byte; maxLength bounds only the
        // signature, whose candidates are all short.
        ReadResult ReadString(ArchiveStream& stream, core::string& text, size_t maxLength = ~size_t(0))
        {
            text.clear();
            char buffer[64];
            size_t buffered = 0;
            for (size_t length = 0;; ++length)
            {
                if (length >= maxLength)
                    return kReadInvalid;
                char c;
                if (!ReadExact(stream, &c, 1))
                    return kReadNotEnoughData;
                if (c == 0)
                    break;
                buffer[buffered++] = c;
                if (buffered == sizeof(buffer))
                {
                    text.append(buffer, buffered);
                    buffered = 0;
                }
            }
            text.append(buffer, buffered);
            return kReadOk;
        }

        ReadResult ReadSignature(ArchiveStream& stream, core::string& signature)
        {
            return ReadString(stream, signature, kMaxSignatureSize);
        }

        bool WriteExact(ArchiveStream& stream, const void* buffer, uint64_t size)
        {
            uint64_t written = 0;
            return stream.Write(size, buffer, &written) && written == size;
        }

        bool WriteU16(ArchiveStream& stream, uint16_t value)
        {
            uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
            return WriteExact(stream, bytes, sizeof(bytes));
        }

        bool WriteU32(ArchiveStream& stream, uint32_t value)
        {
            uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
            return WriteExact(stream, bytes, sizeof(bytes));
        }

        bool WriteU64(ArchiveStream& stream, uint64_t value)
        {
            return WriteU32(stream, uint32_t(value >> 32)) && WriteU32(stream, uint32_t(value));
        }

        bool WriteString(ArchiveStream& stream, const char* text)
        {
            return WriteExact(stream, text, std::strlen(text) + 1);
        }

        // Bytes the source can still supply from its position.
        uint64_t Remaining(ArchiveStream& stream)
        {
            uint64_t size = stream.Size();
            uint64_t position = stream.Position();
            return size > position ? size - position : 0;
        }

        // count records of at least recordSize bytes each must fit into room
        // bytes; the product is kept from wrapping.
        bool CountFits(uint64_t count, uint64_t recordSize, uint64_t room)
        {
            return count <= room / recordSize;
        }

        ReadResult ReadCurrentDirectory(ArchiveStream& stream, const Header& header, DirectoryInfo& directory)
        {
            uint32_t count;
            if (!ReadU32(stream, count))
                return kReadNotEnoughData;
            // The directory follows at least the fixed part of the blocks info in the blob.
            uint64_t blob = header.uncompressedBlocksInfoSize;
            uint64_t room = blob > kBlocksInfoFixedSize + kDirectoryFixedSize ? blob - kBlocksInfoFixedSize - kDirectoryFixedSize : 0;
            if (!CountFits(count, kNodeFixedSize, room))
                return kReadInvalid;
            if (!CountFits(count, kNodeFixedSize, Remaining(stream)))
                return kReadNotEnoughData;
            directory.nodes.resize_initialized(count);
            for (Node& node : directory.nodes)
            {
                if (!ReadU64(stream, node.offset) || !ReadU64(stream, node.size) || !ReadU32(stream, node.flags))
                    return kReadNotEnoughData;
                ReadResult result = ReadString(stream, node.path);
                if (result != kReadOk)
                    return result;
            }
            return kReadOk;
        }

        // The table of a "NorvoArchive": at X the legacy header, at X + T the
        // data offset, the directory and the cumulative block offsets.
        ReadResult ReadLegacyArchive(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
        {
            uint64_t headerOffset;
            if (!ReadU64(stream, headerOffset))
                return kReadNotEnoughData;
            if (!stream.Seek(headerOffset))
                return kReadNotEnoughData;
            if (!ReadU32(stream, header.version))
                return kReadNotEnoughData;
            if (header.version != 5)
                return kReadInvalid;
            ReadResult result = ReadString(stream, header.playerVersion);
            if (result == kReadOk)
                result = ReadString(stream, header.engineVersion);
            if (result != kReadOk)
                return result;
            uint32_t tableOffset;
            if (!Skip(stream, 16 + 8) || !ReadU32(stream, tableOffset))
                return kReadNotEnoughData;
            if (headerOffset + tableOffset < headerOffset)
                return kReadInvalid;
            if (!stream.Seek(headerOffset + tableOffset))
                return kReadNotEnoughData;

            uint32_t dataOffset;
            if (!ReadU32(stream, dataOffset))
                return kReadNotEnoughData;
            uint32_t nodeCount;
            if (!ReadU32(stream, nodeCount))
                return kReadNotEnoughData;
            if (!CountFits(nodeCount, kNodeFixedSize, Remaining(stream)))
                return kReadNotEnoughData;
            directory.nodes.resize_initialized(nodeCount);
            for (Node& node : directory.nodes)
            {
                if (!ReadU64(stream, node.offset) || !ReadU64(stream, node.size) || !ReadU32(stream, node.flags))
                    return kReadNotEnoughData;
                result = ReadString(stream, node.path);
                if (result != kReadOk)
                    return result;
            }

            uint32_t blockCount;
            if (!ReadU32(stream, blockCount))
                return kReadNotEnoughData;
            blocksInfo.storageBlocks.clear();
            if (blockCount > 0)
            {
                // B + 1 cumulative uncompressed offsets, then B + 1 records of
                // (cumulative compressed offset, type, streamed flag).
                const uint64_t records = uint64_t(blockCount) + 1;
                if (!CountFits(records, 8 + 16, Remaining(stream)))
                    return kReadNotEnoughData;
                blocksInfo.storageBlocks.resize_initialized(blockCount);
                uint64_t previous, next;
                if (!ReadU64(stream, previous))
                    return kReadNotEnoughData;
                for (StorageBlock& block : blocksInfo.storageBlocks)
                {
                    if (!ReadU64(stream, next))
                        return kReadNotEnoughData;
                    // Sizes are differences of running sums; one that runs
                    // backwards or past 32 bits is no block.
                    if (next < previous || next - previous > 0xFFFFFFFFu)
                        return kReadInvalid;
                    block.uncompressedSize = uint32_t(next - previous);
                    previous = next;
                }
                uint32_t type, streamed;
                if (!ReadU64(stream, previous) || !ReadU32(stream, type) || !ReadU32(stream, streamed))
                    return kReadNotEnoughData;
                for (StorageBlock& block : blocksInfo.storageBlocks)
                {
                    block.flags = uint16_t((type & kBlockCompressionMask) | ((streamed & 1) ? kBlockStreamed : 0));
                    if (!ReadU64(stream, next) || !ReadU32(stream, type) || !ReadU32(stream, streamed))
                        return kReadNotEnoughData;
                    if (next < previous || next - previous > 0xFFFFFFFFu)
                        return kReadInvalid;
                    block.compressedSize = uint32_t(next - previous);
                    previous = next;
                }
            }
            header.compressedBlocksInfoSize = dataOffset;
            header.uncompressedBlocksInfoSize = dataOffset;
            header.flags = kArchiveDirectoryAfterBlocks;
            header.size = 0;
            return kReadOk;
        }

        // Reads and decodes a compressed blob, then parses it from memory.
        ReadResult ReadCompressedBlob(ArchiveStream& stream, const Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
        {
            CompressionType type = CompressionType(header.flags & kArchiveCompressionMask);
            Decompressor* decompressor = CreateDecompressor(type, kMemTempAlloc);
            if (decompressor == nullptr)
                return kReadInvalid;
            ReadResult result = kReadNotEnoughData;
            size_t storedSize = header.compressedBlocksInfoSize;
            size_t decodedSize = header.uncompressedBlocksInfoSize;
            // Sized by the header only once the source can back the claim.
            if (storedSize <= Remaining(stream))
            {
                dynamic_array<uint8_t> stored(kMemTempAlloc);
                stored.resize_uninitialized(storedSize);
                dynamic_array<uint8_t> decoded(kMemTempAlloc);
                decoded.resize_uninitialized(decodedSize);
                size_t consumed = storedSize;
                size_t produced = decodedSize;
                if (ReadExact(stream, stored.data(), storedSize) &&
                    decompressor->DecompressMemory(stored.data(), &consumed, decoded.data(), &produced) &&
                    produced == decodedSize)
                {
                    MemoryArchiveStream blob(decoded.data(), decoded.size());
                    result = ReadBlocksInfo(blob, header, blocksInfo);
                    if (result == kReadOk && (header.flags & kArchiveDirectoryAfterBlocks))
                        result = ReadDirectoryInfo(blob, header, directory);
                }
            }
            NORVO_DELETE(decompressor, kMemTempAlloc);
            return result;
        }
    }

    Header::Header()
        : signature(kSignature), version(kVersion), playerVersion(kDefaultPlayerVersion), engineVersion(kDefaultEngineVersion),
          size(0), compressedBlocksInfoSize(0), uncompressedBlocksInfoSize(0), flags(0)
    {
    }

    void Header::MakeWebPluginCompatible()
    {
        signature = kSignatureWeb;
        flags |= kArchiveWebCompatible;
    }

    BlocksInfo::BlocksInfo()
        : storageBlocks(kMemFile)
    {
        std::memset(uncompressedDataHash, 0, sizeof(uncompressedDataHash));
    }

    DirectoryInfo::DirectoryInfo()
        : nodes(kMemFile)
    {
    }

    bool IsArchiveFile(ArchiveStream& stream)
    {
        Header header;
        if (ReadSignature(stream, header.signature) != kReadOk)
            return false;
        return FormOf(header) != kFormUnknown;
    }

    ReadResult ReadHeaderSignature(ArchiveStream& stream, Header& header)
    {
        ReadResult result = ReadSignature(stream, header.signature);
        if (result != kReadOk)
            return result;
        switch (FormOf(header))
        {
            case kFormCurrent:
                return kReadOk;
            case kFormArchive:
            case kFormRaw:
                header.flags = (header.flags & ~0x7Fu) | kArchiveDirectoryAfterBlocks;
                return kReadOk;
            case kFormWeb:
            {
                // Version 6 is the current layout behind the old signature;
                // the current-form reader starts again at the version.
                uint64_t versionPosition = stream.Position();
                uint32_t version;
                if (ReadU32(stream, version))
                    header.version = version;
                if (!stream.Seek(versionPosition))
                    return kReadNotEnoughData;
                if (header.version == 6)
                {
                    header.signature = kSignature;
                    header.flags |= kArchiveWebCompatible;
                }
                header.flags &= ~0x7Fu;
                return kReadOk;
            }
            default:
                return kReadInvalid;
        }
    }

    bool CanReadAll(const Header& header)
    {
        Form form = FormOf(header);
        return form == kFormArchive || form == kFormRaw;
    }

    ReadResult ReadAll(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory)
    {
        switch (FormOf(header))
        {
            case kFormArchive:
                return ReadLegacyArchive(stream, header, blocksInfo, directory);
            case kFormRaw:
            {
                ReadResult result = ReadHeaderAndBlocksInfo(stream, header, blocksInfo);
                if (result != kReadOk)
                    return result;
                // Stored as is, so the directory is readable in place.
                if (!stream.Seek(GetDataOffset(header)))
                    return kReadNotEnoughData;
                return ReadDirectoryInfo_NorvoWebAndNorvoRaw(stream, directory, blocksInfo.storageBlocks[0].uncompressedSize);
            }
            default:
                return kReadInvalid;
        }
    }

    bool CanReadHeaderAndBlocksInfo(const Header& header)
    {
        Form form = FormOf(header);
        return form == kFormWeb || form == kFormRaw;
    }

    ReadResult ReadHeaderAndBlocksInfo(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo)
    {
        Form form = FormOf(header);
        if (form != kFormWeb && form != kFormRaw)
            return kReadInvalid;
        if (!ReadU32(stream, header.version))
            return kReadNotEnoughData;
        ReadResult result = ReadString(stream, header.playerVersion);
        if (result == kReadOk)
            result = ReadString(stream, header.engineVersion);
        if (result != kReadOk)
            return result;
        if (header.version >= 4 && !Skip(stream, 16 + 4))
            return kReadNotEnoughData;
        uint32_t headerSize, countBefore, entryCount;
        if (!Skip(stream, 4) || !ReadU32(stream, headerSize) || !ReadU32(stream, countBefore) || !ReadU32(stream, entryCount))
            return kReadNotEnoughData;
        if (entryCount < countBefore)
            return kReadNotEnoughData;
        // The entries and the fields after them lie inside the stored header.
        uint64_t tail = (header.version >= 2 ? 4 : 0) + (header.version >= 3 ? 4 : 0);
        uint64_t position = stream.Position();
        uint64_t room = headerSize > position + tail ? headerSize - position - tail : 0;
        if (entryCount == 0 || !CountFits(entryCount, 8, room))
            return kReadInvalid;
        uint32_t compressedSize = 0, uncompressedSize = 0;
        for (uint32_t i = 0; i < entryCount; ++i)
            if (!ReadU32(stream, compressedSize) || !ReadU32(stream, uncompressedSize))
                return kReadNotEnoughData;
        uint32_t fileSize = 0;
        if (header.version >= 2 && !ReadU32(stream, fileSize))
            return kReadNotEnoughData;
        if (header.version >= 3 && !Skip(stream, 4))
            return kReadNotEnoughData;

        header.size = fileSize;
        header.compressedBlocksInfoSize = headerSize;
        header.uncompressedBlocksInfoSize = headerSize;
        header.flags = 0;
        std::memset(blocksInfo.uncompressedDataHash, 0, sizeof(blocksInfo.uncompressedDataHash));
        blocksInfo.storageBlocks.resize_uninitialized(1);
        StorageBlock& block = blocksInfo.storageBlocks[0];
        block.uncompressedSize = uncompressedSize;
        block.compressedSize = compressedSize;
        block.flags = uint16_t(kBlockStreamed | uint32_t(form == kFormWeb ? kCompressionLzma : kCompressionNone));
        return kReadOk;
    }

    ReadResult ReadHeader(ArchiveStream& stream, Header& header)
    {
        if (FormOf(header) != kFormCurrent)
            return kReadInvalid;
        if (!ReadU32(stream, header.version))
            return kReadNotEnoughData;
        if (header.version > kVersion)
            return kReadInvalid;
        ReadResult result = ReadString(stream, header.playerVersion);
        if (result == kReadOk)
            result = ReadString(stream, header.engineVersion);
        if (result != kReadOk)
            return result;
        if (!ReadU64(stream, header.size) || !ReadU32(stream, header.compressedBlocksInfoSize) ||
            !ReadU32(stream, header.uncompressedBlocksInfoSize))
            return kReadNotEnoughData;
        if (header.compressedBlocksInfoSize > header.uncompressedBlocksInfoSize)
            return kReadInvalid;
        if (!ReadU32(stream, header.flags))
            return kReadNotEnoughData;
        if (header.flags > kArchiveFlagsMax)
            return kReadInvalid;
        // The blob must fit the file, and its decoded size must be one its codec can reach.
        CompressionType blobType = CompressionType(header.flags & kArchiveCompressionMask);
        if (header.uncompressedBlocksInfoSize > GetMaxDecompressedSize(blobType, header.compressedBlocksInfoSize))
            return kReadInvalid;
        if (header.size != 0 && GetHeaderSize(header) + header.compressedBlocksInfoSize > header.size)
            return kReadInvalid;
        if ((header.flags & kArchiveWebCompatible) && !Skip(stream, 1))
            return kReadNotEnoughData;
        return kReadOk;
    }

    bool WriteHeader(ArchiveStream& stream, const Header& header)
    {
        const bool web = (header.flags & kArchiveWebCompatible) != 0;
        const uint8_t pad = 0;
        return WriteString(stream, web ? kSignatureWeb : header.signature.c_str()) &&
               WriteU32(stream, header.version) &&
               WriteString(stream, header.playerVersion.c_str()) &&
               WriteString(stream, header.engineVersion.c_str()) &&
               WriteU64(stream, header.size) &&
               WriteU32(stream, header.compressedBlocksInfoSize) &&
               WriteU32(stream, header.uncompressedBlocksInfoSize) &&
               WriteU32(stream, header.flags) &&
               (!web || WriteExact(stream, &pad, 1));
    }

    ReadResult ReadBlocksInfo(ArchiveStream& stream, const Header& header, BlocksInfo& blocksInfo)
    {
        uint32_t count;
        if (!ReadExact(stream, blocksInfo.uncompressedDataHash, sizeof(blocksInfo.uncompressedDataHash)) || !ReadU32(stream, count))
            return kReadNotEnoughData;
        uint64_t blob = header.uncompressedBlocksInfoSize;
        if (!CountFits(count, kStorageBlockSize, blob > kBlocksInfoFixedSize ? blob - kBlocksInfoFixedSize : 0))
            return kReadInvalid;
        if (!CountFits(count, kStorageBlockSize, Remaining(stream)))
            return kReadNotEnoughData;
        blocksInfo.storageBlocks.resize_uninitialized(count);
        for (StorageBlock& block : blocksInfo.storageBlocks)
            if (!ReadU32(stream, block.uncompressedSize) || !ReadU32(stream, block.compressedSize) || !ReadU16(stream, block.flags))
                return kReadNotEnoughData;
        return kReadOk;
    }

    bool WriteBlocksInfo(ArchiveStream& stream, const BlocksInfo& blocksInfo)
    {
        if (!WriteExact(stream, blocksInfo.uncompressedDataHash, sizeof(blocksInfo.uncompressedDataHash)) ||
            !WriteU32(stream, uint32_t(blocksInfo.storageBlocks.size())))
            return false;
        for (const StorageBlock& block : blocksInfo.storageBlocks)
            if (!WriteU32(stream, block.uncompressedSize) || !WriteU32(stream, block.compressedSize) || !WriteU16(stream, block.flags))
                return false;
        return true;
    }

    ReadResult ReadDirectoryInfo(ArchiveStream& stream, const Header& header, DirectoryInfo& directory)
    {
        switch (FormOf(header))
        {
            case kFormCurrent:
                return ReadCurrentDirectory(stream, header, directory);
            case kFormWeb:
            case kFormRaw:
                return ReadDirectoryInfo_NorvoWebAndNorvoRaw(stream, directory);
            default:
                return kReadInvalid;
        }
    }

    ReadResult ReadDirectoryInfo_NorvoWebAndNorvoRaw(ArchiveStream& stream, DirectoryInfo& directory, uint64_t dataStreamSize)
    {
        uint32_t count;
        if (!ReadU32(stream, count))
            return kReadNotEnoughData;
        if (dataStreamSize != ~0ull && !CountFits(count, kLegacyNodeMinSize, dataStreamSize > 4 ? dataStreamSize - 4 : 0))
            return kReadInvalid;
        if (!CountFits(count, kLegacyNodeMinSize, Remaining(stream)))
            return kReadNotEnoughData;
        directory.nodes.resize_initialized(count);
        for (Node& node : directory.nodes)
        {
            ReadResult result = ReadString(stream, node.path);
            if (result != kReadOk)
                return result;
            uint32_t offset, size;
            if (!ReadU32(stream, offset) || !ReadU32(stream, size))
                return kReadNotEnoughData;
            node.offset = offset;
            node.size = size;
            node.flags = IsSerializedFileAssetFilePath(node.path.c_str()) ? uint32_t(kNodeSerializedFile) : 0u;
        }
        if (dataStreamSize != ~0ull && !NodesFitDataStream(directory, dataStreamSize))
            return kReadInvalid;
        return kReadOk;
    }

    bool WriteDirectoryInfo(ArchiveStream& stream, const DirectoryInfo& directory)
    {
        if (!WriteU32(stream, uint32_t(directory.nodes.size())))
            return false;
        for (const Node& node : directory.nodes)
            if (!WriteU64(stream, node.offset) || !WriteU64(stream, node.size) || !WriteU32(stream, node.flags) ||
                !WriteString(stream, node.path.c_str()))
                return false;
        return true;
    }

    uint64_t GetHeaderSize(const Header& header)
    {
        uint64_t strings = header.playerVersion.size() + header.engineVersion.size();
        if (header.flags & kArchiveWebCompatible)
            return strings + 36;
        return header.signature.size() + strings + 27;
    }

    uint64_t GetBlocksInfoSize(const BlocksInfo& blocksInfo)
    {
        return kBlocksInfoFixedSize + kStorageBlockSize * blocksInfo.storageBlocks.size();
    }

    uint64_t GetDirectoryInfoSize(const DirectoryInfo& directory)
    {
        uint64_t size = kDirectoryFixedSize;
        for (const Node& node : directory.nodes)
            size += node.path.size() + kNodeFixedSize;
        return size;
    }

    uint64_t GetBlocksInfoOffset(const Header& header)
    {
        if (header.flags & kArchiveBlocksInfoAtEnd)
        {
            if (header.size == 0 || header.size < header.compressedBlocksInfoSize)
                return kNoOffset;
            return header.size - header.compressedBlocksInfoSize;
        }
        if (CanReadHeaderAndBlocksInfo(header))
            return kLegacySignatureSize;
        return GetHeaderSize(header);
    }

    uint64_t GetDataOffset(const Header& header)
    {
        switch (FormOf(header))
        {
            case kFormCurrent:
                return GetHeaderSize(header) + ((header.flags & kArchiveBlocksInfoAtEnd) ? 0 : header.compressedBlocksInfoSize);
            default:
                // Legacy forms keep the data offset in the blob size.
                return header.compressedBlocksInfoSize;
        }
    }

    uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header)
    {
        if ((header.flags & kArchiveBlocksInfoAtEnd) && header.size == 0)
            return 0;
        if (CanReadHeaderAndBlocksInfo(header))
            return header.compressedBlocksInfoSize;
        uint64_t offset = GetBlocksInfoOffset(header);
        return offset == kNoOffset ? kNoOffset : offset + header.compressedBlocksInfoSize;
    }

    uint64_t GetDataStreamSize(const BlocksInfo& blocksInfo)
    {
        uint64_t size = 0;
        for (const StorageBlock& block : blocksInfo.storageBlocks)
            size += block.uncompressedSize;
        return size;
    }

    bool NodesFitDataStream(const DirectoryInfo& directory, uint64_t dataStreamSize)
    {
        for (const Node& node : directory.nodes)
            if (node.offset > dataStreamSize || node.size > dataStreamSize - node.offset)
                return false;
        return true;
    }

    ReadResult ReadArchiveRecords(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory,
                                  bool* directoryLoaded)
    {
        *directoryLoaded = false;
        directory.nodes.clear();
        ReadResult result = ReadHeaderSignature(stream, header);
        if (result != kReadOk)
            return result;
        if (CanReadAll(header))
        {
            result = ReadAll(stream, header, blocksInfo, directory);
        }
        else if (CanReadHeaderAndBlocksInfo(header))
        {
            return ReadHeaderAndBlocksInfo(stream, header, blocksInfo);
        }
        else
        {
            result = ReadHeader(stream, header);
            if (result != kReadOk)
                return result;
            if (!stream.Seek(GetBlocksInfoOffset(header)))
                return kReadNotEnoughData;
            if ((header.flags & kArchiveCompressionMask) != kCompressionNone)
            {
                result = ReadCompressedBlob(stream, header, blocksInfo, directory);
            }
            else
            {
                result = ReadBlocksInfo(stream, header, blocksInfo);
                if (result == kReadOk && (header.flags & kArchiveDirectoryAfterBlocks))
                    result = ReadDirectoryInfo(stream, header, directory);
            }
        }
        if (result != kReadOk)
            return result;
        if (!NodesFitDataStream(directory, GetDataStreamSize(blocksInfo)))
            return kReadInvalid;
        *directoryLoaded = true;
        return kReadOk;
    }
}
