/*
 * Connects animation curves to light properties by hashing their paths. GenerateBinding turns a
 * property path into a CRC-32, BindValue stores that hash in the curve, and GetFloatValue and
 * SetFloatValue look it up again on each access to find the attribute. The hash table is filled
 * when the binding object is constructed, and one such object is shared through gBinding between
 * initialization and cleanup.
 */
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Interfaces/IAnimation.h"
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace
{
    // Indexed by LightPropertyBinding::Attribute, so both lists must keep the same order:
    // kIntensity is 6 and entry 6 is "m_Intensity". An enum value added without a path would leave
    // a null entry that GenerateHashes then passes to strlen.
    const char* const kAttributePaths[LightPropertyBinding::kAttributeCount] = {
        "m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a", "m_CookieSize", "m_DrawHalo", "m_Intensity", "m_Range",
        "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias", "m_SpotAngle"};

    LightPropertyBinding* gBinding = nullptr;

    // Null when the curve's owner is null or is not a Light; both accessors test for that.
    Light* TargetLight(const BoundCurve& bind) { return dynamic_cast<Light*>(bind.owner); }
}

uint32_t ComputeBindingPathHash(const char* path)
{
    // The inner call with Z_NULL returns zlib's starting value. The terminating zero byte is not
    // hashed.
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(path), uInt(std::strlen(path))));
}

void LightPropertyBinding::GenerateHashes()
{
    for (int i = 0; i < kAttributeCount; ++i)
        m_Hashes[i] = ComputeBindingPathHash(kAttributePaths[i]);
}

int LightPropertyBinding::FindAttribute(uint32_t hash) const
{
    for (int i = 0; i < kAttributeCount; ++i)
        if (m_Hashes[i] == hash)
            return i;
    return -1;
}

bool LightPropertyBinding::GenerateBinding(const core::string& attribute, bool, GenericBinding& outputBinding) const
{
    // The hash is written even when the result is false, so callers must go by the return value.
    outputBinding.attribute = ComputeBindingPathHash(attribute.c_str());
    return FindAttribute(outputBinding.attribute) != -1;
}

int LightPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    // None of the light's attributes is an object reference, so such curves are refused before the
    // bound curve is touched.
    if (binding.isPPtrCurve)
        return -1;
    NorvoEngine::Animation::SetBoundCurveCustomValue(bound, std::uint32_t(binding.attribute));
    const int attribute = FindAttribute(binding.attribute);
    if (attribute == -1)
        return -1;
    // The halo switch is the one on/off attribute; the rest bind as plain floats.
    return attribute == kDrawHalo ? kBindResultOnOff : kBindResultFloat;
}

float LightPropertyBinding::GetFloatValue(const BoundCurve& bind) const
{
    const Light* light = TargetLight(bind);
    if (light == nullptr)
        return 0.0F;
    const SharedLightData& data = light->GetLightData();
    switch (FindAttribute(NorvoEngine::Animation::GetBoundCurveCustomValue(bind)))
    {
        case kColorR: return data.m_Color.r;
        case kColorG: return data.m_Color.g;
        case kColorB: return data.m_Color.b;
        case kColorA: return data.m_Color.a;
        case kCookieSize: return data.m_CookieSize;
        case kDrawHalo: return data.m_DrawHalo ? 1.0F : 0.0F;
        case kIntensity: return data.m_Intensity;
        case kRange: return data.m_Range;
        case kShadowStrength: return data.m_Shadows.m_Strength;
        case kShadowBias: return data.m_Shadows.m_Bias;
        case kShadowNormalBias: return data.m_Shadows.m_NormalBias;
        case kSpotAngle: return data.m_SpotAngle;
        default: return 0.0F;
    }
}

void LightPropertyBinding::SetFloatValue(const BoundCurve& bind, float value) const
{
    Light* light = TargetLight(bind);
    if (light == nullptr)
        return;
    const int attribute = FindAttribute(NorvoEngine::Animation::GetBoundCurveCustomValue(bind));
    // An unknown hash yields -1, which fails this range test and ends in the default case below.
    if (attribute >= kColorR && attribute <= kColorA)
    {
        // Works on a copy so that SetColor does the actual write. The indexing relies on r, g, b
        // and a being consecutive floats in the same order as the enum: kColorB is 2, which
        // selects b.
        ColorRGBAf color = light->GetColor();
        (&color.r)[attribute - kColorR] = value;
        light->SetColor(color);
        return;
    }
    switch (attribute)
    {
        case kCookieSize:
            light->GetWritableLightData().m_CookieSize = value;
            // The raw curve value was just stored, so it is checked before Precalc derives
            // anything from it.
            light->CheckConsistency();
            light->Precalc();
            break;
        case kDrawHalo:
            // Any non-zero value, not-a-number included, turns the halo on.
            light->GetWritableLightData().m_DrawHalo = value != 0.0F;
            // Only the halo registration depends on this flag, so the full Precalc is not needed.
            light->SetupHalo();
            break;
        case kIntensity:
            light->SetIntensity(value);
            break;
        case kRange:
            // The comparison is false for negative values and for not-a-number alike, so -3 and
            // NaN both become 0.
            light->GetWritableLightData().m_Range = value > 0.0F ? value : 0.0F;
            light->Precalc();
            break;
        case kShadowStrength:
            // The three shadow values are stored as given; SetupHalo and SetupFlare do not read
            // them, so neither is rerun.
            light->GetWritableLightData().m_Shadows.m_Strength = value;
            break;
        case kShadowBias:
            light->GetWritableLightData().m_Shadows.m_Bias = value;
            break;
        case kShadowNormalBias:
            light->GetWritableLightData().m_Shadows.m_NormalBias = value;
            break;
        case kSpotAngle:
            light->GetWritableLightData().m_SpotAngle = value;
            light->CheckConsistency();
            light->Precalc();
            break;
        default:
            break;
    }
}

void InitializeLightAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module gBinding stays null, and a repeated call keeps the existing
    // object instead of replacing it.
    if (animation == nullptr || gBinding != nullptr)
        return;
    gBinding = new LightPropertyBinding();
    animation->RegisterIAnimationBinding(Light::kClassID, LightPropertyBinding::kCustomBindingType, gBinding);
}

void CleanupLightAnimationBindingInterface()
{
    delete gBinding;
    // Clearing the pointer lets a later initialization create a new binding. Deleting null does
    // nothing, so this also works when none was installed.
    gBinding = nullptr;
}

const LightPropertyBinding* GetLightAnimationBinding()
{
    return gBinding;
}
