#pragma once
// Test-only writer of scene GI folders: every kind of data file in its
// stored layout, carrying our kit's payloads.
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gitest
{
    // Makes the folder the current one while it lives: the game's data
    // folder, as the player makes it, for what is opened as stored files are.
    struct CurrentFolderScope
    {
        explicit CurrentFolderScope(const std::string& folder) : saved(File::GetCurrentDirectory())
        {
            File::SetCurrentDirectory(folder);
        }
        ~CurrentFolderScope() { File::SetCurrentDirectory(saved); }
        CurrentFolderScope(const CurrentFolderScope&) = delete;
        CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;
        std::string saved;
    };

    typedef std::vector<uint8_t> Bytes;

    // Occurrences of piece in text (overlapping ones too).
    size_t CountOf(const std::string& text, const std::string& piece);

    void Append32(Bytes& bytes, uint32_t value);
    void AppendFloat(Bytes& bytes, float value);

    struct Block
    {
        uint16_t dataType = 0;
        uint16_t solverType = 1;
        Bytes payload;
        // Stored as the length when set; the payload is written as it is.
        bool overrideLength = false;
        int32_t storedLength = 0;
    };

    // Magic, version, the metadata (padded or cut to metaSize) and blocks.
    Bytes StructureFile(uint32_t version, size_t metaSize, const Bytes& metadata, const std::vector<Block>& blocks,
                        uint32_t magic = 0xAD105174u);
    Bytes VisibilityFile(const Bytes& payload);
    Bytes TextureFile(int32_t width, int32_t height, const Bytes& texels);
    Bytes ChartMaskFile(int32_t width, int32_t height, const std::vector<uint32_t>& values);
    Bytes PositionsFile(const std::vector<float>& xyzw);

    // A flat system of output width × height texels: sample points on the
    // y = 0 plane, facing +y, a white albedo entry per input texel (each
    // point takes the entry of the input texel it lies in). With an object
    // hash, the cluster material data names that object for every entry.
    struct SystemDescription
    {
        int32_t outputWidth = 4;
        int32_t outputHeight = 4;
        Hash128 objectHash;
    };

    class GIDataBuilder
    {
    public:
        explicit GIDataBuilder(std::string folder) : m_Folder(std::move(folder)) {}

        const std::string& Folder() const { return m_Folder; }
        // Writes <folder>/<relative path of hash and extension>.
        bool WriteFile(const Hash128& hash, const std::string& extension, const Bytes& bytes) const;
        bool RemoveFile(const Hash128& hash, const std::string& extension) const;

        // iws, vis, caw, rsc (platform postfix "sse"), rgb, ecm.
        bool WriteSystem(const Hash128& hash, const SystemDescription& system = SystemDescription()) const;
        // rpc and pos.
        bool WriteProbeSet(const Hash128& hash, const std::vector<float>& xyzw) const;
        // rcc: a cube map of that face size precomputed against an
        // environment of that resolution.
        bool WriteCubeMap(const Hash128& hash, int32_t faceSize = 4, int32_t environmentResolution = 8) const;

        static Bytes InputWorkspaceFile(const Hash128& hash, const SystemDescription& system = SystemDescription());
        static Bytes ClusterAlbedoFile(const Hash128& hash, const SystemDescription& system = SystemDescription());
        static Bytes RadSystemCoreFile(const Hash128& hash, const SystemDescription& system);
        static Bytes ProbeSetCoreFile(const Hash128& hash, uint32_t probeCount);
        static Bytes CubeMapCoreFile(const Hash128& hash, int32_t faceSize = 4, int32_t environmentResolution = 8);

    private:
        std::string m_Folder;
    };
}
