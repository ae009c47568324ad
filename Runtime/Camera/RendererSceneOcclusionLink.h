#pragma once
// What the occlusion data asks of the renderer scene: drop its occlusion
// set-up, open or close one gate of its gate states, and name the tome it
// uses. The renderer scene installs these; until it does, the calls do
// nothing and no tome is in use.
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

// Null restores the empty link; the link is kept by address.
void SetRendererSceneOcclusionLink(const RendererSceneOcclusionLink* link);

namespace RendererSceneOcclusion
{
    void CleanupPVSAndRequestRebuild();
    void SetOcclusionPortalEnabled(unsigned portalIndex, bool open);
    const Umbra::Tome* GetUmbraTome();
}
