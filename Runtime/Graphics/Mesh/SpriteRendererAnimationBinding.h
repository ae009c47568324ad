#pragma once
// Lets object-reference curves named "m_Sprite" swap a sprite renderer's
// sprite: frame-by-frame sprite animation.
#include "Runtime/Interfaces/IAnimationBinding.h"

class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    // The sprite renderer class's custom binding type.
    enum { kCustomBindingType = 23 };

    float GetFloatValue(const BoundCurve&) const override { return 0.0F; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // Through SpriteRenderer::SetSprite: bounds and textures follow a change.
    void SetPPtrValue(const BoundCurve& bound, int instanceID) const override;
    int GetPPtrValue(const BoundCurve& bound) const override;
    // Exactly "m_Sprite", on an object-reference curve.
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& outBinding) const override;
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
};

// Registered with the animation module for the sprite renderer class when
// one is installed; that class's initialisation and clean-up call these.
void InitializeSpriteRendererAnimationBindingInterface();
void CleanupSpriteRendererAnimationBindingInterface();
// The installed binding, null while none is.
const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
