/*
 * Serializes the builder's fields into one byte vector of little-endian words, padding strings,
 * the compressed block and the final flag to four bytes. Build packs the entries with BuildBlob,
 * passes the result through Compress and writes both sizes ahead of the block. The raw blob and
 * the overrides replace single steps of that path, so a size and the data it describes can be made
 * to disagree.
 */
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"

#include <cstring>
#include <lz4.h>

namespace
{
    void AppendBytes(std::vector<uint8_t>& out, const void* bytes, size_t size)
    {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        out.insert(out.end(), first, first + size);
    }

    void AppendWord(std::vector<uint8_t>& out, uint32_t value)
    {
        // The lowest byte goes first whatever the host's byte order: 0x0102 is written as 02 01 00
        // 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    }

    void Align(std::vector<uint8_t>& out)
    {
        while (out.size() % 4 != 0)
            out.push_back(0);
    }

    void AppendString(std::vector<uint8_t>& out, const std::string& text)
    {
        AppendWord(out, uint32_t(text.size()));
        AppendBytes(out, text.data(), text.size());
        Align(out);
    }
}

std::vector<uint8_t> ShaderAssetBuilder::BuildBlob(const std::vector<std::vector<uint8_t> >& entries)
{
    std::vector<uint8_t> blob;
    AppendWord(blob, uint32_t(entries.size()));
    // Offsets count from the blob's start, past the count word and eight bytes per table row: two
    // entries of 10 and 6 bytes lie at 20 and 30.
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const std::vector<uint8_t>& entry : entries)
    {
        AppendWord(blob, offset);
        AppendWord(blob, uint32_t(entry.size()));
        offset += uint32_t(entry.size());
    }
    for (const std::vector<uint8_t>& entry : entries)
        AppendBytes(blob, entry.data(), entry.size());
    return blob;
}

std::vector<uint8_t> ShaderAssetBuilder::Compress(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out(size_t(LZ4_compressBound(int(bytes.size()))));
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()), reinterpret_cast<char*>(out.data()),
                                             int(bytes.size()), int(out.size()));
    // LZ4 returns 0 on failure, which leaves an empty block.
    out.resize(written > 0 ? size_t(written) : 0);
    return out;
}

std::vector<uint8_t> ShaderAssetBuilder::Build() const
{
    std::vector<uint8_t> out;
    AppendString(out, name);
    AppendString(out, script);
    AppendString(out, pathName);

    std::vector<uint8_t> blob;
    if (useRawBlob)
        blob = rawBlob;
    else if (!entries.empty())
        blob = BuildBlob(entries);
    // An empty blob skips LZ4, which would emit a byte even for no input.
    const std::vector<uint8_t> block = overrideCompressed ? compressed : (blob.empty() ? std::vector<uint8_t>() : Compress(blob));
    AppendWord(out, overrideDecompressedSize ? decompressedSize : uint32_t(blob.size()));
    AppendWord(out, uint32_t(block.size()));
    AppendBytes(out, block.data(), block.size());
    Align(out);

    AppendWord(out, uint32_t(dependencies.size()));
    for (const auto& dependency : dependencies)
    {
        AppendWord(out, uint32_t(dependency.first));
        AppendWord(out, uint32_t(uint64_t(dependency.second)));
        AppendWord(out, uint32_t(uint64_t(dependency.second) >> 32));
    }
    out.push_back(baked ? 1 : 0);
    Align(out);
    return out;
}
