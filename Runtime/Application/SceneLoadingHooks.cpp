// Hands the scene loads, one library down, what they need of the player
// core: the post-load clean-up, the input reset and the list of scene game
// objects.
#include "Runtime/Application/EngineInitialization.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Misc/SceneUnloading.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void InstallSceneLoadingHooks(void*)
    {
        SceneActivationHooks hooks;
        hooks.cleanupAfterLoad = CleanupAfterLoad;
        hooks.resetInput = ResetInput;
        gSceneActivationHooks.Install(hooks);
        gCollectSceneGameObjectsHook.Install(CollectSceneGameObjects);
    }

    void UninstallSceneLoadingHooks(void*)
    {
        gSceneActivationHooks.Install(SceneActivationHooks());
        gCollectSceneGameObjectsHook.Install(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gSceneLoadingHooks(InstallSceneLoadingHooks, UninstallSceneLoadingHooks);
}
