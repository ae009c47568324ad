/*
 * Keeps a CPU copy of every constant buffer so that GL is given data only after a byte has
 * changed. SetCBInfo creates an entry, FindAndBindCB finds its index and records a binding,
 * SetCBConstant writes through that index, and UploadAndBind sends the dirty copies. Entries are
 * only ever appended, so an index stays good until Clear.
 */
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ExternalAllocationsGLES.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

// Buffers are matched on name and size together, not on a packed key: a
// 65,536-byte block would not fit the 16 bits a packed size leaves.
int ConstantBuffersGLES::Find(int nameIndex, int size) const
{
    for (size_t i = 0; i < m_Buffers.size(); ++i)
        if (m_Buffers[i].nameIndex == nameIndex && m_Buffers[i].size == size)
            return int(i);
    return -1;
}

void ConstantBuffersGLES::SetCBInfo(int nameIndex, int size)
{
    // A repeated name and size leaves the existing entry and its contents untouched.
    if (size < 0 || Find(nameIndex, size) >= 0)
        return;
    ConstBuffer buffer;
    buffer.nameIndex = nameIndex;
    buffer.size = size;
    // Size 0 still allocates one byte, so data points at real memory for an empty block too.
    buffer.data = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(kMemGfxDevice, size_t(size > 0 ? size : 1), 16));
    memset(buffer.data, 0, size_t(size));
    // Made through the update target: the layer binds plain targets only, and
    // a GL buffer serves every target once it exists.
    buffer.buffer = m_Api.CreateBuffer(gl::kCopyWriteBuffer, size, nullptr, GL_DYNAMIC_DRAW);
    gles::RegisterExternalAllocation(buffer.buffer | gles::kExternalAllocationConstantBuffer, size_t(size), this);
    // The GL storage was created without data and its contents are undefined until the zeroed copy
    // is uploaded.
    buffer.dirty = true;
    m_Buffers.push_back(buffer);
}

int ConstantBuffersGLES::FindAndBindCB(int nameIndex, int binding, int size)
{
    const int index = Find(nameIndex, size);
    // A negative binding makes this a plain lookup that keeps a binding recorded earlier.
    if (index >= 0 && binding >= 0)
        m_Buffers[size_t(index)].bindIndex = int16_t(binding);
    return index;
}

void ConstantBuffersGLES::ResetBinds()
{
    // Forgets the recorded bindings only; contents, dirty flags and indices stay.
    for (ConstBuffer& buffer : m_Buffers)
        buffer.bindIndex = -1;
}

void ConstantBuffersGLES::SetCBConstant(int index, int offset, const void* data, int size)
{
    if (index < 0 || size_t(index) >= m_Buffers.size())
        return;
    // The range check below adds in 64 bits, since offset 2147483647 plus size 4 would overflow an
    // int. In a 32-byte buffer, offset 28 with size 4 just fits.
    ConstBuffer& buffer = m_Buffers[size_t(index)];
    // Offsets come from program blobs: a bad one must not write past the copy.
    if (offset < 0 || size < 0 || int64_t(offset) + size > buffer.size)
    {
        if (!buffer.reportedOverrun)
        {
            buffer.reportedOverrun = true;
            ErrorString(Format("GLES: constant buffer write of %d bytes at offset %d exceeds its %d bytes", size,
                               offset, buffer.size));
        }
        return;
    }
    uint8_t* target = buffer.data + offset;
    bool equal;
    if (size == 4)
    {
        // Single 4-byte values are compared as words; memcpy lets the offset be unaligned.
        uint32_t current, incoming;
        memcpy(&current, target, 4);
        memcpy(&incoming, data, 4);
        equal = current == incoming;
    }
    else
        equal = memcmp(target, data, size_t(size)) == 0;
    // Returns without clearing dirty, so an earlier change still waits for its upload.
    if (equal)
        return;
    memcpy(target, data, size_t(size));
    buffer.dirty = true;
}

void ConstantBuffersGLES::UploadAndBind()
{
    for (ConstBuffer& buffer : m_Buffers)
    {
        if (buffer.dirty)
            m_Api.UploadBufferSubData(buffer.buffer, gl::kCopyWriteBuffer, 0, buffer.size, buffer.data);
        // Binding does not depend on dirty: an unchanged buffer may still need its binding point.
        if (buffer.bindIndex >= 0)
            m_Api.BindUniformBuffer(unsigned(buffer.bindIndex), buffer.buffer);
        buffer.dirty = false;
    }
}

void ConstantBuffersGLES::Clear()
{
    for (ConstBuffer& buffer : m_Buffers)
    {
        NORVO_FREE(kMemGfxDevice, buffer.data);
        // Unregistered before the delete, because GL may hand out a deleted name again. The key
        // has to be built just as in SetCBInfo.
        gles::UnregisterExternalAllocation(buffer.buffer | gles::kExternalAllocationConstantBuffer);
        m_Api.DeleteBuffer(buffer.buffer);
    }
    m_Buffers.clear();
}
