#pragma once
// A GPU buffer of count elements of stride bytes for compute kernels and
// procedural draws. A plain native object (scripts create and destroy it);
// every live buffer sits in one list so a device that recreates its objects
// can take all of them off and put them back.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>

class ComputeBuffer
{
public:
    // Types with a hidden counter.
    enum { kTypeAppend = 2, kTypeCounter = 4 };

    // Without a device resource the buffer keeps its sizes but its ID stays
    // 0, through reloads too: for sizes the device must never be asked for.
    ComputeBuffer(unsigned long count, unsigned long stride, unsigned type, bool withDeviceResource = true);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    // Whole elements only, at most count x stride bytes; nothing without
    // data, bytes or a device buffer.
    void SetData(const void* data, unsigned long byteCount);
    void GetData(void* data, unsigned long byteCount);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, unsigned destinationOffset);

    // The contents are not restored by a reload.
    void UnloadFromGfxDevice();
    void ReloadToGfxDevice();
    static void UnloadAllFromGfxDevice();
    static void ReloadAllToGfxDevice();

    unsigned GetCount() const { return m_Count; }
    unsigned GetStride() const { return m_Stride; }
    unsigned GetBufferType() const { return m_Type; }
    ComputeBufferID GetBufferID() const { return m_BufferID; }

private:
    // The bytes a transfer of byteCount moves: whole elements, never past the buffer.
    size_t TransferSize(unsigned long byteCount) const;

    uint32_t m_Count;
    uint32_t m_Stride;
    uint32_t m_Type;
    ComputeBufferID m_BufferID;
    bool m_WithDeviceResource;
    ListNode<ComputeBuffer> m_ListNode;
};
