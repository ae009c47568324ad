#pragma once
// The interface through which the engine core reaches network synchronisation of legacy animation states.
// Null while the module is absent; callers skip it then.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    // No operations: nothing in the engine implements it.
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* instance);
