/*
 * Runs the same checks on core::string and core::wstring, and ends with a short test of NorvoStr.
 * STRING_TEST registers each body for both types, and STRING_LITERAL picks the literal that
 * matches the character type. A literal passed as an array makes a string external, while a const
 * pointer makes it copy, so the pointer variables and casts in the bodies decide which storage
 * state a test starts from. StringsAreEqual checks text and terminator; owns_data, capacity,
 * IsInternal and compared addresses show where the characters live.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <string>
#include <type_traits>

namespace SuiteStringTests
{
    // The literal of the tested character type, as an array so that strings
    // built from it refer to it (external data).
    template<typename C, size_t N>
    constexpr const C (&SelectLiteral(const char (&narrow)[N], const wchar_t (&wide)[N]))[N]
    {
        // The branch not taken is discarded at compile time; its array type could not bind to the
        // return type. N is shared, so both literals must have the same number of elements, as
        // plain ASCII text does.
        if constexpr (std::is_same_v<C, char>)
            return narrow;
        else
            return wide;
    }
// Uses TChar, so STRING_TYPES has to come before it in a body. The L prefix is pasted onto the
// argument, which must therefore be a literal and not a variable.
#define STRING_LITERAL(text) SelectLiteral<TChar>(text, L##text)

    // The loop stops at the end of either text, so both ends are checked afterwards: "ab" against
    // a string "abc" stops at index 2, where expected has ended but the size is 3. The terminator
    // at index size is part of the check. Expected text cannot contain a zero character.
    template<typename S>
    bool StringsAreEqual(const typename S::value_type* expected, const S& s)
    {
        size_t i = 0;
        for (; expected[i] != 0 && i < s.size(); ++i)
            if (expected[i] != s.c_str()[i])
                return false;
        return expected[i] == 0 && i == s.size() && s.c_str()[i] == 0;
    }

    template<typename S>
    bool PointsInto(const S& s, const void* first, size_t bytes)
    {
        // Addresses are compared as integers because unrelated pointers have no defined order. The
        // range is half-open: the byte just after the object does not count.
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(s.c_str());
        const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(first);
        return p >= begin && p < begin + bytes;
    }

    // Inline characters lie within the bytes of the string object itself, so this works without
    // access to private members.
    template<typename S>
    bool IsInternal(const S& s) { return PointsInto(s, &s, sizeof(S)); }

    // States the inline capacity apart from the storage class, so a change to
    // kInternalBufferCapacity has to be made here too. Four bytes hold three chars and a
    // terminator, or only a wide terminator.
    template<typename S>
    constexpr typename S::size_type kInternalCapacity = sizeof(typename S::value_type) == 1 ? 3 : 0;

// Each body is written once and registered for core::string and core::wstring.
#define STRING_TEST(Name)                                              \
    template<typename TString> void Name##Body();                      \
    TEST(string_##Name) { Name##Body<core::string>(); }                \
    TEST(wstring_##Name) { Name##Body<core::wstring>(); }              \
    template<typename TString> void Name##Body()

// The sizeof expressions count as uses, so a body that needs only one of the typedefs does not
// raise an unused warning.
#define STRING_TYPES                                  \
    typedef typename TString::value_type TChar;       \
    typedef typename TString::size_type size_type;    \
    (void)sizeof(TChar); (void)sizeof(size_type)

SUITE(StringTests)
{
    STRING_TEST(Construction_ChoosesInternalHeapOrExternal)
    {
        STRING_TYPES;
        const TChar (&cstr)[10] = STRING_LITERAL("alamakota");
        const TChar* pointer = cstr;

        TString empty;
        CHECK_EQUAL(0u, empty.size());
        CHECK(empty.owns_data());
        CHECK(IsInternal(empty));
        CHECK_EQUAL(kInternalCapacity<TString>, empty.capacity());

        TString external(cstr);
        CHECK_EQUAL(9u, external.size());
        CHECK(!external.owns_data());
        CHECK(external.c_str() == cstr);
        // External text has a zero capacity word, and its size is reported as the capacity
        // instead.
        CHECK_EQUAL(9u, external.capacity());

        TString copied(pointer);
        CHECK(StringsAreEqual(cstr, copied));
        CHECK(copied.owns_data());
        CHECK(copied.c_str() != cstr);

        // Takes four characters from index 4 of "alamakota". Four is the first size that does not
        // fit inline for char, so both types need a heap block here.
        TString counted(pointer + 4, 4);
        CHECK(StringsAreEqual(STRING_LITERAL("akot"), counted));
        CHECK_EQUAL(4u, counted.capacity());  // exactly what was asked for

        TString repeated(4, TChar('a'));
        CHECK(StringsAreEqual(STRING_LITERAL("aaaa"), repeated));

        // Copies keep the source's ownership: owned text is copied, external shared.
        TString copyOfExternal(external);
        CHECK(!copyOfExternal.owns_data());
        CHECK(copyOfExternal.c_str() == cstr);
        TString copyOfOwned(copied);
        CHECK(copyOfOwned.owns_data());
        CHECK(copyOfOwned.c_str() != copied.c_str());
        CHECK(StringsAreEqual(cstr, copyOfOwned));

        // A writable array is a working buffer: its text is copied, up to its terminator.
        TChar buffer[16] = {TChar('a'), TChar('b'), 0};
        TString fromBuffer(buffer);
        // If the string referred to the buffer, it would now read "xb".
        buffer[0] = TChar('x');
        CHECK(fromBuffer.owns_data());
        CHECK(StringsAreEqual(STRING_LITERAL("ab"), fromBuffer));
    }

    STRING_TEST(begin_end_CopyExternalTextOnlyForWriting)
    {
        STRING_TYPES;
        const TChar (&cstr)[7] = STRING_LITERAL("abcdef");
        TString s(cstr);
        // The const reference selects the read-only overloads, which leave the text external.
        // Calling begin on s itself would already copy it.
        const TString& view = s;
        CHECK_EQUAL(int('a'), int(*view.begin()));
        // The end position holds the terminator, so reading it gives zero.
        CHECK_EQUAL(0, (int)*view.end());
        CHECK_EQUAL(int('f'), int(view.back()));
        CHECK(!s.owns_data());

        // The caller could write through this pointer, so the literal has to be copied before it
        // is handed out.
        TChar* first = s.begin();
        CHECK(s.owns_data());
        CHECK(first != cstr);
        CHECK_EQUAL(int('a'), int(*first));
        CHECK_EQUAL(0, (int)*s.end());
        // Once the text is owned, further mutable access must not move it, or first would dangle.
        CHECK(s.end() == first + 6);
        *first = TChar('z');
        CHECK_EQUAL(int('a'), int(cstr[0]));
        CHECK_EQUAL(int('z'), int(view.front()));
    }

    STRING_TEST(Capacity_ReserveResizeAndClear)
    {
        STRING_TYPES;
        TString s;
        // Address of the inline buffer, kept to show that clear returns to it.
        const TChar* internal = s.c_str();
        s.resize(16);
        CHECK_EQUAL(16u, s.size());
        CHECK_EQUAL(16u, s.capacity());

        TString r;
        r.reserve(16);
        CHECK_EQUAL(16u, r.capacity());
        CHECK(!IsInternal(r));
        // A request below the current capacity does not shrink the block.
        r.reserve(8);
        CHECK_EQUAL(16u, r.capacity());

        s.resize(128);
        CHECK(!IsInternal(s));
        s.clear();
        // clear gives up the block for 128 characters instead of keeping it for later use.
        CHECK(s.c_str() == internal);
        CHECK(s.empty());
        CHECK_EQUAL(kInternalCapacity<TString>, s.capacity());
        CHECK_EQUAL(0, (int)s.c_str()[0]);

        // Sizes that fit the internal buffer stay inside the object.
        TString small;
        small.resize(kInternalCapacity<TString>, TChar('x'));
        CHECK(IsInternal(small));
        // One past the inline limit: 4 for char and 1 for wchar_t. The capacity then equals the
        // size; doubling the inline 3 would have given 6.
        small.resize(kInternalCapacity<TString> + 1, TChar('x'));
        CHECK(!IsInternal(small));
        CHECK_EQUAL(kInternalCapacity<TString> + 1, small.capacity());
    }

    STRING_TEST(resize_FillsAndNeverWritesExternalText)
    {
        STRING_TYPES;
        // Starts as an external literal, so the first resize has to copy before it fills.
        TString s(STRING_LITERAL("a"));
        s.resize(4, TChar('b'));
        CHECK(StringsAreEqual(STRING_LITERAL("abbb"), s));
        // The size does not change, so the fill character is not used.
        s.resize(4, TChar('c'));
        CHECK(StringsAreEqual(STRING_LITERAL("abbb"), s));
        s.resize(3, TChar('c'));
        CHECK(StringsAreEqual(STRING_LITERAL("abb"), s));
        // Without a fill character the new positions are zero. StringsAreEqual would stop at the
        // first of them, index 3, so the size and the last character are checked directly.
        s.resize(6);
        CHECK_EQUAL(6u, s.size());
        CHECK_EQUAL(0, (int)s.c_str()[5]);
        s.resize(0);
        CHECK(s.empty());

        const TChar (&cstr)[10] = STRING_LITERAL("alamakota");
        TString external(cstr);
        // Even shrinking needs a write, the terminator at index 3. Put into the literal it would
        // hit the "m" of "alamakota", so the text becomes owned first.
        external.resize(3);
        CHECK(StringsAreEqual(STRING_LITERAL("ala"), external));
        CHECK(external.owns_data());
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), TString(cstr)));
    }

    STRING_TEST(Assignment_CopiesOrRefersAsTheSourceDemands)
    {
        STRING_TYPES;
        const TChar (&cstr)[10] = STRING_LITERAL("alamakota");
        const TChar* pointer = cstr;

        TString s;
        s = pointer;
        CHECK(s.owns_data());
        CHECK(StringsAreEqual(cstr, s));

        TString heap(pointer);
        const TChar* block = heap.c_str();
        heap = cstr;  // the heap block is given up for the literal
        CHECK(!heap.owns_data());
        CHECK(heap.c_str() == cstr);
        CHECK(block != heap.c_str());

        TString shared;
        // Assigning from an external string shares its text, so three names now refer to the same
        // literal characters.
        shared = heap;
        CHECK(!shared.owns_data());
        CHECK(shared.c_str() == cstr);

        TString external;
        // A plain pointer is otherwise copied; this call refers to it, so the characters must
        // outlive the string.
        external.assign_external(pointer);
        CHECK(external.c_str() == pointer);
        CHECK_EQUAL(9u, external.size());

        // assign always copies, also an external source.
        TString copy;
        // heap has been external since it took the literal, so operator= would have shared the
        // text here.
        copy.assign(heap);
        CHECK(copy.owns_data());
        CHECK(StringsAreEqual(cstr, copy));
        TString empty;
        // An empty source must also end the external state: the result is the inline buffer, not a
        // reference of length zero.
        external.assign(empty);
        CHECK(external.empty());
        CHECK(external.owns_data());
        CHECK(IsInternal(external));

        // Counts are cut at the end of "alamakota": npos from index 1 takes the remaining eight
        // characters. Index 9 equals the size and gives an empty text.
        struct { size_type pos, count; const TChar* expected; } const subranges[] = {
            {1, TString::npos, STRING_LITERAL("lamakota")},
            {2, 3, STRING_LITERAL("ama")},
            {0, 5, STRING_LITERAL("alama")},
            {0, 0, STRING_LITERAL("")},
            {9, 3, STRING_LITERAL("")},
        };
        for (const auto& row : subranges)
        {
            TString target;
            target.assign(heap, row.pos, row.count);
            CHECK(StringsAreEqual(row.expected, target));
        }

        // A heap block is kept for shorter texts.
        TString reused;
        reused.assign(pointer);
        const TChar* first = reused.c_str();
        // Four, three and five characters all fit the block for nine, so address and capacity stay
        // the same, even for the three chars that would fit inline.
        reused.assign(pointer, 4);
        CHECK(StringsAreEqual(STRING_LITERAL("alam"), reused));
        reused.assign(pointer + 6);
        CHECK(StringsAreEqual(STRING_LITERAL("ota"), reused));
        reused.assign(pointer, 5);
        CHECK(StringsAreEqual(STRING_LITERAL("alama"), reused));
        CHECK(reused.c_str() == first);
        CHECK_EQUAL(9u, reused.capacity());

        // Own text moves to the front, terminated at the new size.
        reused.assign(reused.c_str() + 2, 2);
        CHECK(StringsAreEqual(STRING_LITERAL("am"), reused));
        // The text is "am" by now, so one character remains from index 1 and the count of 100 is
        // cut to 1.
        reused.assign(reused.c_str() + 1, 100);
        CHECK(StringsAreEqual(STRING_LITERAL("m"), reused));
    }

    STRING_TEST(swap_ExchangesContentsAndKeepsInternalTextInItsOwnObject)
    {
        STRING_TYPES;
        const TChar (&cstr1)[10] = STRING_LITERAL("alamakota");
        const TChar (&cstr2)[10] = STRING_LITERAL("atokamala");

        // The casts turn the arrays into pointers, so both strings own heap blocks. As external
        // strings they would have no blocks to exchange.
        TString s1(static_cast<const TChar*>(cstr1));
        TString s2(static_cast<const TChar*>(cstr2));
        const TChar* block1 = s1.c_str();
        s1.swap(s2);
        CHECK(StringsAreEqual(cstr2, s1));
        CHECK(StringsAreEqual(cstr1, s2));
        CHECK(s2.c_str() == block1);  // heap blocks change hands, no copy

        // "ab" is internal for char and on the heap for wchar_t.
        TString shortText(static_cast<const TChar*>(STRING_LITERAL("ab")));
        TString longText(static_cast<const TChar*>(cstr1));
        shortText.swap(longText);
        CHECK(StringsAreEqual(cstr1, shortText));
        CHECK(StringsAreEqual(STRING_LITERAL("ab"), longText));
        // Inline text has to end up in the receiver's own buffer. Exchanging the bare pointers
        // would leave one string reading the other object's bytes.
        CHECK(!PointsInto(shortText, &longText, sizeof(TString)));
        CHECK(!PointsInto(longText, &shortText, sizeof(TString)));
        CHECK_EQUAL(sizeof(TChar) == 1, IsInternal(longText));

        // Different labels: copies into each side's own label; external stays external.
        TString external(cstr2);
        TString temporary(static_cast<const TChar*>(cstr1), kMemTempAlloc);
        // The literal passes to temporary as a reference, while the text of temporary is copied,
        // because its block belongs to a different allocator.
        external.swap(temporary);
        CHECK(StringsAreEqual(cstr1, external));
        CHECK(external.owns_data());
        // Only the text is exchanged; each string keeps the label it was built with.
        CHECK_EQUAL((int)kMemStringId, (int)external.get_memory_label().identifier);
        CHECK(!temporary.owns_data());
        CHECK(temporary.c_str() == cstr2);
        CHECK_EQUAL((int)kMemTempAllocId, (int)temporary.get_memory_label().identifier);
    }

    STRING_TEST(substr_CutsAtTheEnd)
    {
        STRING_TYPES;
        TString s(STRING_LITERAL("alamakota"));
        // A count past the end is cut: 20 characters from index 2 give the seven that remain. A
        // start beyond the end gives an empty string, not an error.
        struct { size_type pos, count; const TChar* expected; } const rows[] = {
            {0, 3, STRING_LITERAL("ala")},
            {2, 20, STRING_LITERAL("amakota")},
            {9, 1, STRING_LITERAL("")},
            {20, TString::npos, STRING_LITERAL("")},
        };
        for (const auto& row : rows)
            CHECK(StringsAreEqual(row.expected, s.substr(row.pos, row.count)));
    }

    STRING_TEST(append_AllForms)
    {
        STRING_TYPES;
        TString s(STRING_LITERAL("ala"));
        s.append(STRING_LITERAL("-ma"));
        CHECK(StringsAreEqual(STRING_LITERAL("ala-ma"), s));
        // The count limits how much of the literal is taken, here only the dash.
        s.append(STRING_LITERAL("-kota"), 1);
        CHECK(StringsAreEqual(STRING_LITERAL("ala-ma-"), s));
        s += STRING_LITERAL("kota");
        CHECK(StringsAreEqual(STRING_LITERAL("ala-ma-kota"), s));

        TString parts;
        TString s1(STRING_LITERAL("ala"));
        TString s2(STRING_LITERAL("makota"));
        parts.append(s1);
        parts.append(s2, 0, 3);
        CHECK(StringsAreEqual(STRING_LITERAL("alamak"), parts));
        // Three characters remain from index 3 of "makota", so 1000 is cut to "ota". The next call
        // starts at index 6, the size, and adds nothing.
        parts.append(s2, 3, 1000);
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), parts));
        parts.append(s2, 6, 1);
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), parts));

        TString range;
        range.append(s2.cbegin(), s2.cbegin() + 2);
        // Equal iterators form an empty range and leave the text as it is.
        range.append(s2.cbegin(), s2.cbegin());
        CHECK(StringsAreEqual(STRING_LITERAL("ma"), range));

        TString chars;
        chars.append(TChar('a'));
        chars.append(3, TChar('b'));
        // A zero count is valid and adds nothing, which is why the expected text has no "c".
        chars.append(0, TChar('c'));
        chars += TChar('d');
        chars.push_back(TChar('e'));
        CHECK(StringsAreEqual(STRING_LITERAL("abbbde"), chars));
    }

    STRING_TEST(Growth_DoublesOnAppendButCountedCharsGrowExactly)
    {
        STRING_TYPES;
        TString s;
        s.reserve(8);
        // Fills the reserved eight characters exactly, so the next single character has to grow
        // the block, from 8 to 16.
        s.append(STRING_LITERAL("abcdefgh"));
        CHECK_EQUAL(8u, s.capacity());
        s.append(STRING_LITERAL("i"));
        CHECK_EQUAL(16u, s.capacity());
        // Nine characters plus these 36 make 45.
        s.append(STRING_LITERAL("0123456789abcdefghijklmnopqrstuvwxyz"));
        CHECK_EQUAL(45u, s.capacity());  // doubling (32) is less than the new size

        TString filled;
        filled.reserve(8);
        // Growing by a repeated character takes just the nine needed, where doubling would give
        // 16.
        filled.append(9, TChar('x'));
        CHECK_EQUAL(9u, filled.capacity());
    }

    STRING_TEST(operator_plus_BuildsOnTheTemporaryLabel)
    {
        STRING_TYPES;
        TString s1(STRING_LITERAL("ala"));
        TString s2(STRING_LITERAL("makota"));
        const TChar* pointer = STRING_LITERAL("makota");
        TString s;
        // The sum is built under kMemTempAlloc, but the target keeps its own label, so the result
        // does not tie s to the temporary allocator.
        s = s1 + s2;
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), s));
        CHECK_EQUAL((int)kMemStringId, (int)s.get_memory_label().identifier);
        CHECK_EQUAL((int)kMemTempAllocId, (int)(s1 + s2).get_memory_label().identifier);
        s = s1 + pointer;
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), s));
        // The left operand is a bare pointer, so this form cannot be a member of the string class.
        // The order of the operands must survive: "makotaala", not "alamakota".
        s = pointer + s1;
        CHECK(StringsAreEqual(STRING_LITERAL("makotaala"), s));
        s = s1 + STRING_LITERAL("makota");
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), s));
        s = STRING_LITERAL("makota") + s1;
        CHECK(StringsAreEqual(STRING_LITERAL("makotaala"), s));
        TString s3(STRING_LITERAL("alamakot"));
        s = s3 + TChar('a');
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), s));
        s = TChar('a') + s3;
        CHECK(StringsAreEqual(STRING_LITERAL("aalamakot"), s));
    }

    STRING_TEST(replace_insert_erase_CutCountsAndKeepTheTail)
    {
        STRING_TYPES;
        TString s(STRING_LITERAL("alamakota"));
        TString s2;
        // The rows run in order on the same string, so the expected text of one row is the start
        // of the next and a new row must fit that chain. The count of 400 is cut to the four
        // characters left in "alamala"; the start of 400 lies past the end and changes nothing.
        struct { size_type pos, count; const TChar* with; const TChar* expected; } const rows[] = {
            {0, 3, STRING_LITERAL(""), STRING_LITERAL("makota")},
            {0, 0, STRING_LITERAL("ala"), STRING_LITERAL("alamakota")},
            {4, 5, STRING_LITERAL("ala"), STRING_LITERAL("alamala")},
            {3, 400, STRING_LITERAL("ala"), STRING_LITERAL("alaala")},
            {400, 4, STRING_LITERAL("ala"), STRING_LITERAL("alaala")},
            {6, 0, STRING_LITERAL("!"), STRING_LITERAL("alaala!")},
            {1, 2, STRING_LITERAL("WXYZ"), STRING_LITERAL("aWXYZala!")},
        };
        for (const auto& row : rows)
        {
            s2 = row.with;
            s.replace(row.pos, row.count, s2);
            CHECK(StringsAreEqual(row.expected, s));
        }

        TString t(STRING_LITERAL("ota"));
        t.insert(0, TString(STRING_LITERAL("ala")));
        CHECK(StringsAreEqual(STRING_LITERAL("alaota"), t));
        t.insert(3, static_cast<const TChar*>(STRING_LITERAL("mak")));
        CHECK(StringsAreEqual(STRING_LITERAL("alamakota"), t));
        t.erase(3, 3);
        CHECK(StringsAreEqual(STRING_LITERAL("alaota"), t));
        // Without a count everything from index 4 on is removed.
        t.erase(4);
        CHECK(StringsAreEqual(STRING_LITERAL("alao"), t));

        // Changing external text changes a copy, never the literal.
        const TChar (&cstr)[10] = STRING_LITERAL("alamakota");
        TString external(cstr);
        // The size stays at nine here, yet the write still has to go to a copy.
        external.replace(0, 1, STRING_LITERAL("A"));
        CHECK(StringsAreEqual(STRING_LITERAL("Alamakota"), external));
        CHECK_EQUAL(int('a'), int(cstr[0]));
    }

    // Text taken from the string's own characters stays valid while the
    // string grows or shifts its tail.
    STRING_TEST(replace_WithTextFromItsOwnCharacters)
    {
        STRING_TYPES;
        // The source is length characters starting at index from of the string itself. In the
        // third row "cdef" replaces "a", so the tail "bcdef" moves from index 1 to 4 and runs over
        // the source at 2 to 5; read after that move, it would be wrong.
        struct { const TChar* initial; size_type pos, count, from, length; const TChar* expected; } const rows[] = {
            {STRING_LITERAL("alamakota"), 9, 0, 0, 9, STRING_LITERAL("alamakotaalamakota")},
            {STRING_LITERAL("ab"), 2, 0, 0, 2, STRING_LITERAL("abab")},
            {STRING_LITERAL("abcdef"), 0, 1, 2, 4, STRING_LITERAL("cdefbcdef")},
            {STRING_LITERAL("abcdef"), 1, 0, 3, 3, STRING_LITERAL("adefbcdef")},
            {STRING_LITERAL("abcdef"), 0, 4, 4, 2, STRING_LITERAL("efef")},
            {STRING_LITERAL("abcdefgh"), 2, 5, 0, 8, STRING_LITERAL("ababcdefghh")},
        };
        for (const auto& row : rows)
        {
            TString s(row.initial);
            s.reserve(s.size());  // owned storage, exactly full
            s.replace(row.pos, row.count, s.c_str() + row.from, row.length);
            CHECK(StringsAreEqual(row.expected, s));
        }

        TString appended(STRING_LITERAL("alamakota"));
        // The string is still external here, so the source is the literal. The next append reads
        // from the string's own heap block while growing it from 18 to 36 characters.
        appended.append(appended.c_str());
        appended.append(appended);
        CHECK(StringsAreEqual(STRING_LITERAL("alamakotaalamakotaalamakotaalamakota"), appended));
        TString inserted(STRING_LITERAL("kota"));
        inserted.reserve(4);
        // Splits the text after two characters and puts the whole of it in between: "ko", "kota",
        // "ta".
        inserted.insert(2, inserted.c_str());
        CHECK(StringsAreEqual(STRING_LITERAL("kokotata"), inserted));
    }

    STRING_TEST(compare_AndOperators)
    {
        STRING_TYPES;
        const TChar (&cstr)[10] = STRING_LITERAL("alamakota");
        TString s(cstr);
        TString s2(cstr);
        TString s3(STRING_LITERAL("alamakot"));
        CHECK_EQUAL(0, s.compare(s2));
        CHECK(s.compare(STRING_LITERAL("ala")) != 0);
        // Where one text is the beginning of the other, the longer one is greater.
        CHECK(s.compare(s3) > 0);
        CHECK(s3.compare(s2) < 0);
        CHECK(s == STRING_LITERAL("alamakota"));
        CHECK(STRING_LITERAL("alamakota") == s2);
        CHECK(s == cstr && cstr == s);
        CHECK(s != STRING_LITERAL("alamakot"));
        CHECK(STRING_LITERAL("alamakot") == s3);
        CHECK(s != s3 && s3 != cstr);

        TString a(STRING_LITERAL("abcd"));
        TString b(STRING_LITERAL("bcde"));
        CHECK(a < b && b > a && a <= a && !(b < a));
        // Characters compare as unsigned values.
        TString high(1, TChar(0xE9));
        // As a signed char 0xE9 is negative and would sort before 'a', which is 97.
        CHECK(a < high);
    }

    STRING_TEST(find_CharactersAndSets)
    {
        STRING_TYPES;
        const size_type npos = TString::npos;
        TString s(STRING_LITERAL("alamakota"));
        const TChar* ab = STRING_LITERAL("ab");
        const TChar* cde = STRING_LITERAL("cde");
        // The searches run while the table is built and the loop only compares numbers, so a
        // failed check shows two values but not its row. The letter "a" is at 0, 2, 4 and 8.
        // Forward searches include their start, and start 9, the size, finds nothing. Backward
        // searches also include it: from 7 the result is 4, and start 9 is cut to the last
        // character, 8.
        struct { size_type got, expected; } const rows[] = {
            {s.find_first_of(TChar('a')), 0},
            {s.find_first_of(TChar('a'), 1), 2},
            {s.find_first_of(TChar('a'), 8), 8},
            {s.find_first_of(TChar('a'), 9), npos},
            {s.find_first_of(TChar('i')), npos},
            {s.find_first_of(ab, 1), 2},
            {s.find_first_of(ab, 3), 4},
            {s.find_first_of(ab, 8), 8},
            {s.find_first_of(cde), npos},
            {s.find_first_of(STRING_LITERAL("alm"), 9), npos},
            {s.find_first_not_of(STRING_LITERAL("cd")), 0},
            {s.find_first_not_of(STRING_LITERAL("cd"), 1), 1},
            {s.find_first_not_of(STRING_LITERAL("am"), 2), 5},
            {s.find_first_not_of(STRING_LITERAL("cd"), 8), 8},
            {s.find_first_not_of(STRING_LITERAL("almkot")), npos},
            {s.find_first_not_of(STRING_LITERAL("cd"), 9), npos},
            {s.find_last_of(TChar('a')), 8},
            {s.find_last_of(TChar('a'), 9), 8},
            {s.find_last_of(TChar('a'), 7), 4},
            {s.find_last_of(TChar('a'), 3), 2},
            {s.find_last_of(TChar('a'), 0), 0},
            {s.find_last_of(ab, 7), 4},
            {s.find_last_of(ab, 0), 0},
            {s.find_last_of(STRING_LITERAL("lm")), 3},
            {s.find_last_of(ab, 3), 2},
            {s.find_last_of(cde), npos},
            {s.find_last_not_of(STRING_LITERAL("cd")), 8},
            {s.find_last_not_of(STRING_LITERAL("cd"), 7), 7},
            {s.find_last_not_of(STRING_LITERAL("amo"), 6), 5},
            {s.find_last_not_of(STRING_LITERAL("cd"), 0), 0},
            {s.find_last_not_of(STRING_LITERAL("almkot")), npos},
            {s.find_last_not_of(STRING_LITERAL("abcde")), 7},
            {s.find_last_not_of(STRING_LITERAL("abcdeXYZ"), npos, 5), 7},  // set given by count
            {TString().find_last_of(TChar('a')), npos},
        };
        for (const auto& row : rows)
            CHECK_EQUAL(row.expected, row.got);
    }

    STRING_TEST(find_rfind_Texts)
    {
        STRING_TYPES;
        const size_type npos = TString::npos;
        TString s(STRING_LITERAL("hello world norvo stl is fast"));
        // The second argument is the first allowed start of a match for find and the last one for
        // rfind: "st" is at 18 and 27, so rfind from 25 gives 18. "stlness" agrees only in its
        // first three letters, and the last row is one character longer than the text searched.
        struct { size_type got, expected; } const rows[] = {
            {s.find(STRING_LITERAL("hello")), 0},
            {s.find(STRING_LITERAL("is")), 22},
            {s.find(STRING_LITERAL("st")), 18},
            {s.find(STRING_LITERAL("st"), 19), 27},
            {s.find(STRING_LITERAL(" ")), 5},
            {s.find(STRING_LITERAL("java")), npos},
            {s.find(STRING_LITERAL("stlness")), npos},
            {s.find(STRING_LITERAL("fast"), 26), npos},
            {s.rfind(STRING_LITERAL("hello")), 0},
            {s.rfind(STRING_LITERAL("is")), 22},
            {s.rfind(STRING_LITERAL("fast")), 25},
            {s.rfind(STRING_LITERAL("st")), 27},
            {s.rfind(STRING_LITERAL("st"), 25), 18},
            {s.rfind(STRING_LITERAL(" ")), 24},
            {s.rfind(STRING_LITERAL("java")), npos},
            {s.rfind(STRING_LITERAL("stlness")), npos},
            {s.rfind(STRING_LITERAL("hello world norvo stl is fast!")), npos},
        };
        for (const auto& row : rows)
            CHECK_EQUAL(row.expected, row.got);
        // Fixes npos at 32 bits with all bits set, also where size_t is wider.
        CHECK_EQUAL(4294967295u, npos);
    }

    TEST(NorvoStr_AssignsFromStandardStringsOfOtherAllocators)
    {
        NorvoStr s;
        // The source is destroyed at the end of this statement, so the check below holds only if
        // the characters were copied.
        s = std::string("alamakota");
        CHECK_EQUAL("alamakota", s.c_str());
        TempString temporary("kota");
        s = temporary;
        CHECK_EQUAL("kota", s.c_str());
        NorvoStr copy(std::string("ala"));
        CHECK_EQUAL("ala", copy.c_str());
        // The new value is cut from s itself: two characters from index 1 of "kota". They must be
        // taken before s is overwritten.
        s = s.substr(1, 2);
        CHECK_EQUAL("ot", s.c_str());
    }
}
}
