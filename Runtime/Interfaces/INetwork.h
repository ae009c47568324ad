#pragma once
// The interface through which the engine core reaches the transport networking manager.
// Null while the module is absent; callers skip it then.
struct NetworkMessageStats;
struct NetworkOperationStats;

class INetwork
{
public:
    virtual ~INetwork() = default;
    virtual void GetProfilerStats(NetworkOperationStats& stats) = 0;
    virtual void GetProfilerStats(NetworkMessageStats& stats) = 0;
};

INetwork* GetINetwork();
void SetINetwork(INetwork* instance);
