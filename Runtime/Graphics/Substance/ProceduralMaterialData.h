#pragma once
// The records a procedural material's generation works from: the shared
// data of its link (memory budget, engine handle), its package's bytes, one
// output description per generated texture, and the material's own inputs,
// flags, hash and loading behaviour. The worker only ever sees copies.
#include "Runtime/Graphics/Substance/ProceduralTextureData.h"
#include "Runtime/Graphics/Substance/ProceduralTextureInput.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Substance/SubstanceInput.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class ProceduralMaterial;
class SubstanceArchive;

struct ProceduralMaterialData
{
    enum Flag : uint32_t
    {
        // Generate-at-load bit of older data; the readers turn it into the
        // loading behaviour.
        kFlagOldGenerateAtLoad = 0x1,
        kFlagAnimated = 0x4,
        // A clone whose output textures are not cloned yet.
        kFlagCloneTexturesPending = 0x8,
        // "$outputsize" and "$randomseed" are frozen into the link.
        kFlagConstantSizeAndSeed = 0x20,
        // Generate once linked although the loading behaviour says not to.
        kFlagGenerateOnceLinked = 0x40,
        kFlagClone = 0x80,
        kFlagBroken = 0x800,
        kFlagReadable = 0x1000,
        // Counted by its package data as still loading.
        kFlagCountedAsLoading = 0x8000,
        kFlagCacheWritten = 0x10000,
        // Inputs changed since the cache was written.
        kFlagChangedSinceCache = 0x20000,
    };

    int materialID = 0;
    SubstanceDataRef substanceData;
    SubstanceArchiveDataRef archiveData;
    std::string m_PrototypeName;
    uint32_t m_Flags = 0;
    std::vector<SubstanceInput> m_Inputs;
    // One per image input, in the image inputs' order.
    std::vector<TextureInput> textureInputs;
    std::vector<ProceduralTextureData> textureData;
    Hash128 m_Hash;
    int m_LoadingBehavior = 0;

    // Counted members take their new reference before dropping the old one,
    // so copying a record onto itself keeps everything.
    void CopyFromData(const ProceduralMaterialData& other) { *this = other; }
    // A copy of the material's record whose output descriptions say whether
    // their texture is there.
    void CopyFromMaterial(const ProceduralMaterial& material);
    // Every output texture takes its description from this record.
    void SyncMaterial();
    // Drops the link and the package data.
    void Clean();
    void SetArchiveData(SubstanceArchiveData* data) { archiveData.Assign(data); }
    // The engine handle of the link, null before linking.
    SubstanceHandle_* GetHandle() const { return substanceData ? substanceData->GetHandle() : nullptr; }
    // "$outputsize" or "$randomseed" while they are frozen into the link.
    bool IsFrozenSizeOrSeed(const SubstanceInput& input) const
    {
        return (m_Flags & kFlagConstantSizeAndSeed) != 0 && (input.name == "$outputsize" || input.name == "$randomseed");
    }
    // The loading behaviour keeps a disk cache (ProceduralCache.cpp).
    bool IsCaching() const;

    // The disk cache of caching materials (ProceduralCache.cpp): the
    // folder named after the hash in the current cache (made when asked),
    // one file per output. Empty when there is no absolute folder to use
    // (no home, or one that cannot be made): nothing is then cached.
    std::string GetCacheFolder(bool create = true) const;
    std::string GetCacheFilename(const ProceduralTextureData& texture) const;
    // Sets path; whether the file is valid (checkOnly) or was valid and is
    // now loaded into results under the output's texture.
    bool ReadCachedTexture(std::string& path, std::map<int, SubstanceTexture_>& results, const std::string& folder,
                           const ProceduralTextureData& texture, bool checkOnly) const;
    bool WriteCachedTexture(std::string& path, const std::string& folder, const ProceduralTextureData& texture,
                            const SubstanceTexture_& result) const;
    // Loads every cached output into outputs and collects their UIDs; true
    // when all came from the cache. Invalid files are deleted.
    bool PreProcess(std::set<uint32_t>& cached, std::map<int, SubstanceTexture_>& outputs);
    // Writes the freshly generated outputs, once per run.
    void PostProcess(const std::map<int, SubstanceTexture_>& outputs, const std::set<uint32_t>& cached);
    // Every output has a valid cache file.
    bool IsCachedDataAvailable() const;

    // The worker's generation pass on a linked copy: sends the changed
    // inputs and the outputs they affect (every output when readable) to
    // the engine and computes them. False when nothing was computed; true
    // also for a broken copy and a full cache hit.
    bool ProcessTextures(std::map<int, SubstanceTexture_>& outputs);
    // The value pass (hint false) sends values and collects the outputs
    // they alter; the hint pass announces them and clears the marks.
    void ApplyInputs(bool& pushed, bool hint, std::set<uint32_t>& altered);
    void ApplyOutputs(bool& pushed, bool hint, std::set<uint32_t>& altered, const std::set<uint32_t>& cached);

    // The engine asks for the pixels of the image input with this index in
    // the linked graph, in the size and format it prefers (worker).
    void ApplyTextureInput(unsigned inputIndex, const SubstanceTextureInput& preferred);
    // Frees every texture input's image (main thread).
    void ReleaseTextureInputs();
};
