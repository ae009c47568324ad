#include "Runtime/Camera/RendererSceneInterface.h"

namespace Norvo
{
    namespace
    {
        IRendererScene* gRendererScene = nullptr;
        LODGroupRendererHooks gLODGroupHooks;
    }

    IRendererScene* GetIRendererScene()
    {
        return gRendererScene;
    }

    void SetIRendererScene(IRendererScene* scene)
    {
        gRendererScene = scene;
    }

    void SetLODGroupRendererHooks(const LODGroupRendererHooks& hooks)
    {
        gLODGroupHooks = hooks;
    }

    const LODGroupRendererHooks& GetLODGroupRendererHooks()
    {
        return gLODGroupHooks;
    }
}
