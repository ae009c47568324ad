#pragma once
// The uniform buffers behind shader constant buffers, one per (name, size),
// each with a CPU shadow copy that is uploaded only when it changed.
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <cstddef>
#include <cstdint>
#include <vector>

class ApiGLES;

class ConstantBuffersGLES
{
public:
    struct ConstBuffer
    {
        int nameIndex = 0;
        int size = 0;
        uint8_t* data = nullptr;
        GLuint buffer = 0;
        int16_t bindIndex = -1;
        bool dirty = false;
        // A refused write was reported already.
        bool reportedOverrun = false;
    };

    explicit ConstantBuffersGLES(ApiGLES& api) : m_Api(api) {}
    ~ConstantBuffersGLES() { Clear(); }
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    void SetCBInfo(int nameIndex, int size);
    // The buffer's index or -1; a binding of 0 or above is recorded for it.
    int FindAndBindCB(int nameIndex, int binding, int size);
    void ResetBinds();
    // Writes outside the buffer are refused (reported once per buffer).
    void SetCBConstant(int index, int offset, const void* data, int size);
    // Uploads the changed shadow copies and binds the bound buffers; every
    // draw asks, most programs have none.
    void UpdateBuffers()
    {
        if (!m_Buffers.empty())
            UploadAndBind();
    }
    void Clear();

    int GetCount() const { return int(m_Buffers.size()); }
    const ConstBuffer& GetBuffer(int index) const { return m_Buffers[size_t(index)]; }

private:
    int Find(int nameIndex, int size) const;
    void UploadAndBind();

    ApiGLES& m_Api;
    std::vector<ConstBuffer> m_Buffers;
};
