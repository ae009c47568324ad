#pragma once
// Stand-ins for the loading and input services the player core calls while
// their real units are being built: the preload manager, the background
// job queue, the runtime scene manager's start-up calls and the input
// manager's frame calls with its should-quit flag. Each keeps its real
// operation's name inside a namespace named after its owner with a
// "StandIn" suffix, so swapping one is deleting the suffix at its call
// sites and its line here.
#include <string>

namespace PreloadManagerStandIn
{
    void UpdatePreloading();
}
// Stop and release the preload manager (free functions of its unit).
void StopPreloadManager();
void ReleasePreloadManager();

namespace BackgroundJobQueueStandIn
{
    void ExecuteMainThreadJobs();
    void Shutdown();
}

namespace RuntimeSceneManagerStandIn
{
    void PrepareNewBootstrapScene();
    // Empties the list of objects kept across scene loads.
    void ClearDontDestroyOnLoadObjects();
    // Synchronous: returns when every pending load has finished.
    void LoadScene(const std::string& path, const char* sceneName, const char* sharedAssetsName, int buildIndex, int loadingMode);
    void UnloadAllScenesWithoutDestroyingGameObjects();
}

namespace InputManagerStandIn
{
    bool GetShouldQuit();
    void SetShouldQuit(bool quit);
    void ProcessInput();
    void InputEndFrame();
    bool GetTextFieldInput();
    void ResetInputAxes();
    // The mouse position the platform layer stored.
    float GetMousePositionX();
    float GetMousePositionY();
}
// The input unit's free functions.
void InputInit();
void InputShutdown();
void ResetInput();
void ResetInputAfterPause();
