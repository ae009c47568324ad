/*
 * Routes what the occlusion data asks through a hook whose default table looks the renderer scene
 * up again on each call. The public functions fetch the current table, test the one entry they
 * need and call it, so a replacement table may leave entries null. With no scene or no entry a
 * request does nothing, and the tome query gives null.
 */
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

    constexpr RendererSceneOcclusionLink kSceneLink = {&SceneCleanupPVSAndRequestRebuild,
                                                       &SceneSetOcclusionPortalEnabled, &SceneUmbraTome};
}

// Constant initialisation puts the scene's table in the slot before any static constructor of
// another file can run and ask for it.
constinit HookSlot<const RendererSceneOcclusionLink*> gRendererSceneOcclusionLinkHook(&kSceneLink);

namespace RendererSceneOcclusion
{
    void CleanupPVSAndRequestRebuild()
    {
        if (const auto cleanup = gRendererSceneOcclusionLinkHook.Get()->cleanupPVSAndRequestRebuild)
            cleanup();
    }

    void SetOcclusionPortalEnabled(unsigned portalIndex, bool open)
    {
        if (const auto setEnabled = gRendererSceneOcclusionLinkHook.Get()->setOcclusionPortalEnabled)
            setEnabled(portalIndex, open);
    }

    const Umbra::Tome* GetUmbraTome()
    {
        const auto getUmbraTome = gRendererSceneOcclusionLinkHook.Get()->getUmbraTome;
        return getUmbraTome != nullptr ? getUmbraTome() : nullptr;
    }
}
