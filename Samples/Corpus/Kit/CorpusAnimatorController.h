#pragma once
// Animator controllers as a game's editor stores them: parameters, layers
// of states and the transitions between them, each state playing nothing,
// one clip or a 1-D blend tree of clips by a float parameter, the state
// machine behaviours of each state, and a layer's mask of the transforms it
// animates; enough for a script's parameters and triggers to move a
// character between states it asks about by name.
#include <cstdint>
#include <vector>

class AnimationClip;
class AnimatorController;
class Object;

struct CorpusAnimatorParameter
{
    const char* name;
    // kinetra::kValueFloat, kValueBool, kValueInt or kValueTrigger.
    std::uint32_t type;
};

// From a state to another when the parameter meets the condition
// (kinetra::statemachine::kConditionIf, kConditionIfNot, kConditionGreater,
// kConditionLess), or, without a parameter, once the state has played to its
// exit time; a transition of duration 0 takes a frame, a longer one blends
// the two states over that many seconds.
struct CorpusAnimatorTransition
{
    int from;
    int to;
    const char* parameter;
    std::uint32_t condition;
    float threshold;
    float duration = 0.0f;
};

// Where a clip of a 2-D blend tree sits on the two parameters' plane, and
// whether the tree plays it mirrored (a humanoid's left and right swapped).
struct CorpusBlendPoint
{
    float x;
    float y;
    bool mirror = false;
};

// A state plays no clip, one clip, or (with a blend parameter) a 1-D blend
// tree of its clips at their thresholds, or (with a second parameter too) a
// 2-D tree of its clips at their points, simple directional unless the
// state names another kind (kinetra::animation::kBlendFreeformDirectional2d,
// kBlendFreeformCartesian2d), or (with a parameter for each clip) a direct
// tree weighting each clip by its own parameter; the clips are indices into
// the controller's clip list. A state without a clip lasts a second.
struct CorpusAnimatorState
{
    const char* name;
    std::vector<int> clips = {};
    const char* blendParameter = nullptr;
    std::vector<float> thresholds = {};
    // State machine behaviours (script assets of the game) sent the state's
    // messages, in order.
    std::vector<const Object*> behaviours = {};
    const char* blendParameterY = nullptr;
    std::vector<CorpusBlendPoint> points = {};
    std::int32_t planarKind = 1;
    std::vector<const char*> directParameters = {};
};

// A layer over a state machine of its own, entered at its first state; its
// weight (the first layer's is always 1) and, when it has any, the paths
// under the animator of the only transforms it animates.
struct CorpusAnimatorLayer
{
    const char* name;
    std::vector<CorpusAnimatorState> states;
    std::vector<CorpusAnimatorTransition> transitions;
    float weight = 1.0f;
    std::vector<const char*> mask = {};
};

// A live controller as loaded from its stored form (the caller destroys
// it; the clips and behaviours must outlive it).
AnimatorController* MakeCorpusAnimatorController(const char* name,
                                                 const std::vector<CorpusAnimatorParameter>& parameters,
                                                 const std::vector<CorpusAnimatorLayer>& layers,
                                                 const std::vector<AnimationClip*>& clips = {});

// One layer, "Base Layer", over states without clips.
AnimatorController* MakeCorpusAnimatorController(const char* name,
                                                 const std::vector<CorpusAnimatorParameter>& parameters,
                                                 const std::vector<const char*>& states,
                                                 const std::vector<CorpusAnimatorTransition>& transitions);
