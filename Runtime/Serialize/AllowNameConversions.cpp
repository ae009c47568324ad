#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
    RuntimeStatic<AllowNameConversions> s_GlobalAllowNameConversions(kMemSerialization, 16,
                                                                     "SerializationBackwardsCompatibility",
                                                                     "AllowNameConversions");

    char* CopyName(const char* name)
    {
        const size_t length = std::strlen(name);
        char* copy = static_cast<char*>(NORVO_MALLOC(kMemSerialization, length + 1));
        std::memcpy(copy, name, length + 1);
        return copy;
    }
}

AllowNameConversions::~AllowNameConversions()
{
    if (!m_OwnsOldNames)
        return;
    for (auto& entry : m_Table)
        for (const char* oldName : entry.second)
            NORVO_FREE(kMemSerialization, const_cast<char*>(oldName));
}

void AllowNameConversions::Add(const char* typeName, const char* oldName, const char* newName)
{
    if (typeName == nullptr || oldName == nullptr || newName == nullptr)
        return;
    OldNames& oldNames = m_Table[Key(typeName, newName)];
    if (!m_OwnsOldNames)
    {
        oldNames.insert(oldName);
        return;
    }
    char* copy = CopyName(oldName);
    if (!oldNames.insert(copy).second)
        NORVO_FREE(kMemSerialization, copy);
}

const AllowNameConversions::OldNames* AllowNameConversions::Find(const char* typeName, const char* newName) const
{
    if (typeName == nullptr || newName == nullptr)
        return nullptr;
    Table::const_iterator found = m_Table.find(Key(typeName, newName));
    return found == m_Table.end() ? nullptr : &found->second;
}

void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    AllowNameConversions* global = GetGlobalAllowNameConversions();
    if (global == nullptr)
    {
        ErrorString("RegisterAllowNameConversion: the rename table does not exist outside the runtime's lifetime");
        return;
    }
    global->Add(typeName, oldName, newName);
}

void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName, const char* newName)
{
    table.Add(typeName, oldName, newName);
}

const AllowNameConversions::OldNames* GetAllowNameConversions(const AllowNameConversions* table, const char* typeName,
                                                              const char* newName)
{
    return table == nullptr ? nullptr : table->Find(typeName, newName);
}

AllowNameConversions* GetGlobalAllowNameConversions()
{
    return s_GlobalAllowNameConversions.Get();
}

AllowNameConversions* CreateAllowNameConversions()
{
    return NORVO_NEW(AllowNameConversions, kMemSerialization)(true);
}

void DestroyAllowNameConversions(AllowNameConversions* table)
{
    delete_internal(table, kMemSerialization);
}
