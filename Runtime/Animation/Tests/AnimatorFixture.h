#pragma once
// Test support of the animator suites: a scene with an Animator on its root
// over a child "Hip", clips that animate the hip, controllers read from the
// controller writer's stored form (the test controller, or a one-layer
// controller whose trigger moves Idle to Run over a fixed-length
// transition), override controllers of them, and the director stages an
// animator's graph is registered in.
#include "Runtime/Animation/Tests/AnimatorTestScene.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/Director/Core/DirectorTypes.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <set>

namespace kinetra
{
struct ValueArrayConstant;
struct ValueArray;
namespace statemachine { struct StateConstant; }
namespace memory { class Allocator; }
}
class Animator;
class AnimatorController;
class AnimatorOverrideController;
class Playable;
class PlayableController;

namespace animatortest
{
enum : std::uint32_t
{
    kRunTrigger = 0x7001u,
    kWalkState = 0x7101u,
    kRunState = 0x7102u,
    kMoveLayer = 0x7201u
};

// A controller of one layer (named layerBinding) over one state machine of
// the given states, entered at state 0.
kinetra::animation::ControllerConstant* OneLayerControllerConstant(kinetra::statemachine::StateConstant** states, std::uint32_t stateCount,
                                                                   kinetra::ValueArrayConstant* values, kinetra::ValueArray* defaults,
                                                                   std::uint32_t layerBinding, kinetra::memory::Allocator& alloc);

// The director's job for the animator's graph from root on the controller,
// clocked by delta and prepared, as a stage holds it before the passes; by
// default the animator's own controller and bound graph.
DirectorJob ClockedJob(Animator& animator, float delta);
DirectorJob ClockedJob(Animator& animator, PlayableController& controller, Playable* root, float delta);

struct AnimatorFixture : AnimatorTestScene
{
    AnimatorFixture();
    ~AnimatorFixture() override;

    // The test controller of the controller writer over two hip clips.
    AnimatorController& TestController();
    // One layer over Walk (looping, clip 0) and Run (clip 1); kRunTrigger
    // starts a 0.5 s transition to Run.
    AnimatorController& TriggerController();
    AnimatorOverrideController& Override(AnimatorController& controller);
    // A controller asset read from the stored form of a constant over the
    // given clips (the leaves' clip indices), by default the two hip clips.
    AnimatorController& Load(kinetra::animation::ControllerConstant* constant, const controllertest::TOSEntries& names,
                             const std::vector<AnimationClip*>& clips = {});

    // The stages whose job groups hold the animator.
    static std::set<DirectorStage> StagesOf(const Animator& animator);

    Animator* animator = nullptr;
    Transform* hip = nullptr;
    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;

private:
    int m_AnimatorID = 0;
    bool m_OwnsBindingCache;
    bool m_WasWorldPlaying;
    controllertest::TestControllerConstant m_TestConstant;
    struct TriggerConstant;
    TriggerConstant* m_TriggerConstant = nullptr;
    std::vector<int> m_Assets;
};

// Positions the animator writes match within float noise of the pose math.
inline bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}
} // namespace animatortest
