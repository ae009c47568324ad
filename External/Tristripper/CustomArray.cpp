/*
 * Grows a byte buffer as a linked list of blocks and writes to the tail only. StoreU32 asks
 * CheckArray for room, which links a larger block through NewBlock when the tail is too full, and
 * Collapse walks the list from the head to build one contiguous copy.
 */
#include "External/Tristripper/CustomArray.h"
#include <algorithm>
#include <cstring>

CustomArray::CustomArray(size_t startSize) : tail(nullptr), head(nullptr), collapsed(nullptr)
{
    head = tail = NewBlock(nullptr, startSize);
}

CustomArray::~CustomArray()
{
    delete[] collapsed;
    for (CustomCell* cell = head; cell != nullptr;)
    {
        CustomCell* next = cell->next;
        delete[] cell->data;
        delete cell;
        cell = next;
    }
}

CustomArray::CustomCell* CustomArray::NewBlock(CustomCell* previous, size_t size)
{
    // The minimum matters after a first block of 0 bytes, where doubling alone would never make
    // room.
    size_t capacity = previous == nullptr ? size : std::max(2 * previous->capacity, size);
    CustomCell* cell = new CustomCell{nullptr, nullptr, 0, 0};
    if (cell == nullptr)
        return nullptr;
    cell->data = new uint8_t[capacity];
    if (cell->data == nullptr)
    {
        delete cell;
        return nullptr;
    }
    cell->capacity = capacity;
    if (previous != nullptr)
        previous->next = cell;
    return cell;
}

bool CustomArray::CheckArray(size_t n)
{
    if (tail != nullptr && tail->capacity - tail->used >= n)
        return true;
    // Bytes left over in the old tail stay unused, so a value never straddles two blocks. Collapse
    // copies just the used part of each block and leaves no gap.
    CustomCell* cell = NewBlock(tail, n);
    if (cell == nullptr)
        return false;
    if (head == nullptr)
        head = cell;
    tail = cell;
    return true;
}

CustomArray& CustomArray::StoreU32(uint32_t value)
{
    if (!CheckArray(sizeof(value)))
        return *this;
    std::memcpy(tail->data + tail->used, &value, sizeof(value));
    tail->used += sizeof(value);
    return *this;
}

size_t CustomArray::GetOffset() const
{
    size_t total = 0;
    for (const CustomCell* cell = head; cell != nullptr; cell = cell->next)
        total += cell->used;
    return total;
}

void* CustomArray::Collapse(void* destination)
{
    uint8_t* copy = static_cast<uint8_t*>(destination);
    if (copy == nullptr)
    {
        // A pointer returned by an earlier call without a destination dies here.
        delete[] collapsed;
        collapsed = nullptr;
        size_t total = GetOffset();
        if (total == 0)
            return nullptr;
        collapsed = new uint8_t[total];
        if (collapsed == nullptr)
            return nullptr;
        copy = collapsed;
    }
    size_t offset = 0;
    for (const CustomCell* cell = head; cell != nullptr; cell = cell->next)
    {
        if (cell->used != 0)
            std::memcpy(copy + offset, cell->data, cell->used);
        offset += cell->used;
    }
    return copy;
}
