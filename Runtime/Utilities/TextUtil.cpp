/*
 * Converts UTF-8 to UTF-16 and manages who frees the result. Whatever replaces a text first goes
 * through FreeOwnedText, which releases an owned buffer, merely forgets a borrowed one and leaves
 * the object empty, so an early return afterwards leaves a valid empty text. Owned buffers come
 * from AllocateUTF16Memory and are freed under the same label, which is also what lets outside
 * code hand over a buffer it filled.
 */
#include "Runtime/Utilities/TextUtil.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstdint>
#include <cstring>

namespace
{
    UTF16* AllocateUnits(size_t count)
    {
        return static_cast<UTF16*>(AllocateUTF16Memory(count * sizeof(UTF16)));
    }

    // A fresh conversion of a non-empty text: one unit per byte is the most
    // UTF-8 can need. The length is 0 for illegal input, and for a text whose
    // units would not fit the 32-bit length, which is refused with an error
    // rather than cut.
    UTF16* ConvertToNewUnits(const char* utf8, size_t byteCount, std::int32_t& length)
    {
        length = 0;
        // Keeps the byte size computed in AllocateUnits from wrapping and the cast of byteCount to
        // a signed type in range.
        if (byteCount > size_t(PTRDIFF_MAX) / sizeof(UTF16))
        {
            ErrorString(Format("A text of %zu bytes is too long to convert to UTF-16", byteCount));
            return nullptr;
        }
        UTF16* units = AllocateUnits(byteCount);
        if (units == nullptr)
            return nullptr;
        std::ptrdiff_t written = 0;
        ConvertUTF8toUTF16(utf8, std::ptrdiff_t(byteCount), units, written);
        if (written > std::ptrdiff_t(INT32_MAX))
        {
            ErrorString(Format("A text of %td UTF-16 units is too long (at most %d)", written, int(INT32_MAX)));
            written = 0;
        }
        length = std::int32_t(written);
        // Returned even when the length is 0, so the caller has to take ownership by the pointer
        // and not by the length.
        return units;
    }
}

UTF16String::UTF16String(const char* utf8)
    : UTF16String()
{
    InitFromCharPointer(utf8);
}

UTF16String::UTF16String(MonoString* string)
    : UTF16String()
{
    BorrowString(string);
}

UTF16String::UTF16String(const UTF16String& other)
    : UTF16String()
{
    CopyString(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
        CopyString(other);
    return *this;
}

UTF16String::~UTF16String()
{
    FreeOwnedText();
}

void UTF16String::FreeOwnedText()
{
    if (owns && text != nullptr)
        NORVO_FREE(kMemUTF16String, text);
    text = nullptr;
    length = 0;
    owns = false;
}

bool UTF16String::InitFromCharPointer(const char* utf8)
{
    FreeOwnedText();
    const size_t byteCount = utf8 != nullptr ? strlen(utf8) : 0;
    if (byteCount == 0)
        return true;
    text = ConvertToNewUnits(utf8, byteCount, length);
    // Illegal input leaves a buffer with length 0, which still has to be freed later.
    owns = text != nullptr;
    return true;
}

void UTF16String::BorrowString(MonoString* string)
{
    FreeOwnedText();
    const std::int32_t count = GetMonoStringLength(string);
    const UTF16* characters = GetMonoStringCharacters(string);
    if (count <= 0 || characters == nullptr)
        return;
    // Borrowed units are never written through this object.
    text = const_cast<UTF16*>(characters);
    // owns stays false from FreeOwnedText, which keeps the destructor from freeing memory that
    // belongs to the script runtime.
    length = count;
}

void UTF16String::CopyString(const UTF16String& other)
{
    // Without this check a self-copy would free the units it is about to read.
    if (&other == this)
        return;
    FreeOwnedText();
    if (other.length <= 0 || other.text == nullptr)
        return;
    text = AllocateUnits(size_t(other.length));
    if (text == nullptr)
        return;
    memcpy(text, other.text, size_t(other.length) * sizeof(UTF16));
    length = other.length;
    owns = true;
}

void UTF16String::TakeOverPreAllocatedUTF16Bytes(UTF16* units, int unitCount)
{
    // Adopting the buffer already held must not free it.
    if (units != text)
        FreeOwnedText();
    text = units;
    length = unitCount > 0 ? unitCount : 0;
    // Set even for null units; FreeOwnedText tests the pointer as well, so nothing is freed then.
    // A buffer passed here must not be freed by the caller any more.
    owns = true;
}

MonoString* UTF16String::GetScriptingString() const
{
    if (length <= 0 || text == nullptr)
        return nullptr;
    // One extra unit for the terminator, because the stored text has none and the runtime call is
    // given no length: 3 units need 8 bytes.
    const size_t bytes = (size_t(length) + 1) * sizeof(UTF16);
    UTF16* terminated = static_cast<UTF16*>(NORVO_MALLOC(kMemTempAlloc, bytes));
    if (terminated == nullptr)
        return nullptr;
    memcpy(terminated, text, size_t(length) * sizeof(UTF16));
    terminated[length] = 0;
    MonoString* string = MonoStringNewUTF16(terminated);
    NORVO_FREE(kMemTempAlloc, terminated);
    return string;
}

void UTF8ToUTF16String(const char* utf8, UTF16String& target)
{
    const size_t byteCount = utf8 != nullptr ? strlen(utf8) : 0;
    std::int32_t length = 0;
    // Converted before target lets go of its old buffer, so utf8 is read while the previous text
    // still exists.
    UTF16* units = byteCount != 0 ? ConvertToNewUnits(utf8, byteCount, length) : nullptr;
    target.TakeOverPreAllocatedUTF16Bytes(units, length);
}

void* AllocateUTF16Memory(size_t bytes)
{
    return NORVO_MALLOC(kMemUTF16String, bytes);
}

void UTF16String_TakeOverPreAllocatedUTF16Bytes(UTF16String* target, UTF16* units, int unitCount)
{
    // With no target nothing is adopted, and the units remain the caller's to free.
    if (target != nullptr)
        target->TakeOverPreAllocatedUTF16Bytes(units, unitCount);
}
