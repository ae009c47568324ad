/*
 * Writes lightmap, SH and reflection constants for the objects of a render loop and skips writes
 * that would change nothing. Each cache's constructor sends a known starting value, so that its
 * kept state matches what is set before the first Apply. Apply then compares, flushes the batch
 * and writes. The writes go through SetBuiltinVector and SetBuiltinCube, which update the device
 * and the instance properties together; the legacy lightmap matrix goes to the device alone.
 */
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
    const Vector4f kIdentityScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);

    // Compared as floats (a NaN always differs, -0 equals 0), four at a
    // time: every draw asks.
    bool CoefficientsDiffer(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
    {
        const int count = int(sizeof(a.sh) / sizeof(a.sh[0]));
        int i = 0;
#if defined(__SSE__)
        // Mismatches from the groups of four are gathered and tested once after the loop. With 27
        // coefficients the loop covers 0 to 23 and leaves 24 to 26 to the scalar loop below. The
        // not-equal compare is also true for a NaN, which matches the scalar operator.
        __m128 differing = _mm_setzero_ps();
        for (; i + 4 <= count; i += 4)
            differing = _mm_or_ps(differing, _mm_cmpneq_ps(_mm_loadu_ps(a.sh + i), _mm_loadu_ps(b.sh + i)));
        if (_mm_movemask_ps(differing) != 0)
            return true;
#endif
        for (; i < count; ++i)
        {
            if (a.sh[i] != b.sh[i])
                return true;
        }
        return false;
    }

    Prismal::FastPropertyName BuiltinVectorName(BuiltinShaderVectorParam param)
    {
        // The index is a tag combined with the parameter number, so the name comes from the enum
        // value without a string lookup.
        Prismal::FastPropertyName name;
        name.index = int32_t(kBuiltinVectorTag | uint32_t(param));
        return name;
    }

    Prismal::FastPropertyName BuiltinTexEnvName(BuiltinShaderTexEnvParam param)
    {
        Prismal::FastPropertyName name;
        name.index = int32_t(kBuiltinTexEnvTag | uint32_t(param));
        return name;
    }

    struct ProbeParams
    {
        BuiltinShaderTexEnvParam cube;
        BuiltinShaderVectorParam hdr;
        BuiltinShaderVectorParam boxMin;
        BuiltinShaderVectorParam boxMax;
        BuiltinShaderVectorParam position;
    };

    // Entry 0 goes with the sample's first probe and entry 1 with its second. The initialisers are
    // positional, so they must keep the field order of ProbeParams.
    const ProbeParams kProbeParams[2] = {
        {kShaderTexEnvNorvoSpecCube0, kShaderVecNorvoSpecCube0HDR, kShaderVecNorvoSpecCube0BoxMin,
         kShaderVecNorvoSpecCube0BoxMax, kShaderVecNorvoSpecCube0ProbePosition},
        {kShaderTexEnvNorvoSpecCube1, kShaderVecNorvoSpecCube1HDR, kShaderVecNorvoSpecCube1BoxMin,
         kShaderVecNorvoSpecCube1BoxMax, kShaderVecNorvoSpecCube1ProbePosition},
    };

    // boxMinW carries the blend weight for the first probe.
    void SetProbe(BatchRenderer& batchRenderer, const ProbeParams& params, const ReflectionSampleEntry& entry, float boxMinW)
    {
        SetBuiltinCube(batchRenderer, params.cube, entry.texture);
        // The box is stored as centre and half size: centre (1, 2, 3) with extent (1, 1, 1) gives
        // min (0, 1, 2) and max (2, 3, 4).
        const Vector3f min = entry.box.GetCenter() - entry.box.GetExtent();
        const Vector3f max = entry.box.GetCenter() + entry.box.GetExtent();
        SetBuiltinVector(batchRenderer, params.hdr, entry.hdrDecode);
        SetBuiltinVector(batchRenderer, params.boxMin, Vector4f(min, boxMinW));
        SetBuiltinVector(batchRenderer, params.boxMax, Vector4f(max, 1.0f));
        // The w component carries the probe's boxProjection value next to its position.
        SetBuiltinVector(batchRenderer, params.position, Vector4f(entry.probePosition, entry.boxProjection));
    }
}

void SetBuiltinVector(ApplyBuiltinInstanceProperty& properties, BuiltinShaderVectorParam param, const Vector4f& value)
{
    // Both writes are needed: a draw without instance values reads the device's value, while the
    // batch's next object takes the instance value.
    properties.GetBuiltinParamValues().SetVectorParam(param, value);
    properties.SetVector(BuiltinVectorName(param), value);
}

void SetBuiltinCube(ApplyBuiltinInstanceProperty& properties, BuiltinShaderTexEnvParam param, TextureID texture)
{
    const Prismal::FastPropertyName name = BuiltinTexEnvName(param);
    // The device entry gets the texture, the cube dimension and the same name that the instance
    // property uses below.
    properties.GetBuiltinParamValues().GetWritableTexEnvParam(param).SetTextureInfo(texture, kTexDimCUBE, name);
    properties.SetTextureWithNoAuxiliaryProperties(name, texture, kTexDimCUBE);
}

bool UsesLightmapScaleOffset(const BaseRenderer& renderer)
{
    // Either lightmap counts: an object lit only by a realtime lightmap
    // still needs its scale-offset.
    const LightmapIndices& indices = renderer.GetLightmapIndices();
    // Indices from kLightmappedWithoutMap upwards refer to no actual map, hence the strict
    // comparison.
    return indices.staticIndex < LightmapIndices::kLightmappedWithoutMap ||
           indices.dynamicIndex < LightmapIndices::kLightmappedWithoutMap;
}

LightmapSTCache::LightmapSTCache(BatchRenderer& batchRenderer) : m_BatchRenderer(&batchRenderer)
{
    // Objects already pending must be drawn before the identity replaces the values they were
    // added under.
    m_BatchRenderer->Flush();
    SetBuiltinVector(*m_BatchRenderer, kShaderVecNorvoLightmapST, kIdentityScaleOffset);
    SetBuiltinVector(*m_BatchRenderer, kShaderVecNorvoDynamicLightmapST, kIdentityScaleOffset);
    m_IdentityApplied = true;
}

void LightmapSTCache::Apply(BaseRenderer& renderer, int staticBatchIndex)
{
    Apply(renderer, staticBatchIndex, UsesLightmapScaleOffset(renderer));
}

void LightmapSTCache::Apply(BaseRenderer& renderer, int staticBatchIndex, bool usesScaleOffset)
{
    // Statically batched objects carry their lightmap coordinates in the
    // combined mesh; unlit ones need none.
    if (staticBatchIndex == 0 && usesScaleOffset)
    {
        // Objects rarely share a scale-offset, so it is not compared.
        m_BatchRenderer->Flush();
        SetBuiltinVector(*m_BatchRenderer, kShaderVecNorvoLightmapST, renderer.GetLightmapST(kStaticLightmap));
        SetBuiltinVector(*m_BatchRenderer, kShaderVecNorvoDynamicLightmapST, renderer.GetLightmapST(kDynamicLightmap));
        // Makes the next unlit or statically batched object restore the identity; without this it
        // would draw with this object's scale-offset.
        m_IdentityApplied = false;
        return;
    }
    // A run of objects without their own scale-offset returns here and leaves the batch unbroken.
    if (m_IdentityApplied)
        return;
    m_BatchRenderer->Flush();
    SetBuiltinVector(*m_BatchRenderer, kShaderVecNorvoLightmapST, kIdentityScaleOffset);
    SetBuiltinVector(*m_BatchRenderer, kShaderVecNorvoDynamicLightmapST, kIdentityScaleOffset);
    m_IdentityApplied = true;
}

void LightmapSTCache::ApplyLegacyVertexLitMatrix(BaseRenderer& renderer, GfxDevice& device, int staticBatchIndex)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (staticBatchIndex == 0 && UsesLightmapScaleOffset(renderer))
    {
        // Texture coordinates map to uv * scale + offset.
        const Vector4f& scaleOffset = renderer.GetLightmapST(kStaticLightmap);
        // Scale sits on the diagonal and offset in the last column. With (0.5, 0.25, 0.125, 0.75),
        // uv (1, 2) becomes (0.625, 1.25).
        matrix.Get(0, 0) = scaleOffset.x;
        matrix.Get(1, 1) = scaleOffset.y;
        matrix.Get(0, 3) = scaleOffset.z;
        matrix.Get(1, 3) = scaleOffset.w;
    }
    // Written even when it is the identity, since an earlier object may have left its own matrix
    // on the device. No flush happens here.
    device.GetBuiltinParamValues().SetMatrixParam(kShaderMatNorvoLightmapMatrix, matrix);
}

SHConstantCache::SHConstantCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(&batchRenderer), m_Stats(&stats)
{
    m_Zero.SetZero();
    // Must equal the probe sent below, because Apply skips the write when a probe matches
    // m_Current.
    m_Current.SetZero();
    SetSHConstants(batchRenderer, m_Zero);
}

void SHConstantCache::Apply(const SphericalHarmonicsL2& sh)
{
    // A probe holding a NaN never matches, so it is flushed and written each time it is applied.
    if (!CoefficientsDiffer(sh, m_Current))
        return;
    // SetSHConstants flushes before it writes, so pending objects still draw with the previous
    // probe.
    SetSHConstants(*m_BatchRenderer, sh);
    m_Current = sh;
}

ReflectionProbeCache::ReflectionProbeCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_Stats(&stats), m_BatchRenderer(&batchRenderer)
{
    // Sends the default-constructed m_Current, so that the first Apply compares against what is
    // really set.
    SetReflections(batchRenderer, m_Current);
}

void ReflectionProbeCache::Apply(const ReflectionSample& sample)
{
    // Zero-filled samples, padding included: the bytes compare.
    if (std::memcmp(&sample, &m_Current, sizeof(sample)) == 0)
        return;
    SetReflections(*m_BatchRenderer, sample);
    m_Current = sample;
}

void SetSHConstants(BatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh)
{
    batchRenderer.Flush();
    // The cast picks the overload that only writes properties. Without it the call would resolve
    // to this same function and recurse without end.
    SetSHConstants(static_cast<ApplyBuiltinInstanceProperty&>(batchRenderer), sh);
}

void SetSHConstants(ApplyBuiltinInstanceProperty& properties, const SphericalHarmonicsL2& sh)
{
    using namespace SphericalHarmonics;
    // Room for seven vectors, two per colour channel and one shared, on top of the properties
    // already held.
    properties.ReservePropertyCount(unsigned(properties.GetPropertyCount()) + 7);
    const ColorChannel channels[kChannelCount] = {kChannelRed, kChannelGreen, kChannelBlue};
    const BuiltinShaderVectorParam linear[kChannelCount] = {kShaderVecNorvoSHAr, kShaderVecNorvoSHAg, kShaderVecNorvoSHAb};
    const BuiltinShaderVectorParam quadratic[kChannelCount] = {kShaderVecNorvoSHBr, kShaderVecNorvoSHBg,
                                                               kShaderVecNorvoSHBb};
    // The shaders evaluate x, y, z and the constant in one dot product, so
    // the constant absorbs the part of the z² term that does not depend on
    // the direction.
    for (ColorChannel c : channels)
    {
        const float* s = sh.GetPtr(c);
        // Coefficients 1 to 9 in a channel pack to (4, 2, 3, 1 - 7), so w is -6.
        SetBuiltinVector(properties, linear[c], Vector4f(s[3], s[1], s[2], s[0] - s[6]));
    }
    for (ColorChannel c : channels)
    {
        const float* s = sh.GetPtr(c);
        // The z² term has the form s6 * (3z² - 1). The factor 3 goes here, and the -s6 is already
        // in the linear vector's w. Coefficients 1 to 9 give (5, 6, 21, 8).
        SetBuiltinVector(properties, quadratic[c], Vector4f(s[4], s[5], 3.0f * s[6], s[7]));
    }
    // The ninth coefficient of each channel shares one vector, with w fixed at 1 even for a zero
    // probe.
    SetBuiltinVector(properties, kShaderVecNorvoSHC,
                     Vector4f(sh.GetCoefficient(kChannelRed, 8), sh.GetCoefficient(kChannelGreen, 8),
                              sh.GetCoefficient(kChannelBlue, 8), 1.0f));
}

void SetReflections(BatchRenderer& batchRenderer, const ReflectionSample& sample)
{
    batchRenderer.Flush();
    // One weight serves both probes, so it travels only in the first box minimum; the second gets
    // a constant 1 there.
    SetProbe(batchRenderer, kProbeParams[0], sample.first, sample.blendWeight);
    SetProbe(batchRenderer, kProbeParams[1], sample.second, 1.0f);
}
