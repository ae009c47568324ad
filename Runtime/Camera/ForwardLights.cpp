/*
 * Splits the lights reaching one object into a main directional light, per-pixel lights, vertex
 * lights and spherical harmonics (SH), then feeds that split to the shaders.
 * FindForwardLightsForObject walks the object's light list once, appends a block and its light
 * pointers to a shared byte array, and returns the block's offset. The setup functions later read
 * such a block, or a single light, and write device constants, keywords and pass properties.
 * Blocks hold plain pointers into the ActiveLights array, so that array must stay in place until
 * the blocks have been used. Fades of pixel and vertex lights are computed during the split and
 * applied during setup.
 */
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Neighbours whose importances differ by this much are in another
    // render-mode class: no fading across them.
    const float kRenderModeClassGap = 1000.0F;

    // The reference goes stale when the array grows, so it has to be fetched again after an
    // AppendLight.
    ForwardLightsBlock& BlockAt(dynamic_array<uint8_t>& blocks, size_t offset)
    {
        return *reinterpret_cast<ForwardLightsBlock*>(blocks.data() + offset);
    }

    // Pixel light pointers come first; the vertex ones start addLightCount slots later. The result
    // goes stale on growth just as BlockAt's does.
    const ActiveLight** LightsAt(dynamic_array<uint8_t>& blocks, size_t offset)
    {
        return reinterpret_cast<const ActiveLight**>(blocks.data() + offset + sizeof(ForwardLightsBlock));
    }

    // The array may move as it grows: the block is always reached by offset.
    // It holds every object's block, so it grows by doubling.
    void AppendLight(dynamic_array<uint8_t>& blocks, const ActiveLight* light)
    {
        const size_t at = blocks.size();
        blocks.resize_uninitialized(at + sizeof(light), true);
        // Copies the pointer itself into the byte array, not the light it points to.
        std::memcpy(blocks.data() + at, &light, sizeof(light));
    }

    // A light shines along its z axis; callers negate this to get the direction towards the light.
    Vector3f LightForward(const SharedLightData& light) { return light.m_LocalToWorld.GetAxisZ(); }

    ColorRGBAf Scaled(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }

    // Adds a light to the block's SH as if it were directional, seen from the centre of the
    // object's world box. The weight is 1 for a whole light and 1 - addFade for the share a fading
    // pixel light has lost.
    void AddLightToSH(const VisibleNode& node, const SharedLightData& light, ForwardLightsBlock& block, float weight)
    {
        Vector3f direction;
        ColorRGBAf color;
        if (light.m_Type == kLightDirectional)
        {
            direction = -LightForward(light);
            color = light.m_FinalColor;
        }
        else
        {
            const Vector3f toLight = light.m_LocalToWorld.GetPosition() - node.worldAABB.GetCenter();
            const float distanceSquared = SqrMagnitude(toLight);
            const float length = std::sqrt(distanceSquared);
            // A light at the box centre has no direction; the zero vector avoids dividing by a
            // length near zero.
            direction = length > 1e-5F ? toLight / length : Vector3f::zero;
            // Never nearer than the object's own size.
            const float extentSquared = SqrMagnitude(node.localAABB.GetExtent());
            const float rangeSquared = light.m_Range * light.m_Range;
            // With range 10, distance 5 and extent (1, 1, 1), max(25, 3) gives 1 / (1 + 0.25 * 25)
            // = 1 / 7.25.
            float attenuation = 1.0F / (1.0F + 25.0F / rangeSquared * std::max(distanceSquared, extentSquared));
            // With range 2 and extent (2, 2, 2), 12 > 4, so 1 / 76 is cut by a further 4 / 12 to 1
            // / 228.
            if (extentSquared > rangeSquared)
                attenuation *= rangeSquared / extentSquared;
            color = Scaled(light.m_FinalColor, attenuation);
        }
        block.sh.AddDirectionalLight(direction, Scaled(color, weight));
    }

    // Places current between its neighbours: 1 near previous, 0 at next. Importances 10, 8, 6 give
    // 2 / 4.001, just under 0.5. The 0.001 keeps the divisor above zero when all three are equal,
    // and the result is then 0.
    float FadeBetween(float previous, float current, float next)
    {
        return std::clamp((current - next) / (previous - next + 0.001F), 0.0F, 1.0F);
    }

    Vector4f Scaled(const Vector4f& v, float s) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
}

size_t FindForwardLightsForObject(dynamic_array<uint8_t>& blocks, const CulledLight* lights, unsigned count,
                                  const ActiveLights& activeLights, const VisibleNode& node,
                                  const FindForwardLightsParams& params)
{
    const uint8_t flags = params.flags;
    const bool lightmapped = (flags & kForwardLightsLightmapped) != 0;
    const bool vertexLit = (flags & kForwardLightsVertexLit) != 0;
    const bool noAddPass = (flags & kForwardLightsNoAddPass) != 0;
    BaseRenderer& renderer = *node.renderer;
    // The modulo keeps the shift below 32, the width of the mask.
    const uint32_t layerMask = 1u << (unsigned(renderer.GetLayer()) % 32u);
    const bool useProbes = IsUsingLightProbesForRendering(renderer, (flags & kForwardLightsProbeCellsExist) != 0,
                                                          (flags & kForwardLightsProbesBaked) != 0);

    // Off-screen lights only reach vertex-lit objects.
    dynamic_array<CulledLight> onScreen(kMemTempAlloc);
    // The filtered array is declared outside this branch because lights points into it for the
    // rest of the function. From here on the count and the neighbours used for fading are those of
    // the filtered list.
    if (!vertexLit && node.hasOffScreenLights)
    {
        onScreen.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            if (!activeLights.lights[size_t(lights[i].lightIndex)].offScreen)
                onScreen.push_back(lights[i]);
        lights = onScreen.data();
        count = unsigned(onScreen.size());
    }
    const int n = int(count);

    const size_t end = blocks.size();
    // Rounds up to a multiple of 8: an end of 13 gives (13 + 7) & ~7 = 16, while 16 stays 16.
    const size_t offset = (end + ForwardLightsBlock::kAlignment - 1) & ~size_t(ForwardLightsBlock::kAlignment - 1);
    // Zeroed in one go, padding included: a byte-wise fill cost more than
    // the rest of the object's lights.
    blocks.resize_uninitialized(offset + sizeof(ForwardLightsBlock), true);
    std::memset(blocks.data() + end, 0, blocks.size() - end);
    {
        // The reference is confined to this scope because later appends may move the array. A fade
        // of 1 means full strength and stays valid for the early return below.
        ForwardLightsBlock& block = BlockAt(blocks, offset);
        block.mainLight = nullptr;
        block.addLightCount = 0;
        block.vertexLightCount = 0;
        block.lastAddLightFade = 1.0F;
        block.lastVertexLightFade = 1.0F;
    }

    if (vertexLit)
    {
        // This path takes the first eight lights in list order, with no main light, fades, ambient
        // or probes. As addLightCount stays 0, GetVertexLights starts directly behind the block.
        const int used = std::min(n, int(ForwardLightsBlock::kMaxVertexLitLights));
        BlockAt(blocks, offset).sh.SetZero();
        for (int i = 0; i < used; ++i)
            AppendLight(blocks, &activeLights.lights[size_t(lights[i].lightIndex)]);
        BlockAt(blocks, offset).vertexLightCount = used;
        return offset;
    }

    const ActiveLight* mainLight = nullptr;
    if (activeLights.hasMainLight && !activeLights.lights.empty())
    {
        // Entry 0 of the active list is the only candidate here. It is passed over when its
        // culling mask lacks the object's layer, when it has a cookie, or when its bakedState is 1
        // and the object uses probes.
        const ActiveLight& candidate = activeLights.lights[0];
        if ((candidate.cullingMask & layerMask) != 0 && !candidate.hasCookie && !(useProbes && candidate.bakedState == 1))
            mainLight = &candidate;
    }
    {
        // With probes the SH starts at zero and the probe is added at the end; otherwise it starts
        // from the ambient. It must be set before the loop, which adds lights to it.
        ForwardLightsBlock& block = BlockAt(blocks, offset);
        block.mainLight = mainLight;
        if (useProbes)
            block.sh.SetZero();
        else
            block.sh = params.ambientSH;
    }

    // lastAuto is a position in lights, not in the active list; -1 means that no automatic light
    // filled the pixel budget.
    int addLightCount = 0, vertexLightCount = 0, lastAuto = -1;
    for (int i = 0; i < n; ++i)
    {
        const int index = lights[i].lightIndex;
        const ActiveLight& light = activeLights.lights[size_t(index)];
        const LightRenderMode mode = SanitizeLightRenderMode(light.renderMode);
        const bool bakedForObject = lightmapped && light.bakedState == 0;
        // Light 0 is skipped if it is already the main light, except for a lightmapped object when
        // its bakedState is 0: then it is sorted again below.
        if (!bakedForObject && index == 0 && mainLight != nullptr)
            continue;
        // Without a main light so far, the first suitable directional light in the list takes the
        // role, at no cost to the pixel budget.
        if (mainLight == nullptr && mode != kLightRenderModeNotImportant && light.lightType == kLightDirectional &&
            !bakedForObject && !light.hasCookie)
        {
            mainLight = &light;
            BlockAt(blocks, offset).mainLight = mainLight;
            continue;
        }
        // Important lights ignore the budget but still use it up: with a count of 1, two important
        // lights leave nothing for an automatic one.
        const bool pixel = !noAddPass && (mode == kLightRenderModeImportant ||
                                          (mode == kLightRenderModeAuto && addLightCount < params.pixelLightCount));
        if (pixel)
        {
            // Pixel lights stay in front of the vertex lights even when the
            // list is not sorted by render mode.
            AppendLight(blocks, &light);
            if (vertexLightCount > 0)
            {
                // The append only made room at the end. With vertex light A stored and pixel light
                // B appended, [A, B] becomes [A, A] and then [B, A]. The slot pointer is taken
                // after the append, which may have moved the array.
                const ActiveLight** slots = LightsAt(blocks, offset) + addLightCount;
                std::memmove(slots + 1, slots, sizeof(*slots) * size_t(vertexLightCount));
                slots[0] = &light;
            }
            ++addLightCount;
            // Only an automatic light that exactly fills the budget can fade; important lights
            // keep full strength.
            if (mode != kLightRenderModeImportant && addLightCount == params.pixelLightCount)
                lastAuto = i;
            continue;
        }
        // Lightmapped objects get no vertex or SH lights.
        if (lightmapped)
            continue;
        // Directional lights get no vertex slot, and once four slots are taken the remaining
        // lights go to SH as well.
        if (light.lightType == kLightDirectional || vertexLightCount >= ForwardLightsBlock::kMaxVertexLights)
            AddLightToSH(node, *light.lightData, BlockAt(blocks, offset), 1.0F);
        else
        {
            AppendLight(blocks, &light);
            ++vertexLightCount;
        }
    }

    // The last automatic pixel light fades out towards the next light; what
    // it loses returns as a vertex or SH light.
    const int countedBeforeFade = addLightCount + vertexLightCount;
    bool droppedVertexLight = false;
    float addFade = 1.0F;
    // Both neighbours are needed, so a light at either end of the list keeps a fade of 1.
    if (lastAuto > 0 && lastAuto < n - 1)
    {
        const float previous = lights[lastAuto - 1].importance, current = lights[lastAuto].importance,
                    next = lights[lastAuto + 1].importance;
        if (previous - next < kRenderModeClassGap)
        {
            addFade = FadeBetween(previous, current, next);
            if (!lightmapped)
            {
                const ActiveLight& faded = activeLights.lights[size_t(lights[lastAuto].lightIndex)];
                if (faded.lightType == kLightDirectional)
                    AddLightToSH(node, *faded.lightData, BlockAt(blocks, offset), 1.0F - addFade);
                else
                {
                    // With all four slots taken, nothing is appended and the shift below
                    // overwrites the last vertex light, so the count stays at four.
                    droppedVertexLight = vertexLightCount == ForwardLightsBlock::kMaxVertexLights;
                    if (!droppedVertexLight)
                    {
                        // The null only grows the array by one slot; the shift and the store below
                        // replace it.
                        AppendLight(blocks, nullptr);
                        ++vertexLightCount;
                    }
                    const ActiveLight** vertexLights = LightsAt(blocks, offset) + addLightCount;
                    std::memmove(vertexLights + 1, vertexLights, sizeof(*vertexLights) * size_t(vertexLightCount - 1));
                    vertexLights[0] = &faded;
                }
            }
        }
    }

    float vertexFade = 1.0F;
    if (vertexLightCount > 0)
    {
        // Five lights split into two pixel and three vertex lights give v = 4, which has no next
        // light, so the vertex fade stays 1.
        const int v = countedBeforeFade - 1 - (droppedVertexLight ? 1 : 0);
        if (v > 0 && v < n - 1)
        {
            const float previous = lights[v - 1].importance, current = lights[v].importance, next = lights[v + 1].importance;
            if (previous - next < kRenderModeClassGap)
                vertexFade = FadeBetween(previous, current, next);
        }
    }

    // Fetched after the last append, so the reference holds for the writes below.
    ForwardLightsBlock& block = BlockAt(blocks, offset);
    block.addLightCount = addLightCount;
    block.vertexLightCount = vertexLightCount;
    block.lastAddLightFade = addFade;
    block.lastVertexLightFade = vertexFade;

    if (useProbes)
    {
        SphericalHarmonicsL2 probe;
        if (GetLightProbeCoefficients(renderer, node.worldAABB, probe))
            BlockAt(blocks, offset).sh += probe;
    }
    return offset;
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
    // A block from the vertex-lit path may list eight lights, but the arrays below have four
    // slots.
    const int vertexCount = std::min(block.vertexLightCount, int(ForwardLightsBlock::kMaxVertexLights));
    if (vertexCount > 0)
    {
        Vector4f colors[ForwardLightsBlock::kMaxVertexLights];
        Vector3f positions[ForwardLightsBlock::kMaxVertexLights];
        float attenuations[ForwardLightsBlock::kMaxVertexLights];
        const ActiveLight* const* vertexLights = block.GetVertexLights();
        for (int k = 0; k < ForwardLightsBlock::kMaxVertexLights; ++k)
        {
            if (k >= vertexCount)
            {
                // Unused slots are black, so they add no light whatever their position and
                // attenuation.
                colors[k] = Vector4f(0.0F, 0.0F, 0.0F, 0.0F);
                positions[k] = Vector3f::zero;
                attenuations[k] = 1.0F;
                continue;
            }
            const SharedLightData& light = *vertexLights[k]->lightData;
            // The copy takes the share the pixel pass gave up: a fade of 0.4 there means 0.6 here.
            // When the copy is also the last vertex light, this first case wins over
            // lastVertexLightFade.
            float factor = 1.0F;
            // The first vertex light may be the copy of the faded pixel light.
            if (k == 0 && block.lastAddLightFade != 1.0F)
                factor = 1.0F - block.lastAddLightFade;
            else if (k == vertexCount - 1)
                factor = block.lastVertexLightFade;
            colors[k] = Scaled(light.m_VertexLight.color, factor);
            positions[k] = light.m_LocalToWorld.GetPosition();
            attenuations[k] = CalculateLightQuadFac(light.m_Range);
        }
        // The positions are transposed: each vector holds one coordinate of all four lights, so
        // the slot count must stay 4.
        builtins.SetVectorParam(kShaderVecNorvo4LightPosX0, Vector4f(positions[0].x, positions[1].x, positions[2].x, positions[3].x));
        builtins.SetVectorParam(kShaderVecNorvo4LightPosY0, Vector4f(positions[0].y, positions[1].y, positions[2].y, positions[3].y));
        builtins.SetVectorParam(kShaderVecNorvo4LightPosZ0, Vector4f(positions[0].z, positions[1].z, positions[2].z, positions[3].z));
        builtins.SetVectorParam(kShaderVecNorvo4LightAtten0, Vector4f(attenuations[0], attenuations[1], attenuations[2], attenuations[3]));
        // The four colour parameters must be consecutive in the enum, as they are reached by
        // adding k.
        for (int k = 0; k < ForwardLightsBlock::kMaxVertexLights; ++k)
            builtins.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoLightColor0 + k), colors[k]);
        context.keywords.Enable(kLightKeywordVertexLightOn);
    }
    else
        context.keywords.Disable(kLightKeywordVertexLightOn);

    if (block.mainLight != nullptr)
    {
        const SharedLightData& light = *block.mainLight->lightData;
        const Vector3f toLight = -LightForward(light);
        // A w of 0 marks a direction; additional lights with a position use 1.
        builtins.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(toLight.x, toLight.y, toLight.z, 0.0F));
        CalculateLightMatrix(light, &builtins.GetWritableMatrixParam(kShaderMatLightMatrix0));
        SetupLightShaderKeyword(light, context);
        SetupLightShaderProperties(light, 1.0F, context);
    }
    else
        builtins.SetVectorParam(kShaderVecLightColor0, Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
}

void SetupForwardAddLight(const SharedLightData& light, float fade, ShaderPassContext& context)
{
    // Stays unset when the light has no matrix, so null is passed on in that case.
    Matrix4x4f matrix;
    const bool hasMatrix = CalculateLightMatrix(light, &matrix);
    SetupForwardAddLight(light, fade, hasMatrix ? &matrix : nullptr, context);
}

void SetupForwardAddLight(const SharedLightData& light, float fade, const Matrix4x4f* lightMatrix,
                          ShaderPassContext& context)
{
    BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
    if (light.m_Type == kLightDirectional)
    {
        const Vector3f toLight = -LightForward(light);
        builtins.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(toLight.x, toLight.y, toLight.z, 0.0F));
    }
    else
    {
        const Vector3f position = light.m_LocalToWorld.GetPosition();
        builtins.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(position.x, position.y, position.z, 1.0F));
    }
    // With null, the matrix constant keeps what an earlier light wrote.
    if (lightMatrix != nullptr)
        builtins.SetMatrixParam(kShaderMatLightMatrix0, *lightMatrix);
    SetupLightShaderKeyword(light, context);
    SetupLightShaderProperties(light, fade, context);
}
