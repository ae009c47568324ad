/*
 * Hands out control IDs by matching hints against the entries of earlier passes, always searching
 * forward from the last match. BeginOnGUI has to run before each pass, or the search would not
 * start at the first entry again. On key-down events the same walk notes the neighbours of the
 * focused control for tabbing.
 */
#include "Runtime/IMGUI/IDList.h"

#include "Runtime/IMGUI/GUIState.h"

void IDList::BeginOnGUI()
{
    m_TabState = 1;
    m_FirstKeyboardControl = m_LastKeyboardControl = m_PreviousKeyboardControl = m_NextKeyboardControl = -1;
    m_HasKeyboardControl = false;
    m_SearchIndex = 0;
}

int IDList::CalculateNextFromHintList(GUIState& state, int hint, bool focusable)
{
    int id = 0;
    const int count = int(m_Entries.size());
    for (int i = m_SearchIndex; i < count; ++i)
    {
        if (m_Entries[i].hint == hint)
        {
            m_SearchIndex = i + 1;
            id = m_Entries[i].id;
            break;
        }
    }
    // 0 means no match, so a real ID must not be 0. The new entry goes to the end and the search
    // index after it: with hints 7 8, asking for 9 and then 7 makes two new entries.
    if (id == 0)
    {
        id = state.GetEternal().GetNextUniqueID();
        m_Entries.push_back(Entry{hint, id, focusable, Rectf(-1, -1, -1, -1)});
        m_SearchIndex = int(m_Entries.size());
    }
    if (focusable && state.GetCurrentEvent().type == InputEvent::kKeyDown && state.m_OnGUIState.m_Enabled == 1)
        TrackKeyboardFocus(state, id);
    return id;
}

void IDList::TrackKeyboardFocus(GUIState& state, int id)
{
    // State 1 looks for the focused control, 2 awaits its successor, 3 has both. With IDs 11 12 13
    // and 12 focused: previous 11, next 13.
    if (m_TabState == 1)
    {
        if (m_FirstKeyboardControl == -1)
            m_FirstKeyboardControl = id;
        if (id == state.m_MultiFrameGUIState.m_KeyboardControl)
        {
            m_TabState = 2;
            m_HasKeyboardControl = true;
        }
        else
        {
            m_PreviousKeyboardControl = id;
        }
    }
    else if (m_TabState == 2)
    {
        m_NextKeyboardControl = id;
        m_TabState = 3;
    }
    m_LastKeyboardControl = id;
}

void IDList::StoreRectOfLastControl(const Rectf& rect)
{
    if (m_SearchIndex > 0 && m_SearchIndex <= int(m_Entries.size()))
        m_Entries[m_SearchIndex - 1].rect = rect;
}

bool IDList::GetRectOfControl(int id, Rectf& rect) const
{
    for (const Entry& entry : m_Entries)
    {
        // Width -1 marks an entry whose rect was not stored yet.
        if (entry.id == id && entry.rect.width != -1.0F)
        {
            rect = entry.rect;
            return true;
        }
    }
    return false;
}

bool IDList::CanHaveKeyboardFocus(int id) const
{
    for (const Entry& entry : m_Entries)
        if (entry.id == id)
            return entry.focusable;
    return false;
}

void IDList::SetSearchIndex(int index)
{
    if (index >= 0 && index < int(m_Entries.size()))
        m_SearchIndex = index;
}
