/*
 * Checks reading by name when the stored layout and the reading code differ. StoredObject runs one
 * struct's Transfer to get a type tree and again to get the bytes; SafeRead then runs another
 * struct's Transfer over that pair, so an older and a newer layout are simply two structs with
 * different fields. Some tests drive a SafeBinaryRead by hand instead, to open a nested reader or
 * visit array elements out of order. The corruption tests overwrite a count in the bytes and leave
 * the tree as it was.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace
{
    // Data as an older build wrote it: its type tree and its streamed bytes.
    struct StoredObject
    {
        TypeTree tree;
        dynamic_array<std::uint8_t> bytes;

        // Takes a non-const reference because the structs' Transfer, shared by reading and
        // writing, is not const.
        template<class T>
        explicit StoredObject(T& value, bool swapped = false) : bytes(kMemTempAlloc)
        {
            ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
            // SafeRead asks for the root name "Base" by default. The type "Stored" deliberately
            // matches none of the types requested later; the root is opened with type mismatches
            // ignored.
            proxy.BeginTransfer("Base", "Stored", nullptr, kNoTransferFlags);
            value.Transfer(proxy);
            proxy.EndTransfer();
            if (!swapped)
            {
                WriteTypeToVector(value, &bytes, kNoTransferInstructionFlags);
                return;
            }
            // The swapped bytes are produced with a StreamedBinaryWrite<true> set up by hand.
            // CompleteWriting has to come last, before the bytes are used. The tree needs no
            // second form, since it describes the layout and not the byte order.
            MemoryCacheWriter sink(bytes);
            StreamedBinaryWrite<true> writer;
            CachedWriter& cache = writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget());
            cache.InitWrite(sink);
            value.Transfer(writer);
            cache.CompleteWriting();
        }
    };

    // Reads stored into value the way an object's redirect does.
    template<class T>
    void SafeRead(StoredObject& stored, T& value, TransferInstructionFlags flags = kNoTransferInstructionFlags,
                  AllowNameConversions* renames = nullptr, const char* rootName = "Base", const char* typeName = "Current")
    {
        MemoryCacheReader source(stored.bytes);
        SafeBinaryRead reader;
        // Init sets the tree, range and flags and returns the cache, which must then be attached
        // to the source before the first field is opened.
        CachedReader& cache = reader.Init(stored.tree.Root(), 0, stored.bytes.size(), flags, kMemDefault);
        cache.InitRead(source, 0, stored.bytes.size());
        // The reader only borrows the table, so the caller must keep it alive until the read is
        // over.
        reader.SetAllowNameConversions(renames);
        // typeName is the type under which renames of the root's fields are looked up. Only a
        // positive result leads to the fields; after kNotFound nothing is open and EndTransfer
        // must not be called.
        if (reader.BeginTransfer(rootName, typeName, nullptr, true) > 0)
        {
            value.Transfer(reader);
            reader.EndTransfer();
        }
        cache.End();
    }

    // The string in the middle has no fixed size, so the position of c depends on the stored data
    // and not on the tree alone.
    struct ThreeFields
    {
        int a = 0;
        NorvoStr b;
        int c = 0;
        static const char* GetTypeString() { return "ThreeFields"; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(a);
            TRANSFER(b);
            TRANSFER(c);
        }
    };

    // Asks for the last stored field first and leaves out b. DidReadLastProperty speaks only of
    // the latest transfer, so it is asked after each one and the answers are combined.
    struct CThenA
    {
        int c = -1;
        int a = -1;
        bool foundBoth = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(c);
            foundBoth = transfer.DidReadLastProperty();
            TRANSFER(a);
            foundBoth = foundBoth && transfer.DidReadLastProperty();
        }
    };

    // The missing fields come before a, so that a failed lookup is shown not to spoil the next
    // one. Each flag starts at the opposite of what the test expects, which makes a Transfer that
    // never ran fail too.
    struct WithAbsentFields
    {
        int a = -1;
        int m_Absent = 77;
        std::vector<int> m_AbsentArray = {4, 5};
        bool foundAbsent = true;
        bool foundAbsentArray = true;
        bool foundLastAfterwards = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Absent);
            foundAbsent = transfer.DidReadLastProperty();
            TRANSFER(m_AbsentArray);
            foundAbsentArray = transfer.DidReadLastProperty();
            TRANSFER(a);
            foundLastAfterwards = transfer.DidReadLastProperty();
        }
    };

    struct Renamed
    {
        int m_NewName = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_NewName);
        }
    };

    struct OldNamed
    {
        int m_OldName = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_OldName);
        }
    };

    struct StoredCamera
    {
        bool ortho = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The stored name contains spaces and cannot be a C++ identifier, so it is passed as a
            // string instead of through TRANSFER.
            transfer.Transfer(ortho, "is ortho graphic");
            transfer.Align();
        }
    };

    struct CurrentCamera
    {
        bool orthographic = false;
        // A second, similar name that no rename mentions; it has to stay false when its neighbour
        // is found.
        bool m_Orthographic = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(orthographic);
            TRANSFER(m_Orthographic);
        }
    };

    // A flag, its padding, then a value that only the padding places.
    struct Padded
    {
        bool flag = false;
        int value = 0;
        std::vector<std::uint8_t> blob;
        int last = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(flag);
            transfer.Align();
            TRANSFER(value);
            TRANSFER(blob);
            TRANSFER(last);
        }
    };

    // Reads from back to front. Finding last means stepping over the flag with its padding, the
    // value and the blob, although this struct names no blob.
    struct PaddedReversed
    {
        int last = 0;
        int value = 0;
        bool flag = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(last);
            TRANSFER(value);
            TRANSFER(flag);
        }
    };

    // The value behind the array can be reached only by reading the count of the array and the
    // length of each string in it.
    struct Strings
    {
        std::vector<NorvoStr> m_Strings;
        int m_After = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Strings);
            TRANSFER(m_After);
        }
    };

    struct Wide
    {
        std::int64_t m_PathID = 0;
        std::uint16_t m_Short = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_PathID);
            TRANSFER(m_Short);
        }
    };

    struct Nested
    {
        int m_Head = 0;
        ThreeFields m_Inner;
        // TRANSFER gets the type name of a nested struct from here through SerializeTraits, and it
        // is the name that the stored tree records.
        static const char* GetTypeString() { return "Nested"; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Head);
            TRANSFER(m_Inner);
        }
    };

    // Omits the strings that are stored before m_After, so the reader has to walk over them
    // instead of reading them.
    struct AfterOnly
    {
        int m_After = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_After);
        }
    };

    struct ContainerFields
    {
        std::vector<int> m_Ints;
        std::map<int, NorvoStr> m_Map;
        std::set<int> m_Set;
        NorvoStr m_Text;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Ints);
            TRANSFER(m_Map);
            TRANSFER(m_Set);
            TRANSFER(m_Text);
        }
    };

    struct Versioned
    {
        int m_Value = 0;
        int version = 1;
        bool sawOldVersion = false;
        bool sawCurrentVersion = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version is set before it is compared. While the tree is built, this same call
            // supplies the stored version; while reading, it supplies the one the stored version
            // is held against.
            transfer.SetVersion(version);
            sawOldVersion = transfer.IsOldVersion(1);
            sawCurrentVersion = transfer.IsCurrentVersion();
            TRANSFER(m_Value);
        }
    };

    struct Typeless
    {
        std::uint8_t block[5] = {1, 2, 3, 4, 5};
        unsigned count = 5;
        int after = 9;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferTypeless(&count, "m_Block");
            // Passes on the count that was just read, so block must have room for as many bytes as
            // were stored. The tests store exactly the five it holds.
            transfer.TransferTypelessData(count, block);
            TRANSFER(after);
        }
    };

    struct OneString
    {
        // Starts with text so that an empty result proves the string was overwritten and not just
        // left alone.
        NorvoStr m_Text = "untouched";

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Text);
        }
    };

    // Covers both ways of reading elements: the ints can be read as one block, while the strings
    // vary in size and are looked up one by one.
    struct TwoVectors
    {
        std::vector<int> m_Numbers;
        std::vector<NorvoStr> m_Names;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Numbers);
            TRANSFER(m_Names);
        }
    };

    struct IntsThenValue
    {
        std::vector<int> m_Ints;
        int m_Value = 5;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Ints);
            TRANSFER(m_Value);
        }
    };

    // Leaves out m_Ints, so the count of the ints is met while stepping over them and not while
    // filling a vector.
    struct ValueOnly
    {
        int m_Value = 5;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Value);
        }
    };

    // Writes in this machine's byte order, so it suits only data stored unswapped. The caller must
    // keep at + 4 within the array; memcpy allows any alignment.
    void PutU32(dynamic_array<std::uint8_t>& bytes, size_t at, std::uint32_t value)
    {
        std::memcpy(bytes.data() + at, &value, 4);
    }
}

SUITE(SafeBinaryReadTests)
{
    TEST(FieldsReadOutOfStoredOrder_AreFoundByName)
    {
        // b takes four bytes of length and 13 characters, plus any padding, so c is found only by
        // reading that length. The lookup of a then has to go back to a field before c.
        ThreeFields written;
        written.a = 10;
        written.b = "variable size";
        written.c = 30;
        StoredObject stored(written);

        CThenA read;
        SafeRead(stored, read);
        CHECK_EQUAL(30, read.c);
        CHECK_EQUAL(10, read.a);
        CHECK(read.foundBoth);
    }

    TEST(AbsentFields_KeepTheirValues_AndAreNotReportedRead)
    {
        ThreeFields written;
        written.a = 10;
        StoredObject stored(written);

        WithAbsentFields read;
        SafeRead(stored, read);
        // A field that is not found returns before its traits run, so neither the number nor the
        // size of the vector is touched.
        CHECK_EQUAL(77, read.m_Absent);
        CHECK_EQUAL(2u, read.m_AbsentArray.size());
        CHECK(!read.foundAbsent);
        CHECK(!read.foundAbsentArray);
        CHECK_EQUAL(10, read.a);
        CHECK(read.foundLastAfterwards);
    }

    TEST(RenamedField_IsFoundUnderItsOldName_ThroughTheReadersTable)
    {
        OldNamed written;
        written.m_OldName = 42;
        StoredObject stored(written);

        // Without the table the lookup fails and the value stays 0, which shows that the rename
        // alone makes the second read succeed.
        Renamed withoutTable;
        SafeRead(stored, withoutTable);
        CHECK_EQUAL(0, withoutTable.m_NewName);

        AllowNameConversions* renames = CreateAllowNameConversions();
        // The old name comes before the new one. "Current" is the type SafeRead requests for the
        // root, not the type "Stored" in the tree.
        RegisterAllowNameConversion(*renames, "Current", "m_OldName", "m_NewName");
        Renamed withTable;
        SafeRead(stored, withTable, kNoTransferInstructionFlags, renames);
        CHECK_EQUAL(42, withTable.m_NewName);
        // Released only now because the reader uses the table without owning it.
        DestroyAllowNameConversions(renames);
    }

    TEST(GlobalRename_AppliesOnlyToItsTypeAndName)
    {
        RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
        StoredCamera written;
        written.ortho = true;
        StoredObject stored(written);

        CurrentCamera camera;
        // The stored root has the type "Stored", yet the rename applies: it follows the type the
        // code requests.
        SafeRead(stored, camera, kNoTransferInstructionFlags, nullptr, "Base", "Camera");
        CHECK(camera.orthographic);
        CHECK(!camera.m_Orthographic);

        // Same bytes, same fields and same global table; only the requested type differs, and the
        // old name is no longer accepted.
        CurrentCamera otherType;
        SafeRead(stored, otherType, kNoTransferInstructionFlags, nullptr, "Base", "Light");
        CHECK(!otherType.orthographic);
    }

    TEST(RootNameMismatch_IsLogged_AndReadingGoesOn)
    {
        ThreeFields written;
        written.c = 3;
        StoredObject stored(written);

        // The expectation has to be in place before the read that logs the message.
        ExpectLogMessageTriggeredByTest(LogType_Error, "name != m_OldBaseType.Name ()");
        CThenA read;
        SafeRead(stored, read, kNoTransferInstructionFlags, nullptr, "NotBase");
        CHECK_EQUAL(3, read.c);
    }

    TEST(AlignedFields_AreFoundAfterTheirPadding)
    {
        Padded written;
        written.flag = true;
        // Four different bytes, so a position that is off by one, two or three bytes gives another
        // number.
        written.value = 0x01020304;
        // Three bytes are not a multiple of four, so last is found only if the padding recorded in
        // the tree is followed exactly.
        written.blob.assign({7, 7, 7});
        written.last = -6;
        StoredObject stored(written);

        PaddedReversed read;
        SafeRead(stored, read);
        CHECK_EQUAL(-6, read.last);
        CHECK_EQUAL(0x01020304, read.value);
        CHECK(read.flag);
    }

    TEST(SwappedData_CountsMetWhileSteppingOverArraysAreReversed)
    {
        Strings written;
        // Every count must be reversed, the array's and each string's. Read unreversed on a
        // little-endian machine, the array count 3 would be 0x03000000, or 50331648 strings. The
        // lengths 3, 5 and 5 also bring in any padding behind the strings.
        written.m_Strings = {"one", "three", "five5"};
        written.m_After = 0x11223344;
        StoredObject stored(written, true);

        AfterOnly after;
        SafeRead(stored, after, kInstrSwapBytes);
        CHECK_EQUAL(0x11223344, after.m_After);

        Strings read;
        SafeRead(stored, read, kInstrSwapBytes);
        CHECK(read.m_Strings == written.m_Strings);
        CHECK_EQUAL(0x11223344, read.m_After);
    }

    TEST(SwappedData_MultiByteValuesAreReversedWhole)
    {
        Wide written;
        // Different halves tell a whole reversal from one done in two parts: reversing each 32-bit
        // half by itself would give 8589934593 instead of 4294967298. Likewise an unreversed
        // 0x0102 would read as 0x0201.
        written.m_PathID = (std::int64_t(1) << 32) | 2;
        written.m_Short = 0x0102;
        StoredObject stored(written, true);

        Wide read;
        SafeRead(stored, read, kInstrSwapBytes);
        CHECK_EQUAL(4294967298ll, read.m_PathID);
        CHECK_EQUAL(0x0102, read.m_Short);
    }

    // A reader of one open field, as script fields are read: its root is the
    // field, and it sees the rest of its parent's range.
    TEST(FieldReader_ReadsTheOpenFieldOfItsParent)
    {
        Nested written;
        written.m_Head = 1;
        written.m_Inner.a = 2;
        written.m_Inner.b = "two";
        written.m_Inner.c = 3;
        StoredObject stored(written);

        MemoryCacheReader source(stored.bytes);
        SafeBinaryRead parent;
        CachedReader& cache = parent.Init(stored.tree.Root(), 0, stored.bytes.size(), kNoTransferInstructionFlags, kMemDefault);
        cache.InitRead(source, 0, stored.bytes.size());
        parent.BeginTransfer("Base", "Current", nullptr, true);
        // Here the type name is compared, as mismatches are not ignored. The result is
        // kMatchesType and not the fast path because the string in ThreeFields has no fixed size.
        CHECK_EQUAL(int(SafeBinaryRead::kMatchesType), parent.BeginTransfer("m_Inner", "ThreeFields", nullptr, false));

        SafeBinaryRead field;
        // The field must still be open in the parent at this point. No InitRead follows, as this
        // Init attaches the reader to the parent's source itself.
        field.Init(parent);
        CThenA read;
        // The root of the new reader is the open field, so it is opened under the field's own name
        // before its children are read.
        CHECK_EQUAL(int(SafeBinaryRead::kMatchesType), field.BeginTransfer("m_Inner", "ThreeFields", nullptr, true));
        read.Transfer(field);
        field.EndTransfer();
        // The field reader has its own cache, which is ended while the parent and the source are
        // still in use.
        field.GetCachedReader().End();
        CHECK_EQUAL(3, read.c);
        CHECK_EQUAL(2, read.a);

        // Closes m_Inner, then the root.
        parent.EndTransfer();
        parent.EndTransfer();
        cache.End();
    }

    TEST(Containers_AreRefilledFromTheData)
    {
        ContainerFields written;
        written.m_Ints = {1, -2, 3};
        written.m_Map = {{3, "c"}, {1, "a"}};
        written.m_Set = {9, 4};
        written.m_Text = "text";
        StoredObject stored(written);

        ContainerFields read;
        // Longer than the stored vector, so the read has to shrink it as well as overwrite it.
        read.m_Ints = {5, 5, 5, 5, 5};
        // Key 7 is not in the data. It disappears because the map is cleared before the stored
        // entries are inserted.
        read.m_Map = {{7, "stale"}};
        SafeRead(stored, read);
        CHECK(read.m_Ints == written.m_Ints);
        CHECK(read.m_Map == written.m_Map);
        CHECK(read.m_Set == written.m_Set);
        CHECK_EQUAL("text", read.m_Text);
    }

    TEST(TypelessData_IsReadAfterItsCount)
    {
        Typeless written;
        written.after = 12;
        StoredObject stored(written);

        Typeless read;
        // A fresh Typeless already holds the block and count that were written, so they are wiped
        // first; otherwise the checks would pass without any read.
        std::memset(read.block, 0, sizeof(read.block));
        read.count = 0;
        read.after = 0;
        SafeRead(stored, read);
        CHECK_EQUAL(5u, read.count);
        CHECK_ARRAY_EQUAL(written.block, read.block, 5);
        CHECK_EQUAL(12, read.after);
    }

    TEST(Versions_CompareTheStoredVersion)
    {
        Versioned written;
        written.m_Value = 4;
        StoredObject stored(written);

        // The stored version is 1. With 2 as the current version, IsOldVersion(1) holds and
        // IsCurrentVersion does not; the value is found by name either way.
        Versioned newer;
        newer.version = 2;
        SafeRead(stored, newer);
        CHECK(newer.sawOldVersion);
        CHECK(!newer.sawCurrentVersion);
        CHECK_EQUAL(4, newer.m_Value);

        Versioned same;
        SafeRead(stored, same);
        CHECK(same.sawCurrentVersion);
    }

    // Element lookups out of order: each variable-size element is found by
    // stepping from the element found last, or from the array's start.
    TEST(ArrayElements_AreSteppedToFromTheElementFoundLast)
    {
        Strings written;
        written.m_Strings = {"zero", "one", "two", "three"};
        StoredObject stored(written);
        // Where "zero" keeps its length: behind the array's count.
        const size_t firstLength = 4;

        MemoryCacheReader source(stored.bytes);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(stored.tree.Root(), 0, stored.bytes.size(), kNoTransferInstructionFlags, kMemDefault);
        cache.InitRead(source, 0, stored.bytes.size());
        reader.BeginTransfer("Base", "Current", nullptr, true);
        // Opens the vector field, whose "Array" child is then opened by BeginArrayTransfer. Each
        // level needs its own closing call.
        reader.BeginTransfer("m_Strings", "vector", nullptr, true);
        int size = 0;
        CHECK(reader.BeginArrayTransfer("Array", "Array", size));
        CHECK_EQUAL(4, size);

        NorvoStr element;
        // Nothing has been found yet, so element 1 is reached from the array's start by stepping
        // over "zero".
        reader.SetArrayElementIndex(1);
        reader.Transfer(element, "data");
        CHECK_EQUAL("one", element);

        // Element 3 is reached from element 1: a damaged element 0 goes unseen.
        PutU32(stored.bytes, firstLength, 0xFFFFFF);
        // Steps over elements 1 and 2 only. A walk from the start would meet the length 0xFFFFFF,
        // or 16777215, which runs far past the object.
        reader.SetArrayElementIndex(3);
        reader.Transfer(element, "data");
        CHECK_EQUAL("three", element);
        // Puts back the length of "zero", since the next lookup does read it.
        PutU32(stored.bytes, firstLength, 4);

        // Element 0 comes before the one found last: from the start again.
        reader.SetArrayElementIndex(0);
        reader.Transfer(element, "data");
        CHECK_EQUAL("zero", element);

        // Closed from the inside out: the array, m_Strings, then the root.
        reader.EndArrayTransfer();
        reader.EndTransfer();
        reader.EndTransfer();
        cache.End();
    }

    TEST(StringCountBeyondTheObject_ReadsEmpty_WithOneCorruptionReport)
    {
        OneString written;
        written.m_Text = "abcdefgh";
        StoredObject stored(written);
        // Four bytes of length and eight characters, so the string ends the object and needs no
        // padding.
        CHECK_EQUAL(12u, stored.bytes.size());
        // The largest positive int: it does not look negative, so only a comparison with the eight
        // bytes left can reject it.
        PutU32(stored.bytes, 0, 0x7FFFFFFF);

        ExpectLogMessageTriggeredByTest(LogType_Error, "The data read from a memory stream is corrupted!");
        OneString read;
        SafeRead(stored, read);
        CHECK(read.m_Text.empty());
        // Shows that no room was set aside for the damaged length.
        CHECK(read.m_Text.capacity() < 64);
    }

    // Counts met while stepping over a stored array: fixed-size elements are
    // multiplied, variable-size ones walked; neither may run past the object.
    TEST(ArrayCountsBeyondTheObject_StopTheWalk_WithOneCorruptionReport)
    {
        struct Case
        {
            bool variableSize;
            std::uint32_t count;
        };
        // The counts sit at the edges of 32-bit arithmetic. 0x7FFFFFFF ints take 8589934588 bytes,
        // 0xFFFFFFFF is -1 as a signed int, and 0x40000000 times four wraps to 0 in 32 bits.
        const Case cases[] = {{false, 0x7FFFFFFF}, {false, 0xFFFFFFFF}, {true, 0x40000000}, {true, 0xFFFFFFFF}};
        for (const Case& test : cases)
        {
            // Set anew for each case, as each damaged object is reported once.
            ExpectLogMessageTriggeredByTest(LogType_Error, "The data read from a memory stream is corrupted!");
            ValueOnly read;
            if (test.variableSize)
            {
                Strings written;
                written.m_Strings = {"a", "b"};
                written.m_After = 5;
                StoredObject stored(written);
                PutU32(stored.bytes, 0, test.count);
                AfterOnly after;
                // Starts at a value other than 0, as does ValueOnly, so the final 0 proves that
                // the field was still visited: once the object is found damaged, reads deliver
                // zeros.
                after.m_After = 1;
                SafeRead(stored, after);
                read.m_Value = after.m_After;
            }
            else
            {
                IntsThenValue written;
                written.m_Ints = {1, 2, 3};
                StoredObject stored(written);
                PutU32(stored.bytes, 0, test.count);
                SafeRead(stored, read);
            }
            CHECK_EQUAL(0, read.m_Value);
        }
    }

    TEST(ArrayCountBeyondTheObject_LeavesTheContainerEmpty)
    {
        // Three ints and m_Value make up the 16 bytes behind the count. The limit is the rest of
        // the object and not the array's own end, so a count of 4 would still fit, while 5 needs
        // 20 bytes.
        IntsThenValue written;
        written.m_Ints = {1, 2, 3};
        StoredObject stored(written);
        // Five ints do not fit in the 16 bytes behind the count.
        PutU32(stored.bytes, 0, 5);

        ExpectLogMessageTriggeredByTest(LogType_Error, "The data read from a memory stream is corrupted!");
        IntsThenValue read;
        // Unlike a missing array, a damaged one is opened with size 0, so the old element is
        // dropped and not kept.
        read.m_Ints = {9};
        SafeRead(stored, read);
        CHECK(read.m_Ints.empty());
    }

    // A vector read to another length holds exactly what was read, whether
    // it held more or fewer elements before.
    TEST(VectorsReadToAnotherLength_HoldNoSpareRoom)
    {
        TwoVectors written;
        written.m_Numbers = {1, 2, 3};
        written.m_Names = {"a", "b", "c"};
        StoredObject stored(written);
        // Ten elements must shrink, one must grow and three already fit.
        for (size_t before : {size_t(10), size_t(1), size_t(3)})
        {
            TwoVectors read;
            read.m_Numbers.assign(before, 7);
            read.m_Names.assign(before, "old");
            SafeRead(stored, read);
            CHECK(read.m_Numbers == written.m_Numbers);
            CHECK(read.m_Names == written.m_Names);
            // A plain resize from ten elements to three would keep the capacity of ten, so equal
            // contents alone would not show that the spare room is gone.
            CHECK_EQUAL(3u, read.m_Numbers.capacity());
            CHECK_EQUAL(3u, read.m_Names.capacity());
        }
    }
}
