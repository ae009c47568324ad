/*
 * Defines the one global slot table; zeroing its bytes leaves every slot a null pointer.
 */
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include <cstring>

static_assert(sizeof(PlayerLookCallbacks) == kPlayerLoopCallbackCount * sizeof(void*), "one pointer per slot");

PlayerLookCallbacks::PlayerLookCallbacks()
{
    memset(static_cast<void*>(this), 0, sizeof(*this));
}

PlayerLookCallbacks gPlayerLoopCallbacks;
