/*
 * Defines the material hook slot, constant-initialised so it is ready before dynamic initialisers
 * run.
 */
#include "Runtime/Shaders/MaterialHooks.h"

constinit HookSlot<const MaterialHooks*> gMaterialHooks;
