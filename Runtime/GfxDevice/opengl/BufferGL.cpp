/*
 * Implements vertex and index buffers over either a GL buffer object or a system memory copy.
 * UpdateBuffer makes new storage when mode or size changes, and otherwise writes through Map and
 * Unmap. Binds go through the cached names in the shared DeviceStateGL, so deleting a buffer must
 * also clear its name there. The mapped size doubles as the "is mapped" flag.
 */
#include "Runtime/GfxDevice/opengl/BufferGL.h"
#include "Runtime/Allocator/ExternalGfxAllocations.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <GL/glew.h>
#include <cstring>

template <uint32_t Target>
GLBuffer<Target>::GLBuffer(DeviceStateGL& state) : m_State(state), m_SystemCopy(kMemGfxDevice)
{
    // ForgetBufferBindingGL picks its cast by this value, so it must match the template argument.
    m_Target = Target == kGLElementArrayBufferTarget ? kGfxBufferTargetIndex : kGfxBufferTargetVertex;
}

// Uses m_State through DeleteGLBuffer, so the device state must outlive the buffer.
template <uint32_t Target>
GLBuffer<Target>::~GLBuffer()
{
    if (IsMapped())
        Unmap();
    DeleteGLBuffer();
}

// Outside a frame the cached names are dropped first, which forces a real bind.
template <uint32_t Target>
void GLBuffer<Target>::Bind()
{
    ExecWorkaroundBufferBindingTracking(m_State);
    if (Target == kGLElementArrayBufferTarget)
        BindElementArrayBuffer(m_State, m_Buffer);
    else
        BindArrayBuffer(m_State, m_Buffer);
}

template <uint32_t Target>
void GLBuffer<Target>::DeleteGLBuffer()
{
    if (m_Buffer == 0)
        return;
    // Given the same address as the allocation call in UpdateGLBuffer, and made while the name is
    // still set.
    register_external_gfx_deallocation(&m_Buffer, __FILE__, __LINE__);
    glDeleteBuffersARB(1, &m_Buffer);
    // GL unbinds a deleted buffer: so does the cache.
    if (m_State.boundArrayBuffer == m_Buffer)
        m_State.boundArrayBuffer = 0;
    if (m_State.boundElementArrayBuffer == m_Buffer)
        m_State.boundElementArrayBuffer = 0;
    m_Buffer = 0;
}

template <uint32_t Target>
void GLBuffer<Target>::UpdateGLBuffer(size_t size, const void* data)
{
    // Storage lives in one place at a time: moving to a GL buffer gives up the system copy.
    m_SystemCopy.clear_and_free();
    DeleteGLBuffer();
    glGenBuffersARB(1, &m_Buffer);
    Bind();
    glBufferDataARB(Target, GLsizeiptr(size), data, m_Mode == kGfxBufferModeImmutable ? GL_STATIC_DRAW : GL_STREAM_DRAW);
    register_external_gfx_allocation(&m_Buffer, size, size_t(m_Buffer), __FILE__, __LINE__);
    // Only a non-immutable buffer created without data is invalidated and flushed explicitly by
    // later mappings.
    m_DiscardOnMap = data == nullptr && m_Mode != kGfxBufferModeImmutable;
}

template <uint32_t Target>
void GLBuffer<Target>::UpdateBuffer(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data)
{
    // Must come before m_Mode changes, since Unmap uses the mode to decide whether GL has to be
    // called.
    if (IsMapped())
        Unmap();
    m_Label = label;
    // An empty system copy counts as no storage, so a zero-sized one takes the creation path every
    // time.
    const bool hasStorage = m_Buffer != 0 || (m_Mode == kGfxBufferModeSystemMemory && m_SystemCopy.size() != 0);
    if (!hasStorage || mode != m_Mode || size != m_BufferSize)
    {
        m_Mode = mode;
        m_BufferSize = size;
        if (mode == kGfxBufferModeSystemMemory)
        {
            DeleteGLBuffer();
            // Read before the resize, because only the bytes past the old size are cleared.
            // Growing from 4 to 10 without data keeps 4 bytes and zeroes 6.
            const size_t oldSize = m_SystemCopy.size();
            m_SystemCopy.resize_uninitialized(size);
            if (data != nullptr)
                memcpy(m_SystemCopy.data(), data, size);
            else if (size > oldSize)
                memset(m_SystemCopy.data() + oldSize, 0, size - oldSize);
        }
        else
            UpdateGLBuffer(size, data);
        return;
    }
    // Same mode and size without data leaves the contents alone; only the label has changed.
    if (data == nullptr)
        return;
    if (void* target = Map(0, 0))
    {
        memcpy(target, data, size);
        Unmap();
    }
}

template <uint32_t Target>
void* GLBuffer<Target>::Map(size_t offset, size_t size)
{
    if (m_Buffer == 0 && m_SystemCopy.data() == nullptr)
    {
        printf_console("GL: attempt to use null buffer\n");
        return nullptr;
    }
    // One mapping at a time: mapping again ends the previous one, and its pointer must no longer
    // be used.
    if (IsMapped())
        Unmap();
    if (size == 0)
        size = m_BufferSize;
    // Checked without wrapping: a range past the end would hand out memory
    // outside the buffer.
    if (offset > m_BufferSize || size > m_BufferSize - offset || size == 0)
    {
        printf_console("GL: buffer write of %zu bytes at offset %zu is outside the buffer of %zu bytes\n", size, offset,
                       m_BufferSize);
        return nullptr;
    }
    m_MappedOffset = offset;
    m_MappedSize = size;
    // The mapped range is set here as well, so IsMapped and Unmap work alike in both modes.
    if (m_Mode == kGfxBufferModeSystemMemory)
        return m_SystemCopy.data() + offset;

    const GraphicsCaps& caps = GetGraphicsCaps();
    Bind();
    const bool whole = offset == 0 && size == m_BufferSize;
    // Has to precede the mapping, as GL refuses to invalidate a range that is mapped.
    if (caps.hasInvalidateSubData && m_DiscardOnMap)
    {
        if (whole)
            glInvalidateBufferData(m_Buffer);
        else
            glInvalidateBufferSubData(m_Buffer, GLintptr(offset), GLsizeiptr(size));
    }
    if (!caps.hasMapBufferRange)
    {
        // The old call maps everything, so the offset is added by hand.
        uint8_t* base = static_cast<uint8_t*>(glMapBufferARB(Target, GL_WRITE_ONLY));
        return base != nullptr ? base + offset : nullptr;
    }
    // With explicit flushing, writes count only once Unmap flushes them. The other branch discards
    // the old contents of the range, so the caller must write all of it.
    GLbitfield access = GL_MAP_WRITE_BIT;
    if (m_DiscardOnMap)
        access |= GL_MAP_FLUSH_EXPLICIT_BIT;
    else
        access |= whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT;
    return glMapBufferRange(Target, GLintptr(offset), GLsizeiptr(size), access);
}

template <uint32_t Target>
void GLBuffer<Target>::Unmap()
{
    if (m_Buffer == 0 && m_SystemCopy.data() == nullptr)
    {
        printf_console("OPENGL: attempt to use null buffer\n");
        return;
    }
    if (!IsMapped())
        return;
    if (m_Mode != kGfxBufferModeSystemMemory)
    {
        // Another buffer may have been bound since Map, and the calls below act on the bound one.
        Bind();
        if (m_DiscardOnMap && GetGraphicsCaps().hasMapBufferRange)
            glFlushMappedBufferRange(Target, 0, GLsizeiptr(m_MappedSize));
        glUnmapBufferARB(Target);
    }
    m_MappedOffset = 0;
    m_MappedSize = 0;
}

// The buffer must be a VertexBufferGL or IndexBufferGL, as the casts are unchecked. A system
// memory buffer has name 0 and changes nothing.
void ForgetBufferBindingGL(DeviceStateGL& state, const GfxBuffer& buffer)
{
    uint32_t name = 0;
    if (buffer.GetTarget() == kGfxBufferTargetIndex)
    {
        name = static_cast<const IndexBufferGL&>(buffer).GetGLName();
        if (name != 0 && state.boundElementArrayBuffer == name)
            state.boundElementArrayBuffer = 0;
        return;
    }
    name = static_cast<const VertexBufferGL&>(buffer).GetGLName();
    if (name != 0 && state.boundArrayBuffer == name)
        state.boundArrayBuffer = 0;
}

// The member bodies are in this source file, so other files can link only against the targets
// instantiated here.
template class GLBuffer<kGLArrayBufferTarget>;
template class GLBuffer<kGLElementArrayBufferTarget>;
