#pragma once
// The shared owner of one raw output's pixel buffer (allocated on the
// procedural label); whichever thread drops the last reference frees it.
#include "Runtime/Threads/ThreadSharedObject.h"

class SubstanceRawTextureShared : public ThreadSharedObject
{
public:
    // Takes the buffer with a count of 1.
    explicit SubstanceRawTextureShared(void* buffer) : m_Buffer(buffer) {}
    ~SubstanceRawTextureShared() override;

    void* GetBuffer() const { return m_Buffer; }

private:
    void* m_Buffer;
};
