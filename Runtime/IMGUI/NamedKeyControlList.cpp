/*
 * Links control names and IDs through one map keyed by name, so a search by name is direct and one
 * by ID is a scan.
 */
#include "Runtime/IMGUI/NamedKeyControlList.h"

namespace IMGUI
{
    void NamedKeyControlList::AddNamedControl(const std::string& name, int id, int windowID)
    {
        // Drops the ID's old name first: renaming control 5 from "a" to "b" leaves only "b".
        for (auto it = m_Controls.begin(); it != m_Controls.end(); ++it)
        {
            if (it->second.ID == id)
            {
                m_Controls.erase(it);
                break;
            }
        }
        // A name already in use moves to the new ID and window.
        m_Controls[name] = NamedControl{id, windowID};
    }

    std::string NamedKeyControlList::GetNameOfControl(int id) const
    {
        for (const auto& entry : m_Controls)
            if (entry.second.ID == id)
                return entry.first;
        return std::string();
    }

    const NamedControl* NamedKeyControlList::GetControlNamed(const std::string& name) const
    {
        // The result points into the map and dies with its entry.
        auto it = m_Controls.find(name);
        return it == m_Controls.end() ? nullptr : &it->second;
    }
}
