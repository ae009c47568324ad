#pragma once
// What the framebuffer manager asks of the real device, for tests without
// the core device: textures bound on their units and deleted with their
// records, surfaces of the core device's size, barriers counted; the
// texture ID map made for the test and emptied afterwards.
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include <utility>
#include <vector>

// A device whose viewport, scissor and culling reach GL, as the real one's
// do (the GL layer starts with back faces culled).
class ViewportDeviceGLES : public GfxDeviceNull
{
public:
    explicit ViewportDeviceGLES(ApiGLES& api) : m_Api(api) {}
    void SetViewport(const RectT<int>& rect) override
    {
        GfxDeviceNull::SetViewport(rect);
        m_Api.glViewport(rect.x, rect.y, rect.width, rect.height);
    }
    void SetScissorRect(const RectT<int>& rect) override
    {
        GfxDeviceNull::SetScissorRect(rect);
        m_Api.Enable(gl::kScissorTest);
        m_Api.glScissor(rect.x, rect.y, rect.width, rect.height);
    }
    void DisableScissor() override
    {
        GfxDeviceNull::DisableScissor();
        m_Api.Disable(gl::kScissorTest);
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        GfxDeviceNull::SetRasterState(state);
        if (state != nullptr)
            m_Api.SetCullMode(state->sourceState.cullMode);
    }

protected:
    ApiGLES& m_Api;
};

class FramebufferTestDeviceGLES : public ViewportDeviceGLES, public FramebufferBarriersGLES
{
public:
    explicit FramebufferTestDeviceGLES(ApiGLES& api) : ViewportDeviceGLES(api) {}

    void SetTextures(ShaderType shaderType, int count, const GfxTextureParam* textures) override
    {
        GfxDeviceNull::SetTextures(shaderType, count, textures);
        for (int i = 0; i < count; ++i)
        {
            const TextureEntryGLES* entry = gles::QueryTextureEntry(textures[i].textureID);
            m_Api.BindTexture(unsigned(textures[i].textureUnit), entry != nullptr ? entry->name : 0,
                              entry != nullptr ? entry->dimension : kTexDim2D);
        }
    }
    void DeleteTexture(TextureID texture) override
    {
        deletedTextures.push_back(texture.m_ID);
        gles::EraseTextureEntry(m_Api, texture, true);
    }
    size_t RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceGLES); }
    void MemoryBarrierImmediate(uint64_t stamp, gl::MemoryBarrierType type) override
    {
        barriers.push_back(std::make_pair(stamp, int(type)));
    }

    std::vector<uint32_t> deletedTextures;
    std::vector<std::pair<uint64_t, int>> barriers;
};

struct ScopedTextureIdMapGLES
{
    ScopedTextureIdMapGLES() : owns(!TextureIdMap::IsInitialized())
    {
        if (owns)
            TextureIdMap::Initialize();
    }
    ~ScopedTextureIdMapGLES()
    {
        gles::CleanupTextureEntries();
        if (owns)
            TextureIdMap::Cleanup();
    }
    bool owns;
};

// A surface record filled by hand, as the creation hooks would leave it.
inline RenderSurfaceGLES MakeSurfaceGLES(bool color, uint32_t textureID, GLuint renderbuffer, gl::TexFormat format,
                                         int width = 16, int height = 16)
{
    RenderSurfaceGLES surface = {};
    surface.textureID = TextureID(textureID);
    surface.width = width;
    surface.height = height;
    surface.colorSurface = color;
    surface.renderbuffer = renderbuffer;
    surface.format = format;
    return surface;
}

inline GfxRenderTargetSetup MakeSetupGLES(std::initializer_list<RenderSurfaceBase*> colors, RenderSurfaceBase* depth,
                                          int mipLevel = 0, int face = -1)
{
    GfxRenderTargetSetup setup;
    int count = 0;
    for (RenderSurfaceBase* color : colors)
        if (count < GfxRenderTargetSetup::kMaxColorSurfaces)
            setup.color[count++] = RenderSurfaceHandle(color);
    setup.colorCount = int(colors.size());
    setup.depth = RenderSurfaceHandle(depth);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    return setup;
}
