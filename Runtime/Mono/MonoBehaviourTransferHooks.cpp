#include "Runtime/Mono/MonoBehaviourTransferHooks.h"

constinit HookSlot<const MonoBehaviourTransferHooks*> gMonoBehaviourTransferHooks;
