// The internal calls of NorvoEngine.SceneManagement.Scene: queries by
// handle that never raise; a handle naming no scene answers null, false,
// -1 or 0.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    // Shared by the queries below. Handle 0 is answered without asking the manager, and a missing
    // manager gives null as well, so callers have just one null to test.
    NorvoScene* SceneOf(int handle)
    {
        RuntimeSceneManager* scenes = GetSceneManager();
        return scenes != nullptr && handle != 0 ? scenes->GetScene(handle) : nullptr;
    }

    // An unknown handle gives a null string, which a script can tell apart from the empty path of
    // an existing scene.
    MonoString* Scene_CUSTOM_GetPathInternal(int handle)
    {
        CheckMainThread("GetPathInternal");
        const NorvoScene* scene = SceneOf(handle);
        // The length is passed along with the characters, so the string is not measured up to its
        // first zero byte.
        return scene != nullptr ? scripting_string_new(scene->GetPath().c_str(), uint32_t(scene->GetPath().size())) : nullptr;
    }

    MonoString* Scene_CUSTOM_GetNameInternal(int handle)
    {
        CheckMainThread("GetNameInternal");
        const NorvoScene* scene = SceneOf(handle);
        return scene != nullptr ? scripting_string_new(scene->GetName().c_str(), uint32_t(scene->GetName().size())) : nullptr;
    }

    unsigned char Scene_CUSTOM_GetIsLoadedInternal(int handle)
    {
        CheckMainThread("GetIsLoadedInternal");
        const NorvoScene* scene = SceneOf(handle);
        // The null test comes first, so IsLoaded is never called without a scene.
        return ToBool(scene != nullptr && scene->IsLoaded());
    }

    // Scenes are never edited in the player.
    unsigned char Scene_CUSTOM_GetIsDirtyInternal(int)
    {
        CheckMainThread("GetIsDirtyInternal");
        return 0;
    }

    // -1 stands for no scene because 0 is itself a valid build index.
    int Scene_CUSTOM_GetBuildIndexInternal(int handle)
    {
        CheckMainThread("GetBuildIndexInternal");
        const NorvoScene* scene = SceneOf(handle);
        return scene != nullptr ? scene->GetBuildIndex() : -1;
    }

    // Here 0 does not tell an unknown handle from a scene that has no root objects.
    int Scene_CUSTOM_GetRootCountInternal(int handle)
    {
        CheckMainThread("GetRootCountInternal");
        const NorvoScene* scene = SceneOf(handle);
        return scene != nullptr ? scene->GetRootCount() : 0;
    }

    // A call must be listed here under its full managed name, namespace and class included, for
    // scripts to reach it.
    const ICallEntry s_SceneICalls[] = {
        NORVO_ICALL("NorvoEngine.SceneManagement.Scene::GetPathInternal", Scene_CUSTOM_GetPathInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.Scene::GetNameInternal", Scene_CUSTOM_GetNameInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.Scene::GetIsLoadedInternal", Scene_CUSTOM_GetIsLoadedInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.Scene::GetIsDirtyInternal", Scene_CUSTOM_GetIsDirtyInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.Scene::GetBuildIndexInternal", Scene_CUSTOM_GetBuildIndexInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.Scene::GetRootCountInternal", Scene_CUSTOM_GetRootCountInternal),
    };
}

void ExportSceneBindings()
{
    RegisterICalls(s_SceneICalls);
}
