#pragma once
// UTF-16 text that either owns its units (label UTF16String) or borrows the
// characters of a managed string, which must then stay alive while the text
// is used.
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Utilities/ScriptingStringHooks.h"
#include <cstddef>

class UTF16String
{
public:
    UTF16String() : text(nullptr), length(0), owns(false) {}
    // A buffer of one unit per byte, converted into leniently; illegal UTF-8
    // leaves length 0 (the buffer stays). An empty text allocates nothing.
    explicit UTF16String(const char* utf8);
    explicit UTF16String(MonoString* string);
    // A deep, owned copy.
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    bool InitFromCharPointer(const char* utf8);
    // Borrows the managed string's characters; a null or empty string gives
    // no text.
    void BorrowString(MonoString* string);
    void CopyString(const UTF16String& other);
    // Adopts units allocated by AllocateUTF16Memory.
    void TakeOverPreAllocatedUTF16Bytes(UTF16* units, int unitCount);

    // A new managed string with these units; null when empty.
    MonoString* GetScriptingString() const;

    UTF16* text;  // not zero-terminated; null when empty
    std::int32_t length;
    bool owns;

private:
    void FreeOwnedText();
};

// Equal lengths, and equal units when the right-hand string has any.
inline bool operator==(const UTF16String& a, const UTF16String& b)
{
    if (a.length != b.length)
        return false;
    if (b.text == nullptr)
        return true;
    for (std::int32_t i = 0; i < b.length; ++i)
        if (a.text == nullptr || a.text[i] != b.text[i])
            return false;
    return true;
}

// target holds a fresh owned conversion of utf8 (no units for an empty text).
void UTF8ToUTF16String(const char* utf8, UTF16String& target);

extern "C"
{
    // For code outside the engine that fills a buffer a UTF16String adopts.
    void* AllocateUTF16Memory(size_t bytes);
    void UTF16String_TakeOverPreAllocatedUTF16Bytes(UTF16String* target, UTF16* units, int unitCount);
}
