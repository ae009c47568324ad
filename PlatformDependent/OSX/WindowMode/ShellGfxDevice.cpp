/*
 * Defines the single hook slot, constant-initialised so that no static constructor can reset it.
 */
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"

constinit HookSlot<ShellGfxDevice*> gShellGfxDeviceHook;
