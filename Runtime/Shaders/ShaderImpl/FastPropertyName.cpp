#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include <map>
#include <string>
#include <vector>

namespace Prismal
{
    namespace
    {
        // Ordinary names only; the device's built-in parameter names join
        // this table with their tagged values once the device layer exists.
        struct NameTable
        {
            std::map<std::string, int32_t, std::less<>> indexByName;
            std::vector<const char*> nameByIndex;
        };

        NameTable& GetNameTable()
        {
            static NameTable table;
            return table;
        }
    }

    void FastPropertyName::Init(const char* name)
    {
        NameTable& table = GetNameTable();
        auto found = table.indexByName.find(std::string_view(name));
        if (found != table.indexByName.end())
        {
            index = found->second;
            return;
        }
        const int32_t newIndex = (int32_t)table.nameByIndex.size();
        auto inserted = table.indexByName.emplace(name, newIndex).first;
        table.nameByIndex.push_back(inserted->first.c_str());
        index = newIndex;
    }

    const char* FastPropertyName::GetName() const
    {
        const NameTable& table = GetNameTable();
        if (index >= 0 && (size_t)index < table.nameByIndex.size())
            return table.nameByIndex[index];
        return "<noninit>";
    }
}
