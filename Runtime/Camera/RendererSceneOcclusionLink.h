#pragma once
// What the occlusion data asks of the renderer scene: drop its occlusion
// set-up, open or close one gate of its gate states, and name the tome it
// uses. By default they reach the renderer scene (nothing while it does not
// exist); tests put a link of their own in its place.
#include "Runtime/Core/Hook.h"
namespace Umbra
{
    class Tome;
}

struct RendererSceneOcclusionLink
{
    void (*cleanupPVSAndRequestRebuild)() = nullptr;
    void (*setOcclusionPortalEnabled)(unsigned portalIndex, bool open) = nullptr;
    const Umbra::Tome* (*getUmbraTome)() = nullptr;
};

// Null restores the renderer scene's link; the link is kept by address.
extern HookSlot<const RendererSceneOcclusionLink*> gRendererSceneOcclusionLinkHook;

namespace RendererSceneOcclusion
{
    void CleanupPVSAndRequestRebuild();
    void SetOcclusionPortalEnabled(unsigned portalIndex, bool open);
    const Umbra::Tome* GetUmbraTome();
}
