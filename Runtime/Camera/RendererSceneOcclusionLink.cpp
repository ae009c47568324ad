#include "Runtime/Camera/RendererSceneOcclusionLink.h"

namespace
{
    const RendererSceneOcclusionLink kNoLink;
    const RendererSceneOcclusionLink* gLink = &kNoLink;
}

void SetRendererSceneOcclusionLink(const RendererSceneOcclusionLink* link) { gLink = link != nullptr ? link : &kNoLink; }

namespace RendererSceneOcclusion
{
    void CleanupPVSAndRequestRebuild()
    {
        if (gLink->cleanupPVSAndRequestRebuild != nullptr)
            gLink->cleanupPVSAndRequestRebuild();
    }

    void SetOcclusionPortalEnabled(unsigned portalIndex, bool open)
    {
        if (gLink->setOcclusionPortalEnabled != nullptr)
            gLink->setOcclusionPortalEnabled(portalIndex, open);
    }

    const Umbra::Tome* GetUmbraTome() { return gLink->getUmbraTome != nullptr ? gLink->getUmbraTome() : nullptr; }
}
