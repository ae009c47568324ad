#pragma once
// Delivery of Game Center results to the scripts, always on the main
// thread: at once when called there (Invoke/Trigger), else through a queue
// the player loop drains, one queued trigger per frame with the answers that
// arrived before it.
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"
#include <cstddef>

namespace GameCenter
{
    // The queued value of a callback that takes no argument.
    const int kNoArgument = -1000;

    void InvokeGameCenterCallback(const char* name);
    void InvokeGameCenterCallback(const char* name, int value);
    void InvokeGameCenterCallback(const char* name, const std::vector<GcAchievementRecord>& achievements);
    void InvokeGameCenterCallback(const char* name, const std::vector<GcScoreRecord>& scores);
    void InvokeGameCenterCallback(const char* name, const GcUserProfile& profile, int index);
    void InvokeGameCenterCallback(const char* name, const GcAchievementDescriptionRecord& description, int index);
    void InvokeGameCenterCallback(const char* name, const GcTextureRef& texture, int index);

    template<class... Arguments>
    void TriggerCallback(const char* name, const Arguments&... arguments)
    {
        InvokeGameCenterCallback(name, arguments...);
    }

    // The name must be a constant text: the queue keeps the pointer.
    void TriggerCallbackOnMainThread(const char* name);
    void TriggerCallbackOnMainThread(const char* name, int value);

    // Player loop, once per frame: the script leaderboards' results, then the
    // queued answers up to and with the first queued trigger.
    void ExecuteGameCenterCallbacks();

    size_t GetQueuedCallbackCount();
    void ClearQueuedCallbacks();
}
