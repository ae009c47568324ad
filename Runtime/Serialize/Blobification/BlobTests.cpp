#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/Simd/SimdMath.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Serialize/SerializeTraitsSimd.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include <cstdint>
#include <new>

// A failed check reported under its own text.
#define CHECK_AS(condition, text)                                                                        \
    do                                                                                                   \
    {                                                                                                    \
        if (!(condition))                                                                                \
            UnitTest::CurrentTest::Results()->OnTestFailure(                                             \
                UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__), text);               \
    } while (0)

#define ALIGN_OF(type) alignof(type)

namespace
{
    struct SampleDataA
    {
        std::int32_t intValue1;
        math::float4 float4Value;
        Vector3f vector3;
        std::uint32_t index[20];
        OffsetPtr<float> nullPtr;
        OffsetPtr<float> floatPtr;
        std::uint32_t arraySize;
        OffsetPtr<float> array;
        std::uint32_t emptyArraySize;
        OffsetPtr<math::float4> emptyArray;
        std::int32_t intValue2;

        static const char* GetTypeString() { return "SampleDataA"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(intValue1);
            TRANSFER(float4Value);
            TRANSFER(vector3);
            TRANSFER_STATIC_ARRAY(index);
            TRANSFER(nullPtr);
            TRANSFER(floatPtr);
            TRANSFER(arraySize);
            TRANSFER_BLOB_ARRAY(array, arraySize);
            TRANSFER(emptyArraySize);
            TRANSFER_BLOB_ARRAY(emptyArray, emptyArraySize);
            TRANSFER(intValue2);
        }
    };

    struct SampleData
    {
        std::int32_t intValue1;
        math::float4 float4Value;
        Vector3f vector3;
        OffsetPtr<float> nullPtr;
        OffsetPtr<float> floatPtr;
        std::uint32_t arraySize;
        OffsetPtr<double> array;
        std::uint32_t emptyArraySize;
        OffsetPtr<math::float4> emptyArray;
        std::uint32_t sampleDataASize;
        OffsetPtr<SampleDataA> sampleDataA;
        std::uint32_t sampleDataAHandleSize;
        OffsetPtr<OffsetPtr<SampleDataA>> sampleDataAHandle;
        std::int32_t intValue2;

        static const char* GetTypeString() { return "SampleData"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(intValue1);
            TRANSFER(float4Value);
            TRANSFER(vector3);
            TRANSFER(nullPtr);
            TRANSFER(floatPtr);
            TRANSFER(arraySize);
            TRANSFER_BLOB_ARRAY(array, arraySize);
            TRANSFER(emptyArraySize);
            TRANSFER_BLOB_ARRAY(emptyArray, emptyArraySize);
            TRANSFER(sampleDataASize);
            TRANSFER_BLOB_ARRAY(sampleDataA, sampleDataASize);
            TRANSFER(sampleDataAHandleSize);
            TRANSFER_BLOB_ARRAY(sampleDataAHandle, sampleDataAHandleSize);
            TRANSFER(intValue2);
        }
    };

    void FillSampleDataA(SampleDataA& data)
    {
        data.intValue1 = 1;
        data.float4Value = math::float4(1, 2, 3, 4);
        data.vector3 = Vector3f(1, 2, 3);
        for (std::uint32_t i = 0; i < 20; ++i)
            data.index[i] = i;
        data.nullPtr.Reset();
        data.floatPtr = new float(5.5F);
        data.arraySize = 3;
        data.array = new float[3]{6.5F, 7.5F, 8.5F};
        data.emptyArraySize = 0;
        data.emptyArray.Reset();
        data.intValue2 = 2;
    }

    void ReleaseSampleDataA(SampleDataA& data)
    {
        delete[] data.array.Get();
        delete data.floatPtr.Get();
    }

    SampleDataA* AllocateSampleDataA(size_t count, const char* sourceName)
    {
        void* block = GetMemoryManager().Allocate(count * sizeof(SampleDataA), 16, kMemNewDelete, kAllocateOptionNone, sourceName, 0);
        SampleDataA* data = static_cast<SampleDataA*>(block);
        for (size_t i = 0; i < count; ++i)
            new (data + i) SampleDataA();
        return data;
    }

    void TestDataA(SampleDataA& deserialized)
    {
        CHECK_AS(reinterpret_cast<intptr_t>(&deserialized) % ALIGN_OF(SampleDataA) == 0,
                 "reinterpret_cast<intptr_t>(&deserialized) % ALIGN_OF(SampleDataA) == 0");
        CHECK_AS(deserialized.intValue1 == 1, "deserialized.intValue1 == 1");
        const math::float4 difference = deserialized.float4Value - math::float4(1, 2, 3, 4);
        CHECK_AS(float(math::dot(difference, difference)) == 0.0F,
                 "math::dot(deserialized.float4Value - math::float4(1, 2, 3, 4)) == math::float1(math::ZERO)");
        for (std::uint32_t i = 0; i < 20; ++i)
            CHECK_AS(deserialized.index[i] == i, "deserialized.index[i] == i");
        CHECK_AS(deserialized.nullPtr.IsNull(), "deserialized.nullPtr.IsNull()");
        const float& ptr = *deserialized.floatPtr;
        CHECK_AS(ptr == 5.5F, "ptr == 5.5F");
        const float* array = deserialized.array.Get();
        CHECK_AS(array[0] == 6.5F, "array[0] == 6.5F");
        CHECK_AS(array[1] == 7.5F, "array[1] == 7.5F");
        CHECK_AS(array[2] == 8.5F, "array[2] == 8.5F");
        CHECK_AS(deserialized.emptyArray.IsNull(), "deserialized.emptyArray.IsNull()");
        CHECK_AS(deserialized.emptyArraySize == 0, "deserialized.emptyArraySize == 0");
        CHECK_AS(deserialized.vector3 == Vector3f(1, 2, 3), "deserialized.vector3 == Vector3f(1,2,3)");
        CHECK_AS(deserialized.intValue2 == 2, "deserialized.intValue2 == 2");
    }

    void TestData(SampleData& deserialized)
    {
        CHECK_AS(reinterpret_cast<intptr_t>(&deserialized) % ALIGN_OF(SampleData) == 0,
                 "reinterpret_cast<intptr_t>(&deserialized) % ALIGN_OF(SampleData) == 0");
        CHECK_AS(deserialized.intValue1 == 1, "deserialized.intValue1 == 1");
        const math::float4 difference = deserialized.float4Value - math::float4(1, 2, 3, 4);
        CHECK_AS(float(math::dot(difference, difference)) == 0.0F,
                 "math::dot(deserialized.float4Value - math::float4(1, 2, 3, 4)) == math::float1(math::ZERO)");
        CHECK_AS(deserialized.nullPtr.IsNull(), "deserialized.nullPtr.IsNull()");
        const float& ptr = *deserialized.floatPtr;
        CHECK_AS(ptr == 5.5F, "ptr == 5.5F");
        const double* array = deserialized.array.Get();
        CHECK_AS(array[0] == 6.5, "array[0] == 6.5");
        CHECK_AS(array[1] == 7.5, "array[1] == 7.5");
        CHECK_AS(array[2] == 8.5, "array[2] == 8.5");
        CHECK_AS(deserialized.emptyArray.IsNull(), "deserialized.emptyArray.IsNull()");
        CHECK_AS(deserialized.emptyArraySize == 0, "deserialized.emptyArraySize == 0");
        CHECK_AS(deserialized.vector3 == Vector3f(1, 2, 3), "deserialized.vector3 == Vector3f(1,2,3)");
        CHECK_AS(deserialized.intValue2 == 2, "deserialized.intValue2 == 2");
        // A wrong count does not stop the element checks.
        CHECK_AS(deserialized.sampleDataASize == 4, "deserialized.sampleDataASize == 4");
        for (std::uint32_t i = 0; i < deserialized.sampleDataASize; ++i)
            TestDataA(deserialized.sampleDataA[i]);
        CHECK_AS(deserialized.sampleDataAHandleSize == 2, "deserialized.sampleDataAHandleSize == 2");
        for (std::uint32_t i = 0; i < deserialized.sampleDataAHandleSize; ++i)
            TestDataA(*deserialized.sampleDataAHandle[i]);
    }

    BlobBytes WriteBlob(SampleData& data, BuildTargetPlatform target, bool reduceCopy)
    {
        BlobBytes blob(kMemDynamicArray);
        BlobWrite write(blob, kNoTransferInstructionFlags, target);
        write.SetReduceCopy(reduceCopy);
        write.Transfer(data, "Base");
        return blob;
    }
}

SUITE(BlobTests)
{
    TEST(Delete_float4)
    {
        SampleDataA* data = AllocateSampleDataA(1, "Construct");
        FillSampleDataA(*data);
        ReleaseSampleDataA(*data);
        data->~SampleDataA();
        GetMemoryManager().Deallocate(data, kMemNewDelete);
    }

    TEST(Blobification_BlobPtrs)
    {
        SampleData data;
        data.intValue1 = 1;
        data.float4Value = math::float4(1, 2, 3, 4);
        data.vector3 = Vector3f(1, 2, 3);
        data.nullPtr.Reset();
        data.floatPtr = new float(5.5F);
        data.arraySize = 3;
        data.array = new double[3]{6.5, 7.5, 8.5};
        data.emptyArraySize = 0;
        data.emptyArray.Reset();
        data.sampleDataASize = 4;
        data.sampleDataA = AllocateSampleDataA(4, "ConstructArray");
        for (std::uint32_t i = 0; i < 4; ++i)
            FillSampleDataA(data.sampleDataA[i]);
        data.sampleDataAHandleSize = 2;
        data.sampleDataAHandle = new OffsetPtr<SampleDataA>[2];
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            data.sampleDataAHandle[i] = AllocateSampleDataA(1, "Construct");
            FillSampleDataA(*data.sampleDataAHandle[i]);
        }
        data.intValue2 = 2;

        TestData(data);

        // No particular target: the program's own layout, usable in place.
        BlobBytes blob = WriteBlob(data, kBuildNoTargetPlatform, false);
        TestData(*reinterpret_cast<SampleData*>(blob.data()));

        BlobBytes dataReduced = WriteBlob(data, kBuildNoTargetPlatform, true);
        TestData(*reinterpret_cast<SampleData*>(dataReduced.data()));
        CHECK(dataReduced.size() < blob.size());

        BlobBytes data64 = WriteBlob(data, BuildTargetPlatform(19), false);
        BlobBytes data32 = WriteBlob(data, BuildTargetPlatform(5), false);
        CHECK(data64.size() > data32.size());

        for (std::uint32_t i = 0; i < 4; ++i)
            ReleaseSampleDataA(data.sampleDataA[i]);
        for (std::uint32_t i = 0; i < 2; ++i)
            ReleaseSampleDataA(*data.sampleDataAHandle[i]);
        GetMemoryManager().Deallocate(data.sampleDataA.Get(), kMemNewDelete);
        for (std::uint32_t i = 0; i < 2; ++i)
            GetMemoryManager().Deallocate(data.sampleDataAHandle[i].Get(), kMemNewDelete);
        delete data.floatPtr.Get();
        delete[] data.array.Get();
        delete[] data.sampleDataAHandle.Get();
    }

    TEST(SampleLayouts_MatchTheFourByteImageAndTheLiveStructures)
    {
        SampleDataA a;
        SampleData data;
        CHECK_EQUAL(160u, BlobSize::CalculateSize(a, false, false));
        CHECK_EQUAL(96u, BlobSize::CalculateSize(data, false, false));
        CHECK_EQUAL(sizeof(SampleDataA), BlobSize::CalculateSize(a, true, false));
        CHECK_EQUAL(sizeof(SampleData), BlobSize::CalculateSize(data, true, false));
    }

    TEST(Blobification_OffsetPtr)
    {
        float target = 1.0F;
        OffsetPtr<float>* pointer = new OffsetPtr<float>();
        *pointer = &target;
        CHECK(pointer->Get() == &target);
        delete pointer;
    }
}
