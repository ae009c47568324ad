#pragma once
// An interned shader property name: one 32-bit index, so sheets and program
// parameter tables compare integers instead of strings. -1 means none.
#include <cstdint>
#include <cstring>

namespace Prismal
{
    struct FastPropertyName
    {
        int32_t index = -1;

        FastPropertyName() = default;

        // Registers name on first use; the same text always gives the same
        // index. Ordinary names are numbered 0, 1, 2 ... in order of first
        // use; a built-in parameter name becomes its tagged index: vector i
        // 0x40000000 + i, matrix i 0x80000000 + i, texture environment i
        // 0xC0000000 + i. Before the property names have started up the
        // call is queued (name must then outlive start-up, as literals do)
        // and the index stays as it is until start-up resolves it.
        void Init(const char* name);
        // The index of the registered name whose 28-bit hash is hash; of
        // several, the one last in name order. -1 when none matches.
        void InitBy28BitHash(unsigned hash);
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

    // A name initialised from text (none for null), for the names code keeps.
    inline FastPropertyName MakeFastPropertyName(const char* text)
    {
        FastPropertyName name;
        if (text != nullptr)
            name.Init(text);
        return name;
    }

    struct CStringCompare
    {
        bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
    };

    // The index of name, registering it when it is new.
    int GetFastPropertyIndexByName(const char* name);
    // The low 28 bits of the name's CRC-32 (as zlib computes it); "" gives 0.
    unsigned GenerateFastPropertyName28BitHash(const char* name);

    // How many Init calls may wait for start-up; later ones are dropped and
    // counted in the error start-up logs.
    enum { kStaticFastPropertyCapacity = 500 };

    namespace CommonPropertyNames
    {
        // Registered with the ordered runtime start-up at order 0; exposed so
        // a test in a child process can start the names afresh.
        void StaticInitialize();
        void StaticCleanup();
    }
}
