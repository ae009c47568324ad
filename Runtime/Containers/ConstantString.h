#pragma once
// An immutable string that costs nothing for the common type and field names
// (it points into the common-string buffer) and otherwise shares one
// reference-counted heap copy among all its copies.
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstdint>
#include <cstring>

// The word in front of a heap copy's characters: the low 16 bits count the
// sharers, the high 16 bits hold the identifier of the copy's memory label.
struct AllocatedStringHeader
{
    enum : std::uint32_t { kMaxRefCount = 0xFFFF };

    std::uint32_t word;

    std::uint32_t GetRefCount() const { return word & 0xFFFFu; }
    MemLabelIdentifier GetLabel() const { return MemLabelIdentifier(word >> 16); }
    void SetLabel(MemLabelIdentifier identifier) { word = (std::uint32_t(identifier) << 16) | GetRefCount(); }

    static AllocatedStringHeader* FromText(const char* text)
    {
        return reinterpret_cast<AllocatedStringHeader*>(const_cast<char*>(text) - sizeof(AllocatedStringHeader));
    }
};
static_assert(sizeof(AllocatedStringHeader) == 4, "heap copies are laid out as header word then characters");

class ConstantString
{
public:
    // Reads as "" and allocates nothing.
    ConstantString();
    ConstantString(const char* text, const MemLabelId& label);
    ConstantString(const ConstantString& other);
    ~ConstantString();

    // The common copy of text, or a new heap copy under label (only the
    // label's identifier is kept). A null text reads as "".
    void assign(const char* text, const MemLabelId& label);
    // Shares other's text. A heap copy already shared by the most sharers its
    // count can hold is copied afresh instead, under the same label.
    void assign(const ConstantString& other);
    ConstantString& operator=(const char* text)
    {
        assign(text, kMemString);
        return *this;
    }
    ConstantString& operator=(const ConstantString& other)
    {
        assign(other);
        return *this;
    }

    // Drops the text and reads as "".
    void create_empty();
    // Drops the text and leaves the pointer null.
    void cleanup();

    const char* c_str() const { return m_Buffer; }
    bool empty() const { return m_Buffer == nullptr || m_Buffer[0] == '\0'; }
    // True for a heap copy; false for common strings and after cleanup.
    bool owns_heap_copy() const;

    bool operator==(const ConstantString& other) const
    {
        return m_Buffer == other.m_Buffer || strcmp(Text(), other.Text()) == 0;
    }
    bool operator!=(const ConstantString& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return strcmp(Text(), text != nullptr ? text : "") == 0; }
    bool operator!=(const char* text) const { return !(*this == text); }

private:
    const char* Text() const { return m_Buffer != nullptr ? m_Buffer : ""; }
    void release();

    const char* m_Buffer;
};
