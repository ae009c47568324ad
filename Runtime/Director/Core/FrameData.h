#pragma once
// The clock a playable controller advances each frame and hands, read-only,
// to every playable its walks visit.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <cstdint>

struct FrameData
{
    // 0 at binding, +1 per time advance: lets a node do its frame work once
    // however often it is visited.
    std::int32_t m_UpdateId = 0;
    double m_Time = 0.0;
    // m_Time before the last advance; the difference is the frame's delta.
    double m_LastTime = 0.0;
    float m_TimeScale = 0.0f;
    std::uint8_t m_Multithreadable = 1;
    // Bit 0: this frame's prepare walk found a new graph shape.
    std::uint32_t m_TopologyChanged = 0;
    MonoObject* m_UserData = nullptr;
};

enum
{
    kTopologyChangedBit = 1u
};

// What script overrides receive; the managed mirror is laid out packed too.
#pragma pack(push, 1)
struct ScriptFrameData
{
    std::int32_t updateId;
    double time;
    double lastTime;
    float timeScale;
};
#pragma pack(pop)
static_assert(sizeof(ScriptFrameData) == 24, "the script frame record is 24 packed bytes");

inline ScriptFrameData ToScriptFrameData(const FrameData& data)
{
    return ScriptFrameData{data.m_UpdateId, data.m_Time, data.m_LastTime, data.m_TimeScale};
}
