/*
 * Maps context handles to instances that are built on first use and kept until the table is
 * destroyed. MakeCurrent finds or builds the instance for a handle, then makes the GL layer drop
 * its shadows; the getters and the deferred surface list work from the current instance it leaves.
 * Invalidate clears that choice, so MakeCurrent has to run again before GetFramebuffer, which
 * dereferences the current instance.
 */
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

void* const GfxContextGLES::kFirstContext = reinterpret_cast<void*>(uintptr_t(1));

namespace
{
    bool HasVertexArrays() { return GetGraphicsCaps().gles.hasVertexArrayObject; }
}

GfxContextGLES::Instance::Instance(ApiGLES& api) : m_Framebuffer(api, this)
{
    if (HasVertexArrays())
        m_VertexArray = api.CreateVertexArray();
}

// The framebuffer objects go with the context; the manager only forgets them.
GfxContextGLES::Instance::~Instance() = default;

void GfxContextGLES::Instance::Invalidate()
{
    m_Framebuffer.Invalidate();
    if (gGL != nullptr && HasVertexArrays())
        gGL->BindVertexArray(m_VertexArray);
}

GfxContextGLES::~GfxContextGLES()
{
    for (auto& entry : m_Instances)
    {
        Instance* instance = entry.second;
        uint32_t vertexArray = instance->GetVertexArray();
        // The instance's own destructor leaves the vertex array alone, so its name is deleted here
        // first.
        if (HasVertexArrays() && vertexArray != 0 && gGL != nullptr)
            gGL->DeleteVertexArray(vertexArray);
        delete instance;
    }
}

GfxContextGLES::Instance* GfxContextGLES::MakeCurrent(ApiGLES& api, void* context)
{
    if (context == kFirstContext && !m_Instances.empty())
    {
        // The real handle is stored, not 1: AddRenderSurfaceToDeferredFBOInvalidateList compares
        // map keys with it to skip the current instance.
        m_CurrentKey = m_FirstKey;
        m_Current = m_First;
    }
    else if (context != m_CurrentKey || m_Current == nullptr)
    {
        // An unchanged handle also gets here after Invalidate and finds its old instance.
        auto found = m_Instances.find(context);
        if (found != m_Instances.end())
        {
            m_CurrentKey = context;
            m_Current = found->second;
        }
        else
        {
            // Read before the insertion below, which would make the table non-empty.
            const bool first = m_Instances.empty();
            Instance* instance = new Instance(api);
            m_Instances[context] = instance;
            m_CurrentKey = context;
            m_Current = instance;
            if (first)
            {
                m_FirstKey = context;
                m_First = instance;
            }
        }
    }
    // The GL layer's shadows may not describe this context, even an unchanged one.
    api.Invalidate(*this);
    return m_Current;
}

void GfxContextGLES::Invalidate(ApiGLES&)
{
    for (auto& entry : m_Instances)
        entry.second->Invalidate();
    m_CurrentKey = nullptr;
    m_Current = nullptr;
}

uint32_t GfxContextGLES::GetDefaultVertexArray()
{
    if (m_Current == nullptr)
        return m_DefaultVertexArray;
    // A lost name is replaced inside the instance, so later calls return the new one; the const
    // overload only reports what is stored.
    if (HasVertexArrays() && gGL != nullptr && !gGL->IsVertexArray(m_Current->GetVertexArray()))
        m_Current->SetVertexArray(gGL->CreateVertexArray());
    return m_Current->GetVertexArray();
}

uint32_t GfxContextGLES::GetDefaultVertexArray() const
{
    return m_Current != nullptr ? m_Current->GetVertexArray() : m_DefaultVertexArray;
}

uint32_t GfxContextGLES::GetDefaultFBO() const
{
    return m_Current != nullptr ? m_Current->GetFramebuffer().GetDefaultFramebufferName() : m_DefaultFBO;
}

void GfxContextGLES::AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface)
{
    // The current instance is left out. After Invalidate the key is null, so an instance under a
    // non-null handle is queued too.
    for (auto& entry : m_Instances)
        if (entry.first != m_CurrentKey)
            entry.second->GetFramebuffer().AddRenderSurfaceToDeferredFBOInvalidateList(surface);
}
