#include "Runtime/Camera/RendererSceneOcclusionLink.h"

#include "Runtime/Camera/RendererScene.h"

namespace
{
    void SceneCleanupPVSAndRequestRebuild()
    {
        if (Norvo::RendererScene* scene = Norvo::GetRendererScenePtr())
            scene->CleanupPVSAndRequestRebuild();
    }

    void SceneSetOcclusionPortalEnabled(unsigned portalIndex, bool open)
    {
        if (Norvo::RendererScene* scene = Norvo::GetRendererScenePtr())
            scene->SetOcclusionPortalEnabled(portalIndex, open);
    }

    const Umbra::Tome* SceneUmbraTome()
    {
        Norvo::RendererScene* scene = Norvo::GetRendererScenePtr();
        return scene != nullptr ? scene->GetUmbraTome() : nullptr;
    }

    const RendererSceneOcclusionLink kSceneLink = {&SceneCleanupPVSAndRequestRebuild, &SceneSetOcclusionPortalEnabled,
                                                   &SceneUmbraTome};
    const RendererSceneOcclusionLink* gLink = &kSceneLink;
}

void SetRendererSceneOcclusionLink(const RendererSceneOcclusionLink* link) { gLink = link != nullptr ? link : &kSceneLink; }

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
