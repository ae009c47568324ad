/*
 * Serves shader grab passes by obtaining a temporary texture, filling it from the current target
 * and publishing it as a global texture. All outside work goes through the function pointers in
 * gGrabPassHooks, and a missing one turns its step into a no-op. The textures live in the
 * file-wide gState between calls, so ClearGrabPassFrameState has to run before the next camera
 * grabs, or named grabs would keep showing the previous camera's picture.
 */
#include "Runtime/Shaders/ShaderImpl/GrabPassState.h"

#include <algorithm>

namespace
{
    Prismal::GrabPassState gState;

    RenderTexture* RequestTexture(int width, int height, bool hdr)
    {
        const auto getTempTexture = Prismal::gGrabPassHooks.Get().getTempTexture;
        if (getTempTexture == nullptr)
            return nullptr;
        return getTempTexture(width, height, Prismal::kGrabDepthFormat,
                              hdr ? Prismal::kGrabColorFormatDefaultHDR : Prismal::kGrabColorFormatDefault);
    }

    void Release(RenderTexture* texture)
    {
        const auto releaseTempTexture = Prismal::gGrabPassHooks.Get().releaseTempTexture;
        if (texture != nullptr && releaseTempTexture != nullptr)
            releaseTempTexture(texture);
    }

    void Fill(RenderTexture* texture)
    {
        const auto fillFromCurrentTarget = Prismal::gGrabPassHooks.Get().fillFromCurrentTarget;
        if (texture != nullptr && fillFromCurrentTarget != nullptr)
            fillFromCurrentTarget(texture);
    }
}

namespace Prismal
{
    constinit HookSlot<GrabPassServices> gGrabPassHooks;

    void ApplyGrabPass(FastPropertyName textureName, ShaderPassContext& context)
    {
        int width = 0, height = 0;
        bool hdr = false;
        // Without a target nothing is grabbed or published, even if a texture of that name is
        // already held.
        const auto getGrabTarget = gGrabPassHooks.Get().getGrabTarget;
        if (getGrabTarget == nullptr || !getGrabTarget(width, height, hdr))
            return;

        RenderTexture* texture = nullptr;
        FastPropertyName published = textureName;
        if (textureName.index == -1)
        {
            // The previous unnamed texture goes back before a new one is requested, so at most one
            // is held at a time.
            Release(gState.unnamedTexture);
            gState.unnamedTexture = RequestTexture(width, height, hdr);
            texture = gState.unnamedTexture;
            Fill(texture);
            // The -1 index names no property, so the grab is published under this fixed name.
            published.Init("_GrabTexture");
        }
        else
        {
            auto found = std::find_if(gState.named.begin(), gState.named.end(),
                                      [&](const GrabPassState::NamedGrab& grab) { return grab.name == textureName; });
            if (found != gState.named.end() && found->texture != nullptr)
                texture = found->texture; // filled once per camera
            else
            {
                texture = RequestTexture(width, height, hdr);
                // A failed request is not recorded, so the next grab of the same name tries again.
                if (texture != nullptr)
                {
                    // Doubles the capacity when full: 0, 1, 2, 4 and so on.
                    if (gState.named.size() == gState.named.capacity())
                        gState.named.reserve(std::max<size_t>(1, gState.named.capacity() * 2));
                    gState.named.push_back({textureName, texture});
                }
                Fill(texture);
            }
        }
        const auto setGlobalTexture = gGrabPassHooks.Get().setGlobalTexture;
        if (texture != nullptr && setGlobalTexture != nullptr)
            setGlobalTexture(texture, published, context);
    }

    void ClearGrabPassFrameState()
    {
        Release(gState.unnamedTexture);
        gState.unnamedTexture = nullptr;
        for (const GrabPassState::NamedGrab& grab : gState.named)
            Release(grab.texture);
        gState.named.clear();
    }

    // Drops the pointers without calling releaseTempTexture, unlike ClearGrabPassFrameState; for
    // textures that must not be handed back.
    void ForgetGrabPassTextures()
    {
        gState.unnamedTexture = nullptr;
        gState.named.clear();
    }
}
