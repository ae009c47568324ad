#include "Runtime/Camera/RendererSceneInterface.h"
#include <atomic>

namespace Norvo
{
    namespace
    {
        IRendererScene* gRendererScene = nullptr;
        std::atomic<SceneHandleChangedFunc> gSceneHandleChanged{nullptr};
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

    void SetSceneHandleChangedFunc(SceneHandleChangedFunc func)
    {
        gSceneHandleChanged.store(func, std::memory_order_release);
    }

    void NotifySceneHandleChanged(BaseRenderer& renderer, int handle)
    {
        if (SceneHandleChangedFunc func = gSceneHandleChanged.load(std::memory_order_acquire))
            func(renderer, handle);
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
