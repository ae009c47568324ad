#pragma once
// What animation clips drive on a renderer beyond its plain fields: the
// materials in its slots ("m_Materials.Array.data[<slot>]") and shader
// properties of its materials ("material.<name>" or "material.<name>.<c>"),
// written into the renderer's own property sheet so the shared materials
// stay untouched.
#include "Runtime/Interfaces/IAnimationBinding.h"

class Renderer;

class RendererAnimationBinding : public IAnimationBinding
{
public:
    // The renderer class's custom binding type of material-slot curves.
    enum { kCustomBindingType = 21 };

    float GetFloatValue(const BoundCurve&) const override { return 0.0F; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // A slot at or beyond the material count is ignored and reads 0.
    void SetPPtrValue(const BoundCurve& bound, int instanceID) const override;
    int GetPPtrValue(const BoundCurve& bound) const override;
    // Only object-reference curves with a slot index that fits 32 bits.
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& outBinding) const override;
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
};

class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    // The renderer class's custom binding type of material-property curves.
    enum { kCustomBindingType = 22 };

    // The attribute: bits 0-27 the property (its name hash until bound, the
    // name's index after), 28-29 the component, 30 a colour letter named it,
    // 31 a whole float property.
    enum : uint32_t
    {
        kPropertyMask = 0x0FFFFFFFu,
        kComponentShift = 28,
        kColorLetterBit = 0x40000000u,
        kFloatPropertyBit = 0x80000000u
    };
    // The attribute's three fields; kind 0 a vector component, 1 a colour
    // component, 2 a whole float property.
    struct Attribute
    {
        uint32_t property, component, kind;
    };
    static uint32_t PackAttribute(const Attribute& fields)
    {
        return (fields.property & kPropertyMask) | (fields.component & 3u) << kComponentShift |
               (fields.kind & 3u) << 30;
    }
    static Attribute UnpackAttribute(uint32_t attribute)
    {
        return {attribute & kPropertyMask, (attribute >> kComponentShift) & 3u, attribute >> 30};
    }

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& outBinding) const override;
    // -1 when no registered property name has the hash, or it names one of
    // the device's built-in parameters (its index does not fit 28 bits).
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
};

// Registered with the animation module for the renderer class when one is
// installed; the renderer class's initialisation and clean-up call these.
void InitializeRendererAnimationBindingInterface();
void CleanupRendererAnimationBindingInterface();
// The installed bindings, null while none is.
const RendererAnimationBinding* GetRendererAnimationBinding();
const RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding();
