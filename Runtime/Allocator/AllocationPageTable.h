#pragma once
// Sparse bitmap over the 48-bit address space, one bit per 16-byte granule,
// answering "is this a registered block address" without touching the block.
// Four levels indexed by address bits 47-36, 35-24, 23-13 and 12-4; each table
// ends with a count of the registered addresses below it, is made zero-filled
// on first use from the system heap and freed when its count drops to 0.
// Not thread-safe: the owner locks around it.
#include <cstddef>
#include <cstdint>

class AllocationPageTable
{
public:
    static const int kLevelCount = 4;
    // Bytes of one table of each level, root first (entries plus the count).
    static const size_t kTableBytes[kLevelCount];

    AllocationPageTable() = default;
    ~AllocationPageTable();
    AllocationPageTable(const AllocationPageTable&) = delete;
    AllocationPageTable& operator=(const AllocationPageTable&) = delete;

    // False when a table could not be made (or the address lies above 48
    // bits); nothing changes then.
    bool Insert(const void* address);
    // Clears the address; with releaseEmptyTables false the tables on its
    // path stay even when empty, so that inserting it again cannot fail.
    void Erase(const void* address, bool releaseEmptyTables = true);
    // Frees the tables on the address's path that hold nothing.
    void ReleaseEmptyTables(const void* address);
    bool Contains(const void* address) const;

    // Makes one spare table of each level below the root, so that the next
    // Insert below an existing root cannot fail. Spares are counted in the
    // table bytes and freed with the root.
    bool ReserveTables();

    size_t GetTableBytes() const { return m_TableBytes; }

private:
    typedef uintptr_t Word;

    uintptr_t* MakeTable(int level);
    void FreeTable(int level, Word* table);
    // The tables on the path of an address; missing ones are null.
    void GetPath(uintptr_t address, Word* path[kLevelCount]) const;

    Word* m_Root = nullptr;
    Word* m_Spares[kLevelCount] = {};
    size_t m_TableBytes = 0;
};
