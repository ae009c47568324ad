#pragma once
// Whether the script heap has room for a block of a given size, asked by
// allocating an array of it and dropping it at once. The collector scans
// stacks conservatively: a stale copy of the array's address can keep it
// through the next collection, so the probe holds it weakly and says how much
// of the heap is still its own, which is no growth of what the game holds.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstddef>
#include <cstdint>

namespace Scripting
{
    class ScriptHeapRoomProbe
    {
    public:
        ScriptHeapRoomProbe() = default;
        ScriptHeapRoomProbe(const ScriptHeapRoomProbe&) = delete;
        ScriptHeapRoomProbe& operator=(const ScriptHeapRoomProbe&) = delete;

        // True when an array of that many bytes could be allocated; it is
        // dropped at once and replaces the one taken before. Main thread.
        bool Take(size_t bytes);
        // The bytes of the last array taken that the collections since left
        // alive; 0 once it went.
        int64_t BytesStillHeld() const;
        // The last array taken while it lives, else null.
        MonoObject* LastArray() const;
        // Lets go of the weak reference (before the runtime ends).
        void Release();

    private:
        uint32_t m_Handle = 0;
    };
}
