#pragma once
// A block of recorded device calls, replayed with the values of the
// property sheet given at each call. Shared between threads: the render
// thread holds a reference while it replays one. A list may outlive the
// device that recorded it (a material drops it later): only Call reaches
// the device, never the last Release.
#include "Runtime/Threads/ThreadSharedObject.h"

class ShaderPropertySheet;

class GfxDisplayList : public ThreadSharedObject
{
public:
    virtual void Call(const ShaderPropertySheet& properties) = 0;
};
