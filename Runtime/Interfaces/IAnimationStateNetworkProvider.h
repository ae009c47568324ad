#pragma once
// The interface through which the engine core reaches network synchronisation of legacy animation states.
// Null while the module is absent; callers skip it then.
class Animation;

// One legacy animation state as the network sends it.
struct AnimationStateForNetwork
{
    bool enabled;
    float weight;
    float time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    // Builds the component's states when needed.
    virtual int GetNetworkAnimationStateCount(Animation& animation) = 0;
    // Both walk at most min(count, the number of states) records.
    virtual void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) = 0;
    virtual void SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* states, int count) = 0;
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* instance);
