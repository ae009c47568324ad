#pragma once
// Control names given with GUI.SetNextControlName: a control has at most
// one name, and lookups by ID walk the names in byte-wise order.
#include <map>
#include <string>

namespace IMGUI
{
    struct NamedControl
    {
        int ID;
        // -1 outside any window.
        int windowID;
    };

    class NamedKeyControlList
    {
    public:
        void AddNamedControl(const std::string& name, int id, int windowID);
        // Empty when the control has no name.
        std::string GetNameOfControl(int id) const;
        // Null when nothing has the name.
        const NamedControl* GetControlNamed(const std::string& name) const;
        void Clear() { m_Controls.clear(); }
        size_t GetCount() const { return m_Controls.size(); }

    private:
        std::map<std::string, NamedControl> m_Controls;
    };
}
