#pragma once
// The interface through which the engine core reaches the transport networking manager.
// Null while the module is absent; callers skip it then.
class INetwork
{
public:
    virtual ~INetwork() = default;
    // The module declares its operations when it lands.
};

INetwork* GetINetwork();
void SetINetwork(INetwork* instance);
