#pragma once
// Rename tables: for (type name of the enclosing field, field name the code
// asks for), the older names under which the field may be stored. The safe
// reader consults a reader's own table, then the global one that classes
// fill when they are initialised.
#include "Runtime/Allocator/STLAllocator.h"
#include <cstring>
#include <map>
#include <set>
#include <utility>

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct CStringPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        if (first != 0)
            return first < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

class AllowNameConversions
{
public:
    typedef std::pair<const char*, const char*> Key;
    typedef std::set<const char*, CStringLess, stl_allocator<const char*, kMemSerializationId>> OldNames;
    typedef std::map<Key, OldNames, CStringPairLess, stl_allocator<std::pair<const Key, OldNames>, kMemSerializationId>> Table;

    // An owning table keeps copies of its old names; the keys are never
    // copied and must outlive the table.
    explicit AllowNameConversions(bool ownsOldNames = false) : m_OwnsOldNames(ownsOldNames) {}
    ~AllowNameConversions();
    AllowNameConversions(const AllowNameConversions&) = delete;
    AllowNameConversions& operator=(const AllowNameConversions&) = delete;

    void Add(const char* typeName, const char* oldName, const char* newName);
    // Null when nothing was registered for the pair.
    const OldNames* Find(const char* typeName, const char* newName) const;
    bool OwnsOldNames() const { return m_OwnsOldNames; }

private:
    Table m_Table;
    bool m_OwnsOldNames;
};

// The global table.
void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);
void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName, const char* newName);
// Null for a null table or an unknown pair.
const AllowNameConversions::OldNames* GetAllowNameConversions(const AllowNameConversions* table, const char* typeName,
                                                              const char* newName);
// Exists between runtime start-up and shutdown.
AllowNameConversions* GetGlobalAllowNameConversions();

// A new, empty table that owns its old names.
AllowNameConversions* CreateAllowNameConversions();
void DestroyAllowNameConversions(AllowNameConversions* table);
