// The internal calls of NorvoEngine.Time: reads of the time manager's clocks
// and its setters, which hold the range rules.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Input/TimeManager.h"

using namespace bindings;

namespace
{
    template<auto Getter>
    using TimeGet = Get<Getter, &GetTimeManager>;
    template<auto Setter>
    using TimeSet = Set<Setter, &GetTimeManager>;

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

#define TIME_ENTRY(member, function) NORVO_ICALL("NorvoEngine.Time::" member, function)
#define TIME_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Time::" member, call)
    const ICallEntry s_TimeICalls[] = {
        TIME_ENTRY("get_time", Time_Get_Custom_PropTime),
        TIME_ENTRY("get_timeSinceLevelLoad", Time_Get_Custom_PropTimeSinceLevelLoad),
        TIME_ROW("get_deltaTime", TimeGet<&TimeManager::GetDeltaTime>),
        TIME_ENTRY("get_fixedTime", Time_Get_Custom_PropFixedTime),
        TIME_ENTRY("get_unscaledTime", Time_Get_Custom_PropUnscaledTime),
        TIME_ENTRY("get_unscaledDeltaTime", Time_Get_Custom_PropUnscaledDeltaTime),
        TIME_ROW("get_fixedDeltaTime", TimeGet<&TimeManager::GetFixedDeltaTime>),
        TIME_ROW("set_fixedDeltaTime", TimeSet<&TimeManager::SetFixedDeltaTime>),
        TIME_ROW("get_maximumDeltaTime", TimeGet<&TimeManager::GetMaximumDeltaTime>),
        TIME_ROW("set_maximumDeltaTime", TimeSet<&TimeManager::SetMaximumDeltaTime>),
        TIME_ROW("get_smoothDeltaTime", TimeGet<&TimeManager::GetSmoothDeltaTime>),
        TIME_ROW("get_timeScale", TimeGet<&TimeManager::GetTimeScale>),
        TIME_ROW("set_timeScale", TimeSet<&TimeManager::SetTimeScale>),
        TIME_ROW("get_frameCount", TimeGet<&TimeManager::GetFrameCount>),
        TIME_ROW("get_renderedFrameCount", TimeGet<&TimeManager::GetRenderFrameCount>),
        TIME_ENTRY("get_realtimeSinceStartup", Time_Get_Custom_PropRealtimeSinceStartup),
        TIME_ROW("get_captureFramerate", TimeGet<&TimeManager::GetCaptureFramerate>),
        TIME_ROW("set_captureFramerate", TimeSet<&TimeManager::SetCaptureFramerate>),
    };
#undef TIME_ENTRY
#undef TIME_ROW
}

void ExportNorvoEngineTimeBindings()
{
    RegisterICalls(s_TimeICalls);
}
