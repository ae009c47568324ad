/*
 * Copies the enabled flag, weight and time of an Animation component's states to and from a
 * caller's record array, and keeps the one provider object that is handed to the network
 * interface. Record i belongs to state i, so the records fit only as long as the state list keeps
 * its order between reading and writing.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/Animation.h"
#include <algorithm>

namespace
{
AnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;

// Builds the states before clamping, since the clamp needs their number. With 3 states a count of
// 10 gives 3, and a negative count gives 0, so the array is then left untouched.
int NetworkRecordCount(Animation& animation, int count)
{
    animation.BuildAnimationStates();
    return std::max(0, std::min(count, animation.GetStateCount()));
}
} // namespace

int AnimationStateNetworkProvider::GetNetworkAnimationStateCount(Animation& animation)
{
    animation.BuildAnimationStates();
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count)
{
    const int n = NetworkRecordCount(animation, count);
    for (int i = 0; i < n; ++i)
    {
        const AnimationState& state = *animation.GetStateAtIndex(i);
        states[i].enabled = state.GetEnabled();
        states[i].weight = state.GetWeight();
        // The state's clock is a double; the cast drops the digits a float can't hold.
        states[i].time = float(state.GetTime());
    }
}

void AnimationStateNetworkProvider::SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* states,
                                                             int count)
{
    const int n = NetworkRecordCount(animation, count);
    for (int i = 0; i < n; ++i)
    {
        AnimationState& state = *animation.GetStateAtIndex(i);
        state.SetEnabled(states[i].enabled);
        state.SetWeight(states[i].weight);
        state.SetTime(states[i].time);
    }
}

void InitializeAnimationStateNetworkProvider()
{
    // A second call keeps the existing object and just registers it again.
    if (gAnimationStateNetworkProvider == nullptr)
        gAnimationStateNetworkProvider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(gAnimationStateNetworkProvider);
}

void CleanupAnimationStateNetworkProvider()
{
    // Unregisters before the delete, so the interface isn't left holding a freed pointer.
    SetIAnimationStateNetworkProvider(nullptr);
    delete gAnimationStateNetworkProvider;
    gAnimationStateNetworkProvider = nullptr;
}
