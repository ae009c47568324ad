#pragma once
// The union of what a list of clips animates, in one value-array layout:
// float, object-reference and transform bindings in value order, the
// transform channels that stay constant in every clip (ordered last, with
// their values), and per clip the map from each value to the curve feeding it.
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class AnimationClip;

namespace kinetra
{
struct ValueArrayConstant;
namespace memory { class Allocator; }
namespace animation
{
struct AnimationSet;
struct ControllerConstant;
} // namespace animation
} // namespace kinetra

namespace NorvoEngine
{
namespace Animation
{
struct TransformChannel
{
    std::uint32_t path;
    std::uint32_t attribute;
};

struct AnimationSetBindings
{
    std::uint32_t floatBindingCount;
    GenericBinding* floatBindings;
    std::uint32_t objectBindingCount;
    GenericBinding* objectBindings;
    // Transform channels animated in some clip; they lead transformChannels.
    std::uint32_t animatedTransformCount;
    std::uint32_t transformChannelCount;
    TransformChannel* transformChannels;
    // Per constant transform channel in list order, its curve-count values.
    std::uint32_t constantValueCount;
    float* constantValues;
    kinetra::animation::AnimationSet* set;
};

// Curve indices of a clip are stored in 16 bits: clips with more curves bind nothing.
enum { kMaxBindableClipCurves = 32767 };

AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, int layerCount,
                                                 const kinetra::ValueArrayConstant* controllerValues, kinetra::memory::Allocator& allocator);
AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, kinetra::memory::Allocator& allocator);
// Null for a null controller; adds one value mask per controller layer.
AnimationSetBindings* CreateAnimationSetBindings(const kinetra::animation::ControllerConstant* controller,
                                                 const dynamic_array<AnimationClip*>& clips, kinetra::memory::Allocator& allocator);
AnimationSetBindings* CreateAnimationSetBindings(const kinetra::animation::ControllerConstant* controller,
                                                 const dynamic_array<PPtr<AnimationClip>>& clips, kinetra::memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);

// 4 for rotations, 3 for other transform channels, 1 for anything else.
int GetCurveCountForBindingType(unsigned channel);
int GetCurveCountForBinding(const GenericBinding& binding);
inline bool IsPPtrAnimation(const GenericBinding& binding) { return binding.isPPtrCurve != 0; }
// The union's key order: transforms first (by channel, Euler counted as
// rotation, then path), then by class, reference flag, custom type, path,
// script and attribute.
bool AnimationSetKeyLess(const GenericBinding& a, const GenericBinding& b);
} // namespace Animation
} // namespace NorvoEngine
