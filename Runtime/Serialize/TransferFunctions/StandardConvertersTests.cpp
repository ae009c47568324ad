#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include <cstdint>
#include <cstdio>
#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif
#include <cstring>
#include <limits>
#include <string>

namespace
{
    // The persistent manager installs the converters; without one the
    // fixture does, and empties the table again.
    // Results are compared as long double, so the x87 unit runs at full
    // precision meanwhile: the script runtime lowers it to double on start,
    // which would round 64-bit values near 2^64 once any script test ran.
    struct StdConvertersFixture
    {
        StdConvertersFixture() : installed(SafeBinaryRead::FindConverter("int", "float") == nullptr)
        {
#if defined(__x86_64__) || defined(__i386__)
            _FPU_GETCW(savedControl);
            const fpu_control_t extended = savedControl | _FPU_EXTENDED;
            _FPU_SETCW(extended);
#endif
            if (installed)
                InitializeStdConverters();
        }
        ~StdConvertersFixture()
        {
            if (installed)
                CleanupStdConverters();
#if defined(__x86_64__) || defined(__i386__)
            _FPU_SETCW(savedControl);
#endif
        }
        bool installed;
#if defined(__x86_64__) || defined(__i386__)
        fpu_control_t savedControl = 0;
#endif
    };

    template<class T>
    struct Field
    {
        T value;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(value);
        }
    };

    struct Case
    {
        const char* storedType;
        int storedSize;
        std::uint64_t storedBits;
        bool swapped;
        const char* requestedType;
        long double expected;
    };

    // One stored field "value" of the stored type holding the given bytes,
    // read into a field of type T that starts as 99.
    template<class T>
    T ReadAs(const Case& test)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.BeginTransfer("Base", "Stored", nullptr, kNoTransferFlags);
        proxy.BeginTransfer("value", test.storedType, nullptr, kNoTransferFlags);
        proxy.SetByteSize(test.storedSize);
        proxy.EndTransfer();
        proxy.EndTransfer();

        dynamic_array<std::uint8_t> bytes(size_t(test.storedSize), kMemTempAlloc);
        std::memcpy(bytes.data(), &test.storedBits, size_t(test.storedSize));

        Field<T> field;
        field.value = T(99);
        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        const TransferInstructionFlags flags = test.swapped ? kInstrSwapBytes : kNoTransferInstructionFlags;
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), flags, kMemDefault);
        cache.InitRead(source, 0, bytes.size());
        reader.BeginTransfer("Base", "Current", nullptr, true);
        field.Transfer(reader);
        reader.EndTransfer();
        cache.End();
        return field.value;
    }

    long double Read(const Case& test)
    {
        const std::string type = test.requestedType;
        if (type == "UInt64")
            return ReadAs<std::uint64_t>(test);
        if (type == "SInt64")
            return ReadAs<std::int64_t>(test);
        if (type == "int")
            return ReadAs<std::int32_t>(test);
        if (type == "unsigned int")
            return ReadAs<std::uint32_t>(test);
        if (type == "SInt16")
            return ReadAs<std::int16_t>(test);
        if (type == "UInt8")
            return ReadAs<std::uint8_t>(test);
        if (type == "bool")
            return ReadAs<bool>(test);
        if (type == "float")
            return ReadAs<float>(test);
        return ReadAs<double>(test);
    }

    std::uint64_t FloatBits(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    }

    std::uint64_t DoubleBits(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return bits;
    }

    const char* const kIntegerTypes[] = {"UInt64", "SInt64", "int", "unsigned int", "UInt16",
                                         "SInt16", "UInt8", "SInt8", "bool"};
}

SUITE(StandardConvertersTests)
{
    TEST_FIXTURE(StdConvertersFixture, StoredValues_AreConvertedToTheRequestedType)
    {
        const long double kInfinity = std::numeric_limits<long double>::infinity();
        const Case cases[] = {
            // Narrowing keeps the low bits; non-zero is true.
            {"UInt64", 8, (1ull << 32) + 5, false, "int", 5},
            {"UInt64", 8, (1ull << 32) + 5, false, "bool", 1},
            {"UInt64", 8, 0, false, "bool", 0},
            // Widening extends by the stored type's sign.
            {"SInt8", 1, 0xFF, false, "unsigned int", 0xFFFFFFFFu},
            {"SInt16", 2, 0xFFFE, false, "UInt64", 18446744073709551614.0L},
            {"UInt8", 1, 255, false, "SInt16", 255},
            {"unsigned int", 4, 0xFFFFFFFFu, false, "SInt64", 4294967295.0L},
            {"bool", 1, 1, false, "UInt8", 1},
            // Floating point: int to float rounds, float to double is exact.
            {"int", 4, 16777217, false, "float", 16777216},
            {"float", 4, FloatBits(1.25f), false, "double", 1.25L},
            {"double", 8, DoubleBits(0.5), false, "float", 0.5L},
            {"double", 8, DoubleBits(1e300), false, "float", kInfinity},
            {"double", 8, DoubleBits(-1e300), false, "float", -kInfinity},
            // Swapped data is reversed as the stored type.
            {"UInt16", 2, 0x0201, true, "int", 258},
            {"int", 4, 0x01000000, true, "SInt64", 1},
            // No converter: the field keeps its value.
            {"float", 4, FloatBits(7.5f), false, "int", 99},
            {"double", 8, DoubleBits(7.5), false, "SInt64", 99},
            {"SInt64", 8, 7, false, "int", 99},
        };
        for (const Case& test : cases)
        {
            const long double actual = Read(test);
            if (actual != test.expected)
            {
                CHECK_EQUAL(test.expected, actual);
                printf("  stored %s read as %s\n", test.storedType, test.requestedType);
            }
        }
    }

    TEST_FIXTURE(StdConvertersFixture, TheTableHoldsExactlyTheStandardPairs)
    {
        const char* const storedIntegers[] = {"UInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool"};
        int found = 0;
        for (const char* stored : storedIntegers)
            for (const char* requested : kIntegerTypes)
                found += SafeBinaryRead::FindConverter(stored, requested) != nullptr;
        found += SafeBinaryRead::FindConverter("float", "double") != nullptr;
        found += SafeBinaryRead::FindConverter("double", "float") != nullptr;
        found += SafeBinaryRead::FindConverter("int", "float") != nullptr;
        CHECK_EQUAL(75, found);

        for (const char* requested : kIntegerTypes)
        {
            CHECK(SafeBinaryRead::FindConverter("SInt64", requested) == nullptr);
            CHECK(SafeBinaryRead::FindConverter("double", requested) == nullptr);
            CHECK(SafeBinaryRead::FindConverter("float", requested) == nullptr);
        }
        CHECK(SafeBinaryRead::FindConverter("UInt8", "float") == nullptr);
    }

    TEST(RegisterConverter_ReplacesTheEntryOfItsPair)
    {
        SafeBinaryRead::ConversionFunction* first = [](void*, SafeBinaryRead&) { return true; };
        SafeBinaryRead::ConversionFunction* second = [](void*, SafeBinaryRead&) { return false; };
        SafeBinaryRead::RegisterConverter("TestStored", "TestRequested", first);
        SafeBinaryRead::RegisterConverter("TestStored", "TestRequested", second);
        CHECK(SafeBinaryRead::FindConverter("TestStored", "TestRequested") == second);
        CHECK(SafeBinaryRead::FindConverter("TestRequested", "TestStored") == nullptr);
        SafeBinaryRead::RegisterConverter("TestStored", "TestRequested", nullptr);
    }
}
