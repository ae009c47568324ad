#pragma once
// Recorded device commands that can be replayed with fresh global values.
// Reference counted: whoever queues a replay holds a reference until it ran.
#include "Runtime/Threads/ThreadSharedObject.h"

class ShaderPropertySheet;

class GfxDisplayList : public ThreadSharedObject
{
public:
    virtual void Call(const ShaderPropertySheet& globalProperties) = 0;
};
