#pragma once
// The side of a controller playable that behaviour messages are read from:
// whether it can still send, its behaviour instances and which of them
// belong to which state.
#include "Runtime/Utilities/dynamic_array.h"

struct StateMachineBehaviourVectorDescription;

class IStateMachineBehaviourSender
{
public:
    // False once the controller's memory is gone; nothing may be sent then.
    virtual bool IsInitialized() const = 0;
    virtual bool HasStateMachineBehaviour() const = 0;
    // Instance IDs, in the order the description's indices count.
    virtual const dynamic_array<int>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};
