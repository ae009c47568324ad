#pragma once
// Lets animation curves drive a light's colour, intensity, range, spot
// angle, cookie size, halo and shadow values through the light's setters, so
// clamps, copy-on-write and derived values behave as for any other change.
#include "Runtime/Interfaces/IAnimationBinding.h"

class LightPropertyBinding : public IAnimationBinding
{
public:
    enum Attribute
    {
        kColorR = 0,
        kColorG,
        kColorB,
        kColorA,
        kCookieSize,
        kDrawHalo,
        kIntensity,
        kRange,
        kShadowStrength,
        kShadowBias,
        kShadowNormalBias,
        kSpotAngle,
        kAttributeCount
    };
    // The custom binding type the light's curves carry.
    static const int kCustomBindingType = 25;

    LightPropertyBinding() { GenerateHashes(); }

    float GetFloatValue(const BoundCurve& bind) const override;
    void SetFloatValue(const BoundCurve& bind, float value) const override;
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtr, GenericBinding& outputBinding) const override;
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;

    // -1 for a hash that is none of the light's attributes.
    int FindAttribute(uint32_t hash) const;

private:
    void GenerateHashes();

    uint32_t m_Hashes[kAttributeCount];
};

// The standard CRC-32 of a property path, as animation names bindings.
uint32_t ComputeBindingPathHash(const char* path);

// Registers the binding with the animation module when one is installed.
void InitializeLightAnimationBindingInterface();
void CleanupLightAnimationBindingInterface();
// The installed binding, or null.
const LightPropertyBinding* GetLightAnimationBinding();
