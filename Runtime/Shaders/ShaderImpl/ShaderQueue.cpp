/*
 * Turns a render queue name with an optional signed offset into a number by trying each known name
 * as a prefix of the upper-cased text.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderQueue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Prismal
{
    bool ParseQueueAndOffset(const char* text, int& queue)
    {
        if (text == nullptr)
            return false;
        std::string upper(text);
        // Folds ASCII letters by hand, so the match does not depend on the locale.
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');

        struct Named { const char* name; int value; };
        static const Named kQueues[] = {
            {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
        };
        for (const Named& named : kQueues)
        {
            const size_t length = strlen(named.name);
            // A matching prefix is enough here; what follows the name is judged below.
            if (upper.size() < length || upper.compare(0, length, named.name) != 0)
                continue;
            if (upper.size() == length)
            {
                queue = named.value;
                return true;
            }
            const char* rest = upper.c_str() + length;
            char* end = nullptr;
            errno = 0;
            long offset = strtol(rest, &end, 10);
            // "Geometry-100" leaves "-100" and gives 1900. "GeometryX" has no digits to read, so
            // the search goes on, finds no other name and ends in false.
            if (end == rest)
                continue;
            // Offsets far outside the int range saturate rather than overflow.
            const long long sum = (long long)named.value + (long long)(offset < INT_MIN ? INT_MIN : offset > INT_MAX ? INT_MAX : offset);
            queue = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : (int)sum;
            return true;
        }
        return false;
    }
}
