/*
 * Turns the scene's ambient settings into a six-face float environment for the realtime GI solver,
 * and hashes those settings to tell when it must be rebuilt. The manager's update compares the
 * current hash with the last one; on a change it generates the faces and enqueues them, or
 * enqueues a removal, then asks for a full solve. Faces come from the skybox material, three
 * ambient colours or one flat colour. The first two pass through the face processor, and the flat
 * colour is written directly. A default hash stands for no environment, so hashing and generating
 * must choose their source by the same rules.
 */
#include "Runtime/GI/Enlighten/EnlightenEnvironment.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GIHashUtils.h"
#include "Runtime/GI/GIMaterials.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>
#include <cstring>

namespace
{
    const uint32_t kEnvironmentHashConstant = 0x0C02C18Au;

    ColorRGBAf Scaled(const ColorRGBAf& c, float intensity)
    {
        return ColorRGBAf(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity);
    }

    // Intensity is applied before the conversion, so it acts on the gamma value: 0.5 at intensity
    // 2 gives linear 1.0, whereas converting first would give about 0.43. Alpha is scaled but not
    // converted.
    ColorRGBAf Linear(const ColorRGBAf& c, float intensity)
    {
        return ColorRGBAf(GammaToLinearSpace(c.r * intensity), GammaToLinearSpace(c.g * intensity), GammaToLinearSpace(c.b * intensity),
                          c.a * intensity);
    }

    int32_t LinearFlag() { return GetActiveColorSpace() == kColorSpaceLinear ? 1 : 0; }

    Vector3f SunDirection(const RenderSettings& settings)
    {
        return GetSkySunDirection(settings.GetSun());
    }

    void FoldColour(Hash128& hash, const ColorRGBAf& c)
    {
        const float values[4] = {c.r, c.g, c.b, c.a};
        FoldIntoHash(hash, values, sizeof(values));
    }

    // Rounds to the nearest byte and saturates, so a colour pushed above 1 by its intensity
    // becomes 255. The negated test sends NaN to 0.
    uint8_t QuantiseToByte(float v)
    {
        if (!(v >= 0.0f))
            return 0;
        if (v > 1.0f)
            return 255;
        return uint8_t(int(v * 255.0f + 0.5f));
    }

    // The output must hold 6 × resolution × resolution texels of four floats each.
    void FillFaces(float* out, int resolution, const ColorRGBAf& colour)
    {
        const size_t texels = size_t(6) * size_t(resolution) * size_t(resolution);
        for (size_t t = 0; t < texels; ++t)
        {
            out[t * 4] = colour.r;
            out[t * 4 + 1] = colour.g;
            out[t * 4 + 2] = colour.b;
            out[t * 4 + 3] = colour.a;
        }
    }
}

ColorRGBAf GetEnvironmentColorFromGuiGamma(const RenderSettings& s) { return Scaled(s.GetAmbientSkyColor(), s.GetAmbientIntensity()); }
ColorRGBAf GetEnvironmentEquatorColorFromGuiGamma(const RenderSettings& s) { return Scaled(s.GetAmbientEquatorColor(), s.GetAmbientIntensity()); }
ColorRGBAf GetEnvironmentGroundColorFromGuiGamma(const RenderSettings& s) { return Scaled(s.GetAmbientGroundColor(), s.GetAmbientIntensity()); }
ColorRGBAf GetEnvironmentColorFromGuiLinear(const RenderSettings& s) { return Linear(s.GetAmbientSkyColor(), s.GetAmbientIntensity()); }
ColorRGBAf GetEnvironmentEquatorColorFromGuiLinear(const RenderSettings& s) { return Linear(s.GetAmbientEquatorColor(), s.GetAmbientIntensity()); }
ColorRGBAf GetEnvironmentGroundColorFromGuiLinear(const RenderSettings& s) { return Linear(s.GetAmbientGroundColor(), s.GetAmbientIntensity()); }

// Covers what changes the look of the sky: the material's properties and the sun's direction.
// Colour space, intensity and resolution are left to the callers, which fold in what matters to
// them.
Hash128 ComputeSkyboxHash(const RenderSettings& settings, Norvo::Material* material)
{
    Hash128 hash = gi::ComputeAllPropsHash(material);
    const Hash128 sun = QuantisedVectorHash(SunDirection(settings));
    FoldValueIntoHash(hash, sun);
    return hash;
}

Hash128 ComputeEnvironmentLightingHash(const RenderSettings& settings)
{
    const float intensity = settings.GetAmbientIntensity();
    // Zero, negative and NaN intensity all give the default hash, which UpdateEnvironmentLighting
    // answers by removing the environment.
    if (!(intensity > 0.0f))
        return Hash128();
    Hash128 hash;
    // Skybox mode without a material falls through to the flat colour, just as in
    // GenerateEnvironmentData.
    Norvo::Material* skybox = settings.GetAmbientMode() == RenderSettings::kAmbientSkybox ? settings.GetSkyboxMaterial() : nullptr;
    if (skybox != nullptr)
    {
        hash = ComputeSkyboxHash(settings, skybox);
        // The colour space is part of the hash because the face processor converts texels
        // differently for each, so switching it must rebuild the faces.
        FoldValueIntoHash(hash, LinearFlag());
    }
    else if (settings.GetAmbientMode() == RenderSettings::kAmbientTrilight)
    {
        FoldColour(hash, GetEnvironmentColorFromGuiLinear(settings));
        FoldColour(hash, GetEnvironmentEquatorColorFromGuiLinear(settings));
        FoldColour(hash, GetEnvironmentGroundColorFromGuiLinear(settings));
        FoldValueIntoHash(hash, LinearFlag());
    }
    else
    {
        const ColorRGBAf sky = GetEnvironmentColorFromGuiLinear(settings);
        // A black sky adds no colour, but intensity and the constant are still folded in below.
        // The result therefore reflects a black environment rather than being left as the default
        // hash.
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
        {
            FoldColour(hash, sky);
            FoldValueIntoHash(hash, LinearFlag());
        }
    }
    FoldValueIntoHash(hash, intensity);
    FoldValueIntoHash(hash, kEnvironmentHashConstant);
    return hash;
}

Hash128 ComputeSkyboxProbeHash(const RenderSettings& settings)
{
    Norvo::Material* skybox = settings.GetSkyboxMaterial();
    // The default hash here means that there is no skybox to make a probe from.
    if (skybox == nullptr)
        return Hash128();
    // The resolution is hashed on its own first and that hash is folded in. Folding the plain
    // number instead would change the resulting values.
    Hash128 resolution;
    FoldValueIntoHash(resolution, int32_t(settings.GetDefaultReflectionResolution()));
    Hash128 hash = ComputeSkyboxHash(settings, skybox);
    FoldValueIntoHash(hash, resolution);
    return hash;
}

// Uses the skybox material whatever the ambient mode is, and folds in neither the mode nor the
// environment constant, so its values cannot be compared with ComputeEnvironmentLightingHash.
Hash128 ComputeAmbientProbeHash(const RenderSettings& settings)
{
    Hash128 hash = ComputeSkyboxHash(settings, settings.GetSkyboxMaterial());
    FoldValueIntoHash(hash, LinearFlag());
    FoldValueIntoHash(hash, settings.GetAmbientIntensity());
    return hash;
}

// Needs room for 6 × resolution × resolution × 4 floats. When it returns false the contents of the
// buffer must not be used.
bool GenerateEnvironmentData(const RenderSettings& settings, int resolution, float* out)
{
    if (out == nullptr || resolution < 1)
        return false;
    Norvo::Material* skybox = settings.GetAmbientMode() == RenderSettings::kAmbientSkybox ? settings.GetSkyboxMaterial() : nullptr;
    if (skybox != nullptr)
    {
        const CalculateEnlightenEnvironmentFaceProcessor processor = {out, settings.GetAmbientIntensity()};
        // The lambda captures nothing and gets the processor through the user pointer. The
        // const_cast below only fits that pointer's type, since the lambda casts it back to const.
        auto face = [](void* user, const ImageReference& image, int index, const Vector3f* basis) {
            (*static_cast<const CalculateEnlightenEnvironmentFaceProcessor*>(user))(image, index, basis[0], basis[1], -basis[2]);
        };
        return RenderSkyboxFaces(skybox, resolution, face, const_cast<CalculateEnlightenEnvironmentFaceProcessor*>(&processor));
    }
    if (settings.GetAmbientMode() == RenderSettings::kAmbientTrilight)
    {
        const ColorRGBAf sky = GetEnvironmentColorFromGuiGamma(settings);
        const ColorRGBAf equator = GetEnvironmentEquatorColorFromGuiGamma(settings);
        const ColorRGBAf ground = GetEnvironmentGroundColorFromGuiGamma(settings);
        // Face 2 takes the sky colour, face 3 the ground colour and the four others the equator
        // colour.
        const ColorRGBAf* faces[6] = {&equator, &equator, &sky, &ground, &equator, &equator};
        // Intensity is 1 because the colours above were already scaled. Passing the ambient
        // intensity here would apply it twice.
        const CalculateEnlightenEnvironmentFaceProcessor processor = {out, 1.0f};
        Image image(resolution, resolution, kTexFormatARGB32);
        if (image.GetImageData() == nullptr)
            return false;
        const Vector3f zero(0.0f, 0.0f, 0.0f);
        for (int face = 0; face < 6; ++face)
        {
            const ColorRGBAf& c = *faces[face];
            // The gamma colours go into a byte image so that the processor reads them the same way
            // as a skybox face. This limits them to 0 to 1.
            image.ClearImage(ColorRGBA32(QuantiseToByte(c.r), QuantiseToByte(c.g), QuantiseToByte(c.b), QuantiseToByte(c.a)));
            processor(image, face, zero, zero, zero);
        }
        return true;
    }
    // This path does not use the processor, so the colour has to be converted to linear before it
    // is written.
    FillFaces(out, resolution, GetEnvironmentColorFromGuiLinear(settings));
    return true;
}

void CalculateEnlightenEnvironmentFaceProcessor::operator()(const ImageReference& image, int face, const Vector3f&, const Vector3f&,
                                                            const Vector3f&) const
{
    const TextureFormat format = image.GetFormat();
    const int resolution = image.GetWidth();
    // An unsuitable image is skipped without a report, and that face of the output keeps its old
    // contents. The image may be taller than it is wide; only the first rows up to its width are
    // read.
    if (output == nullptr || image.GetImageData() == nullptr || face < 0 || face > 5 || resolution < 1 || image.GetHeight() < resolution ||
        (format != kTexFormatARGB32 && format != kTexFormatARGBFloat))
        return;
    const bool linearSpace = GetActiveColorSpace() == kColorSpaceLinear;
    // Faces are stored one after another: at resolution 4, face 2 starts at float 2 × 4 × 4 × 4 =
    // 128.
    float* texel = output + size_t(face) * size_t(resolution) * size_t(resolution) * 4;
    for (int y = 0; y < resolution; ++y)
    {
        for (int x = 0; x < resolution; ++x, texel += 4)
        {
            ReadSkyFaceTexel(image, y, x, intensity, linearSpace, texel);
            // Replaces whatever alpha the texel read produced, so faces made here are opaque.
            texel[3] = 1.0f;
        }
    }
}

namespace
{
    ProfilerInformation gUpdateEnvironmentLighting("EnlightenRuntimeManager.UpdateEnvironmentLighting", kGroupLighting);
}

// Gives the default hash when settings are missing, the lighting mode is not 0 or realtime
// lightmaps are off. Each of these makes the update remove the environment.
Hash128 EnlightenRuntimeManager::ComputeHashForEnvironmentLighting() const
{
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const RenderSettings* render = GetRenderSettingsPtr();
    if (lightmaps == nullptr || render == nullptr)
        return Hash128();
    const GISettings& gi = lightmaps->GetGISettings();
    if (gi.m_EnvironmentLightingMode != 0 || !gi.m_EnableRealtimeLightmaps)
        return Hash128();
    return ComputeEnvironmentLightingHash(*render);
}

void EnlightenRuntimeManager::UpdateEnvironmentLighting()
{
    PROFILER_AUTO(gUpdateEnvironmentLighting);
    const Hash128 hash = ComputeHashForEnvironmentLighting();
    // Without an update manager the hash is not stored, so the change is still noticed on a later
    // call.
    if (hash == m_EnvironmentHash || m_UpdateManager == nullptr)
        return;
    bool sent = false;
    if (hash != Hash128())
    {
        // The 96 bytes per texel position are 6 faces × 4 floats × 4 bytes. Resolution 4 needs 96
        // × 16 = 1536 bytes.
        const size_t needed = size_t(96) * size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution);
        if (m_EnvironmentDataSize != needed)
        {
            NORVO_FREE(kMemGI, m_EnvironmentData);
            // Aligned to 16 bytes because the buffer is passed on as Geo::v128 vectors.
            m_EnvironmentData = static_cast<float*>(NORVO_MALLOC_ALIGNED(kMemGI, needed, 16));
            // Size 0 after a failed allocation differs from any needed size, so the next change of
            // settings tries to allocate again.
            m_EnvironmentDataSize = m_EnvironmentData != nullptr ? needed : 0;
        }
        const RenderSettings* render = GetRenderSettingsPtr();
        if (m_EnvironmentData != nullptr && render != nullptr &&
            GenerateEnvironmentData(*render, m_EnvironmentResolution, m_EnvironmentData))
        {
            m_UpdateManager->EnqueueUpdateEmissiveEnvironment(m_EnvironmentGuid, m_EnvironmentResolution,
                                                              reinterpret_cast<const Geo::v128*>(m_EnvironmentData));
            sent = true;
        }
    }
    // Reached for a default hash as well as for a failed allocation or generation, so an outdated
    // environment does not keep lighting the scene.
    if (!sent)
        m_UpdateManager->EnqueueRemoveEmissiveEnvironment(m_EnvironmentGuid);
    // Requested after sending and after removing alike, since both change the light that the
    // systems receive.
    m_UpdateManager->EnqueueSetDoFullSolveNextFrame();
    // A failed generation is not retried until the settings change.
    m_EnvironmentHash = hash;
}
