/*
 * Turns lights into shader constants for eight vertex-light slots in two stages.
 * CalculateVertexLightData reduces a light to a world-space record with intensity and colour space
 * already applied. Both SetupVertexLights overloads gather such records into a local array and
 * pass them to SetupVertexLightShaderParams, which moves them into view space, writes the built-in
 * parameters and picks a light keyword. The view matrix is read from those same parameters, so it
 * must be set beforehand. FindVertexLightsForObject packs a count and light pointers into a byte
 * block, the same inputs the ActiveLight overload takes.
 */
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    Vector4f ToVector4(const Vector3f& v, float w) { return Vector4f(v.x, v.y, v.z, w); }
    Vector3f XYZ(const Vector4f& v) { return Vector3f(v.x, v.y, v.z); }
}

void CalculateVertexLightData(const SharedLightData& light, GfxVertexLight& out)
{
    out.type = light.m_Type;
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
    switch (light.m_Type)
    {
        case kLightSpot:
            out.position = ToVector4(position, 1.0F);
            out.spotDirection = ToVector4(forward, 0.0F);
            out.spotAngle = light.m_SpotAngle;
            out.quadAtten = CalculateLightQuadFac(light.m_Range);
            break;
        case kLightDirectional:
            // For a directional light this holds the direction the light travels, with w = 0; the
            // setup negates it later.
            out.position = ToVector4(forward, 0.0F);
            out.quadAtten = 0.0F;
            // A negative angle marks a light without a cone, since the setup tests for spotAngle >
            // 0.
            out.spotAngle = -1.0F;
            out.spotDirection = Vector4f(1.0F, 0.0F, 0.0F, 0.0F);
            break;
        case kLightPoint:
            out.position = ToVector4(position, 1.0F);
            out.spotAngle = -1.0F;
            out.quadAtten = CalculateLightQuadFac(light.m_Range);
            out.spotDirection = Vector4f(1.0F, 0.0F, 0.0F, 0.0F);
            break;
        // Area lights leave the position, spot and attenuation fields of out as the caller had
        // them; type, colour and range are still written.
        case kLightArea:
            break;
        default:
            DebugStringToFile("Unsupported light type", 0, __FILE__, __LINE__, kLogModeError, light.m_Owner);
            break;
    }

    const float intensity = light.m_Intensity;
    Vector4f color(light.m_Color.r * intensity, light.m_Color.g * intensity, light.m_Color.b * intensity,
                   light.m_Color.a * intensity);
    // Intensity is multiplied in before the conversion, so it goes through the gamma curve too:
    // 0.5 at intensity 2 becomes 1 and stays 1, while at intensity 1 it becomes about 0.21. Alpha
    // is scaled but not converted.
    if (GetActiveColorSpace() == kColorSpaceLinear)
        color = Vector4f(GammaToLinearSpace(color.x), GammaToLinearSpace(color.y), GammaToLinearSpace(color.z), color.w);
    out.color = color;
    out.range = light.m_Range;
}

void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context)
{
    count = std::clamp(count, 0, int(kMaxVertexLightSlots));
    BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
    const Matrix4x4f& view = builtins.GetMatrixParam(kShaderMatNorvoMatrixV);

    bool anySpot = false, anyLocal = false;
    for (int k = 0; k < count; ++k)
    {
        const GfxVertexLight& light = lights[k];
        // Relies on the eight parameters of each kind being consecutive enumerators, so that first
        // + k names slot k.
        const auto slot = [k](int first) { return BuiltinShaderVectorParam(first + k); };
        builtins.SetVectorParam(slot(kShaderVecNorvoLightColor0), light.color);
        const Vector3f position = XYZ(light.position);
        // Directions are rotated without translation and negated to point towards the light;
        // positions go through the full view transform. The w of 0 or 1 tells the two apart.
        if (light.type == kLightDirectional)
            builtins.SetVectorParam(slot(kShaderVecNorvoLightPosition0), ToVector4(-view.MultiplyVector3(position), 0.0F));
        else
        {
            builtins.SetVectorParam(slot(kShaderVecNorvoLightPosition0), ToVector4(view.MultiplyPoint3(position), 1.0F));
            anyLocal = true;
        }

        // The values for a light without a cone: -1 is the cosine of a 180 degree half-angle,
        // which takes in every direction.
        float cosHalf = -1.0F, spotFactor = 1.0F;
        if (light.spotAngle > 0.0F)
        {
            anySpot = true;
            builtins.SetVectorParam(slot(kShaderVecNorvoSpotDirection0),
                                    ToVector4(-view.MultiplyVector3(XYZ(light.spotDirection)), 0.0F));
            // The full cone angle in radians. For 60 degrees, cosHalf is cos 30 = 0.866,
            // cosQuarter is cos 15 = 0.966 and spotFactor is about 10, the inverse of the cosine
            // span over which the cone's edge fades.
            const float angle = light.spotAngle / 360.0F * 2.0F * 3.1415927F;
            cosHalf = std::cos(angle / 2.0F);
            const float cosQuarter = std::cos(angle / 4.0F);
            // For a tiny angle both cosines can round to the same value; the test avoids dividing
            // by zero.
            spotFactor = cosQuarter == cosHalf ? 1.0F : 1.0F / (cosQuarter - cosHalf);
        }
        else
            builtins.SetVectorParam(slot(kShaderVecNorvoSpotDirection0), Vector4f(0.0F, 0.0F, 1.0F, 0.0F));
        builtins.SetVectorParam(slot(kShaderVecNorvoLightAtten0),
                                Vector4f(cosHalf, spotFactor, light.quadAtten, light.range * light.range));
    }
    // Unused slots: black lights from straight ahead; their spot values stay.
    for (int k = count; k < kMaxVertexLightSlots; ++k)
    {
        builtins.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoLightPosition0 + k), Vector4f(0.0F, 0.0F, 1.0F, 0.0F));
        builtins.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoLightColor0 + k), Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
    }
    builtins.SetVectorParam(kShaderVecNorvoVertexLightParams, Vector4f(float(count), 0.0F, 1.0F, 0.0F));

    // Cleared first so that a keyword from an earlier setup cannot linger. One spot among the
    // lights is enough to choose the spot keyword over the point one; directional lights alone, or
    // no lights, enable neither.
    ClearLightTypeKeywords(context.keywords);
    if (anySpot)
        context.keywords.Enable(kLightKeywordSpot);
    else if (anyLocal)
        context.keywords.Enable(kLightKeywordPoint);
}

void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context)
{
    GfxVertexLight records[kMaxVertexLightSlots];
    const int used = std::clamp(count, 0, int(kMaxVertexLightSlots));
    for (int k = 0; k < used; ++k)
    {
        // A copy, so the fade below does not alter the light's stored record. The fade scales the
        // already converted colour linearly, and alpha becomes 1.
        records[k] = lights[k]->lightData->m_VertexLight;
        Vector4f& color = records[k].color;
        const float fade = lights[k]->fade;
        color = Vector4f(color.x * fade, color.y * fade, color.z * fade, 1.0F);
    }
    SetupVertexLightShaderParams(used, records, context);
}

void SetupVertexLights(const std::vector<Light*>& lights, ShaderPassContext& context)
{
    if (const RenderSettings* settings = GetRenderSettingsPtr())
    {
        const ColorRGBAf ambient = settings->GetFFAmbientDeviceColor();
        GetGfxDevice()->GetBuiltinParamValues().SetVectorParam(kShaderVecGLStateLightmodelAmbient,
                                                               Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }
    GfxVertexLight records[kMaxVertexLightSlots];
    int used = 0;
    for (const Light* light : lights)
    {
        // Nulls are passed over before the slot check, so they do not use up any of the eight
        // slots.
        if (light == nullptr)
            continue;
        if (used == kMaxVertexLightSlots)
            break;
        records[used++] = light->GetLightData().m_VertexLight;
    }
    SetupVertexLightShaderParams(used, records, context);
}

size_t FindVertexLightsForObject(dynamic_array<uint8_t>& blocks, const CulledLight* lights, unsigned count,
                                 const ActiveLights& activeLights, const VisibleNode&)
{
    // Rounds up to a multiple of 8: a size of 13 gives 16, and 16 stays 16.
    const size_t offset = (blocks.size() + 7) & ~size_t(7);
    const int32_t used = int32_t(std::min(count, unsigned(kMaxVertexLightSlots)));
    blocks.resize_initialized(offset + sizeof(int32_t) + sizeof(const ActiveLight*) * size_t(used), 0);
    // The pointers follow the count directly, so they are copied in bytewise.
    std::memcpy(blocks.data() + offset, &used, sizeof(used));
    for (int32_t i = 0; i < used; ++i)
    {
        // The block stores addresses of elements in activeLights.lights, so that array must
        // outlive the block and must not reallocate while it is in use.
        const ActiveLight* light = &activeLights.lights[size_t(lights[i].lightIndex)];
        std::memcpy(blocks.data() + offset + sizeof(int32_t) + sizeof(light) * size_t(i), &light, sizeof(light));
    }
    return offset;
}
