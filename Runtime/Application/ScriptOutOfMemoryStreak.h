#pragma once
// The player's judgement of each OutOfMemoryException that reaches it: can
// the scripts go on? A collector refuses a request it has no room for, so
// one request larger than the heap could ever hold is logged and the game
// goes on; a game that keeps asking while the heap cannot grow has no room
// left, however much room the heap still has beside what it asks for.
#include "Runtime/Scripting/ScriptingExceptionLog.h"

class ScriptOutOfMemoryStreak
{
public:
    // The refusals that end a game, each within kLapseFrames frames of the
    // last, with the heap after each collection less than
    // kScriptHeapRoomBytes larger than at the first: it cannot grow.
    static constexpr int kRefusalsInARow = 3;
    static constexpr int kLapseFrames = 300;

    // True when a full collection left no room for kScriptHeapRoomBytes, or
    // this refusal completes a streak.
    bool LeavesNoRoom(const Scripting::ScriptHeapAfterCollection& heap, int frame);

private:
    int m_Refusals = 0;
    int m_LastFrame = 0;
    int64_t m_FirstHeapBytes = 0;
};
