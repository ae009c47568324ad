#pragma once
// The scene's lights as realtime GI sees them: which qualify, the content
// hash that identifies one in the kit, the values its kit record is built
// from, and the small per-light queries.
#include "Platform/GIKit/GeoCore.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

class Light;
class Matrix4x4f;
struct Quaternionf;
namespace Enlighten { class MultithreadCpuUpdateManager; }

// Bits of a light's lightmapping value: 1 and 2 are the baked kinds, 4 realtime.
typedef int LightmappingMask;

// Enabled scene lights on active game objects, in the light manager's order,
// whose lightmapping value v (2 for an area light) has (v & mask) == v; the
// other form filters nothing more. Both return the count appended.
int ExtractLights(dynamic_array<Light*>& lights, LightmappingMask mask);
int ExtractLights(dynamic_array<Light*>& lights);

// Type, scale-free world-to-local matrix (without position for a
// directional light), range, spot angle, colour, intensity, bounce
// intensity and shadow type, quantised where they are positions.
Hash128 ComputeHashForLight(const Light& light);

// The kit's light kinds: spot 0, point 1, directional 2; -1 for an area
// light or any other type.
int GetEnlightenLightKind(const Light& light);
// Sends the light's kit record under the hash as its GUID; false (nothing
// sent) without an update manager, for a light without a kit kind or with
// a bounce intensity of exactly 0.
bool SetEnlightenLight(const Hash128& hash, const Light& light, Enlighten::MultithreadCpuUpdateManager* updateManager);
// Colour times intensity times bounce intensity, red, green and blue taken
// from gamma to linear, whatever the project's colour space.
ColorRGBAf GetEnlightenLightColour(const Light& light);
// The full cone and the inner angle of a spot light, in radians.
struct EnlightenSpotAngles
{
    float cone;
    float inner;
};
EnlightenSpotAngles GetEnlightenSpotAngles(float spotAngleDegrees);

// 0 baked (an area light, or bit 1 or 2 set), 1 realtime (bit 4), -1 else;
// and "baked", "dynamic", "invalid".
int GetEnlightenLightUsage(const Light& light);
const char* GetEnlightenLightUsageString(int usage);

Geo::v128 GetEnlightenLightPosition(const Light& light);
// Zero for a point light; else the light's forward (or up) axis, w 0.
Geo::v128 GetEnlightenLightDirection(const Light& light);
Geo::v128 GetEnlightenLightUp(const Light& light);
Matrix4x4f GetLightTransformationMatrix(const Light& light);
bool GetRectangleLightRotation(const Light& light, Quaternionf* out);
float GetNear(const Light& light);
float GetFar(const Light& light);
float GetShadowBias(const Light& light);
bool GetShadows(const Light& light);
bool IsValidLightForBaking(const Light& light);
