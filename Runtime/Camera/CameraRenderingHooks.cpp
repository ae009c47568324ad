/*
 * Holds the shared hook slot, initialised before any dynamic initialiser runs.
 */
#include "Runtime/Camera/CameraRenderingHooks.h"

constinit HookSlot<CameraRenderingHooks> gCameraRenderingHooks;
