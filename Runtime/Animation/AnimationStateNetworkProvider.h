#pragma once
// The animation module's side of legacy animation state synchronisation, and
// the hooks the manager's class set-up calls.
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Animation& animation) override;
    void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) override;
    void SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* states, int count) override;
};

void InitializeAnimationStateNetworkProvider();
void CleanupAnimationStateNetworkProvider();

// Installs the checks of state-machine behaviour message parameters.
void RegisterStateMachineBehaviourValidators();
