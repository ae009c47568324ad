#pragma once
// Lets animation curves named "blendShape." + channel name drive a skinned
// mesh renderer's blend-shape weights.
#include "Runtime/Interfaces/IAnimationBinding.h"

class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    // The animation module's type code of float values.
    enum { kFloatValueType = 100002 };
    // The renderer class's custom binding slot.
    enum { kCustomBindingSlot = 20 };

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& outBinding) const override;
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
    core::string SerializedPropertyPathToCurveAttribute(Object& target, const char* path) const override;
    core::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

// Registered with the animation module when it exists; the renderer class's
// initialisation and clean-up call these.
void InitializeBlendShapeAnimationBindingInterface();
void CleanupBlendShapeAnimationBindingInterface();
// The installed binding, null while none is.
BlendshapePropertyBinding* GetBlendShapeAnimationBinding();
