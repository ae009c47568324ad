#pragma once
// The interface through which the engine core reaches the transport networking manager.
// Null while the module is absent; callers skip it then.
class INetwork
{
public:
    virtual ~INetwork() = default;
    // No operations: nothing in the engine implements it.
};

INetwork* GetINetwork();
void SetINetwork(INetwork* instance);
