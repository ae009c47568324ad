#pragma once
// Append-only byte buffer made of linked blocks, each twice the size of the
// one before, so stored data never moves; Collapse makes one contiguous copy.
#include <cstddef>
#include <cstdint>

class CustomArray
{
public:
    struct CustomCell
    {
        CustomCell* next;
        uint8_t* data;
        size_t used;
        size_t capacity;
    };

    explicit CustomArray(size_t startSize);
    ~CustomArray();
    CustomArray(const CustomArray&) = delete;
    CustomArray& operator=(const CustomArray&) = delete;

    CustomArray& StoreU32(uint32_t value);
    // Makes sure n more bytes fit in the tail block, adding a block if not.
    // False when no block could be allocated.
    bool CheckArray(size_t n);
    // Links a block after previous (or starts the list when previous is
    // null): size bytes for the first block, else twice previous's capacity
    // but never less than size.
    CustomCell* NewBlock(CustomCell* previous, size_t size);

    // Total bytes stored.
    size_t GetOffset() const;
    // Copies every block in order into destination, or into a new buffer
    // owned by the array when destination is null (replacing the previous
    // one; null when nothing is stored). Returns the copy.
    void* Collapse(void* destination = nullptr);

    // The block list, first block first.
    const CustomCell* GetFirstBlock() const { return head; }

private:
    CustomCell* tail;
    CustomCell* head;
    uint8_t* collapsed;
};
