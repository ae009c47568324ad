// The disk cache of caching materials (loading behaviours 4 and 5): one
// folder per material hash in the current cache, one LZ4 file per output,
// listed in the folder's info file. Every length and size read from a file
// is checked before it is used; a file that fails any check is deleted and
// its output generated again.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/Compression/Lz4Compressor.h"
#include "Runtime/Utilities/Compression/Lz4Decompressor.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // The first four bytes of a cache file, compared before any other field is read. With a
    // different value here, existing files are refused, deleted by PreProcess and generated again.
    const uint32_t kSubstanceCachePreamble = 0xF0000D01u;
    // Layout: preamble at 0, width at 4, height at 6, pixel format at 8, channel order at 9, mip
    // count at 10, a zero at 11, compressed size at 12, uncompressed size at 16, LZ4 data from 20.
    // ReadHeader and WriteCachedTexture both spell out these offsets and have to change together.
    const size_t kHeaderBytes = 20;
    // Larger than any output our kit makes, with its whole mip chain.
    const uint64_t kMaxCachedBytes = 256u << 20;
    const CompressionLevel kSubstanceCacheCompressionLevel = 3;


    uint32_t ReadU32(const uint8_t* bytes)
    {
        // Built byte by byte, low byte first, so the result depends on neither alignment nor the
        // machine's byte order. The casts come before the shifts because a plain int would be
        // shifted into its sign bit by 24.
        return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    }

    void WriteU32(uint8_t* bytes, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
    }

    // Our results are RGBA8, every level of the chain back to back.
    uint64_t ChainBytes(int width, int height, int mipCount)
    {
        // Zero stands for an impossible texture; both callers treat it as a refusal.
        if (width <= 0 || height <= 0)
            return 0;
        // A mip count of 0 means the full chain. A 4 x 4 texture then has 3 levels and 64 + 16 + 4
        // = 84 bytes.
        const int levels = mipCount != 0 ? mipCount : CalculateMipMapCount3D(width, height, 1);
        if (levels > CalculateMipMapCount3D(width, height, 1))
            return 0;
        // The offset of the level just after the last one is the total size of the levels before
        // it.
        return CalculateMipMapOffset64(width, height, kTexFormatRGBA32, levels);
    }

    // The record describes the texture but holds no pixels: ReadHeader does not set its buffer,
    // and ReadCachedTexture fills it in after decoding.
    struct CacheHeader
    {
        SubstanceTexture_ record;
        uint32_t compressed = 0;
        uint32_t uncompressed = 0;
    };

    // The header of a whole file; false unless every field agrees with the
    // file's length and the texture's size.
    bool ReadHeader(const std::string& file, CacheHeader& header)
    {
        // The reads below use fixed offsets up to byte 19, so a shorter file has to be turned away
        // first.
        if (file.size() < kHeaderBytes)
            return false;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
        if (ReadU32(bytes) != kSubstanceCachePreamble)
            return false;
        header.record.level0Width = uint16_t(bytes[4] | (bytes[5] << 8));
        header.record.level0Height = uint16_t(bytes[6] | (bytes[7] << 8));
        header.record.pixelFormat = bytes[8];
        header.record.channelsOrder = bytes[9];
        header.record.mipmapCount = bytes[10];
        header.compressed = ReadU32(bytes + 12);
        header.uncompressed = ReadU32(bytes + 16);
        // The stored uncompressed size must equal what the dimensions imply, so a later allocation
        // stays within kMaxCachedBytes. The length check adds in 64 bits because a compressed size
        // near 4 GB plus the header would wrap in 32.
        const uint64_t chain = ChainBytes(header.record.level0Width, header.record.level0Height, header.record.mipmapCount);
        // The sizes above hold for the one pixel format our kit delivers.
        return header.record.pixelFormat == kSubstancePixelFormatRGBA8 && header.compressed != 0 && header.uncompressed != 0 &&
               uint64_t(file.size()) == uint64_t(header.compressed) + kHeaderBytes && chain != 0 && chain <= kMaxCachedBytes &&
               header.uncompressed == chain;
    }

    // Only files no larger than the largest valid one are read.
    bool ReadCacheFile(const std::string& path, std::string& file)
    {
        if (!IsFileCreated(path))
            return false;
        const uint64_t length = GetFileLength(path);
        // LZ4 can make incompressible data slightly larger, so the limit is its worst case and not
        // kMaxCachedBytes itself. The length is tested before the file is loaded into memory.
        const uint64_t largest = kHeaderBytes + Lz4Compressor().CalculateCompressedBufferSize(size_t(kMaxCachedBytes));
        return length >= kHeaderBytes && length <= largest && ReadStringFromFile(&file, path);
    }

    std::vector<std::string> ReadListedFiles(const std::string& folder)
    {
        std::vector<std::string> names;
        int32_t stamp = 0;
        // An info file that cannot be read counts as an empty list, which leaves callers with a
        // single case to handle.
        if (!CachingManager::ReadInfoFile(folder, &stamp, &names))
            names.clear();
        return names;
    }

    void Forget(std::vector<std::string>& names, const std::string& path)
    {
        // Entries are full paths as PostProcess stores them, and a path that is not listed changes
        // nothing.
        names.erase(std::remove(names.begin(), names.end(), path), names.end());
    }
}

bool ProceduralMaterialData::IsCaching() const
{
    return m_LoadingBehavior == ProceduralMaterial::kCache || m_LoadingBehavior == ProceduralMaterial::kDoNothingAndCache;
}

std::string ProceduralMaterialData::GetCacheFolder(bool create) const
{
    std::string name;
    // Each byte is appended in decimal without padding or separator: 10, 0, 255 becomes "100255".
    // Another format would leave existing folders unfound.
    for (uint8_t byte : m_Hash.hashData.bytes)
        name += Format("%d", int(byte));
    const Cache& cache = GetCachingManager().GetCurrentCache();
    // Without a home the cache's path is relative: it would land in the
    // working directory. No folder, no cache.
    const std::string planned = cache.GetFolder(name, false);
    // The path is asked for without creating anything, so a relative one is turned down before the
    // disk is touched. Callers take the empty string as having no cache.
    if (planned.empty() || planned[0] != '/')
        return std::string();
    if (!create)
        return planned;
    // The cache makes its own folder; the material's is made here.
    const std::string folder = cache.GetFolder(name, true);
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

std::string ProceduralMaterialData::GetCacheFilename(const ProceduralTextureData& texture) const
{
    return Format("%u.cache", texture.substanceUID);
}

bool ProceduralMaterialData::ReadCachedTexture(std::string& path, std::map<int, SubstanceTexture_>& results, const std::string& folder,
                                               const ProceduralTextureData& texture, bool checkOnly) const
{
    // Set before anything can fail, because PreProcess uses it after a failure to delete the file
    // and drop it from the list.
    path = folder + "/" + GetCacheFilename(texture);
    std::string file;
    CacheHeader header;
    if (!ReadCacheFile(path, file) || !ReadHeader(file, header))
        return false;
    // Stops after the header: the LZ4 data is not decoded and results stays as it was.
    if (checkOnly)
        return true;
    // Has to come from OnMalloc because the buffer is released through OnFree, here on failure and
    // below when a record is replaced.
    void* pixels = SubstanceSystem::OnMalloc(header.uncompressed, 16);
    if (pixels == nullptr)
        return false;
    size_t sourceSize = header.compressed;
    size_t decoded = header.uncompressed;
    // decoded goes in as the capacity and is then compared with the header; a shorter result would
    // leave the end of the buffer unset.
    if (!Lz4Decompressor().DecompressMemory(file.data() + kHeaderBytes, &sourceSize, pixels, &decoded) || decoded != header.uncompressed)
    {
        SubstanceSystem::OnFree(pixels);
        return false;
    }
    // The lookup adds a missing entry, so it waits until decoding has succeeded. An earlier buffer
    // under the same key is freed first, or it would leak.
    SubstanceTexture_& record = results[texture.texture];
    if (record.buffer != nullptr)
        SubstanceSystem::OnFree(record.buffer);
    record = header.record;
    // Comes after the copy of the header's record, which would otherwise overwrite the pointer.
    // From here on results holds the pixels.
    record.buffer = pixels;
    return true;
}

bool ProceduralMaterialData::WriteCachedTexture(std::string& path, const std::string& folder, const ProceduralTextureData& texture,
                                                const SubstanceTexture_& result) const
{
    path = folder + "/" + GetCacheFilename(texture);
    // In these two states an existing file is kept without comparing it with result, and true lets
    // PostProcess list it. In other states it is written anew.
    if (IsFileCreated(path) && (texture.uploadState == 3 || texture.uploadState == 4))
        return true;
    const uint64_t chain = ChainBytes(result.level0Width, result.level0Height, result.mipmapCount);
    if (result.buffer == nullptr || chain == 0 || chain > kMaxCachedBytes)
    {
        ErrorString("Error while writing compressed cache data");
        return false;
    }
    const Lz4Compressor compressor;
    const size_t bound = compressor.CalculateCompressedBufferSize(size_t(chain));
    std::vector<uint8_t> file;
    // Room for the header and the worst case, so the compressor writes straight into its final
    // place behind the header.
    file.resize(kHeaderBytes + bound);
    size_t compressed = bound;
    if (!compressor.CompressMemory(result.buffer, size_t(chain), file.data() + kHeaderBytes, &compressed, kSubstanceCacheCompressionLevel))
    {
        ErrorString("LZ4 compression failure during cache data compression");
        return false;
    }
    // Asked after compression, when the real size is known, and before the file is written.
    if (!GetCachingManager().GetCurrentCache().FreeSpace(compressed + kHeaderBytes))
        return false;
    WriteU32(file.data(), kSubstanceCachePreamble);
    file[4] = uint8_t(result.level0Width);
    file[5] = uint8_t(result.level0Width >> 8);
    file[6] = uint8_t(result.level0Height);
    file[7] = uint8_t(result.level0Height >> 8);
    file[8] = result.pixelFormat;
    file[9] = result.channelsOrder;
    file[10] = result.mipmapCount;
    file[11] = 0;
    WriteU32(file.data() + 12, uint32_t(compressed));
    // chain fits in 32 bits because anything above kMaxCachedBytes was refused earlier.
    WriteU32(file.data() + 16, uint32_t(chain));
    // Cuts off the unused part of the worst case; ReadHeader refuses a file whose length is not
    // exactly header plus compressed size.
    file.resize(kHeaderBytes + compressed);
    if (compressed == 0 || !WriteBytesToFile(file.data(), file.size(), path))
    {
        ErrorString("Error while writing compressed cache data");
        return false;
    }
    return true;
}

// Loads what it can from the cache. Outputs that were read are in cached and outputs even when the
// result is false, so the caller can tell which ones still need generating.
bool ProceduralMaterialData::PreProcess(std::set<uint32_t>& cached, std::map<int, SubstanceTexture_>& outputs)
{
    // Once the material has changed, its files no longer count: they are not read here, and
    // PostProcess writes none.
    if (!IsCaching() || (m_Flags & kFlagChangedSinceCache) != 0)
        return false;
    const std::string folder = GetCacheFolder(false);
    if (folder.empty())
        return false;
    std::vector<std::string> names = ReadListedFiles(folder);
    if (names.empty())
        return false;
    bool failed = false;
    for (const ProceduralTextureData& texture : textureData)
    {
        if (texture.texture == 0)
            continue;
        std::string path;
        if (ReadCachedTexture(path, outputs, folder, texture, false))
            cached.insert(texture.substanceUID);
        else
        {
            // Deleting matters beyond saving space: WriteCachedTexture may keep a file that
            // already exists, which would put the bad one back on the list.
            DeleteFileOrDirectory(path);
            Forget(names, path);
            failed = true;
        }
    }
    if (names.empty())
    {
        DeleteFileOrDirectory(folder);
        return false;
    }
    // One stamp for both the info file and the cache's own record, so the two agree.
    const int32_t now = CachingManager::GenerateTimeStamp();
    CachingManager::WriteInfoFile(folder, names, now);
    GetCachingManager().GetCurrentCache().UpdateTimestamp(folder, now);
    return !failed;
}

// Stores outputs that did not come from the cache. kFlagCacheWritten is set at the very end, so a
// call that leaves no file listed can be tried again.
void ProceduralMaterialData::PostProcess(const std::map<int, SubstanceTexture_>& outputs, const std::set<uint32_t>& cached)
{
    if (!IsCaching() || (m_Flags & (kFlagCacheWritten | kFlagChangedSinceCache)) != 0)
        return;
    const std::string folder = GetCacheFolder();
    if (folder.empty())
        return;
    std::vector<std::string> names = ReadListedFiles(folder);
    for (const auto& output : outputs)
    {
        const ProceduralTextureData* texture = nullptr;
        // Outputs are keyed by texture, files are named by substanceUID; this search finds the
        // entry that links the two.
        for (const ProceduralTextureData& candidate : textureData)
        {
            if (candidate.texture == output.first)
            {
                texture = &candidate;
                break;
            }
        }
        if (texture == nullptr || cached.count(texture->substanceUID) != 0)
            continue;
        std::string path;
        if (WriteCachedTexture(path, folder, *texture, output.second))
        {
            // The list may already name this file from an earlier run, and a second entry would be
            // a duplicate.
            if (std::find(names.begin(), names.end(), path) == names.end())
                names.push_back(path);
        }
        else
        {
            // A failed write can leave part of a file behind, so it goes from both the disk and
            // the list.
            DeleteFileOrDirectory(path);
            Forget(names, path);
        }
    }
    if (names.empty())
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    CachingManager::WriteInfoFile(folder, names, CachingManager::GenerateTimeStamp());
    m_Flags |= kFlagCacheWritten;
}

bool ProceduralMaterialData::IsCachedDataAvailable() const
{
    const std::string folder = GetCacheFolder(false);
    if (folder.empty() || ReadListedFiles(folder).empty())
        return false;
    // Stays empty, since checkOnly returns before results is touched.
    std::map<int, SubstanceTexture_> unused;
    for (const ProceduralTextureData& texture : textureData)
    {
        std::string path;
        // Checks the file length and header alone, so damaged LZ4 data comes to light later, when
        // PreProcess decodes it.
        if (!ReadCachedTexture(path, unused, folder, texture, true))
            return false;
    }
    return true;
}
