#include "Runtime/Mono/MonoBehaviourTransferHooks.h"

#include <atomic>

constinit HookSlot<const MonoBehaviourTransferHooks*> gMonoBehaviourTransferHooks;
