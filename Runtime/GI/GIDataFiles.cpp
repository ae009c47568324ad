/*
 * Finds, opens and loads the precomputed GI files, which are named by the hash of their content's
 * owner. ReadHashedData is the way in: the DataKind of the wanted type gives the extension and the
 * loader, GetRelativeHashFilePath builds the path, OpenFileForReading looks for it in the GI
 * folder and, for bundles, in Lightmaps, and the loader reads the opened file through a
 * NorvoGeoStream. A loader returns a complete object or null, and the caller owns the result. The
 * rest maps solver types and build targets to file name postfixes, moves files and derives hashes.
 */
#include "Runtime/GI/GIDataFiles.h"

#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/GI/ChartMask.h"
#include "Runtime/GI/NorvoGeoStream.h"
#include "Runtime/GI/ProbeSetPositions.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <cstring>

namespace
{
    // Indexed by solver type, 0 to 5, so the order must follow the enum's values. The postfixes
    // are part of file names on disk: changing one makes existing files unfindable.
    const char* const kPostfixes[6] = {"ref", "sse", "nil", "ps3", "nil", "neo"};

    // Takes the solver type from the data's first block. Data that are not null must therefore
    // have at least one block, and that block speaks for the rest. The const_cast is there because
    // Blocks is given a non-const pointer; nothing is written.
    template<class T>
    const char* PostfixOfFirstBlock(const T* data)
    {
        if (data == nullptr)
            return "ref";
        return GetEnlightenPlatformPostfix(Enlighten::eSolverType(Enlighten::Blocks(const_cast<T*>(data))[0].m_SolverType));
    }

    // Per kind: the extension, whether it carries the platform postfix, how
    // it loads from a stream and how a loaded one is released.
    template<class T>
    struct DataKind;

    // A platform-specific kind has one file per solver, such as "iws.sse" and "iws.neo", and
    // ReadHashedData opens the one for the solver it is given.
    template<>
    struct DataKind<Enlighten::InputWorkspace>
    {
        static constexpr const char* kExtension = "iws";
        static constexpr bool kPlatformSpecific = true;
        static Enlighten::InputWorkspace* Load(Geo::IGeoStream& stream) { return LoadInputWorkspace(stream); }
    };
    // Not platform-specific: the file is plain ".vis", and the solver passed to ReadHashedData
    // plays no part in finding it.
    template<>
    struct DataKind<Enlighten::PrecomputedVisibilityData>
    {
        static constexpr const char* kExtension = "vis";
        static constexpr bool kPlatformSpecific = false;
        static Enlighten::PrecomputedVisibilityData* Load(Geo::IGeoStream& stream) { return LoadVisibilityData(stream); }
    };
    template<>
    struct DataKind<Enlighten::ClusterAlbedoWorkspaceMaterialData>
    {
        static constexpr const char* kExtension = "caw";
        static constexpr bool kPlatformSpecific = false;
        static Enlighten::ClusterAlbedoWorkspaceMaterialData* Load(Geo::IGeoStream& stream) { return LoadClusterAlbedoData(stream); }
    };
    template<>
    struct DataKind<Enlighten::RadSystemCore>
    {
        static constexpr const char* kExtension = "rsc";
        static constexpr bool kPlatformSpecific = true;
        static Enlighten::RadSystemCore* Load(Geo::IGeoStream& stream) { return LoadRadSystemCore(stream); }
    };
    template<>
    struct DataKind<Geo::GeoRGBXTexture>
    {
        static constexpr const char* kExtension = "rgb";
        static constexpr bool kPlatformSpecific = false;
        // The texture has to exist before it can load itself. If the load fails it is released
        // here, so the caller never gets a half-filled texture and has nothing to free.
        static Geo::GeoRGBXTexture* Load(Geo::IGeoStream& stream)
        {
            Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
            if (texture != nullptr && !texture->Load(stream, 0xFFFFFFFFu))
            {
                texture->Release();
                texture = nullptr;
            }
            return texture;
        }
    };
    template<>
    struct DataKind<ChartMask>
    {
        static constexpr const char* kExtension = "ecm";
        static constexpr bool kPlatformSpecific = false;
        // Same contract as the texture: created first, filled by Load, and released again when
        // that fails.
        static ChartMask* Load(Geo::IGeoStream& stream)
        {
            ChartMask* mask = ChartMask::Create(0, 0);
            if (mask != nullptr && !mask->Load(stream))
            {
                mask->Release();
                mask = nullptr;
            }
            return mask;
        }
    };
    template<>
    struct DataKind<Enlighten::RadProbeSetCore>
    {
        static constexpr const char* kExtension = "rpc";
        static constexpr bool kPlatformSpecific = true;
        static Enlighten::RadProbeSetCore* Load(Geo::IGeoStream& stream) { return LoadRadProbeSetCore(stream); }
    };
    template<>
    struct DataKind<ProbeSetPositions>
    {
        static constexpr const char* kExtension = "pos";
        static constexpr bool kPlatformSpecific = false;
        // As above, except that positions are released through a static function that takes the
        // pointer, not through a member.
        static ProbeSetPositions* Load(Geo::IGeoStream& stream)
        {
            ProbeSetPositions* positions = ProbeSetPositions::Create();
            if (positions != nullptr && !positions->Load(stream))
            {
                ProbeSetPositions::Release(positions);
                positions = nullptr;
            }
            return positions;
        }
    };
    template<>
    struct DataKind<Enlighten::RadCubeMapCore>
    {
        static constexpr const char* kExtension = "rcc";
        static constexpr bool kPlatformSpecific = true;
        static Enlighten::RadCubeMapCore* Load(Geo::IGeoStream& stream) { return LoadRadCubeMapCore(stream); }
    };

    // An absolute folder gives an absolute path by joining alone; only a relative one has to go
    // through PathToAbsolutePath.
    std::string AbsoluteUnder(const std::string& folder, const std::string& relativePath)
    {
        const std::string path = AppendPathName(folder, relativePath);
        return IsAbsoluteFilePath(folder) ? path : PathToAbsolutePath(path);
    }

    // The file through the stored-file opener; null, with why logged, when
    // it is refused; a missing one is not logged here.
    std::shared_ptr<const StoredFile> OpenStored(const std::string& path, const std::string& sceneFile, bool& refused)
    {
        // The opener's result is used without a null test: it reports a missing or refused file
        // through its state, not through a null pointer.
        std::shared_ptr<const StoredFile> file = OpenStoredFile(path.c_str(), sceneFile);
        // Set on every call, so after a null result the caller can tell a refusal, already logged
        // here, from a file that is not there.
        refused = file->IsRefused();
        if (refused)
        {
            ErrorString(
                Format("The GI file '%s', %s; it is not read", path.c_str(), file->DescribeRefusal("scene").c_str()));
            return nullptr;
        }
        // kOpened proves that the file exists. kServedByName does not, so there the file system is
        // asked as well; otherwise a missing file would pass for a found one and the search would
        // end too early.
        const bool there = file->GetState() == StoredFile::kOpened ||
                           (file->GetState() == StoredFile::kServedByName && IsFileCreated(path));
        return there ? file : nullptr;
    }
}

// The current platform's solver is answered here with "sse" and does not go through the table.
const char* GetCurrentPlatformExtension(Enlighten::eSolverType solver)
{
    return solver == Enlighten::SOLVER_CURRENT_PLATFORM ? "sse" : GetEnlightenPlatformPostfix(solver);
}

const char* GetEnlightenPlatformPostfix(Enlighten::eSolverType solver)
{
    // The value can come straight out of a loaded block, so it is checked before it indexes the
    // table: 5 gives "neo", 6 gives "nil".
    return solver >= 0 && solver <= 5 ? kPostfixes[solver] : "nil";
}

// These four answer from the data themselves, whereas ReadHashedData picks the postfix from the
// solver its caller names.
const char* GetPlatformSpecificExtension(const Enlighten::InputWorkspace* data) { return PostfixOfFirstBlock(data); }
const char* GetPlatformSpecificExtension(const Enlighten::RadSystemCore* data) { return PostfixOfFirstBlock(data); }
const char* GetPlatformSpecificExtension(const Enlighten::RadProbeSetCore* data) { return PostfixOfFirstBlock(data); }
const char* GetPlatformSpecificExtension(const Enlighten::RadCubeMapCore* data) { return PostfixOfFirstBlock(data); }

// The cast lets the labels be plain target numbers. A target that is not listed gets
// SOLVER_REFERENCE, so a new platform has to be added to one of the lists to get another solver.
Enlighten::eSolverType GetSolverTypeForBuildTarget(BuildTargetPlatform target)
{
    switch (int32_t(target))
    {
        case 2: case 4: case 5: case 6: case 7: case 14: case 17: case 19: case 21: case 24: case 25: case 27: case 31: case 33:
            return Enlighten::SOLVER_SSE;
        case 9: case 13: case 30: case 32: case 37:
            return Enlighten::SOLVER_NEO;
        default:
            return Enlighten::SOLVER_REFERENCE;
    }
}

// The first two digits of the hash become a subfolder, which spreads the files out. A hash that
// starts with "3f" and the extension "rsc.sse" give "3f/3f....rsc.sse", with all digits in the
// file name. A null or empty extension leaves out the dot as well.
core::string GetRelativeHashFilePath(const Hash128& hash, const char* extension)
{
    const core::string digits = Hash128ToString(hash);
    std::string path(digits.c_str(), 2);
    path += '/';
    path.append(digits.c_str(), digits.size());
    if (extension != nullptr && extension[0] != '\0')
    {
        path += '.';
        path += extension;
    }
    return core::string(path.c_str(), path.size());
}

// Returns null when no place has the file. silent suppresses only the "Failed opening" message; a
// refusal is logged by OpenStored in any case.
std::shared_ptr<const StoredFile> OpenFileForReading(const core::string& folder, const core::string& relativePath,
                                                     bool silent)
{
    const std::string folderText(folder.c_str(), folder.size());
    const std::string relative(relativePath.c_str(), relativePath.size());
    // The GI folder is <scene folder>/GI/<scene name>. A bundle's scene
    // reads from its own bundle, which keeps the GI data in <scene
    // folder>/Lightmaps too; any other scene from the data folder only.
    const bool inBundle = BeginsWith(folderText.c_str(), AssetBundle::kAssetBundleRootPath);
    // Strips the scene name and then "GI": "Scenes/GI/Main" becomes "Scenes". For a bundle,
    // sceneFile is then "Scenes/scene" and the second place to look is "Scenes/Lightmaps".
    const std::string sceneFolder = DeleteLastPathNameComponent(DeleteLastPathNameComponent(folderText));
    const std::string sceneFile = inBundle ? AppendPathName(sceneFolder, "scene") : std::string();
    bool refused = false;
    if (std::shared_ptr<const StoredFile> file = OpenStored(AbsoluteUnder(folderText, relative), sceneFile, refused))
        return file;
    // A refused file ends the search: the second place is tried only when the first simply lacks
    // the file.
    if (!refused && inBundle)
    {
        const std::string lightmaps = AppendPathName(sceneFolder, "Lightmaps");
        if (std::shared_ptr<const StoredFile> file = OpenStored(AbsoluteUnder(lightmaps, relative), sceneFile, refused))
            return file;
    }
    // After a refusal the reason is already in the log, so a second and vaguer message is left
    // out.
    if (!silent && !refused)
        ErrorString(Format("Failed opening GI file: '%s'.\n", relative.c_str()));
    return nullptr;
}

Enlighten::InputWorkspace* LoadInputWorkspace(Geo::IGeoStream& stream)
{
    return Enlighten::ReadInputWorkspace(stream, 0xFFFFFFFFu);
}

// The file is a 4-byte length followed by that many bytes, which are used as they are: a length of
// 64 means 68 bytes in all. The block must be freed with ReleaseVisibilityData.
Enlighten::PrecomputedVisibilityData* LoadVisibilityData(Geo::IGeoStream& stream)
{
    uint32_t length = 0;
    // The length is checked before it is used. Zero is refused, and so is more than the stream
    // holds, which keeps a damaged file from causing a huge allocation.
    if (stream.Read(&length, 4, 1) != 1 || length == 0 || !Geo::StreamHoldsBytes(stream, length))
        return nullptr;
    void* data = Geo::AlignedMalloc(length, 16);
    if (data == nullptr)
        return nullptr;
    // Read counts items, and the whole block is one item, so anything but 1 is a short read. The
    // block is then freed here, as the caller only sees null.
    if (stream.Read(data, length, 1) != 1 || !stream.IsOk())
    {
        Geo::AlignedFree(data);
        return nullptr;
    }
    return static_cast<Enlighten::PrecomputedVisibilityData*>(data);
}

void ReleaseVisibilityData(Enlighten::PrecomputedVisibilityData* data)
{
    Geo::AlignedFree(data);
}

Enlighten::ClusterAlbedoWorkspaceMaterialData* LoadClusterAlbedoData(Geo::IGeoStream& stream)
{
    return Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream, 0x1);
}

Enlighten::RadSystemCore* LoadRadSystemCore(Geo::IGeoStream& stream)
{
    return Enlighten::ReadRadSystemCore(stream, 0x4);
}

Enlighten::RadProbeSetCore* LoadRadProbeSetCore(Geo::IGeoStream& stream)
{
    return Enlighten::ReadRadProbeSetCore(stream, 0xFFFFFFFFu);
}

Enlighten::RadCubeMapCore* LoadRadCubeMapCore(Geo::IGeoStream& stream)
{
    return Enlighten::ReadRadCubeMapCore(stream, 0x1);
}

// True does not always mean data. A file that opens but cannot be parsed gives false and an error
// normally, but true with a null output when silent is set, so silent callers must test the output
// too. When no file opens, the output is not written at all; callers should set it to null
// beforehand.
template<class T>
bool ReadHashedData(T** output, const core::string& folder, const Hash128& hash, Enlighten::eSolverType solver, bool silent)
{
    std::string extension = DataKind<T>::kExtension;
    if (DataKind<T>::kPlatformSpecific)
    {
        // Gives names such as "rsc.sse": the kind first, then the solver's postfix.
        extension += '.';
        extension += GetCurrentPlatformExtension(solver);
    }
    const core::string relative = GetRelativeHashFilePath(hash, extension.c_str());
    // Kept in a local until the end, because the stream below reads from this file while the
    // loader runs.
    const std::shared_ptr<const StoredFile> file = OpenFileForReading(folder, relative, silent);
    if (file == nullptr)
        return false;
    NorvoGeoStream stream(*file);
    T* result = DataKind<T>::Load(stream);
    *output = result;
    if (result != nullptr)
        return true;
    if (silent)
        return true;
    ErrorString(Format("Failed reading from: '%s'.\n", relative.c_str()));
    return false;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new kind of data needs a DataKind specialization and a line in this list.
template bool ReadHashedData(Enlighten::InputWorkspace**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(Enlighten::PrecomputedVisibilityData**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(Enlighten::ClusterAlbedoWorkspaceMaterialData**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(Enlighten::RadSystemCore**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(Geo::GeoRGBXTexture**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(ChartMask**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(Enlighten::RadProbeSetCore**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(ProbeSetPositions**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);
template bool ReadHashedData(Enlighten::RadCubeMapCore**, const core::string&, const Hash128&, Enlighten::eSolverType, bool);

// Nothing is logged when the move fails; the return value is the only sign of it.
bool MoveFile(const core::string& source, const core::string& destination)
{
    FileSystemEntry from(source.c_str());
    FileSystemEntry to(destination.c_str());
    return from.Move(to, FileSystemCopyMoveFlags(kBackupDestination));
}

Hash128 CreateHashVariant(const core::string& text, const Hash128& hash)
{
    // SpookyHash takes its two seeds from the same variables it writes the result to. Copying the
    // hash in first makes it the seed, so the same text gives a different variant for each base
    // hash; without the copy the result would not depend on it.
    Hash128 result = hash;
    SpookyHash::Hash128(text.c_str(), text.size(), &result.hashData.u64[0], &result.hashData.u64[1]);
    return result;
}
