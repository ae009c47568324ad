// The internal calls of NorvoEngine.Time: reads of the time manager's clocks
// and its setters, which hold the range rules.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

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

    float Time_Get_Custom_PropDeltaTime()
    {
        CheckMainThread("get_deltaTime");
        return GetTimeManager().GetDeltaTime();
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

    float Time_Get_Custom_PropFixedDeltaTime()
    {
        CheckMainThread("get_fixedDeltaTime");
        return GetTimeManager().GetFixedDeltaTime();
    }

    void Time_Set_Custom_PropFixedDeltaTime(float value)
    {
        CheckMainThread("set_fixedDeltaTime");
        GetTimeManager().SetFixedDeltaTime(value);
    }

    float Time_Get_Custom_PropMaximumDeltaTime()
    {
        CheckMainThread("get_maximumDeltaTime");
        return GetTimeManager().GetMaximumDeltaTime();
    }

    void Time_Set_Custom_PropMaximumDeltaTime(float value)
    {
        CheckMainThread("set_maximumDeltaTime");
        GetTimeManager().SetMaximumDeltaTime(value);
    }

    float Time_Get_Custom_PropSmoothDeltaTime()
    {
        CheckMainThread("get_smoothDeltaTime");
        return GetTimeManager().GetSmoothDeltaTime();
    }

    float Time_Get_Custom_PropTimeScale()
    {
        CheckMainThread("get_timeScale");
        return GetTimeManager().GetTimeScale();
    }

    void Time_Set_Custom_PropTimeScale(float value)
    {
        CheckMainThread("set_timeScale");
        GetTimeManager().SetTimeScale(value);
    }

    int Time_Get_Custom_PropFrameCount()
    {
        CheckMainThread("get_frameCount");
        return GetTimeManager().GetFrameCount();
    }

    int Time_Get_Custom_PropRenderedFrameCount()
    {
        CheckMainThread("get_renderedFrameCount");
        return GetTimeManager().GetRenderFrameCount();
    }

    float Time_Get_Custom_PropRealtimeSinceStartup()
    {
        CheckMainThread("get_realtimeSinceStartup");
        return static_cast<float>(GetTimeManager().GetRealtime());
    }

    int Time_Get_Custom_PropCaptureFramerate()
    {
        CheckMainThread("get_captureFramerate");
        return GetTimeManager().GetCaptureFramerate();
    }

    void Time_Set_Custom_PropCaptureFramerate(int value)
    {
        CheckMainThread("set_captureFramerate");
        GetTimeManager().SetCaptureFramerate(value);
    }
}

void ExportNorvoEngineTimeBindings()
{
    scripting_add_internal_call("NorvoEngine.Time::get_time", reinterpret_cast<const void*>(&Time_Get_Custom_PropTime));
    scripting_add_internal_call("NorvoEngine.Time::get_timeSinceLevelLoad", reinterpret_cast<const void*>(&Time_Get_Custom_PropTimeSinceLevelLoad));
    scripting_add_internal_call("NorvoEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&Time_Get_Custom_PropDeltaTime));
    scripting_add_internal_call("NorvoEngine.Time::get_fixedTime", reinterpret_cast<const void*>(&Time_Get_Custom_PropFixedTime));
    scripting_add_internal_call("NorvoEngine.Time::get_unscaledTime", reinterpret_cast<const void*>(&Time_Get_Custom_PropUnscaledTime));
    scripting_add_internal_call("NorvoEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(&Time_Get_Custom_PropUnscaledDeltaTime));
    scripting_add_internal_call("NorvoEngine.Time::get_fixedDeltaTime", reinterpret_cast<const void*>(&Time_Get_Custom_PropFixedDeltaTime));
    scripting_add_internal_call("NorvoEngine.Time::set_fixedDeltaTime", reinterpret_cast<const void*>(&Time_Set_Custom_PropFixedDeltaTime));
    scripting_add_internal_call("NorvoEngine.Time::get_maximumDeltaTime", reinterpret_cast<const void*>(&Time_Get_Custom_PropMaximumDeltaTime));
    scripting_add_internal_call("NorvoEngine.Time::set_maximumDeltaTime", reinterpret_cast<const void*>(&Time_Set_Custom_PropMaximumDeltaTime));
    scripting_add_internal_call("NorvoEngine.Time::get_smoothDeltaTime", reinterpret_cast<const void*>(&Time_Get_Custom_PropSmoothDeltaTime));
    scripting_add_internal_call("NorvoEngine.Time::get_timeScale", reinterpret_cast<const void*>(&Time_Get_Custom_PropTimeScale));
    scripting_add_internal_call("NorvoEngine.Time::set_timeScale", reinterpret_cast<const void*>(&Time_Set_Custom_PropTimeScale));
    scripting_add_internal_call("NorvoEngine.Time::get_frameCount", reinterpret_cast<const void*>(&Time_Get_Custom_PropFrameCount));
    scripting_add_internal_call("NorvoEngine.Time::get_renderedFrameCount", reinterpret_cast<const void*>(&Time_Get_Custom_PropRenderedFrameCount));
    scripting_add_internal_call("NorvoEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&Time_Get_Custom_PropRealtimeSinceStartup));
    scripting_add_internal_call("NorvoEngine.Time::get_captureFramerate", reinterpret_cast<const void*>(&Time_Get_Custom_PropCaptureFramerate));
    scripting_add_internal_call("NorvoEngine.Time::set_captureFramerate", reinterpret_cast<const void*>(&Time_Set_Custom_PropCaptureFramerate));
}
