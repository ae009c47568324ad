/*
 * Computes lighting on the CPU for systems (lightmap texels) and probe sets (spherical harmonics),
 * and makes cube map objects with their textures. Each Create checks the precomputed data and
 * returns null when it cannot be used. Both solves ask LightArriving what a light brings to a
 * position and take the rest from EmissiveEnvironment; a system then encodes RGBM texels, while a
 * probe set writes twelve floats per probe. An atomic flag is raised after the results are
 * written, so whoever polls it finds them complete.
 */
#include "Platform/GIKit/EnlightenObjects.h"

#include "Platform/GIKit/EnlightenMaterialBuffers.h"
#include "Platform/GIKit/EnlightenPrecomp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
    // The largest channel value the encoding can hold; brighter colours are clamped to it.
    constexpr float kRGBMRange = 5.0f;
    // The first two bands of the real spherical harmonics basis: 1 / (2√π), and √(3 / 4π), which
    // is multiplied by a direction component.
    constexpr float kSHConstant = 0.282095f;
    constexpr float kSHLinear = 0.488603f;
    // The integral of the constant basis function over the sphere.
    constexpr float kSHSphereIntegral = 3.544908f;
    // Stored record sizes. The records are copied straight into SamplePoint and Albedo, so those
    // types must keep matching them.
    constexpr size_t kSamplePointBytes = 28;
    constexpr size_t kAlbedoBytes = 16;

    // The u32 count that leads a payload, when the block holds count
    // records of recordBytes after it.
    bool CountedRecords(const RadDataBlock& block, size_t recordBytes, uint32_t& count)
    {
        // Without this check the subtraction below would wrap for a block shorter than its count.
        // The product is taken in 64 bits, so a huge count cannot overflow into a small size.
        if (block.m_DataStart == nullptr || block.m_Length < 4)
            return false;
        std::memcpy(&count, block.m_DataStart, 4);
        return uint64_t(count) * recordBytes <= uint64_t(block.m_Length) - 4;
    }

    // Takes the square of distance / range. The curve is 1 / (1 + 25x), faded linearly to 0 from x
    // = 0.64 (distance 0.8) so that it ends without a step at the range. At distance 0.9, x =
    // 0.81: 1 / 21.25 = 0.047, times 1 - 0.17 / 0.36 = 0.528, gives about 0.025.
    float Falloff(float squaredNormalisedDistance)
    {
        const float x = squaredNormalisedDistance;
        if (x >= 1.0f)
            return 0.0f;
        const float attenuation = 1.0f / (1.0f + 25.0f * x);
        return x <= 0.64f ? attenuation : attenuation * (1.0f - (x - 0.64f) / 0.36f);
    }

    // Maps each component of the unit vector from -1..1 to 0..255, so +x becomes (255, 128, 128)
    // with alpha 255. A zero vector has no direction and becomes four zero bytes, which the alpha
    // tells apart.
    void EncodeDirection(const float direction[3], uint8_t out[4])
    {
        const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        if (!(length > 0.0f))
        {
            std::memset(out, 0, 4);
            return;
        }
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t(std::lround(255.0f * std::clamp(0.5f + 0.5f * direction[c] / length, 0.0f, 1.0f)));
        out[3] = 255;
    }

    // Shared by both solves, so systems and probes stay equally bright.
    float SolveScale(const UpdateManagerWorkerProperties& properties)
    {
        return properties.m_IndirectOutputScale * properties.m_OutputGain;
    }
}

void EmissiveEnvironment::SetUniform(float r, float g, float b)
{
    for (float* face : faces)
    {
        face[0] = r;
        face[1] = g;
        face[2] = b;
    }
}

// Reduces each face to its average. The texels hold six faces one after the other, resolution²
// each; on a false return the faces are unchanged.
bool EmissiveEnvironment::SetFromCube(const Geo::v128* texels, int resolution)
{
    if (texels == nullptr || resolution < 1)
        return false;
    const size_t perFace = size_t(resolution) * size_t(resolution);
    for (size_t f = 0; f < 6; ++f)
    {
        // Summed in double, since a float total would lose the small contributions of a large
        // face.
        double sum[3] = {0, 0, 0};
        for (size_t t = 0; t < perFace; ++t)
        {
            const Geo::v128& texel = texels[f * perFace + t];
            sum[0] += texel.x;
            sum[1] += texel.y;
            sum[2] += texel.z;
        }
        for (int c = 0; c < 3; ++c)
            faces[f][c] = float(sum[c] / double(perFace));
    }
    return true;
}

// A blend of the face colours the normal points towards. Normal (0.6, 0.8, 0) weighs the +x face
// by 0.6 and the +y face by 0.8 and divides by 1.4, so the normal need not have unit length.
void EmissiveEnvironment::Irradiance(const float normal[3], float out[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    float total = 0.0f;
    for (int f = 0; f < 6; ++f)
    {
        // Faces come in axis pairs, the positive side first: +x, -x, +y, -y, +z, -z. SetFromCube
        // stores its input in the same order.
        const float component = normal[f / 2];
        const float weight = std::max(0.0f, (f % 2 == 0) ? component : -component);
        total += weight;
        for (int c = 0; c < 3; ++c)
            out[c] += faces[f][c] * weight;
    }
    // A zero normal favours no face, and dividing by its total would fail, so the plain average is
    // used.
    if (!(total > 0.0f))
    {
        Mean(out);
        return;
    }
    for (int c = 0; c < 3; ++c)
        out[c] /= total;
}

void EmissiveEnvironment::Mean(float out[3]) const
{
    for (int c = 0; c < 3; ++c)
    {
        float sum = 0.0f;
        for (const float* face : faces)
            sum += face[c];
        out[c] = sum / 6.0f;
    }
}

// Distances as fractions of the range, not squares; the constructor squares them for Falloff. The
// first entry therefore gets 1 and the last 0.
const float InputLightFalloffTable::g_TableSampleIndices[kSampleCount] = {
    0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f,
};

InputLightFalloffTable::InputLightFalloffTable()
{
    for (int i = 0; i < kSampleCount; ++i)
        m_Values[i] = Falloff(g_TableSampleIndices[i] * g_TableSampleIndices[i]);
}

// Gives the light's colour after attenuation and the unit vector from the position to the light.
// On false the outputs may be unset or half set, so callers must skip the light. A directional
// light ignores position and range and keeps weight 1.
bool LightArriving(const InputLight& light, const float position[3], float colour[3], float towardsLight[3])
{
    float weight = 1.0f;
    if (light.m_Kind == kDirectionalLight)
    {
        const float length = std::sqrt(light.m_Direction.x * light.m_Direction.x + light.m_Direction.y * light.m_Direction.y +
                                       light.m_Direction.z * light.m_Direction.z);
        if (!(length > 0.0f))
            return false;
        // m_Direction is the way the light travels, so it is reversed to point back at the light.
        towardsLight[0] = -light.m_Direction.x / length;
        towardsLight[1] = -light.m_Direction.y / length;
        towardsLight[2] = -light.m_Direction.z / length;
    }
    else
    {
        const float d[3] = {light.m_Position.x - position[0], light.m_Position.y - position[1], light.m_Position.z - position[2]};
        const float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // A position exactly at the light has no direction to it, and a zero range would divide by
        // zero below.
        if (!(squared > 0.0f) || !(light.m_Range > 0.0f))
            return false;
        weight = Falloff(squared / (light.m_Range * light.m_Range));
        const float length = std::sqrt(squared);
        for (int i = 0; i < 3; ++i)
            towardsLight[i] = d[i] / length;
        if (light.m_Kind == kSpotLight)
        {
            const float axisLength = std::sqrt(light.m_Direction.x * light.m_Direction.x + light.m_Direction.y * light.m_Direction.y +
                                               light.m_Direction.z * light.m_Direction.z);
            if (!(axisLength > 0.0f))
                return false;
            // towardsLight runs against the beam, hence the minus: a position on the axis gets
            // cosine 1.
            const float cosine = -(towardsLight[0] * light.m_Direction.x + towardsLight[1] * light.m_Direction.y +
                                   towardsLight[2] * light.m_Direction.z) / axisLength;
            // Rounding can push the cosine slightly past 1, where acos returns NaN.
            const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
            // The cone angles are full angles in radians, so they are halved to compare with the
            // angle from the axis. With a cone of 1.0 and an inner angle of 0.6, the limits are
            // 0.5 and 0.3, and a position at 0.4 gets half the light.
            const float outer = light.m_ConeAngle * 0.5f, inner = std::min(light.m_InnerAngle * 0.5f, outer);
            if (angle >= outer)
                return false;
            // Here inner < angle < outer, so the divisor cannot be zero even though inner may
            // equal outer.
            if (angle > inner)
                weight *= (outer - angle) / (outer - inner);
        }
    }
    if (!(weight > 0.0f))
        return false;
    colour[0] = light.m_Colour.x * weight;
    colour[1] = light.m_Colour.y * weight;
    colour[2] = light.m_Colour.z * weight;
    return true;
}

// Adds to out and never clears it, so the caller starts from zeros. Each channel takes four floats
// in a row: the constant term, then x, y and z.
void AddLightToL1(const InputLight& light, const float position[3], float scale, float* out)
{
    float colour[3], l[3];
    if (!LightArriving(light, position, colour, l))
        return;
    for (int channel = 0; channel < 3; ++channel)
    {
        const float c = colour[channel] * scale;
        float* sh = out + channel * 4;
        sh[0] += kSHConstant * c;
        sh[1] += kSHLinear * c * l[0];
        sh[2] += kSHLinear * c * l[1];
        sh[3] += kSHLinear * c * l[2];
    }
}

// Stores a shared multiplier m in alpha and colour / (5 × m) in rgb. Colour (2.5, 1, 0) has m =
// 0.5, rounded up to 128 / 255, and becomes (254, 102, 0, 128).
void EncodeRGBM(const float colour[3], uint8_t out[4])
{
    // Starting at 0 means negative channels do not count; a colour with no positive channel
    // becomes four zero bytes.
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (colour[i] > largest)
            largest = colour[i];
    float m = std::min(largest / kRGBMRange, 1.0f);
    // Rounded up to a value alpha can store exactly. Rounding down would push the largest channel
    // above 1 and clamp it.
    m = std::ceil(m * 255.0f) / 255.0f;
    if (!(m > 0.0f))
    {
        std::memset(out, 0, 4);
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        const float value = std::clamp(colour[i] / (kRGBMRange * m), 0.0f, 1.0f);
        out[i] = uint8_t(std::lround(value * 255.0f));
    }
    out[3] = uint8_t(std::lround(m * 255.0f));
}

// The caller owns the result. Initialise fills the new object, which is deleted again if the data
// is refused, so no half-built system gets out.
BaseSystem* BaseSystem::Create(const RadSystemCore* core, const InputWorkspace* workspace,
                               const PrecomputedVisibilityData* visibility, int outputCount)
{
    (void)visibility;
    (void)outputCount;
    BaseSystem* system = new BaseSystem();
    if (!system->Initialise(core, workspace))
    {
        delete system;
        return nullptr;
    }
    return system;
}

bool BaseSystem::Initialise(const RadSystemCore* core, const InputWorkspace* workspace)
{
    if (core == nullptr || workspace == nullptr)
        return false;
    const int width = core->m_MetaData.m_OutputWidth, height = core->m_MetaData.m_OutputHeight;
    // At most 2^24 texels, such as 4096 × 4096, multiplied in 64 bits. The limit keeps stored
    // sizes from asking for enormous buffers.
    if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > (uint64_t(1) << 24))
        return false;
    uint32_t pointCount = 0, albedoCount = 0;
    // The albedo table may not be empty, because entry 0 serves as the fallback for bad indices
    // below. A system with no sample points is accepted.
    if (!CountedRecords(core->m_RadiosityPrecomp, kSamplePointBytes, pointCount) ||
        !CountedRecords(workspace->m_InputWorkspacePrecomp, kAlbedoBytes, albedoCount) || albedoCount == 0)
        return false;
    m_Id = core->m_MetaData.m_SystemId;
    m_OutputWidth = width;
    m_OutputHeight = height;
    const uint8_t* points = static_cast<const uint8_t*>(core->m_RadiosityPrecomp.m_DataStart) + 4;
    // Point i lights texel i, so points beyond the last texel are dropped. Texels without a point
    // stay zero.
    m_Points.resize(std::min<size_t>(pointCount, size_t(width) * size_t(height)));
    for (size_t i = 0; i < m_Points.size(); ++i)
    {
        std::memcpy(&m_Points[i], points + i * kSamplePointBytes, kSamplePointBytes);
        // Solve indexes the albedo and emission tables without checking, so an index outside them
        // is replaced here once.
        if (m_Points[i].albedoIndex >= albedoCount)
            m_Points[i].albedoIndex = 0;
    }
    m_Albedo.resize(albedoCount);
    std::memcpy(m_Albedo.data(), static_cast<const uint8_t*>(workspace->m_InputWorkspacePrecomp.m_DataStart) + 4,
                size_t(albedoCount) * kAlbedoBytes);
    // Three floats per albedo entry, zero until SetAlbedoData supplies an emissive buffer.
    m_Emission.assign(size_t(albedoCount) * 3, 0.0f);
    m_OwnOutput.assign(size_t(width) * size_t(height) * 4, 0);
    m_PointLight.assign(m_Points.size() * 3, 0.0f);
    return true;
}

BaseSystem::~BaseSystem()
{
    // The system releases whatever texture each slot holds at the end, including those passed in
    // through SetOutputTexture.
    for (IGpuTexture*& texture : m_OutputTextures)
    {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
}

IGpuTexture* BaseSystem::AllocateSolutionSpace(IGpuTextureAllocator*, OutputTextureType, TextureFormat)
{
    return nullptr;
}

// Only clears the pending flags; no texture is touched.
void BaseSystem::UpdateGpuTexture()
{
    for (int type = 0; type < kOutputTextureTypeCount; ++type)
        TakeUpdatePending(type);
}

IGpuTexture* BaseSystem::GetOutputTexture(int type) const
{
    return type >= 0 && type < kOutputTextureTypeCount ? m_OutputTextures[type] : nullptr;
}

void BaseSystem::SetOutputTexture(int type, IGpuTexture* texture)
{
    if (type >= 0 && type < kOutputTextureTypeCount)
        m_OutputTextures[type] = texture;
}

bool BaseSystem::HasUpdatePending() const
{
    for (const std::atomic<bool>& pending : m_UpdatePending)
        if (pending.load())
            return true;
    return false;
}

// The exchange reads and clears in one step, so when several threads ask, only one of them gets
// true for an update. An index out of range gives false.
bool BaseSystem::TakeUpdatePending(int type)
{
    return type >= 0 && type < kOutputTextureTypeCount && m_UpdatePending[type].exchange(false);
}

void BaseSystem::SetOutput(uint8_t* texels, int rowPitchBytes)
{
    m_Output = texels;
    // A pitch shorter than a row is raised to width × 4, so rows cannot overlap. Null texels turn
    // the outside copy off, and Solve still fills the system's own.
    m_OutputPitch = rowPitchBytes < m_OutputWidth * 4 ? m_OutputWidth * 4 : rowPitchBytes;
}

// A snapshot of the light stored by the last solve, which later solves do not change. The caller
// owns it.
InputLightingBuffer* BaseSystem::CopyInputLightingBuffer() const
{
    return new InputLightingBuffer{m_Id, m_PointLight};
}

void BaseSystem::GetLitPoints(const InputLightingBuffer& buffer, std::vector<LitPoint>& out) const
{
    out.assign(m_Points.size(), LitPoint{});
    for (size_t i = 0; i < m_Points.size(); ++i)
    {
        std::memcpy(out[i].position, m_Points[i].position, sizeof(out[i].position));
        std::memcpy(out[i].normal, m_Points[i].normal, sizeof(out[i].normal));
        // The buffer may hold fewer points than this system; those without an entry keep the
        // default colour.
        if (i * 3 + 3 <= buffer.pointLight.size())
            std::memcpy(out[i].colour, &buffer.pointLight[i * 3], sizeof(out[i].colour));
    }
}

void BaseSystem::SetDirectionalOutput(uint8_t* texels, int rowPitchBytes)
{
    m_DirectionalOutput = texels;
    m_DirectionalPitch = rowPitchBytes < m_OutputWidth * 4 ? m_OutputWidth * 4 : rowPitchBytes;
}

// Lights every sample point from the environment and each light, then encodes its texel. Nothing
// is tested for occlusion, and light is not bounced between points.
void BaseSystem::Solve(const std::vector<InputLight>& lights, const EmissiveEnvironment& environment,
                       const UpdateManagerWorkerProperties& properties)
{
    const float scale = SolveScale(properties);
    // Cleared before the work, not after it, so a change flagged while the solve runs is not wiped
    // out at its end.
    m_InputsChanged.store(false);
    for (size_t i = 0; i < m_Points.size(); ++i)
    {
        const SamplePoint& point = m_Points[i];
        float irradiance[3];
        environment.Irradiance(point.normal, irradiance);
        float dominant[3] = {0.0f, 0.0f, 0.0f};
        for (const InputLight& light : lights)
        {
            float colour[3], l[3];
            if (!LightArriving(light, point.position, colour, l))
                continue;
            const float facing = point.normal[0] * l[0] + point.normal[1] * l[1] + point.normal[2] * l[2];
            // Light from behind the surface adds nothing; letting it through would subtract light.
            if (facing <= 0.0f)
                continue;
            for (int c = 0; c < 3; ++c)
            {
                irradiance[c] += colour[c] * facing;
                // Sums directions weighted by cosine and by luminance (Rec. 709 weights), so the
                // brightest light dominates. Opposing lights can cancel to zero, which is encoded
                // as no direction. The environment takes no part in it.
                dominant[c] += l[c] * facing * (0.2126f * colour[0] + 0.7152f * colour[1] + 0.0722f * colour[2]);
            }
        }
        // Kept before albedo and scale are applied, so GetLitPoints hands out plain incoming
        // light.
        std::memcpy(&m_PointLight[i * 3], irradiance, sizeof(irradiance));
        const Albedo& albedo = m_Albedo[point.albedoIndex];
        const float surface[3] = {albedo.r, albedo.g, albedo.b};
        float texel[3];
        // The scale affects only reflected light, not the two emission terms. Albedo 0.5,
        // irradiance 2, scale 1.5, emission scale 0.2 and emission 0.1 give 1.5 + 0.1 + 0.1 = 1.7.
        for (int c = 0; c < 3; ++c)
            texel[c] = surface[c] * irradiance[c] * scale + surface[c] * albedo.emissionScale +
                       m_Emission[size_t(point.albedoIndex) * 3 + size_t(c)];
        // Points follow the texels row by row: with width 4, point 6 is x = 2, y = 1.
        const size_t x = i % size_t(m_OutputWidth), y = i / size_t(m_OutputWidth);
        uint8_t* own = &m_OwnOutput[(y * size_t(m_OutputWidth) + x) * 4];
        EncodeRGBM(texel, own);
        if (m_Output != nullptr)
            std::memcpy(m_Output + y * size_t(m_OutputPitch) + x * 4, own, 4);
        if (m_DirectionalOutput != nullptr)
            EncodeDirection(dominant, m_DirectionalOutput + y * size_t(m_DirectionalPitch) + x * 4);
    }
    ++m_SolveCount;
    // Raised only after the texels are written, so a thread that takes the flag does not find a
    // partly written image.
    m_UpdatePending[kIrradianceOutput].store(true);
    if (m_DirectionalOutput != nullptr)
        m_UpdatePending[kDirectionalOutput].store(true);
    OnOutputUpdated();
}

// Each buffer is optional: GetColours returns null for a null one and that half is skipped.
// Entries past the shorter of buffer and table keep their values, and so does the albedo's
// emission scale.
void BaseSystem::SetAlbedoData(const SystemAlbedoData& data)
{
    if (const float* colours = GetColours(data.m_AlbedoBuffer))
    {
        const size_t count = std::min<size_t>(GetColourCount(data.m_AlbedoBuffer), m_Albedo.size());
        for (size_t k = 0; k < count; ++k)
        {
            m_Albedo[k].r = colours[k * 4];
            m_Albedo[k].g = colours[k * 4 + 1];
            m_Albedo[k].b = colours[k * 4 + 2];
        }
    }
    if (const float* colours = GetColours(data.m_EmissiveBuffer))
    {
        const size_t count = std::min<size_t>(GetColourCount(data.m_EmissiveBuffer), m_Albedo.size());
        for (size_t k = 0; k < count; ++k)
            std::memcpy(&m_Emission[k * 3], colours + k * 4, 12);
    }
}

BaseProbeSet* BaseProbeSet::Create(const RadProbeSetCore* core, bool useVisibility, const float* positionsXYZW,
                                   int positionCount, int shOrder, float* output)
{
    (void)useVisibility;
    // Solve writes four coefficients per channel, so no other order is accepted. Null positions or
    // output are allowed only when there are no probes.
    if (core == nullptr || (output == nullptr && positionCount > 0) || shOrder != 4 || positionCount < 0 ||
        (positionCount > 0 && positionsXYZW == nullptr))
        return nullptr;
    const RadDataBlock& block = core->m_ProbeSetPrecomp;
    uint32_t count = 0;
    if (block.m_DataStart == nullptr || block.m_Length < 4)
        return nullptr;
    std::memcpy(&count, block.m_DataStart, 4);
    // Positions and precomputed data must describe the same number of probes; a mismatch is
    // refused rather than cut short.
    if (count != uint32_t(positionCount))
        return nullptr;
    BaseProbeSet* probeSet = new BaseProbeSet();
    probeSet->m_Id = core->m_MetaData.m_ProbeSetId;
    // The positions are copied, but the output is only pointed to: it must outlive the probe set
    // and hold 12 floats per probe.
    probeSet->m_Positions.assign(positionsXYZW, positionsXYZW + size_t(positionCount) * 4);
    probeSet->m_Output = output;
    return probeSet;
}

void BaseProbeSet::Solve(const std::vector<InputLight>& lights, const EmissiveEnvironment& emissiveEnvironment,
                         const UpdateManagerWorkerProperties& properties)
{
    float environment[3];
    // A probe has no normal to favour a face, so it takes the average of all six.
    emissiveEnvironment.Mean(environment);
    const float scale = SolveScale(properties);
    const int count = GetProbeCount();
    for (int p = 0; p < count; ++p)
    {
        float sh[12] = {};
        // The two constants multiply to 1, so the constant term is simply the average colour times
        // the scale. Even light from all sides has no linear part, which stays zero.
        for (int channel = 0; channel < 3; ++channel)
            sh[channel * 4] = kSHSphereIntegral * kSHConstant * environment[channel] * scale;
        for (const InputLight& light : lights)
            AddLightToL1(light, &m_Positions[size_t(p) * 4], scale, sh);
        // Each probe is summed locally and copied once, replacing the previous result instead of
        // adding to it.
        std::memcpy(m_Output + size_t(p) * 12, sh, sizeof(sh));
    }
    m_Updated.store(true);
}

// Only a null core gives null. Without an allocator, or with a face size outside 1 to
// kMaxCubeMapFaceSize, the object is still made but has no texture.
BaseCubeMap* BaseCubeMap::Create(const RadCubeMapCore* core, IGpuTextureAllocator* allocator)
{
    if (core == nullptr)
        return nullptr;
    BaseCubeMap* cubeMap = new BaseCubeMap();
    cubeMap->m_Id = core->m_MetaData.m_CubeMapId;
    cubeMap->m_FaceSize = core->m_MetaData.m_Fields[0];
    cubeMap->m_EnvironmentResolution = core->m_MetaData.m_Fields[2];
    // The face size comes from a file: only what a texture may be.
    if (allocator != nullptr && cubeMap->m_FaceSize > 0 && cubeMap->m_FaceSize <= kMaxCubeMapFaceSize)
        cubeMap->m_Texture = allocator->CreateCubeMap(cubeMap->m_FaceSize, kTextureFormatRGBA8);
    return cubeMap;
}

BaseCubeMap::~BaseCubeMap()
{
    // The cube map owns the texture it asked the allocator for, and may have none.
    if (m_Texture != nullptr)
        m_Texture->Release();
}
}
