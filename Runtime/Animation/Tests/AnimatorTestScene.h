#pragma once
// Test support of the animator binding suites: a transform hierarchy of game
// objects destroyed with the fixture, clips with run-time curves (animated
// ones first, then constant ones with their values) made in code, and the
// binding keys of such curves.
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <cstdint>
#include <deque>
#include <vector>

class AnimationClip;
class Transform;
namespace kinetra { namespace animation { struct Clip; } }
namespace Norvo { class GameObject; }

namespace animatortest
{
GenericBinding TransformKey(const char* path, int channel);
GenericBinding PropertyKey(int classID, const char* path, const char* attribute, bool pptrCurve = false);

struct AnimatorTestScene : TestFixtureBase
{
    AnimatorTestScene();
    ~AnimatorTestScene() override;

    // Named child of parent (the root when null), with the given components after its Transform.
    Transform& Add(const char* name, Transform* parent = nullptr, const char* component = nullptr);
    Norvo::GameObject& GameObjectOf(Transform& transform);

    // The curves of bindings, in order: the first animatedCurves animated,
    // the rest constant with constants (one float per curve).
    AnimationClip* Clip(const char* name, const std::vector<GenericBinding>& bindings, std::uint32_t animatedCurves,
                        const std::vector<float>& constants = {});
    // A one-second clip built from curves as the tools build it, its bindings
    // in the binding constant and its values' in the muscle clip: the path
    // held at position, or moving from it to end.
    AnimationClip* BuiltClip(const char* name, const char* path, const Vector3f& position);
    AnimationClip* BuiltClip(const char* name, const char* path, const Vector3f& position, const Vector3f& end);

    Transform* root = nullptr;
    kinetra::memory::KinetraAllocator allocator;

private:
    std::vector<int> m_GameObjects;
    std::vector<int> m_Clips;
    std::deque<kinetra::animation::Clip> m_RuntimeClips;
    std::deque<std::vector<float>> m_ConstantData;
    kinetra::memory::ChainedAllocator m_BuiltClips;
};
} // namespace animatortest
