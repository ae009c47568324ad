#include "Runtime/Application/ScriptOutOfMemoryStreak.h"

bool ScriptOutOfMemoryStreak::LeavesNoRoom(const Scripting::ScriptHeapAfterCollection& heap, int frame)
{
    if (!heap.hasRoom)
        return true;
    // A heap that grew took what the game asked for beside the refusals:
    // the game still gets on.
    const bool goesOn = m_Refusals > 0 && frame - m_LastFrame <= kLapseFrames &&
                        heap.heapBytes < m_FirstHeapBytes + int64_t(Scripting::kScriptHeapRoomBytes);
    if (!goesOn)
    {
        m_Refusals = 0;
        m_FirstHeapBytes = heap.heapBytes;
    }
    ++m_Refusals;
    m_LastFrame = frame;
    return m_Refusals >= kRefusalsInARow;
}
