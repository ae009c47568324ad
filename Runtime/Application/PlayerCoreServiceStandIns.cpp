#include "Runtime/Application/PlayerCoreServiceStandIns.h"

namespace
{
    bool gShouldQuit = false;
}

namespace PreloadManagerStandIn
{
    void UpdatePreloading() {}
}

// No preload manager exists yet, so there is nothing to stop.
void StopPreloadManager() {}

void ReleasePreloadManager() {}

namespace BackgroundJobQueueStandIn
{
    void ExecuteMainThreadJobs() {}
    void Shutdown() {}
}

namespace RuntimeSceneManagerStandIn
{
    void PrepareNewBootstrapScene() {}
    void ClearDontDestroyOnLoadObjects() {}
    void LoadScene(const std::string&, const char*, const char*, int, int) {}
    void UnloadAllScenesWithoutDestroyingGameObjects() {}
}

namespace InputManagerStandIn
{
    bool GetShouldQuit() { return gShouldQuit; }
    void SetShouldQuit(bool quit) { gShouldQuit = quit; }
    void ProcessInput() {}
    void InputEndFrame() {}
    bool GetTextFieldInput() { return false; }
    void ResetInputAxes() {}
    float GetMousePositionX() { return 0.0f; }
    float GetMousePositionY() { return 0.0f; }
}

void InputInit()
{
    gShouldQuit = false;
}

void InputShutdown() {}
void ResetInput() {}
void ResetInputAfterPause() {}
