/*
 * Connects object-reference animation curves to a sprite renderer's sprite through one binding
 * instance held in a file-level pointer. GenerateBinding accepts or refuses a curve by its
 * attribute, BindValue ties an accepted one to a concrete renderer, and the value calls then work
 * from the owner stored there, passing sprites as instance ids. Initialisation creates and
 * registers the instance, and clean-up deletes it.
 */
#include "Runtime/Graphics/Mesh/SpriteRendererAnimationBinding.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Interfaces/IAnimation.h"
#include <cstring>

namespace
{
    SpriteRendererAnimationBinding* gSpriteRendererBinding = nullptr;

    SpriteRenderer* BoundSpriteRendererOf(const BoundCurve& bound)
    {
        return dynamic_cast<SpriteRenderer*>(bound.owner);
    }
}

bool SpriteRendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isObjectReference,
                                                     GenericBinding& outBinding) const
{
    if (!isObjectReference || std::strcmp(attribute.c_str(), "m_Sprite") != 0)
        return false;
    // Just one property can be bound, so the attribute has nothing to tell apart; BindValue
    // ignores it and stores 0 too.
    outBinding.attribute = 0;
    return true;
}

int SpriteRendererAnimationBinding::BindValue(Object& target, const GenericBinding&, BoundCurve& outBound) const
{
    // A refused target leaves outBound untouched.
    if (dynamic_cast<SpriteRenderer*>(&target) == nullptr)
        return -1;
    outBound.owner = &target;
    NorvoEngine::Animation::SetBoundCurveCustomValue(outBound, std::uint32_t(0));
    return Sprite::kClassID;
}

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int instanceID) const
{
    if (SpriteRenderer* renderer = BoundSpriteRendererOf(bound))
        renderer->SetSprite(PPtr<Sprite>(instanceID));
}

int SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    // An owner that is no sprite renderer reads as id 0, and SetPPtrValue ignores it.
    const SpriteRenderer* renderer = BoundSpriteRendererOf(bound);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

void InitializeSpriteRendererAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module nothing is allocated, and a repeated call keeps the existing
    // instance instead of registering another.
    if (animation == nullptr || gSpriteRendererBinding != nullptr)
        return;
    gSpriteRendererBinding = NORVO_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    animation->RegisterIAnimationBinding(SpriteRenderer::kClassID, SpriteRendererAnimationBinding::kCustomBindingType,
                                         gSpriteRendererBinding);
}

void CleanupSpriteRendererAnimationBindingInterface()
{
    if (gSpriteRendererBinding != nullptr)
        NORVO_DELETE(gSpriteRendererBinding, kMemAnimation);
}

const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding()
{
    return gSpriteRendererBinding;
}
