/*
 * Keeps the installed scene as one plain pointer that the setter overwrites without taking
 * ownership.
 */
#include "Runtime/Camera/RendererSceneInterface.h"

namespace Norvo
{
    namespace
    {
        IRendererScene* gRendererScene = nullptr;
    }

    IRendererScene* GetIRendererScene()
    {
        return gRendererScene;
    }

    void SetIRendererScene(IRendererScene* scene)
    {
        gRendererScene = scene;
    }
}
