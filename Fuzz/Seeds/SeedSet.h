#pragma once
// The inputs one fuzz target starts from, written into its folder: valid
// inputs from our test builders, each also cut short and with bits flipped,
// and the hostile cases (huge lengths and counts, offsets past the end,
// deep nesting) as they are.
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<std::uint8_t> SeedBytes;

class Object;
// The control byte followed by the object's stored bytes.
SeedBytes StoredObjectSeed(std::uint8_t control, Object& object);

class SeedSet
{
public:
    explicit SeedSet(std::string folder) : m_Folder(std::move(folder)) {}

    // A valid input plus its truncated and bit-flipped variants.
    void AddValid(const std::string& name, const SeedBytes& bytes);
    // Written once, unchanged.
    void AddHostile(const std::string& name, const SeedBytes& bytes);
    // False once any write failed.
    bool Ok() const { return m_Ok; }

private:
    void Write(const std::string& name, const SeedBytes& bytes);

    std::string m_Folder;
    bool m_Ok = true;
};

// One per target; the folder names are the targets' names.
void WriteSerializedFileSeeds(SeedSet& seeds);
void WriteSerializedObjectSeeds(SeedSet& seeds);
void WriteTypeTreeSeeds(SeedSet& seeds);
void WriteArchiveSeeds(SeedSet& seeds);
void WriteCompressedBlockSeeds(SeedSet& seeds);
void WritePreferencesSeeds(SeedSet& seeds);
void WriteCommandLineSeeds(SeedSet& seeds);
void WriteShaderTextSeeds(SeedSet& seeds);
void WriteGpuProgramEntrySeeds(SeedSet& seeds);
void WriteShaderAssetSeeds(SeedSet& seeds);
void WriteComputeShaderSeeds(SeedSet& seeds);
void WriteMaterialSeeds(SeedSet& seeds);
void WriteBundleSeeds(SeedSet& seeds);
void WriteCacheInfoSeeds(SeedSet& seeds);
void WriteImageSeeds(SeedSet& seeds);
void WriteMeshSeeds(SeedSet& seeds);
void WriteSpriteSeeds(SeedSet& seeds);
void WriteCrunchSeeds(SeedSet& seeds);
void WriteTextureSeeds(SeedSet& seeds);
void WriteScriptFieldSeeds(SeedSet& seeds);
void WriteCameraSeeds(SeedSet& seeds);
void WriteLightSeeds(SeedSet& seeds);
void WriteGISeeds(SeedSet& seeds);
void WriteRenderSettingsSeeds(SeedSet& seeds);
void WriteServiceSettingsSeeds(SeedSet& seeds);
void WriteOcclusionTomeSeeds(SeedSet& seeds);
void WriteAudioSoundSeeds(SeedSet& seeds);
void WriteAudioManagerSeeds(SeedSet& seeds);
void WriteNavTileSeeds(SeedSet& seeds);
void WriteLanvoPacketSeeds(SeedSet& seeds);
void WriteHttpHeaderLinesSeeds(SeedSet& seeds);
void WriteLegacyNetPacketSeeds(SeedSet& seeds);
void WriteProceduralPackageSeeds(SeedSet& seeds);
