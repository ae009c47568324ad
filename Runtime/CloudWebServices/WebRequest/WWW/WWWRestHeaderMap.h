#pragma once
// Header name to value, ordered and compared bytewise.
#include <map>
#include <string>

namespace NorvoEngine
{
namespace CloudWebService
{
    class WWWRestHeaderMap : public std::map<std::string, std::string>
    {
    public:
        // Null when the name is absent.
        const std::string* get(const std::string& name) const
        {
            const_iterator found = find(name);
            return found == end() ? nullptr : &found->second;
        }
    };
}
}
