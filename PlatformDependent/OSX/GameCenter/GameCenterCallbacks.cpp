#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboardResults.h"
#include <atomic>
#include <deque>
#include <mutex>

namespace
{
    struct GcCallback
    {
        const char* name;
        int value;
    };

    std::mutex s_callbackQueueMutex;
    std::deque<GcCallback> s_callbackQueue;
    std::atomic<GameCenterScriptBridge*> s_Bridge{nullptr};

    void Deliver(GcScriptCall& call) { GameCenter::GetScriptBridge().Deliver(call); }

    GcScriptCall MakeCall(const char* name, GcScriptCall::Kind kind, int value = 0)
    {
        GcScriptCall call;
        call.name = name;
        call.kind = kind;
        call.value = value;
        return call;
    }
}

namespace GameCenter
{
    void SetScriptBridge(GameCenterScriptBridge* bridge) { s_Bridge.store(bridge); }

    GameCenterScriptBridge& GetScriptBridge()
    {
        GameCenterScriptBridge* bridge = s_Bridge.load();
        return bridge != nullptr ? *bridge : GetMonoScriptBridge();
    }

    void InvokeGameCenterCallback(const char* name)
    {
        GcScriptCall call = MakeCall(name, GcScriptCall::kNoArgument);
        Deliver(call);
    }

    void InvokeGameCenterCallback(const char* name, int value)
    {
        GcScriptCall call = MakeCall(name, GcScriptCall::kInt, value);
        Deliver(call);
    }

    void InvokeGameCenterCallback(const char* name, const std::vector<GcAchievementRecord>& achievements)
    {
        GcScriptCall call = MakeCall(name, GcScriptCall::kAchievementArray);
        call.achievements = achievements;
        Deliver(call);
    }

    void InvokeGameCenterCallback(const char* name, const std::vector<GcScoreRecord>& scores)
    {
        GcScriptCall call = MakeCall(name, GcScriptCall::kScoreArray);
        call.scores = scores;
        Deliver(call);
    }

    void InvokeGameCenterCallback(const char* name, const GcUserProfile& profile, int index)
    {
        GcScriptCall call = MakeCall(name, GcScriptCall::kUserProfileAndIndex, index);
        call.profile = profile;
        Deliver(call);
    }

    void InvokeGameCenterCallback(const char* name, const GcAchievementDescriptionRecord& description, int index)
    {
        GcScriptCall call = MakeCall(name, GcScriptCall::kDescriptionAndIndex, index);
        call.description = description;
        Deliver(call);
    }

    void InvokeGameCenterCallback(const char* name, const GcTextureRef& texture, int index)
    {
        GcScriptCall call = MakeCall(name, GcScriptCall::kTextureAndIndex, index);
        call.texture = texture;
        Deliver(call);
    }

    void TriggerCallbackOnMainThread(const char* name) { TriggerCallbackOnMainThread(name, kNoArgument); }

    void TriggerCallbackOnMainThread(const char* name, int value)
    {
        std::lock_guard<std::mutex> lock(s_callbackQueueMutex);
        s_callbackQueue.push_back(GcCallback{name, value});
    }

    void ExecuteGameCenterCallbacks()
    {
        DeliverLeaderboardResults();
        // The script may queue another callback, so it runs after the lock
        // is released.
        GcCallback callback;
        {
            std::lock_guard<std::mutex> lock(s_callbackQueueMutex);
            if (s_callbackQueue.empty())
                return;
            callback = s_callbackQueue.front();
            s_callbackQueue.pop_front();
        }
        if (callback.name == nullptr)
            return;
        if (callback.value == kNoArgument)
            InvokeGameCenterCallback(callback.name);
        else
            InvokeGameCenterCallback(callback.name, callback.value);
    }

    size_t GetQueuedCallbackCount()
    {
        std::lock_guard<std::mutex> lock(s_callbackQueueMutex);
        return s_callbackQueue.size();
    }

    void ClearQueuedCallbacks()
    {
        std::lock_guard<std::mutex> lock(s_callbackQueueMutex);
        s_callbackQueue.clear();
    }
}
