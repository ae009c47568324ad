#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Utilities/WeakPtrSharedData.h"
#include <atomic>

namespace
{
    std::atomic<int> s_DestroyedRecords{0};

    // A typed record: the object pointer the weak pointers resolve to.
    class IntSharedData : public WeakPtrSharedData
    {
    public:
        IntSharedData(MemLabelId label, int* object) : WeakPtrSharedData(label), m_Object(object) {}
        ~IntSharedData() override { ++s_DestroyedRecords; }
        void* GetRawPtr() const override { return m_Object; }
        void ClearObject() { m_Object = nullptr; }

    private:
        int* m_Object;
    };

    // Every thread takes and drops references; the creator's reference keeps
    // the record alive until After() drops it.
    class SharedReferenceFixture : public MultiThreadedTestFixture
    {
    public:
        SharedReferenceFixture() : MultiThreadedTestFixture(4, GetStartProcessor()) {}

        void Before() override
        {
            s_DestroyedRecords = 0;
            record = NORVO_NEW(IntSharedData, kMemAudio)(kMemAudio, &object);
        }
        void ThreadFunc(unsigned long) override
        {
            for (int i = 0; i < 10000; ++i)
            {
                record->AddRef();
                record->Release();
            }
        }
        void After() override
        {
            countBeforeLastRelease = record->GetRefCount();
            destroyedBeforeLastRelease = s_DestroyedRecords;
            record->Release();
        }

        int object = 0;
        IntSharedData* record = nullptr;
        int countBeforeLastRelease = 0;
        int destroyedBeforeLastRelease = -1;
    };
}

SUITE(WeakPtrSharedDataTests)
{
    TEST(Record_OutlivesItsObject_AndIsCountedWhileAlive)
    {
        s_DestroyedRecords = 0;
        const int liveBefore = WeakPtrSharedData::GetGlobalCount();
        int object = 42;
        IntSharedData* record = NORVO_NEW(IntSharedData, kMemAudio)(kMemAudio, &object);
        CHECK_EQUAL(1, record->GetRefCount());
        CHECK_EQUAL(liveBefore + 1, WeakPtrSharedData::GetGlobalCount());
        CHECK_EQUAL((int)kMemAudio.identifier, (int)record->GetMemLabel().identifier);
        CHECK(record->GetRawPtr() == &object);

        // A weak holder takes a reference; the object dies first.
        record->AddRef();
        record->ClearObject();
        record->Release();
        CHECK_EQUAL(0, s_DestroyedRecords.load());
        CHECK(record->GetRawPtr() == nullptr);

        record->Release();
        CHECK_EQUAL(1, s_DestroyedRecords.load());
        CHECK_EQUAL(liveBefore, WeakPtrSharedData::GetGlobalCount());
    }

    TEST_FIXTURE(SharedReferenceFixture, ConcurrentReferences_DestroyTheRecordOnceAtTheLastRelease)
    {
        Run();
        CHECK_EQUAL(1, countBeforeLastRelease);
        CHECK_EQUAL(0, destroyedBeforeLastRelease);
        CHECK_EQUAL(1, s_DestroyedRecords.load());
    }
}
