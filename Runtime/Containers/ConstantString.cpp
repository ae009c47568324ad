#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/CommonStringTable.h"
#include "Runtime/Threads/ExtendedAtomicOps.h"

namespace
{
    volatile atomic_word* HeaderWord(const char* text)
    {
        return reinterpret_cast<volatile atomic_word*>(&AllocatedStringHeader::FromText(text)->word);
    }

    // Heap copies are filed under the common-string table's owner, so the
    // memory profiler lists them all under "SharedStrings".
    MemLabelId HeapCopyLabel(MemLabelIdentifier identifier)
    {
        return CreateMemLabel(identifier, static_cast<void*>(gCommonStringTable));
    }

    const char* FindCommon(const char* text)
    {
        return gCommonStringTable != nullptr ? gCommonStringTable->FindCommonString(text) : nullptr;
    }

    // A fresh heap copy with one sharer; the empty literal when memory is out
    // (the allocator has reported it).
    const char* MakeHeapCopy(const char* text, MemLabelIdentifier identifier)
    {
        const size_t length = strlen(text);
        void* block = malloc_internal(length + sizeof(AllocatedStringHeader) + 1, 16, HeapCopyLabel(identifier),
                                      kAllocateOptionNone, __FILE__, __LINE__);
        if (block == nullptr)
            return Norvo::CommonString::gLiteralEmpty;
        AllocatedStringHeader* header = static_cast<AllocatedStringHeader*>(block);
        header->word = (std::uint32_t(identifier) << 16) | 1u;
        char* characters = static_cast<char*>(block) + sizeof(AllocatedStringHeader);
        memcpy(characters, text, length + 1);
        return characters;
    }

    bool IsHeapCopy(const char* text) { return text != nullptr && !Norvo::CommonString::IsInBuffer(text); }
}

ConstantString::ConstantString()
    : m_Buffer(Norvo::CommonString::gLiteralEmpty)
{
}

ConstantString::ConstantString(const char* text, const MemLabelId& label)
    : m_Buffer(nullptr)
{
    assign(text, label);
}

ConstantString::ConstantString(const ConstantString& other)
    : m_Buffer(nullptr)
{
    assign(other);
}

ConstantString::~ConstantString()
{
    release();
}

bool ConstantString::owns_heap_copy() const
{
    return IsHeapCopy(m_Buffer);
}

void ConstantString::assign(const char* text, const MemLabelId& label)
{
    if (text == nullptr)
        text = Norvo::CommonString::gLiteralEmpty;
    // The new text is made before the old one is dropped: text may be this
    // string's own heap copy.
    const char* common = FindCommon(text);
    const char* replacement = common != nullptr ? common : MakeHeapCopy(text, label.GetLabelIdentifier());
    release();
    m_Buffer = replacement;
}

void ConstantString::assign(const ConstantString& other)
{
    const char* replacement = other.m_Buffer;
    if (IsHeapCopy(replacement))
    {
        // A compare-and-swap, so that concurrent sharers can never carry the
        // 16-bit count into the label bits.
        volatile atomic_word* word = HeaderWord(replacement);
        atomic_word current = atomic_load(word, memory_order_relaxed);
        for (;;)
        {
            const AllocatedStringHeader header{std::uint32_t(current)};
            if (header.GetRefCount() == AllocatedStringHeader::kMaxRefCount)
            {
                replacement = MakeHeapCopy(replacement, header.GetLabel());
                break;
            }
            if (atomic_compare_exchange_strong(word, current, current + 1))
                break;
        }
    }
    // The new reference is taken first, so assigning a string to itself is harmless.
    release();
    m_Buffer = replacement;
}

void ConstantString::create_empty()
{
    release();
    m_Buffer = Norvo::CommonString::gLiteralEmpty;
}

void ConstantString::cleanup()
{
    release();
    m_Buffer = nullptr;
}

void ConstantString::release()
{
    if (!IsHeapCopy(m_Buffer))
        return;
    const std::uint32_t remaining = std::uint32_t(atomic_fetch_sub(HeaderWord(m_Buffer), 1) - 1);
    if ((remaining & 0xFFFFu) == 0)
    {
        AllocatedStringHeader* header = AllocatedStringHeader::FromText(m_Buffer);
        free_alloc_internal(header, HeapCopyLabel(AllocatedStringHeader{remaining}.GetLabel()));
    }
    m_Buffer = nullptr;
}
