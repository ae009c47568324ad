/*
 * Holds the per-object work of a deferred geometry pass: ordering, choosing a sub-shader,
 * per-object constants and batched drawing. The sort puts objects with equal state next to each
 * other, and DeferredPassBatcher turns such runs into few pass set-ups. For each object
 * BeginObject must run before DrawPasses, because it flushes and requests a new set-up when the
 * batch key changes; DrawPasses then asks NeedsPassSetup for each matching pass. Draws may still
 * be pending in the batch when DrawPasses returns, so any device state changed from outside needs
 * a flush first.
 */
#include "Runtime/Camera/RenderLoops/DeferredGeometryPass.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ObjectLightmaps.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/Camera/RenderLoops/PassSetupHelpers.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include <bit>

namespace
{
    // Compares instead of subtracting, which would wrap around for unsigned keys.
    template<class T>
    int GeometryPassCompare(T a, T b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    // Keeps the sign and the upper seven exponent bits, so one bucket spans a factor of four. For
    // example -1.0 (0xBF800000) gives 0xBF, while -2.0 and -7.9 both give 0xC0 and -8.0 gives
    // 0xC1. With negative distances in front of the camera, a smaller value therefore means a
    // nearer bucket.
    uint32_t TopBitsOfDistance(float distance)
    {
        return std::bit_cast<uint32_t>(distance) >> 24;
    }
}

bool BeginDeferredPath(const RenderLoopContext& context, RenderTexture*& depthTexture, RenderTexture*& depthNormalsTexture,
                       bool* depthWasResolved)
{
    // The outputs are emptied before the check, so a caller that gets false never sees stale
    // pointers.
    depthTexture = nullptr;
    depthNormalsTexture = nullptr;
    if (depthWasResolved != nullptr)
        *depthWasResolved = false;
    return GetGfxDevice() != nullptr && context.m_Camera != nullptr;
}

// The first key that differs decides. State that is costly to change stands before the exact
// distance, so distance only orders objects that are alike in all earlier keys, and runs for the
// batcher stay long.
int CompareDeferredObjects(const RenderObjectData& a, const RenderObjectData& b, bool coarseDistanceFirst)
{
    if (int c = GeometryPassCompare(a.layeringKey, b.layeringKey))
        return c;
    if (int c = GeometryPassCompare(a.queueIndex, b.queueIndex))
        return c;
    if (coarseDistanceFirst)
        if (int c = GeometryPassCompare(TopBitsOfDistance(a.distance), TopBitsOfDistance(b.distance)))
            return c;
    if (int c = GeometryPassCompare(a.lightmapIndices, b.lightmapIndices))
        return c;
    // The operands are swapped to sort downwards: batch index 7 comes before 3.
    if (int c = GeometryPassCompare(b.staticBatchIndex, a.staticBatchIndex))
        return c;
    // Instance IDs are compared rather than addresses, so the order does not depend on where
    // materials sit in memory. A null material counts as ID 0.
    if (a.material != b.material)
    {
        const int idA = a.material != nullptr ? a.material->GetInstanceID() : 0;
        const int idB = b.material != nullptr ? b.material->GetInstanceID() : 0;
        if (int c = GeometryPassCompare(idA, idB))
            return c;
    }
    // Distances are negative in front of the camera: larger is nearer.
    return GeometryPassCompare(b.distance, a.distance);
}

bool UseCoarseDistanceFirst(int opaqueSortMode, bool hiddenSurfaceRemoval)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !hiddenSurfaceRemoval);
}

// A choice already stored on the object wins and is returned unchanged; only the
// kSubShaderNotChosen marker leads to a lookup in the shader.
int GetPathSubShaderIndex(const RenderObjectData& object, int shaderPath)
{
    if (object.subShaderIndex != kSubShaderNotChosen)
        return object.subShaderIndex;
    Prismal::IntShader* shader = object.shader != nullptr ? object.shader->GetShader() : nullptr;
    const int index = shader != nullptr ? shader->GetSubShaderIndexForPath(shaderPath) : -1;
    // An index equal to the marker is refused too, since a caller storing it would make the object
    // look undecided. The sign test comes first and guards the null shader.
    return index >= 0 && index != kSubShaderNotChosen && index < shader->GetSubShaderCount() ? index : -1;
}

// Centre, type and ambient go into the device's built-in parameters, but the fade vector is only
// returned, so the caller has to pass it on to whatever needs it.
Vector4f SetupShadowFadeAndAmbient(GfxDevice& device, const Camera& camera)
{
    Vector4f centerAndType;
    float shadowDistance = 0.0F;
    float sphereRadius = 0.0F;
    CalculateLightShadowCenterAndType(camera, centerAndType, shadowDistance, sphereRadius);
    Vector4f fade;
    CalculateLightShadowFade(camera, 1.0F, shadowDistance, sphereRadius, fade);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.SetVectorParam(kShaderVecNorvoShadowFadeCenterAndType, centerAndType);

    const RenderSettings* settings = GetRenderSettingsPtr();
    ColorRGBAf ambient = settings != nullptr ? settings->GetFlatAmbientColor() : ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    // The ambient colour is stored in gamma space, and lighting in linear space needs it converted
    // before upload.
    if (GetActiveColorSpace() == kColorSpaceLinear)
        ambient = GammaToLinearSpace(ambient);
    builtins.SetVectorParam(kShaderVecNorvoAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    return fade;
}

bool AreLightProbesBakedForRendering(bool& hasTetrahedra)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const bool baked = settings != nullptr && settings->AreLightProbesBaked();
    // Written on every call; without baked probes it is false, whatever the settings hold.
    hasTetrahedra = baked && settings->HasLightProbeTetrahedra();
    return baked;
}

// The byte combines four facts about the object: lightmapped, using probes, within shadow
// distance, and its layer's bit. Objects that share a batch key can still differ here, which is
// why the batcher tracks the stencil separately.
uint32_t CalculateGeometryPassStencil(const BaseRenderer& renderer, bool withinShadowDistance, const LightingLayers& layers,
                                      bool probesHaveTetrahedra, bool probesBaked)
{
    const bool usesProbes = IsUsingLightProbesForRendering(renderer, probesHaveTetrahedra, probesBaked);
    // Indices from kLightmappedWithoutMap upwards are reserved values, so only smaller ones count
    // as lightmapped here.
    const bool lightmapped = renderer.GetLightmapIndices().staticIndex < LightmapIndices::kLightmappedWithoutMap;
    return CalculateBasePassStencil(lightmapped, usesProbes, withinShadowDistance, layers.GetStencilBit(renderer.GetLayer()));
}

void HandBackToForward(const RenderObjectData& object, bool receivesShadows, RenderObjectDataContainer& leftovers,
                       MinMaxAABB& receiverBounds, bool& forwardShadowReceivers)
{
    if (receivesShadows)
    {
        // The bounds only grow, so the caller has to start them empty for the pass. Objects that
        // receive no shadows are still handed back but leave bounds and flag alone.
        receiverBounds.Encapsulate(object.visibleNode->worldAABB);
        forwardShadowReceivers = true;
    }
    leftovers.push_back(object);
}

const SphericalHarmonicsL2& GetAmbientProbeForRendering()
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const SphericalHarmonicsL2 zero = [] {
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        return sh;
    }();
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetFinalAmbientProbe() : zero;
}

void ApplyObjectSH(SHConstantCache& cache, const VisibleNode& node, const SphericalHarmonicsL2& ambientProbe,
                   bool probesBaked)
{
    SphericalHarmonicsL2 sh;
    GetAmbientAndLightProbeSHConstants(node, ambientProbe, probesBaked, sh);
    cache.Apply(sh);
}

void ApplyObjectReflections(ReflectionProbeCache& cache, const BaseRenderer& renderer, const AABB& worldBounds,
                            const ReflectionSample& defaultSample)
{
    ReflectionSample sample;
    GetReflectionSample(renderer, worldBounds, defaultSample, sample);
    cache.Apply(sample);
}

// All fields must match exactly except the LOD fade, which only has to fall in the same bucket.
// Objects of one run are thus drawn with the fade of the first.
bool DeferredPassBatcher::BatchKey::SameAs(const BatchKey& other) const
{
    return material == other.material && lightmapIndices == other.lightmapIndices &&
           customProperties == other.customProperties && shader == other.shader &&
           subShaderAndMirror == other.subShaderAndMirror && SameLODFadeBucket(lodFade, other.lodFade);
}

DeferredPassBatcher::DeferredPassBatcher(GfxDevice& device, ShaderPassContext& passContext, BatchRenderer& batch)
    : m_Device(device), m_PassContext(passContext), m_Batch(batch)
{
}

bool DeferredPassBatcher::BeginObject(const RenderObjectData& object, int subShaderIndex)
{
    BatchKey key;
    key.material = object.material;
    key.lightmapIndices = object.lightmapIndices;
    key.customProperties = object.visibleNode->renderer->GetCustomProperties();
    key.shader = object.shader;
    // Packs two values into one int: sub-shader 2 gives 4, or 5 when mirrored. Mirroring must
    // split batches because it is device state.
    key.subShaderAndMirror = (subShaderIndex << 1) | int(object.oddNegativeScale);
    key.lodFade = object.visibleNode->lodFade;
    // On a match the stored key stays that of the run's first object, so small fade differences
    // are measured against it and cannot creep along the run.
    if (m_HasKey && key.SameAs(m_Key))
        return true;
    // The pending draws belong to the old state, so they must go out before fade and mirroring
    // change.
    m_Batch.Flush();
    SetupLODFade(m_Device, m_PassContext, key.lodFade);
    SetupOddNegativeScale(m_Device, object.oddNegativeScale);
    m_Key = key;
    m_HasKey = true;
    m_SetPasses = true;
    return false;
}

bool DeferredPassBatcher::NeedsPassSetup(int passIndex, uint32_t stencil)
{
    // The stencil value is part of the pass set-up, so two neighbours with equal keys but
    // different stencil bytes still need a flush and a new set-up.
    if (passIndex != m_PreviousPass || stencil != m_PreviousStencil)
    {
        m_Batch.Flush();
        m_SetPasses = true;
    }
    const bool setNow = m_SetPasses;
    // The request is used up by one pass. After a key change with passes 0 and 1, pass 0 is set
    // because of the flag and pass 1 because its index differs; the next object then goes back to
    // 0, so such sub-shaders set up every pass.
    m_SetPasses = false;
    m_PreviousPass = passIndex;
    m_PreviousStencil = stencil;
    return setNow;
}

bool DeferredPassBatcher::DrawPasses(const RenderObjectData& object, int subShaderIndex, int lightMode, uint32_t stencil,
                                     const DeviceStencilState* stencilState, const LightmapTables* objectLightmaps)
{
    const VisibleNode& node = *object.visibleNode;
    const Prismal::SubShader& subShader = object.shader->GetShader()->GetSubShader(subShaderIndex);
    bool drawn = false;
    for (int passIndex = 0; passIndex < subShader.GetValidPassCount(); ++passIndex)
    {
        Prismal::Pass* pass = subShader.GetPass(passIndex);
        if (pass == nullptr || pass->GetState().GetLightMode() != lightMode)
            continue;
        // Counts as drawn once a pass of the mode exists, even if its set-up yields no channels;
        // the result tells whether the sub-shader suits the mode, not whether pixels were written.
        drawn = true;
        if (NeedsPassSetup(passIndex, stencil))
        {
            if (objectLightmaps != nullptr)
            {
                LightmapIndices indices;
                // The static index sits in the low half and the dynamic one in the high half:
                // 0x00030001 gives static 1 and dynamic 3.
                indices.staticIndex = uint16_t(object.lightmapIndices & 0xFFFF);
                indices.dynamicIndex = uint16_t(object.lightmapIndices >> 16);
                SetupObjectLightmaps(*objectLightmaps, indices, m_PassContext);
            }
            // Lightmaps go into the pass context first because SetPassFast is handed that context.
            // The channels are kept in a member, so later objects that skip the set-up reuse them.
            m_Channels = object.material->SetPassFast(pass, m_PassContext, object.shader, passIndex, true);
            if (stencilState != nullptr)
                m_Device.SetStencilState(stencilState, int(stencil) | m_Device.GetStencilRefWhenStencilWasSkipped());
        }
        // Null channels from the last set-up also keep the rest of its run from being added.
        if (m_Channels != nullptr)
            m_Batch.Add(*node.renderer, TransformInfoOf(node), object.subsetIndex, m_Channels);
    }
    return drawn;
}
