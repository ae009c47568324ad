#pragma once
// An interned shader property name: one 32-bit index, so sheets and program
// parameter tables compare integers instead of strings. -1 means none.
#include <cstdint>

namespace Prismal
{
    struct FastPropertyName
    {
        int32_t index = -1;

        FastPropertyName() = default;

        // Registers name on first use; the same text always gives the same index.
        void Init(const char* name);
        // The text of the name, "<noninit>" for an index no name has.
        const char* GetName() const;
        bool IsValid() const { return index != -1; }

        bool operator==(const FastPropertyName& other) const { return index == other.index; }
        bool operator!=(const FastPropertyName& other) const { return index != other.index; }
        bool operator<(const FastPropertyName& other) const { return index < other.index; }
    };

    static_assert(sizeof(FastPropertyName) == 4, "a property name is one 32-bit value");
}
