#pragma once
// The run-time sky ambient: a sky material rendered into the six faces of
// a small cube, read back and projected onto second-order spherical
// harmonics.
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"

class ImageReference;
namespace Norvo { class Material; }

// Adds one face image's share of the sphere to the target probe. Only
// ARGB32 and ARGBFloat images are read; the result is linear, with the
// intensity applied to gamma-space colours.
struct CalculateAmbientFaceProcessor
{
    SphericalHarmonicsL2* target;
    float intensity;

    // A texel's direction is normalise(second * v + first * u + third),
    // u and v running over the texel centres in (-1, 1). face is not used.
    void operator()(const ImageReference& image, int face, const Vector3f& first, const Vector3f& second,
                    const Vector3f& third) const;
};

// Linear red, green and blue of a read-back sky texel (ARGB32 or ARGB
// float), the intensity applied to gamma-space colours.
void ReadSkyFaceTexel(const ImageReference& image, int row, int column, float intensity, bool linearSpace, float rgb[3]);

// Renders the material as a sky into the six cube faces (+X ... -Z, the
// bases of kCubemapOrthoBases) of faceSize texels, a half-float target when
// the device has one, and calls face after each face is read back. False
// for a null material, a device that cannot render into textures or is not
// in a valid state, or no face target; a frame begun here is ended.
typedef void (*SkyFaceFunc)(void* user, const ImageReference& image, int face, const Vector3f* basis);
bool RenderSkyboxFaces(Norvo::Material* material, int faceSize, SkyFaceFunc face, void* user);

namespace AmbientProbeBaker
{
    // Zeroes the probe, then fills it from the material. False (probe zero)
    // for a null material, a device that cannot render into textures or is
    // not in a valid state, or no face target.
    bool BakeAmbientProbe(Norvo::Material* material, SphericalHarmonicsL2& probe, float intensity);
}
