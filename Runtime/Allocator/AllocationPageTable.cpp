#include "Runtime/Allocator/AllocationPageTable.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
    // Per level: lowest address bit of the index and number of index bits.
    // The leaf's index picks one of its 64-bit words; bits 9-4 pick the bit.
    const int kIndexShift[AllocationPageTable::kLevelCount] = {36, 24, 13, 10};
    const int kIndexBits[AllocationPageTable::kLevelCount] = {12, 12, 11, 3};
    const int kLeafLevel = AllocationPageTable::kLevelCount - 1;
    const int kAddressBits = 48;

    size_t EntryCount(int level) { return size_t(1) << kIndexBits[level]; }
    size_t IndexOf(uintptr_t address, int level) { return (address >> kIndexShift[level]) & (EntryCount(level) - 1); }
    uintptr_t BitOf(uintptr_t address) { return uintptr_t(1) << ((address >> 4) & 63); }
    uintptr_t& CountOf(uintptr_t* table, int level) { return table[EntryCount(level)]; }
}

const size_t AllocationPageTable::kTableBytes[kLevelCount] = {
    (EntryCount(0) + 1) * sizeof(uintptr_t),
    (EntryCount(1) + 1) * sizeof(uintptr_t),
    (EntryCount(2) + 1) * sizeof(uintptr_t),
    (EntryCount(3) + 1) * sizeof(uintptr_t),
};

AllocationPageTable::~AllocationPageTable()
{
    // Frees whatever is still registered, level by level.
    if (m_Root != nullptr)
    {
        for (size_t i = 0; i < EntryCount(0); ++i)
        {
            Word* second = reinterpret_cast<Word*>(m_Root[i]);
            if (second == nullptr)
                continue;
            for (size_t j = 0; j < EntryCount(1); ++j)
            {
                Word* third = reinterpret_cast<Word*>(second[j]);
                if (third == nullptr)
                    continue;
                for (size_t k = 0; k < EntryCount(2); ++k)
                {
                    if (third[k] != 0)
                        FreeTable(kLeafLevel, reinterpret_cast<Word*>(third[k]));
                }
                FreeTable(2, third);
            }
            FreeTable(1, second);
        }
        FreeTable(0, m_Root);
    }
    for (int level = 0; level < kLevelCount; ++level)
    {
        if (m_Spares[level] != nullptr)
            FreeTable(level, m_Spares[level]);
    }
}

uintptr_t* AllocationPageTable::MakeTable(int level)
{
    if (Word* spare = m_Spares[level])
    {
        m_Spares[level] = nullptr;
        return spare;
    }
    Word* table = static_cast<Word*>(MemoryManager::LowLevelCAllocate(EntryCount(level) + 1, sizeof(Word)));
    if (table != nullptr)
        m_TableBytes += kTableBytes[level];
    return table;
}

void AllocationPageTable::FreeTable(int level, Word* table)
{
    MemoryManager::LowLevelFree(table, kTableBytes[level]);
    m_TableBytes -= kTableBytes[level];
}

void AllocationPageTable::GetPath(uintptr_t address, Word* path[kLevelCount]) const
{
    path[0] = m_Root;
    for (int level = 1; level < kLevelCount; ++level)
        path[level] = path[level - 1] ? reinterpret_cast<Word*>(path[level - 1][IndexOf(address, level - 1)]) : nullptr;
}

bool AllocationPageTable::Insert(const void* block)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if ((address >> kAddressBits) != 0)
        return false;

    Word* path[kLevelCount];
    GetPath(address, path);
    for (int level = 0; level < kLevelCount; ++level)
    {
        if (path[level] != nullptr)
            continue;
        path[level] = MakeTable(level);
        if (path[level] == nullptr)
        {
            ReleaseEmptyTables(block);
            return false;
        }
        if (level == 0)
            m_Root = path[0];
        else
            path[level - 1][IndexOf(address, level - 1)] = reinterpret_cast<Word>(path[level]);
    }

    Word& word = path[kLeafLevel][IndexOf(address, kLeafLevel)];
    if ((word & BitOf(address)) != 0)
        return true;
    word |= BitOf(address);
    for (int level = 0; level < kLevelCount; ++level)
        CountOf(path[level], level) += 1;
    return true;
}

void AllocationPageTable::Erase(const void* block, bool releaseEmptyTables)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if (!Contains(block))
        return;
    Word* path[kLevelCount];
    GetPath(address, path);
    path[kLeafLevel][IndexOf(address, kLeafLevel)] &= ~BitOf(address);
    for (int level = 0; level < kLevelCount; ++level)
        CountOf(path[level], level) -= 1;
    if (releaseEmptyTables)
        ReleaseEmptyTables(block);
}

void AllocationPageTable::ReleaseEmptyTables(const void* block)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if ((address >> kAddressBits) != 0)
        return;
    Word* path[kLevelCount];
    GetPath(address, path);
    for (int level = kLeafLevel; level >= 0; --level)
    {
        if (path[level] == nullptr)
            continue;
        if (CountOf(path[level], level) != 0)
            break;
        if (level == 0)
            m_Root = nullptr;
        else
            path[level - 1][IndexOf(address, level - 1)] = 0;
        FreeTable(level, path[level]);
    }
    if (m_Root == nullptr)
    {
        for (int level = 0; level < kLevelCount; ++level)
        {
            if (m_Spares[level] != nullptr)
                FreeTable(level, m_Spares[level]);
            m_Spares[level] = nullptr;
        }
    }
}

bool AllocationPageTable::Contains(const void* block) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if ((address >> kAddressBits) != 0)
        return false;
    Word* path[kLevelCount];
    GetPath(address, path);
    return path[kLeafLevel] != nullptr && (path[kLeafLevel][IndexOf(address, kLeafLevel)] & BitOf(address)) != 0;
}

bool AllocationPageTable::ReserveTables()
{
    for (int level = 1; level < kLevelCount; ++level)
    {
        if (m_Spares[level] != nullptr)
            continue;
        m_Spares[level] = static_cast<Word*>(MemoryManager::LowLevelCAllocate(EntryCount(level) + 1, sizeof(Word)));
        if (m_Spares[level] == nullptr)
            return false;
        m_TableBytes += kTableBytes[level];
    }
    return true;
}
