#pragma once
// Writes the stored form of a shader asset byte for byte, for tests and fuzz
// seeds: the text asset fields, the blob of program entries compressed as
// one raw LZ4 block, the dependency references and the baked flag. Every
// field is open so a test can write what a broken file would hold.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ShaderAssetBuilder
{
    std::string name;
    std::string script;
    std::string pathName;
    // Whole serialized sub-programs; the blob's table is made from them.
    std::vector<std::vector<uint8_t> > entries;
    // Instead of the entries' blob, when set (hostile tables).
    bool useRawBlob = false;
    std::vector<uint8_t> rawBlob;
    // Instead of the real decompressed size, when set.
    bool overrideDecompressedSize = false;
    uint32_t decompressedSize = 0;
    // Instead of the real compressed block, when set.
    bool overrideCompressed = false;
    std::vector<uint8_t> compressed;
    // (m_FileID, m_PathID) of each dependency.
    std::vector<std::pair<int32_t, int64_t> > dependencies;
    bool baked = false;

    // N, then (offset, size) per entry, then the entries.
    static std::vector<uint8_t> BuildBlob(const std::vector<std::vector<uint8_t> >& entries);
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Build() const;
};
