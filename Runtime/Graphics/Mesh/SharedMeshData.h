#pragma once
// The reference-counted vertex data of a mesh, shared between the mesh and the
// jobs that read it. Only the counting lives here so far; the mesh adds its
// data when it is built.
#include "Runtime/Threads/AtomicOps.h"

class SharedMeshData
{
public:
    SharedMeshData() = default;
    virtual ~SharedMeshData() = default;
    SharedMeshData(const SharedMeshData&) = delete;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    void AddRef() { AtomicIncrement(&m_RefCount); }
    // The thread that drops the last reference destroys the data.
    void Release();
    int GetRefCount() const { return m_RefCount; }

private:
    volatile int m_RefCount = 1;
};
