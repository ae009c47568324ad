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

        // Registers name on first use; the same text always gives the same
        // index. A built-in parameter name becomes its tagged index: vector i
        // 0x40000000 + i, matrix i 0x80000000 + i, texture environment i
        // 0xC0000000 + i.
        void Init(const char* name);
        // The text of the name, "<noninit>" for an index no name has.
        const char* GetName() const;
        bool IsValid() const { return index != -1; }
        bool IsBuiltin() const { return index != -1 && uint32_t(index) > 0x3FFFFFFFu; }
        bool IsBuiltinVector() const { return (uint32_t(index) & 0xC0000000u) == 0x40000000u; }
        bool IsBuiltinMatrix() const { return (uint32_t(index) & 0xC0000000u) == 0x80000000u; }
        bool IsBuiltinTexEnv() const { return index != -1 && (uint32_t(index) & 0xC0000000u) == 0xC0000000u; }
        // The index within its built-in table.
        int BuiltinIndex() const { return int(uint32_t(index) & 0x3FFFFFFFu); }

        bool operator==(const FastPropertyName& other) const { return index == other.index; }
        bool operator!=(const FastPropertyName& other) const { return index != other.index; }
        bool operator<(const FastPropertyName& other) const { return index < other.index; }
    };

    static_assert(sizeof(FastPropertyName) == 4, "a property name is one 32-bit value");
}
