// The internal calls of NorvoEngine.Time: reads of the time manager's clocks
// and its setters, which hold the range rules.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Input/TimeManager.h"

using namespace bindings;

namespace
{
    float Time_Get_Custom_PropTime()
    {
        CheckMainThread("get_time");
        return static_cast<float>(GetTimeManager().GetCurTime());
    }

    float Time_Get_Custom_PropTimeSinceLevelLoad()
    {
        CheckMainThread("get_timeSinceLevelLoad");
        return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad());
    }

    float Time_Get_Custom_PropFixedTime()
    {
        CheckMainThread("get_fixedTime");
        return static_cast<float>(GetTimeManager().GetFixedTime());
    }

    float Time_Get_Custom_PropUnscaledTime()
    {
        CheckMainThread("get_unscaledTime");
        return static_cast<float>(GetTimeManager().GetRealtimeSampled());
    }

    float Time_Get_Custom_PropUnscaledDeltaTime()
    {
        CheckMainThread("get_unscaledDeltaTime");
        return static_cast<float>(GetTimeManager().GetRealtimeDelta());
    }

    float Time_Get_Custom_PropRealtimeSinceStartup()
    {
        CheckMainThread("get_realtimeSinceStartup");
        return static_cast<float>(GetTimeManager().GetRealtime());
    }

    const ICallEntry s_TimeICalls[] = {
        NORVO_ICALL("NorvoEngine.Time::get_time", Time_Get_Custom_PropTime),
        NORVO_ICALL("NorvoEngine.Time::get_timeSinceLevelLoad", Time_Get_Custom_PropTimeSinceLevelLoad),
        NORVO_ICALL_OF("NorvoEngine.Time::get_deltaTime", Get<&TimeManager::GetDeltaTime, &GetTimeManager>),
        NORVO_ICALL("NorvoEngine.Time::get_fixedTime", Time_Get_Custom_PropFixedTime),
        NORVO_ICALL("NorvoEngine.Time::get_unscaledTime", Time_Get_Custom_PropUnscaledTime),
        NORVO_ICALL("NorvoEngine.Time::get_unscaledDeltaTime", Time_Get_Custom_PropUnscaledDeltaTime),
        NORVO_ICALL_OF("NorvoEngine.Time::get_fixedDeltaTime", Get<&TimeManager::GetFixedDeltaTime, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::set_fixedDeltaTime", Set<&TimeManager::SetFixedDeltaTime, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::get_maximumDeltaTime",
                       Get<&TimeManager::GetMaximumDeltaTime, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::set_maximumDeltaTime",
                       Set<&TimeManager::SetMaximumDeltaTime, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::get_smoothDeltaTime", Get<&TimeManager::GetSmoothDeltaTime, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::get_timeScale", Get<&TimeManager::GetTimeScale, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::set_timeScale", Set<&TimeManager::SetTimeScale, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::get_frameCount", Get<&TimeManager::GetFrameCount, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::get_renderedFrameCount",
                       Get<&TimeManager::GetRenderFrameCount, &GetTimeManager>),
        NORVO_ICALL("NorvoEngine.Time::get_realtimeSinceStartup", Time_Get_Custom_PropRealtimeSinceStartup),
        NORVO_ICALL_OF("NorvoEngine.Time::get_captureFramerate",
                       Get<&TimeManager::GetCaptureFramerate, &GetTimeManager>),
        NORVO_ICALL_OF("NorvoEngine.Time::set_captureFramerate",
                       Set<&TimeManager::SetCaptureFramerate, &GetTimeManager>),
    };
}

void ExportNorvoEngineTimeBindings()
{
    RegisterICalls(s_TimeICalls);
}
