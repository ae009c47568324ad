// The internal calls of NorvoEngine.SceneManagement.SceneManager: scene
// look-ups by handle, position, path and name, the active scene, loads by
// name or build index, unloads, merges and moving roots between scenes.
// Scripts see a scene as its handle. The scene manager's loaded, unloaded
// and active-scene callbacks reach the scripts' events.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Bindings/AsyncOperationBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/Word.h"
#include <initializer_list>

using namespace bindings;

namespace
{
    RuntimeSceneManager& Scenes()
    {
        return *GetSceneManager();
    }

    int HandleOf(const NorvoScene* scene) { return scene != nullptr ? scene->GetHandle() : 0; }

    int SceneManager_Get_Custom_PropSceneCountInBuildSettings()
    {
        CheckMainThread("get_sceneCountInBuildSettings");
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings != nullptr ? settings->GetLevelCount() : 0;
    }

    void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(int* scene)
    {
        CheckMainThread("INTERNAL_CALL_GetActiveScene");
        *scene = HandleOf(Scenes().GetActiveScene());
    }

    unsigned char SceneManager_CUSTOM_INTERNAL_CALL_SetActiveScene(int* handle)
    {
        CheckMainThread("INTERNAL_CALL_SetActiveScene");
        NorvoScene* scene = Scenes().GetScene(*handle);
        if (scene == nullptr)
            Scripting::RaiseArgumentException("SceneManager.SetActiveScene failed; invalid scene");
        if (scene->GetLoadingState() == NorvoScene::kNotLoaded)
            Scripting::RaiseArgumentException("SceneManager.SetActiveScene failed; scene '%s' is not loaded and therefore cannot be set active",
                                              scene->GetName().c_str());
        return ToBool(Scenes().SetActiveScene(*scene));
    }

    void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByPath(MonoString* path, int* scene)
    {
        CheckMainThread("INTERNAL_CALL_GetSceneByPath");
        *scene = HandleOf(Scenes().FindSceneByPath(Utf8(path).c_str()));
    }

    void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName(MonoString* name, int* scene)
    {
        CheckMainThread("INTERNAL_CALL_GetSceneByName");
        *scene = HandleOf(Scenes().FindSceneByName(Utf8(name).c_str()));
    }

    void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneAt(int index, int* scene)
    {
        CheckMainThread("INTERNAL_CALL_GetSceneAt");
        if (index < 0 || index >= Scenes().GetSceneCount())
            Scripting::RaiseOutOfRangeException("Scene index \"%d\" is out of range.", index);
        *scene = Scenes().GetSceneAt(index)->GetHandle();
    }

    MonoObject* SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(MonoString* sceneName, int sceneBuildIndex,
                                                                    unsigned char isAdditive, unsigned char mustCompleteNextFrame)
    {
        CheckMainThread("LoadSceneAsyncNameIndexInternal");
        AsyncOperation* operation = nullptr;
        {
            const std::string name = Utf8(sceneName);
            SceneBuildInfo info;
            if (!GetSceneBuildInfo(name.c_str(), sceneBuildIndex, info))
                return nullptr;
            NorvoScene* scene = nullptr;
            const RuntimeSceneManager::LoadingMode mode =
                isAdditive != 0 ? RuntimeSceneManager::kLoadSceneAdditive : RuntimeSceneManager::kLoadSceneSingle;
            operation = Scenes().LoadSceneAsync(info.scenePath, info.sceneFilePath, info.sharedAssetFilePath, NorvoGUID(),
                                                info.buildIndex, mode, mustCompleteNextFrame != 0, scene);
            // Named by its whole path, the scene keeps the name its path gives.
            if (sceneBuildIndex == -1 && scene != nullptr && StrICmp(name.c_str(), info.scenePath.c_str()) != 0)
                scene->SetName(NorvoStr(name.c_str(), name.size()));
        }
        return AsyncOperationToScript(operation);
    }

    unsigned char SceneManager_CUSTOM_UnloadSceneNameIndexInternal(MonoString* sceneName, int sceneBuildIndex)
    {
        CheckMainThread("UnloadSceneNameIndexInternal");
        NorvoScene* scene = sceneBuildIndex == -1 ? Scenes().FindSceneByName(Utf8(sceneName).c_str())
                                                  : Scenes().FindSceneByBuildIndex(sceneBuildIndex);
        return ToBool(scene != nullptr && Scenes().UnloadAndRemoveScene(scene));
    }

    // The scene of the handle itself, whatever its build index or name.
    unsigned char SceneManager_CUSTOM_INTERNAL_CALL_UnloadSceneInternal(int* handle)
    {
        CheckMainThread("INTERNAL_CALL_UnloadSceneInternal");
        NorvoScene* scene = Scenes().GetScene(*handle);
        return ToBool(scene != nullptr && Scenes().UnloadAndRemoveScene(scene));
    }

    void SceneManager_CUSTOM_INTERNAL_CALL_MergeScenes(int* sourceHandle, int* destinationHandle)
    {
        CheckMainThread("INTERNAL_CALL_MergeScenes");
        NorvoScene* destination = Scenes().GetScene(*destinationHandle);
        if (destination == nullptr)
            Scripting::RaiseArgumentException("DestinationScene is invalid");
        if (!destination->IsLoaded())
            Scripting::RaiseArgumentException("Destination scene is not loaded");
        NorvoScene* source = Scenes().GetScene(*sourceHandle);
        if (source == nullptr)
            Scripting::RaiseArgumentException("Source scene is invalid");
        if (!source->IsLoaded())
            Scripting::RaiseArgumentException("Source scene is not loaded");
        if (source == destination)
            return;
        Scenes().MergeScenes(*source, *destination);
    }

    void SceneManager_CUSTOM_INTERNAL_CALL_MoveGameObjectToScene(MonoObject* gameObject, int* handle)
    {
        CheckMainThread("INTERNAL_CALL_MoveGameObjectToScene");
        NorvoScene* scene = Scenes().GetScene(*handle);
        if (scene == nullptr)
            Scripting::RaiseArgumentException("Destination scene is not valid");
        if (scene->GetLoadingState() == NorvoScene::kNotLoaded)
            Scripting::RaiseArgumentException("Destination scene is not loaded");
        Norvo::GameObject& go = InstanceOrRaise<Norvo::GameObject>(gameObject);
        Transform* transform = static_cast<Transform*>(go.QueryComponentTransform());
        if (transform == nullptr || transform->GetParent() != nullptr)
            Scripting::RaiseArgumentException("Gameobject is not a root in a scene");
        NorvoScene::RemoveRootFromScene(*transform, false);
        NorvoScene::AddRootToScene(*scene, *transform);
    }

    const ICallEntry s_SceneManagerICalls[] = {
        NORVO_ICALL_OF("NorvoEngine.SceneManagement.SceneManager::get_sceneCount",
                       Get<&RuntimeSceneManager::GetSceneCount, &Scenes>),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings",
                    SceneManager_Get_Custom_PropSceneCountInBuildSettings),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene",
                    SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_SetActiveScene",
                    SceneManager_CUSTOM_INTERNAL_CALL_SetActiveScene),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneByPath",
                    SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByPath),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneByName",
                    SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt",
                    SceneManager_CUSTOM_INTERNAL_CALL_GetSceneAt),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                    SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::UnloadSceneNameIndexInternal",
                    SceneManager_CUSTOM_UnloadSceneNameIndexInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_UnloadSceneInternal",
                    SceneManager_CUSTOM_INTERNAL_CALL_UnloadSceneInternal),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_MergeScenes",
                    SceneManager_CUSTOM_INTERNAL_CALL_MergeScenes),
        NORVO_ICALL("NorvoEngine.SceneManagement.SceneManager::INTERNAL_CALL_MoveGameObjectToScene",
                    SceneManager_CUSTOM_INTERNAL_CALL_MoveGameObjectToScene),
    };
}

namespace
{
    // The scene's handle is the whole of a script Scene, passed by value
    // as a load mode is.
    void InvokeSceneEvent(const ScriptingMethodMono& method, std::initializer_list<int> arguments)
    {
        if (method.IsNull())
            return;
        ScriptingInvocation invocation(method);
        for (int argument : arguments)
            invocation.arguments.AddInt(argument);
        invocation.logExceptions = true;
        invocation.Invoke();
    }

    // A load done (the scene loaded and, for a single load, active; its
    // objects' Awake and OnEnable run, their Start not).
    void SceneLoadedForScripts(int sceneHandle, int loadingMode)
    {
        const int mode = loadingMode == RuntimeSceneManager::kLoadSceneAdditive ? 1 : 0;
        InvokeSceneEvent(GetCoreScriptingClasses().sceneManager_Internal_SceneLoaded, {sceneHandle, mode});
    }

    // While the unloaded scene still answers its name and path.
    void SceneUnloadedForScripts(int sceneHandle)
    {
        InvokeSceneEvent(GetCoreScriptingClasses().sceneManager_Internal_SceneUnloaded, {sceneHandle});
    }

    void ActiveSceneChangedForScripts(NorvoScene* previous, NorvoScene* next)
    {
        InvokeSceneEvent(GetCoreScriptingClasses().sceneManager_Internal_ActiveSceneChanged,
                         {HandleOf(previous), HandleOf(next)});
    }
}

// The player registers its internal calls once its script runtime is up,
// which is when the scripts' scene events can be heard.
void ExportSceneManagerBindings()
{
    RegisterICalls(s_SceneManagerICalls);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    if (!callbacks.didLoadScene.IsRegistered(&SceneLoadedForScripts))
        callbacks.didLoadScene.Register(&SceneLoadedForScripts);
    if (!callbacks.didUnloadScene.IsRegistered(&SceneUnloadedForScripts))
        callbacks.didUnloadScene.Register(&SceneUnloadedForScripts);
    if (!callbacks.activeSceneChanged.IsRegistered(&ActiveSceneChangedForScripts))
        callbacks.activeSceneChanged.Register(&ActiveSceneChangedForScripts);
}
