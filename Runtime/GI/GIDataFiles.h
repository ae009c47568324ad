#pragma once
// Precomputed realtime GI data files, named after the hash of the system,
// probe set or cube map they belong to, under a scene's GI folder:
// "<first two digits>/<32 hex digits>.<extension>[.<platform postfix>]".
#include "Platform/GIKit/EnlightenPrecomp.h"
#include "Runtime/Serialize/BuildTarget.h"
#include "Runtime/Utilities/Hash128.h"
#include <memory>

class ChartMask;
class StoredFile;
class ProbeSetPositions;
namespace Geo { class GeoRGBXTexture; }

// -1 (the running platform) gives "sse"; 0 to 5 the table; else "nil".
const char* GetCurrentPlatformExtension(Enlighten::eSolverType solver);
// 0 to 5 the table; anything else, -1 included, "nil".
const char* GetEnlightenPlatformPostfix(Enlighten::eSolverType solver);
// "ref" without a structure; else the postfix of its first block's solver.
const char* GetPlatformSpecificExtension(const Enlighten::InputWorkspace* data);
const char* GetPlatformSpecificExtension(const Enlighten::RadSystemCore* data);
const char* GetPlatformSpecificExtension(const Enlighten::RadProbeSetCore* data);
const char* GetPlatformSpecificExtension(const Enlighten::RadCubeMapCore* data);
Enlighten::eSolverType GetSolverTypeForBuildTarget(BuildTargetPlatform target);

// The extension already carries any postfix; an empty one adds no dot.
core::string GetRelativeHashFilePath(const Hash128& hash, const char* extension);

// Opens folder/relativePath as stored files are opened (inside the game or
// its bundle, a regular file, without waiting); a folder inside a bundle
// ("archive:/…") is retried in the "Lightmaps" folder beside the scene. Null
// when there is none (one error unless silent) or it is refused (one error
// naming it, always).
std::shared_ptr<const StoredFile> OpenFileForReading(const core::string& folder, const core::string& relativePath,
                                                     bool silent);

// Null when the stream does not hold a valid structure.
Enlighten::InputWorkspace* LoadInputWorkspace(Geo::IGeoStream& stream);
Enlighten::PrecomputedVisibilityData* LoadVisibilityData(Geo::IGeoStream& stream);
Enlighten::ClusterAlbedoWorkspaceMaterialData* LoadClusterAlbedoData(Geo::IGeoStream& stream);
Enlighten::RadSystemCore* LoadRadSystemCore(Geo::IGeoStream& stream);
Enlighten::RadProbeSetCore* LoadRadProbeSetCore(Geo::IGeoStream& stream);
Enlighten::RadCubeMapCore* LoadRadCubeMapCore(Geo::IGeoStream& stream);

// Reads one kind of data for the hash into output (null on a failed read).
// False when the file does not open, or cannot be read and silent is off;
// a failed read with silent on gives true and a null output. Implemented
// for the nine kinds: InputWorkspace, PrecomputedVisibilityData,
// ClusterAlbedoWorkspaceMaterialData, RadSystemCore, GeoRGBXTexture,
// ChartMask, RadProbeSetCore, ProbeSetPositions, RadCubeMapCore.
template<class T>
bool ReadHashedData(T** output, const core::string& folder, const Hash128& hash, Enlighten::eSolverType solver, bool silent);

// Frees what LoadVisibilityData made.
void ReleaseVisibilityData(Enlighten::PrecomputedVisibilityData* data);

// Replaces the destination, keeping a backup until the move succeeded.
bool MoveFile(const core::string& source, const core::string& destination);
// The text's bytes hashed with the hash's halves as seeds.
Hash128 CreateHashVariant(const core::string& text, const Hash128& hash);
