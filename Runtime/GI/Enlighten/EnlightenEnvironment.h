#pragma once
// The sky as realtime GI's emissive environment: the scene's ambient
// settings (a skybox, three colours or one flat colour) turned into a small
// cube of linear radiance, the hashes that tell when it must be sent again,
// and the ambient colour helpers.
//
// The cube buffer holds six faces (+X, -X, +Y, -Y, +Z, -Z) of
// resolution × resolution texels, rows in order, four floats per texel.
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Hash128.h"

class ImageReference;
class RenderSettings;
struct Vector3f;
namespace Norvo { class Material; }

// The ambient colours times the intensity, all four channels (gamma), or
// r, g and b made linear after the scaling (alpha only scaled).
ColorRGBAf GetEnvironmentColorFromGuiGamma(const RenderSettings& settings);
ColorRGBAf GetEnvironmentEquatorColorFromGuiGamma(const RenderSettings& settings);
ColorRGBAf GetEnvironmentGroundColorFromGuiGamma(const RenderSettings& settings);
ColorRGBAf GetEnvironmentColorFromGuiLinear(const RenderSettings& settings);
ColorRGBAf GetEnvironmentEquatorColorFromGuiLinear(const RenderSettings& settings);
ColorRGBAf GetEnvironmentGroundColorFromGuiLinear(const RenderSettings& settings);

// The material's properties and the quantised sun direction (null material: zero properties).
Hash128 ComputeSkyboxHash(const RenderSettings& settings, Norvo::Material* material);
// Zero for intensity 0 or below; else the mode's inputs, the colour space,
// the intensity and a constant.
Hash128 ComputeEnvironmentLightingHash(const RenderSettings& settings);
Hash128 ComputeSkyboxProbeHash(const RenderSettings& settings);
Hash128 ComputeAmbientProbeHash(const RenderSettings& settings);

// Fills out (96 × resolution² bytes); false for null out or a skybox that
// cannot be rendered.
bool GenerateEnvironmentData(const RenderSettings& settings, int resolution, float* out);

// One rendered face (ARGB32 or ARGB float) into its place in the buffer.
struct CalculateEnlightenEnvironmentFaceProcessor
{
    float* output;
    float intensity;
    void operator()(const ImageReference& image, int face, const Vector3f& first, const Vector3f& second, const Vector3f& third) const;
};
