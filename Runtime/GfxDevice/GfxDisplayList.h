#pragma once
// A block of recorded device calls, replayed with the values of the
// property sheet given at each call. Shared between threads: the render
// thread holds a reference while it replays one.
#include "Runtime/Threads/ThreadSharedObject.h"

class ShaderPropertySheet;

class GfxDisplayList : public ThreadSharedObject
{
public:
    virtual void Call(const ShaderPropertySheet& properties) = 0;
};
