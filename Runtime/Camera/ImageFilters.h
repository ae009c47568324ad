#pragma once
// A camera's chain of full-screen effects: every behaviour on the camera's
// game object that handles "OnRenderImage" is one filter. Opaque filters run
// right after the opaque geometry, the others when the camera is done. Each
// filter reads a source and writes a destination; the chain ping-pongs
// between pooled temporaries and lets the last filter write the stage's own
// destination. Also the engine's full-screen blits. Main thread only.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

class ChannelAssigns;
class GfxDevice;
class Object;
class Texture;
namespace Norvo
{
    class Material;
}

typedef void (*ImageFilterCallback)(Object* behaviour, RenderTexture* source, RenderTexture* destination);

// Two filters are the same filter when behaviour and callback match.
struct ImageFilter
{
    Object* behaviour = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool opaque = false;

    bool operator==(const ImageFilter& other) const
    {
        return behaviour == other.behaviour && callback == other.callback;
    }
};

class ImageFilters
{
public:
    typedef dynamic_array<ImageFilter> Filters;

    ImageFilters();
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // In component order; a filter goes after those with an equal key.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    const Filters& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const Filters& GetFinalFilters() const { return m_FinalFilters; }
    bool HasFilters() const { return !m_OpaqueFilters.empty() || !m_FinalFilters.empty(); }

    // Takes the camera's two targets when there are filters (or forceIntoRT).
    void Prepare(bool forceIntoRT, bool hdr, int antiAliasing);
    RenderTexture* GetTargetBeforeOpaque() const { return m_TargetBeforeOpaque; }
    RenderTexture* GetTargetAfterOpaque(bool forceIntoRT, bool usesScreenForCompositing) const;
    RenderTexture* GetTargetFinal() const { return m_TargetFinal; }
    // Runs one stage into finalRT (null: the screen).
    void DoRender(RenderTexture* finalRT, bool forceIntoRT, bool opaqueStage, bool usesScreenForCompositing, bool hdr);

    RenderTexture* SwitchTargetToLDR(RenderTexture* texture);
    static RenderTexture* GetTemporaryRT(bool depth, bool hdr, int antiAliasing, bool halfWidth, bool halfHeight);

    // A copy with the blit-copy material; without a source the screen is
    // grabbed into dest.
    static void Blit(Texture* source, RenderTexture* dest);
    // Pass -1 draws every pass.
    static void Blit(Texture* source, RenderTexture* dest, Norvo::Material* material, int pass, bool setRT,
                     CubemapFace face, const Vector2f& scale, const Vector2f& offset);
    static void BlitMultiTap(Texture* source, RenderTexture* dest, Norvo::Material* material, int count,
                             const Vector2f* offsets, CubemapFace face);
    // Null while "Hidden/BlitCopy" is missing (logged on every attempt).
    static Norvo::Material* GetBlitCopyMaterial();
    static void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipped, float u, float v);
    static void SetCurrentRenderTarget(RenderTexture* texture, unsigned flags, CubemapFace face);

    // Forgets the copy material (the runtime's clean-up destroys objects).
    static void CleanupImageFilterGlobals();

private:
    // Temporaries this stage took; only those are given back at its end.
    typedef dynamic_array<RenderTexture*> StageTemporaries;

    RenderTexture* TakeStageTemporary(StageTemporaries& temporaries, bool hdr);
    void ReleaseStageTexture(StageTemporaries& temporaries, RenderTexture* texture);
    void ReleaseTarget(RenderTexture* texture);

    Filters m_OpaqueFilters;
    Filters m_FinalFilters;
    RenderTexture* m_TargetBeforeOpaque;
    RenderTexture* m_TargetAfterOpaque;
    RenderTexture* m_TargetFinal;
};
