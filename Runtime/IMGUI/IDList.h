#pragma once
// The control IDs of one OnGUI owner. Controls ask for an ID in the order
// they are made; an entry keeps its ID for as long as the owner lives, so a
// control asked for after the same predecessors gets the same ID again.
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

class GUIState;

class IDList
{
public:
    // Focus types 0 and 2 cannot take keyboard focus; every other value can
    // (negative ones included, compared unsigned).
    static bool ShouldBeKeyboardControl(int focus) { return unsigned(focus) == 1u || unsigned(focus) > 2u; }

    void BeginOnGUI();
    // The ID of the next control with this hint; records keyboard focus
    // tracking for key-down events.
    int CalculateNextFromHintList(GUIState& state, int hint, bool focusable);
    // Stores the rect into the entry handed out last.
    void StoreRectOfLastControl(const Rectf& rect);

    bool GetRectOfControl(int id, Rectf& rect) const;
    bool CanHaveKeyboardFocus(int id) const;
    void SetSearchIndex(int index);
    int GetSearchIndex() const { return m_SearchIndex; }
    size_t GetEntryCount() const { return m_Entries.size(); }

    int GetFirstKeyboardID() const { return m_FirstKeyboardControl; }
    int GetLastKeyboardID() const { return m_LastKeyboardControl; }
    int GetPreviousKeyboardID() const { return m_PreviousKeyboardControl; }
    int GetNextKeyboardID() const { return m_NextKeyboardControl; }
    bool HasKeyboardControl() const { return m_HasKeyboardControl; }

private:
    struct Entry
    {
        int hint;
        int id;
        bool focusable;
        Rectf rect;
    };
    void TrackKeyboardFocus(GUIState& state, int id);

    int m_TabState = 1;
    int m_FirstKeyboardControl = -1;
    int m_LastKeyboardControl = -1;
    int m_PreviousKeyboardControl = -1;
    int m_NextKeyboardControl = -1;
    bool m_HasKeyboardControl = false;
    dynamic_array<Entry> m_Entries{kMemDynamicArray};
    int m_SearchIndex = 0;
};

// The control-ID state of one OnGUI owner (a behaviour, a window).
struct ObjectGUIState
{
    IDList m_IDList;
};
