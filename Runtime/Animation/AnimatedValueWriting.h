#pragma once
// Copies an animator's evaluated values into the scene through its binding
// constants: transform channels without notification (one notification pass
// per root follows), float and reference values with a wake of each changed
// object once per run of its curves.
#include <cstdint>

class Transform;

namespace kinetra { struct ValueArray; }

namespace NorvoEngine
{
namespace Animation
{
struct AnimatorGenericBindingConstant;
struct AvatarBindingConstant;

void SetGenericTransformPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values, Transform* skip);
bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& binding, bool rootMotionApplied);
void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values, Transform& root,
                                           bool rootMotionApplied);
void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values);
void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& binding, const kinetra::ValueArray& values);
void SetTransformPropertyApplyMainThread(Transform& root, const AnimatorGenericBindingConstant* binding, const AvatarBindingConstant* avatarBinding);
void SetFlattenedSkeletonTransformsMainThread(Transform& root, const AvatarBindingConstant* avatarBinding);
} // namespace Animation
} // namespace NorvoEngine
