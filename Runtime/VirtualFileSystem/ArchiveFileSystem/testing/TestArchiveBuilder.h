#pragma once
// Test-only archive builder. It lays archives out byte by byte from the
// container layouts, with liblz4 and liblzma as encoders, and shares no code
// with the engine's archive records or writer: both are checked against it.
//
// Typical use:
//     TestArchive::Builder builder;
//     builder.AddFile("level0", TestArchive::PatternBytes(300000, 1));
//     builder.AddFile("data/x.bin", TestArchive::RandomBytes(70000, 2));
//     builder.PlanChunks(TestArchive::kLz4, 65536);
//     TestArchive::Layout layout;
//     TestArchive::Bytes archive = builder.BuildCurrent({}, &layout);
// Corrupt variants come from the options' overrides (applied before any blob
// is compressed) or from cutting and patching the bytes at the offsets that
// Layout reports.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TestArchive
{
    typedef std::vector<uint8_t> Bytes;

    // Compression types.
    const uint32_t kNone = 0;
    const uint32_t kLzma = 1;
    const uint32_t kLz4 = 2;
    const uint32_t kLz4HC = 3;

    const uint32_t kNodeDirectory = 1;
    const uint32_t kNodeSerializedFile = 4;
    const uint16_t kBlockStreamed = 0x40;

    // Reference encoders. EncodeLzma gives the block form: the 5 property
    // bytes straight followed by the raw stream (the LZMA-alone header with
    // its 8-byte size removed). EncodeLzmaAlone keeps the 13-byte header.
    Bytes EncodeLz4(const uint8_t* data, size_t size, bool highCompression = false);
    Bytes EncodeLzma(const uint8_t* data, size_t size, uint32_t dictionarySize = 1u << 20, uint32_t preset = 1);
    Bytes EncodeLzmaAlone(const uint8_t* data, size_t size, uint32_t dictionarySize = 1u << 20, uint32_t preset = 1);
    Bytes Encode(uint32_t compression, const uint8_t* data, size_t size);

    // Repeatable data: PatternBytes compresses well (words and numbers),
    // RandomBytes not at all.
    Bytes PatternBytes(size_t size, uint32_t seed);
    Bytes RandomBytes(size_t size, uint32_t seed);
    // The characters of the text, without a terminator.
    inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

    void PutU16(Bytes& out, uint16_t value);   // big-endian, as every archive field
    void PutU32(Bytes& out, uint32_t value);
    void PutU64(Bytes& out, uint64_t value);
    void PutString(Bytes& out, const std::string& text);   // with its zero byte
    void PatchU32(Bytes& bytes, uint64_t offset, uint32_t value);
    void PatchU64(Bytes& bytes, uint64_t offset, uint64_t value);

    struct Node
    {
        std::string path;
        uint64_t offset;
        uint64_t size;
        uint32_t flags;
    };

    struct Block
    {
        uint32_t uncompressedSize;
        uint32_t compressedSize;
        uint16_t flags;   // compression type | kBlockStreamed
    };

    // Where everything landed (file offsets unless said otherwise).
    struct Layout
    {
        uint64_t fileSize = 0;
        uint64_t headerSize = 0;      // current: the header; legacy web/raw: the stored header size
        uint64_t blobOffset = 0;      // current: the blocks-info blob
        uint64_t blobStoredSize = 0;
        uint64_t blobSize = 0;        // blob before compression
        uint64_t dataOffset = 0;
        uint64_t entryCountOffset = 0;   // legacy web/raw: the entry count K
        uint64_t legacyHeaderOffset = 0; // "NorvoArchive": X
        std::vector<Block> blocks;
        std::vector<uint64_t> blockOffsets;
        std::vector<Node> nodes;      // as stored (legacy web/raw: offsets past the directory)
        Bytes dataStream;             // the whole uncompressed data stream
    };

    struct CurrentOptions
    {
        bool blocksInfoAtEnd = false;    // 0x80
        bool webCompatible = false;      // "NorvoWeb" signature, 0x100, pad byte
        uint32_t blobCompression = kNone;
        bool directoryInBlob = true;     // 0x40
        bool storeSize = true;           // else the size field is 0
        std::string playerVersion = "5.x.x";
        std::string engineVersion = "5.3.1v1";
        // Corrupt variants: values stored in place of the computed ones (-1: computed).
        int64_t version = -1;
        int64_t flags = -1;
        int64_t sizeField = -1;
        int64_t compressedBlobSizeField = -1;
        int64_t uncompressedBlobSizeField = -1;
        int64_t blockCount = -1;
        int64_t nodeCount = -1;
    };

    struct LegacyOptions
    {
        uint32_t version = 5;            // legacy "NorvoWeb" is 0 to 5 ("NorvoWeb" 6 is the current layout)
        std::string playerVersion = "3.x.x";
        std::string engineVersion = "4.7.2f1";
        uint32_t entryCount = 1;         // K; only the last (compressed, uncompressed) pair is real
        int64_t countBeforeEntries = -1; // row 7 (-1: K)
        int64_t headerSizeField = -1;
        int64_t entryCountField = -1;
        int64_t nodeCount = -1;          // directory node count stored in the data stream
        uint32_t lzmaDictionarySize = 1u << 20;
    };

    struct LegacyArchiveOptions
    {
        uint32_t version = 5;
        std::string playerVersion = "3.x.x";
        std::string engineVersion = "4.7.2f1";
        uint64_t gap = 0;                // bytes between the signature's offset field and X
        int64_t nodeCount = -1;
        int64_t blockCount = -1;
    };

    class Builder
    {
    public:
        // Content: nodes over one continuous data stream.
        void AddFile(const std::string& path, const Bytes& content, uint32_t flags = 0);
        void AddDirectory(const std::string& path);
        void AddNode(const Node& node);        // any range, for overlapping or out-of-range nodes
        void AppendData(const Bytes& bytes);   // bytes outside every node
        const Bytes& Data() const { return m_Data; }
        const std::vector<Node>& Nodes() const { return m_Nodes; }

        // Blocks over the stream, in order, each plan covering the next
        // length bytes (all that is not yet planned by default). Whatever is
        // left unplanned at build time becomes one uncompressed chunk.
        // A chunk that does not shrink is stored raw (equal sizes), as the
        // writer does; a streamed block is stored compressed whatever its size.
        void PlanChunks(uint32_t compression, uint32_t chunkSize, uint64_t length = ~0ull);
        void PlanStream(uint32_t compression, uint64_t length = ~0ull);

        Bytes BuildCurrent(const CurrentOptions& options = CurrentOptions(), Layout* layout = nullptr) const;
        // One LZMA-alone stream of the directory and the data.
        Bytes BuildLegacyWeb(const LegacyOptions& options = LegacyOptions(), Layout* layout = nullptr) const;
        // The directory and the data stored as they are.
        Bytes BuildLegacyRaw(const LegacyOptions& options = LegacyOptions(), Layout* layout = nullptr) const;
        Bytes BuildLegacyArchive(const LegacyArchiveOptions& options = LegacyArchiveOptions(), Layout* layout = nullptr) const;

    private:
        struct Plan
        {
            uint32_t compression;
            bool streamed;
            uint32_t chunkSize;
            uint64_t length;
        };
        struct EncodedBlocks
        {
            std::vector<Block> blocks;
            Bytes data;
        };
        EncodedBlocks EncodeBlocks() const;
        // Where each encoded block starts in the archive, with the nodes and the stream they hold.
        void RecordBlocks(const EncodedBlocks& encoded, uint64_t dataOffset, Layout* layout) const;
        Bytes BuildLegacy(bool web, const LegacyOptions& options, Layout* layout) const;

        Bytes m_Data;
        std::vector<Node> m_Nodes;
        std::vector<Plan> m_Plans;
    };
}
