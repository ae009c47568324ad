#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboardResults.h"
#include "Runtime/Threads/CurrentThread.h"
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace
{
    // A callback waiting for the main thread. A trigger is a request's last
    // word: at most one is delivered a frame. The answers a service thread
    // gave (records, arrays, pictures) wait in the same queue, so each
    // reaches the scripts on the main thread and before the trigger that
    // followed it.
    struct GcCallback
    {
        GcScriptCall call;
        bool trigger;
    };

    std::mutex s_callbackQueueMutex;
    std::deque<GcCallback> s_callbackQueue;
    std::atomic<GameCenterScriptBridge*> s_Bridge{nullptr};

    void Queue(GcScriptCall call, bool trigger)
    {
        std::lock_guard<std::mutex> lock(s_callbackQueueMutex);
        s_callbackQueue.push_back(GcCallback{std::move(call), trigger});
    }

    // A script's callback may call the engine and touch what Update reads:
    // what comes on a service thread waits for the main thread.
    void Deliver(GcScriptCall& call)
    {
        if (CurrentThread::IsMainThread())
            GameCenter::GetScriptBridge().Deliver(call);
        else
            Queue(std::move(call), false);
    }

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
        Queue(value == kNoArgument ? MakeCall(name, GcScriptCall::kNoArgument)
                                   : MakeCall(name, GcScriptCall::kInt, value),
              true);
    }

    void ExecuteGameCenterCallbacks()
    {
        DeliverLeaderboardResults();
        // Answers in arrival order up to and with the first trigger. A
        // script may queue another callback, so each runs after the lock is
        // released; what it queues waits for a later frame.
        for (size_t left = GetQueuedCallbackCount(); left > 0; --left)
        {
            GcCallback callback;
            {
                std::lock_guard<std::mutex> lock(s_callbackQueueMutex);
                if (s_callbackQueue.empty())
                    return;
                callback = std::move(s_callbackQueue.front());
                s_callbackQueue.pop_front();
            }
            if (callback.call.name != nullptr)
                GetScriptBridge().Deliver(callback.call);
            if (callback.trigger)
                return;
        }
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
