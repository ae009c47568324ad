#pragma once
// The core device's table of per-context state. GL shares textures, buffers
// and programs between contexts but not framebuffer and vertex array
// objects: each context made current gets an instance with its own
// framebuffer manager and default vertex array, keyed by the platform's
// context handle. Rendering thread only.
//
// A table with no current instance still answers the default framebuffer
// and vertex array given with the setters, for the GL layer used alone.
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include <cstddef>
#include <cstdint>
#include <map>

class ApiGLES;

class GfxContextGLES final : public DeferredFBOInvalidateGLES
{
public:
    class Instance
    {
    public:
        Instance(ApiGLES& api);
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        GfxFramebufferGLES& GetFramebuffer() { return m_Framebuffer; }
        const GfxFramebufferGLES& GetFramebuffer() const { return m_Framebuffer; }
        uint32_t GetVertexArray() const { return m_VertexArray; }
        void SetVertexArray(uint32_t vertexArray) { m_VertexArray = vertexArray; }
        // After lost GL objects: cached framebuffers forgotten, vertex array rebound.
        void Invalidate();

    private:
        GfxFramebufferGLES m_Framebuffer;
        uint32_t m_VertexArray = 0;
    };

    GfxContextGLES() = default;
    ~GfxContextGLES();
    GfxContextGLES(const GfxContextGLES&) = delete;
    GfxContextGLES& operator=(const GfxContextGLES&) = delete;

    // The value 1 stands for the first context ever made current (once there is one).
    static void* const kFirstContext;

    Instance* MakeCurrent(ApiGLES& api, void* context);
    // Nothing current afterwards; every instance forgets its framebuffers.
    void Invalidate(ApiGLES& api);
    Instance* GetCurrent() const { return m_Current; }
    void* GetCurrentKey() const { return m_CurrentKey; }
    size_t GetInstanceCount() const { return m_Instances.size(); }

    GfxFramebufferGLES& GetFramebuffer() { return m_Current->GetFramebuffer(); }
    const GfxFramebufferGLES& GetFramebuffer() const { return m_Current->GetFramebuffer(); }
    // Makes a new vertex array when the stored one was lost with the GL objects.
    uint32_t GetDefaultVertexArray();
    uint32_t GetDefaultVertexArray() const;
    uint32_t GetDefaultFBO() const;
    // The other contexts drop the surface's framebuffers when they are next made current.
    void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface) override;

    void SetDefaultFBO(uint32_t framebuffer) { m_DefaultFBO = framebuffer; }
    void SetDefaultVertexArray(uint32_t vertexArray) { m_DefaultVertexArray = vertexArray; }

private:
    std::map<void*, Instance*> m_Instances;
    void* m_CurrentKey = nullptr;
    Instance* m_Current = nullptr;
    void* m_FirstKey = nullptr;
    Instance* m_First = nullptr;
    uint32_t m_DefaultFBO = 0;
    uint32_t m_DefaultVertexArray = 0;
};
