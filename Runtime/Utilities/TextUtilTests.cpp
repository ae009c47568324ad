/*
 * Checks the UTF-16 text class against a fake script runtime, so no real one has to be loaded. The
 * fixture installs hooks that read and create plain structs in place of managed strings, and
 * records how much memory the UTF-16 label holds at the start. Tests then compare that figure
 * after their texts have gone out of scope or let go of their buffers, which catches both leaks
 * and wrongly freed borrowed text.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/TextUtil.h"
#include <cstring>
#include <vector>

namespace
{
    // Stands in for a managed string: a 32-bit length, then the UTF-16 units.
    struct FakeMonoString
    {
        std::int32_t length;
        // Room for 16 units; NewFromUTF16 copies up to the terminator without a bound, so texts
        // used in these tests have to fit.
        UTF16 units[16];
    };

    MonoString* AsMono(FakeMonoString& fake) { return reinterpret_cast<MonoString*>(&fake); }
    FakeMonoString* AsFake(MonoString* string) { return reinterpret_cast<FakeMonoString*>(string); }

    // Owns the strings the fake runtime creates. Tests hold pointers to its elements, which
    // clearing or growing it would invalidate.
    std::vector<FakeMonoString> gCreated;
    bool gConstructorFails = false;

    MonoString* NewFromUTF16(const UTF16* units)
    {
        if (gConstructorFails)
            return nullptr;
        FakeMonoString fake{0, {}};
        // The length doubles as the write index, so it is already right when the terminator ends
        // the loop.
        while (units[fake.length] != 0)
        {
            fake.units[fake.length] = units[fake.length];
            ++fake.length;
        }
        gCreated.push_back(fake);
        return AsMono(gCreated.back());
    }

    MonoString* NewEmpty()
    {
        gCreated.push_back(FakeMonoString{0, {}});
        return AsMono(gCreated.back());
    }

    // Filled by position: length, characters, new string from zero-terminated units, new empty
    // string.
    const ScriptingStringHooks kFakeHooks = {
        [](MonoString* string) { return AsFake(string)->length; },
        [](MonoString* string) { return static_cast<const std::uint16_t*>(AsFake(string)->units); },
        NewFromUTF16,
        NewEmpty,
    };

    size_t UTF16Bytes() { return GetMemoryManager().GetAllocatedMemory(kMemUTF16String); }

    struct FakeScriptingFixture
    {
        FakeScriptingFixture() : bytesBefore(UTF16Bytes())
        {
            gCreated.clear();
            gCreated.reserve(8);  // created strings must not move while a test looks at them
            gConstructorFails = false;
        }
        std::vector<UTF16> Units(const UTF16String& string) const
        {
            // An empty text has a null pointer and length 0, which forms a valid empty range.
            return std::vector<UTF16>(string.text, string.text + string.length);
        }

        ScopedHook<const ScriptingStringHooks*> fakeScripting{gScriptingStringHooks, &kFakeHooks};
        size_t bytesBefore;
    };
}

SUITE(TextUtilTests)
{
    TEST_FIXTURE(FakeScriptingFixture, FromUTF8_OwnsItsUnits)
    {
        {
            UTF16String empty("");
            CHECK(empty.text == nullptr && empty.length == 0 && !empty.owns);
            UTF16String fromNull(static_cast<const char*>(nullptr));
            CHECK(fromNull.text == nullptr && !fromNull.owns);

            UTF16String text("h\xC3\xA9llo \xF0\x9F\x98\x80");
            CHECK(text.owns);
            // The two bytes of the accented letter become one unit, and the four-byte character
            // becomes a single replacement unit 0xFFFD, giving 7 units from 11 bytes.
            CHECK(Units(text) == std::vector<UTF16>({'h', 0xE9, 'l', 'l', 'o', ' ', 0xFFFD}));
            // The buffer is sized by input bytes and not by units used: 11 bytes reserve 22,
            // though only 14 are filled. The two empty texts above add nothing.
            CHECK_EQUAL(UTF16Bytes(), bytesBefore + 2 * strlen("h\xC3\xA9llo \xF0\x9F\x98\x80"));

            // Illegal UTF-8 keeps its (owned) buffer but no units.
            UTF16String illegal("ab\xED\xA0\x80");
            // The last three bytes encode a surrogate, which UTF-8 forbids. The valid "ab" before
            // them is dropped too.
            CHECK(illegal.owns && illegal.text != nullptr);
            CHECK_EQUAL(0, illegal.length);

            // Reusing the object has to free its first buffer, or the byte count after the block
            // would not return to its start.
            CHECK(text.InitFromCharPointer("xy"));
            CHECK(Units(text) == std::vector<UTF16>({'x', 'y'}));
        }
        CHECK_EQUAL(bytesBefore, UTF16Bytes());
    }

    TEST_FIXTURE(FakeScriptingFixture, Borrow_PointsIntoTheManagedString)
    {
        FakeMonoString managed{3, {'a', 'b', 'c'}};
        UTF16String borrowed(AsMono(managed));
        CHECK(borrowed.text == managed.units);
        CHECK_EQUAL(3, borrowed.length);
        CHECK(!borrowed.owns);

        // A copy of a borrowed text owns its units.
        UTF16String copy(borrowed);
        CHECK(copy.owns && copy.text != managed.units);
        CHECK(Units(copy) == Units(borrowed));
        // Changing the source after the copy shows that the copy does not share its units.
        managed.units[0] = 'z';
        CHECK_EQUAL('a', copy.text[0]);

        FakeMonoString empty{0, {}};
        UTF16String fromEmpty(AsMono(empty));
        CHECK(fromEmpty.text == nullptr && fromEmpty.length == 0 && !fromEmpty.owns);
        UTF16String fromNull(static_cast<MonoString*>(nullptr));
        CHECK(fromNull.text == nullptr && !fromNull.owns);

        // Borrowing frees the buffer held before.
        copy.BorrowString(AsMono(managed));
        CHECK(copy.text == managed.units && !copy.owns);
        // Checked while the texts are still alive: the copy gave up its buffer on borrowing, and
        // the others never had one.
        CHECK_EQUAL(bytesBefore, UTF16Bytes());
    }

    TEST_FIXTURE(FakeScriptingFixture, GetScriptingString_MakesAManagedCopy)
    {
        UTF16String text("abc");
        MonoString* made = text.GetScriptingString();
        CHECK(made != nullptr);
        CHECK_EQUAL(3, AsFake(made)->length);
        CHECK_EQUAL('c', AsFake(made)->units[2]);
        CHECK(UTF16String().GetScriptingString() == nullptr);

        // When the runtime's constructor gives nothing, a new empty string comes back.
        gConstructorFails = true;
        // GetScriptingString returns the result of MonoStringNewUTF16 unchanged, so the empty
        // string is supplied by that call when the first constructor hook gives null.
        MonoString* fallback = text.GetScriptingString();
        CHECK(fallback != nullptr);
        CHECK_EQUAL(0, AsFake(fallback)->length);
    }

    // Uses no fixture, since the point is to run without hooks. Converting from UTF-8 still works;
    // only the steps that need managed strings give nothing.
    TEST(GetScriptingString_WithoutAScriptRuntime_IsNull)
    {
        ScopedHook noRuntime(gScriptingStringHooks, nullptr);
        UTF16String text("abc");
        CHECK(text.GetScriptingString() == nullptr);
        FakeMonoString managed{2, {'a', 'b'}};
        UTF16String borrowed(reinterpret_cast<MonoString*>(&managed));
        CHECK(borrowed.text == nullptr);
    }

    TEST_FIXTURE(FakeScriptingFixture, TakeOver_AndUTF8ToUTF16String_ReplaceTheOwnedBuffer)
    {
        {
            UTF16String text("old text");
            UTF16* units = static_cast<UTF16*>(AllocateUTF16Memory(2 * sizeof(UTF16)));
            units[0] = 'o';
            units[1] = 'k';
            UTF16String_TakeOverPreAllocatedUTF16Bytes(&text, units, 2);
            CHECK(text.text == units && text.owns);
            CHECK(Units(text) == std::vector<UTF16>({'o', 'k'}));
            // The 16 bytes reserved for "old text" are gone and only the 4 adopted bytes remain,
            // so taking over freed the old buffer and allocated nothing.
            CHECK_EQUAL(bytesBefore + 2 * sizeof(UTF16), UTF16Bytes());

            // Passing the held pointer only changes the length, here from 2 to 1.
            text.TakeOverPreAllocatedUTF16Bytes(text.text, 1);  // its own buffer stays
            CHECK(Units(text) == std::vector<UTF16>({'o'}));

            UTF8ToUTF16String("\xE2\x82\xAC!", text);
            // Three bytes make up the first character, so 4 input bytes end as 2 units.
            CHECK(Units(text) == std::vector<UTF16>({0x20AC, '!'}));
            // An empty text passes null units on, which still releases the previous buffer.
            UTF8ToUTF16String("", text);
            CHECK(text.text == nullptr && text.length == 0);

            UTF16String assigned;
            // The temporary frees its buffer at the end of this statement, so the check below
            // would read freed memory if the assignment shared units.
            assigned = UTF16String("copy");
            CHECK(Units(assigned) == std::vector<UTF16>({'c', 'o', 'p', 'y'}));
        }
        CHECK_EQUAL(bytesBefore, UTF16Bytes());
    }
}
