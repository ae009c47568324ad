#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma.h>

namespace TestArchive
{
    namespace
    {
        // A builder that cannot build is a broken test set-up, not a result.
        void Require(bool condition, const char* what)
        {
            if (!condition)
            {
                std::fprintf(stderr, "TestArchiveBuilder: %s\n", what);
                std::abort();
            }
        }

        const size_t kLzmaAloneHeaderSize = 13;
        const size_t kLzmaPropertiesSize = 5;

        uint64_t Field(int64_t override, uint64_t computed)
        {
            return override >= 0 ? uint64_t(override) : computed;
        }
    }

    Bytes EncodeLz4(const uint8_t* data, size_t size, bool highCompression)
    {
        Bytes out(LZ4_compressBound(int(size)));
        int written = highCompression
            ? LZ4_compress_HC(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()), int(size), int(out.size()), 9)
            : LZ4_compress_default(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()), int(size), int(out.size()));
        Require(written > 0 || size == 0, "LZ4 encoding failed");
        out.resize(size_t(std::max(written, 0)));
        return out;
    }

    Bytes EncodeLzmaAlone(const uint8_t* data, size_t size, uint32_t dictionarySize, uint32_t preset)
    {
        lzma_options_lzma options;
        Require(!lzma_lzma_preset(&options, preset), "bad LZMA preset");
        options.dict_size = std::max<uint32_t>(dictionarySize, LZMA_DICT_SIZE_MIN);
        lzma_stream stream = LZMA_STREAM_INIT;
        Require(lzma_alone_encoder(&stream, &options) == LZMA_OK, "lzma_alone_encoder failed");
        Bytes out(size + size / 2 + 4096);
        stream.next_in = data;
        stream.avail_in = size;
        stream.next_out = out.data();
        stream.avail_out = out.size();
        for (;;)
        {
            lzma_ret result = lzma_code(&stream, LZMA_FINISH);
            if (result == LZMA_STREAM_END)
                break;
            Require(result == LZMA_OK, "LZMA encoding failed");
            if (stream.avail_out == 0)
            {
                size_t used = out.size();
                out.resize(used * 2);
                stream.next_out = out.data() + used;
                stream.avail_out = out.size() - used;
            }
        }
        out.resize(size_t(stream.total_out));
        lzma_end(&stream);
        return out;
    }

    Bytes EncodeLzma(const uint8_t* data, size_t size, uint32_t dictionarySize, uint32_t preset)
    {
        Bytes alone = EncodeLzmaAlone(data, size, dictionarySize, preset);
        alone.erase(alone.begin() + kLzmaPropertiesSize, alone.begin() + kLzmaAloneHeaderSize);
        return alone;
    }

    Bytes Encode(uint32_t compression, const uint8_t* data, size_t size)
    {
        switch (compression)
        {
            case kNone: return Bytes(data, data + size);
            case kLzma: return EncodeLzma(data, size, uint32_t(std::min<size_t>(std::max<size_t>(size, 1), 1u << 24)));
            case kLz4: return EncodeLz4(data, size, false);
            case kLz4HC: return EncodeLz4(data, size, true);
        }
        Require(false, "no encoder for this compression type");
        return Bytes();
    }

    Bytes PatternBytes(size_t size, uint32_t seed)
    {
        static const char* const kWords[] = {"mesh", "texture", "shader", "level", "prefab", "audio", "clip", "node",
                                             "archive", "block", "stream", "offset", "the", "of", "and", "serialized"};
        Bytes out;
        out.reserve(size + 32);
        uint32_t state = seed * 2654435761u + 1;
        char number[16];
        while (out.size() < size)
        {
            state = state * 1664525u + 1013904223u;
            const char* word = kWords[(state >> 24) & 15];
            out.insert(out.end(), word, word + std::strlen(word));
            if ((state >> 20 & 3) == 0)
            {
                int length = std::snprintf(number, sizeof(number), " %u", (state >> 8) & 0xFFF);
                out.insert(out.end(), number, number + length);
            }
            out.push_back((state >> 16 & 7) == 0 ? '\n' : ' ');
        }
        out.resize(size);
        return out;
    }

    Bytes RandomBytes(size_t size, uint32_t seed)
    {
        Bytes out(size);
        uint64_t state = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
        for (uint8_t& b : out)
        {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            b = uint8_t(state >> 32);
        }
        return out;
    }

    void PutU16(Bytes& out, uint16_t value)
    {
        out.push_back(uint8_t(value >> 8));
        out.push_back(uint8_t(value));
    }

    void PutU32(Bytes& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }

    void PutU64(Bytes& out, uint64_t value)
    {
        PutU32(out, uint32_t(value >> 32));
        PutU32(out, uint32_t(value));
    }

    void PutString(Bytes& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }

    void PatchU32(Bytes& bytes, uint64_t offset, uint32_t value)
    {
        Require(offset + 4 <= bytes.size(), "patch outside the archive");
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = uint8_t(value >> (24 - 8 * i));
    }

    void PatchU64(Bytes& bytes, uint64_t offset, uint64_t value)
    {
        PatchU32(bytes, offset, uint32_t(value >> 32));
        PatchU32(bytes, offset + 4, uint32_t(value));
    }

    void Builder::AddFile(const std::string& path, const Bytes& content, uint32_t flags)
    {
        m_Nodes.push_back({path, m_Data.size(), content.size(), flags});
        m_Data.insert(m_Data.end(), content.begin(), content.end());
    }

    void Builder::AddDirectory(const std::string& path)
    {
        m_Nodes.push_back({path, m_Data.size(), 0, kNodeDirectory});
    }

    void Builder::AddNode(const Node& node)
    {
        m_Nodes.push_back(node);
    }

    void Builder::AppendData(const Bytes& bytes)
    {
        m_Data.insert(m_Data.end(), bytes.begin(), bytes.end());
    }

    void Builder::PlanChunks(uint32_t compression, uint32_t chunkSize, uint64_t length)
    {
        Require(chunkSize > 0, "chunks need a size");
        m_Plans.push_back({compression, false, chunkSize, length});
    }

    void Builder::PlanStream(uint32_t compression, uint64_t length)
    {
        m_Plans.push_back({compression, true, 0, length});
    }

    Builder::EncodedBlocks Builder::EncodeBlocks() const
    {
        EncodedBlocks encoded;
        uint64_t position = 0;
        auto store = [&](uint32_t compression, bool streamed, uint64_t length)
        {
            Require(length <= 0xFFFFFFFFu, "a block holds at most 4 GiB - 1 bytes");
            const uint8_t* bytes = m_Data.data() + position;
            Bytes packed = Encode(compression, bytes, size_t(length));
            bool raw = compression == kNone || (!streamed && packed.size() >= length);
            const Bytes& stored = raw ? Bytes(bytes, bytes + length) : packed;
            encoded.blocks.push_back({uint32_t(length), uint32_t(stored.size()), uint16_t(compression | (streamed ? kBlockStreamed : 0u))});
            encoded.data.insert(encoded.data.end(), stored.begin(), stored.end());
            position += length;
        };
        for (const Plan& plan : m_Plans)
        {
            uint64_t end = position + std::min<uint64_t>(plan.length, m_Data.size() - position);
            if (plan.streamed)
            {
                if (end > position)
                    store(plan.compression, true, end - position);
                continue;
            }
            while (position < end)
                store(plan.compression, false, std::min<uint64_t>(plan.chunkSize, end - position));
        }
        if (position < m_Data.size())
            store(kNone, false, m_Data.size() - position);
        return encoded;
    }

    void Builder::RecordBlocks(const EncodedBlocks& encoded, uint64_t dataOffset, Layout* layout) const
    {
        layout->dataOffset = dataOffset;
        layout->blocks = encoded.blocks;
        uint64_t offset = dataOffset;
        for (const Block& block : encoded.blocks)
        {
            layout->blockOffsets.push_back(offset);
            offset += block.compressedSize;
        }
        layout->nodes = m_Nodes;
        layout->dataStream = m_Data;
    }

    Bytes Builder::BuildCurrent(const CurrentOptions& options, Layout* layout) const
    {
        EncodedBlocks encoded = EncodeBlocks();

        Bytes blob(16, 0);
        PutU32(blob, uint32_t(Field(options.blockCount, encoded.blocks.size())));
        for (const Block& block : encoded.blocks)
        {
            PutU32(blob, block.uncompressedSize);
            PutU32(blob, block.compressedSize);
            PutU16(blob, block.flags);
        }
        if (options.directoryInBlob)
        {
            PutU32(blob, uint32_t(Field(options.nodeCount, m_Nodes.size())));
            for (const Node& node : m_Nodes)
            {
                PutU64(blob, node.offset);
                PutU64(blob, node.size);
                PutU32(blob, node.flags);
                PutString(blob, node.path);
            }
        }
        Bytes storedBlob = options.blobCompression == kNone ? blob : Encode(options.blobCompression, blob.data(), blob.size());

        uint32_t flags = options.blobCompression | (options.directoryInBlob ? 0x40u : 0u) |
                         (options.blocksInfoAtEnd ? 0x80u : 0u) | (options.webCompatible ? 0x100u : 0u);
        auto header = [&](uint64_t sizeField)
        {
            Bytes out;
            PutString(out, options.webCompatible ? "NorvoWeb" : "NorvoFS");
            PutU32(out, uint32_t(Field(options.version, 6)));
            PutString(out, options.playerVersion);
            PutString(out, options.engineVersion);
            PutU64(out, sizeField);
            PutU32(out, uint32_t(Field(options.compressedBlobSizeField, storedBlob.size())));
            PutU32(out, uint32_t(Field(options.uncompressedBlobSizeField, blob.size())));
            PutU32(out, uint32_t(Field(options.flags, flags)));
            if (options.webCompatible)
                out.push_back(0);
            return out;
        };
        uint64_t headerSize = header(0).size();
        uint64_t fileSize = headerSize + storedBlob.size() + encoded.data.size();
        Bytes archive = header(Field(options.sizeField, options.storeSize ? fileSize : 0));

        uint64_t blobOffset, dataOffset;
        if (options.blocksInfoAtEnd)
        {
            dataOffset = archive.size();
            archive.insert(archive.end(), encoded.data.begin(), encoded.data.end());
            blobOffset = archive.size();
            archive.insert(archive.end(), storedBlob.begin(), storedBlob.end());
        }
        else
        {
            blobOffset = archive.size();
            archive.insert(archive.end(), storedBlob.begin(), storedBlob.end());
            dataOffset = archive.size();
            archive.insert(archive.end(), encoded.data.begin(), encoded.data.end());
        }

        if (layout != nullptr)
        {
            *layout = Layout();
            layout->fileSize = archive.size();
            layout->headerSize = headerSize;
            layout->blobOffset = blobOffset;
            layout->blobStoredSize = storedBlob.size();
            layout->blobSize = blob.size();
            RecordBlocks(encoded, dataOffset, layout);
        }
        return archive;
    }

    Bytes Builder::BuildLegacy(bool web, const LegacyOptions& options, Layout* layout) const
    {
        uint64_t directorySize = 4;
        for (const Node& node : m_Nodes)
            directorySize += node.path.size() + 1 + 8;
        std::vector<Node> nodes = m_Nodes;
        Bytes stream;
        PutU32(stream, uint32_t(Field(options.nodeCount, nodes.size())));
        for (Node& node : nodes)
        {
            node.offset += directorySize;
            PutString(stream, node.path);
            PutU32(stream, uint32_t(node.offset));
            PutU32(stream, uint32_t(node.size));
        }
        stream.insert(stream.end(), m_Data.begin(), m_Data.end());
        Bytes stored = web ? EncodeLzmaAlone(stream.data(), stream.size(), options.lzmaDictionarySize) : stream;

        Require(options.entryCount > 0, "a legacy header has at least one entry");
        Bytes header;
        PutString(header, web ? "NorvoWeb" : "NorvoRaw");
        PutU32(header, options.version);
        PutString(header, options.playerVersion);
        PutString(header, options.engineVersion);
        if (options.version >= 4)
        {
            header.insert(header.end(), 16, 0xA5);
            PutU32(header, 0xDEADBEEF);
        }
        PutU32(header, 0x12345678);
        uint64_t headerSizeOffset = header.size();
        PutU32(header, 0);
        PutU32(header, uint32_t(Field(options.countBeforeEntries, options.entryCount)));
        uint64_t entryCountOffset = header.size();
        PutU32(header, uint32_t(Field(options.entryCountField, options.entryCount)));
        for (uint32_t i = 1; i < options.entryCount; ++i)
        {
            // Earlier pairs (progressive download levels) are never used.
            PutU32(header, uint32_t(stored.size() * i / options.entryCount));
            PutU32(header, uint32_t(stream.size() * i / options.entryCount));
        }
        PutU32(header, uint32_t(stored.size()));
        PutU32(header, uint32_t(stream.size()));
        uint64_t fileSizeOffset = header.size();
        if (options.version >= 2)
            PutU32(header, 0);
        if (options.version >= 3)
            PutU32(header, 0x0BADF00D);
        uint64_t headerSize = header.size();
        uint64_t fileSize = headerSize + stored.size();
        PatchU32(header, headerSizeOffset, uint32_t(Field(options.headerSizeField, headerSize)));
        if (options.version >= 2)
            PatchU32(header, fileSizeOffset, uint32_t(fileSize));

        Bytes archive = header;
        archive.insert(archive.end(), stored.begin(), stored.end());
        if (layout != nullptr)
        {
            *layout = Layout();
            layout->fileSize = archive.size();
            layout->headerSize = headerSize;
            layout->dataOffset = headerSize;
            layout->entryCountOffset = entryCountOffset;
            layout->blocks.push_back({uint32_t(stream.size()), uint32_t(stored.size()), uint16_t(kBlockStreamed | (web ? kLzma : kNone))});
            layout->blockOffsets.push_back(headerSize);
            layout->nodes = nodes;
            layout->dataStream = stream;
        }
        return archive;
    }

    Bytes Builder::BuildLegacyWeb(const LegacyOptions& options, Layout* layout) const
    {
        return BuildLegacy(true, options, layout);
    }

    Bytes Builder::BuildLegacyRaw(const LegacyOptions& options, Layout* layout) const
    {
        return BuildLegacy(false, options, layout);
    }

    Bytes Builder::BuildLegacyArchive(const LegacyArchiveOptions& options, Layout* layout) const
    {
        EncodedBlocks encoded = EncodeBlocks();
        Bytes archive;
        PutString(archive, "NorvoArchive");
        uint64_t legacyHeaderOffset = archive.size() + 8 + options.gap;
        PutU64(archive, legacyHeaderOffset);
        archive.insert(archive.end(), options.gap, 0xEE);

        PutU32(archive, options.version);
        PutString(archive, options.playerVersion);
        PutString(archive, options.engineVersion);
        archive.insert(archive.end(), 16, 0x5A);
        PutU32(archive, 1);
        PutU32(archive, 2);
        uint32_t tableOffset = uint32_t(archive.size() + 4 - legacyHeaderOffset);
        PutU32(archive, tableOffset);

        uint64_t dataOffsetField = archive.size();
        PutU32(archive, 0);
        PutU32(archive, uint32_t(Field(options.nodeCount, m_Nodes.size())));
        for (const Node& node : m_Nodes)
        {
            PutU64(archive, node.offset);
            PutU64(archive, node.size);
            PutU32(archive, node.flags);
            PutString(archive, node.path);
        }
        const size_t blockCount = encoded.blocks.size();
        PutU32(archive, uint32_t(Field(options.blockCount, blockCount)));
        if (blockCount > 0)
        {
            uint64_t sum = 0;
            PutU64(archive, 0);
            for (const Block& block : encoded.blocks)
                PutU64(archive, sum += block.uncompressedSize);
            sum = 0;
            for (size_t i = 0; i <= blockCount; ++i)
            {
                // The last record only closes the offsets; its type and flag are noise.
                bool last = i == blockCount;
                PutU64(archive, sum);
                PutU32(archive, last ? 0x3Fu : encoded.blocks[i].flags & 0x3Fu);
                PutU32(archive, last ? 1u : (encoded.blocks[i].flags & kBlockStreamed ? 1u : 0u));
                if (!last)
                    sum += encoded.blocks[i].compressedSize;
            }
        }
        uint64_t dataOffset = archive.size();
        PatchU32(archive, dataOffsetField, uint32_t(dataOffset));
        archive.insert(archive.end(), encoded.data.begin(), encoded.data.end());

        if (layout != nullptr)
        {
            *layout = Layout();
            layout->fileSize = archive.size();
            layout->legacyHeaderOffset = legacyHeaderOffset;
            RecordBlocks(encoded, dataOffset, layout);
        }
        return archive;
    }
}
