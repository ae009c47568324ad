#pragma once
// A clip list's set bindings tied to one animator's objects: its transform
// channels, float and object-reference curves bound to live targets, the
// value indices of the root's own channels, and the controller binding with
// the animator's value layout and default values.
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/kinetra/animation/ControllerBindingConstant.h"

#include <cstdint>

class Animator;
class Transform;

namespace kinetra
{
namespace memory { class Allocator; }
namespace animation { struct AvatarConstant; }
} // namespace kinetra

namespace NorvoEngine
{
namespace Animation
{
struct AnimationSetBindings;
struct AvatarBindingConstant;

struct AnimatorGenericBindingConstant
{
    std::uint32_t transformCurveCount;
    BoundCurve* transformCurves; // channel i: targetKind = the channel, owner = the Transform or null
    std::uint32_t floatCurveCount;
    BoundCurve* floatCurves;
    std::uint32_t objectCurveCount;
    BoundCurve* objectCurves;
    std::uint8_t* exposedScaleFlags; // optimised form: per exposed transform
    std::uint32_t changedTransformMask;
    bool boundRectTransform;
    kinetra::animation::ControllerBindingConstant* controllerBinding;
    bool skipConstantCurves;
    std::int32_t rootPositionIndex;
    std::int32_t rootRotationIndex;
    std::int32_t rootScaleIndex;
};

kinetra::animation::ControllerBindingConstant* CreateControllerBindingConstant(
    const kinetra::animation::ControllerConstant* controller, const kinetra::animation::AnimationSet* set,
    kinetra::ValueArrayConstant* setValues, std::uint32_t valueCount, const kinetra::animation::AvatarConstant* avatar,
    kinetra::memory::Allocator& allocator);
void DestroyControllerBindingConstant(kinetra::animation::ControllerBindingConstant* binding, kinetra::memory::Allocator& allocator);

// The animator is the owner the bindings are made for; it is not read here.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& setBindings, Transform& root,
                                                              const kinetra::animation::AvatarConstant* avatar,
                                                              const kinetra::animation::ControllerConstant* controller,
                                                              bool allowConstantCurveOptimization, kinetra::memory::Allocator& allocator,
                                                              Animator* animator);
AnimatorGenericBindingConstant* CreateAnimatorGenericBindingsOpt(const AnimationSetBindings& setBindings, Transform& root,
                                                                 const kinetra::animation::AvatarConstant* avatar,
                                                                 const kinetra::animation::ControllerConstant* controller,
                                                                 const AvatarBindingConstant& avatarBinding,
                                                                 bool allowConstantCurveOptimization, kinetra::memory::Allocator& allocator,
                                                                 Animator* animator);
void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* binding, kinetra::memory::Allocator& allocator);
void UnregisterGenericBindingObjects(AnimatorGenericBindingConstant* binding);
// A destroyed target clears its float and reference curves and leaves its
// transform channels without owner, so later channels keep their values.
void GenericBindingCallback(void* userData, void* object, int event);
} // namespace Animation
} // namespace NorvoEngine
