#pragma once
// The enabled flag of script components as an animatable on/off value; it is
// set through SetEnabled so the behaviour joins or leaves its update lists.
#include "Runtime/Interfaces/IAnimationBinding.h"

class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    enum { kCustomType = 24 };

    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& curve) const override;
};
