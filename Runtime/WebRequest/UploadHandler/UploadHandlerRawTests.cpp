/*
 * Checks UploadHandlerRaw through a fixture that holds one heap-made handler per test and releases
 * it afterwards. The tests cover a handler without data, reads smaller and larger than what is
 * left, the end of the data and rewinding with Reset.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>

SUITE(UploadHandlerRaw)
{
    // The handler's destructor is protected, so it cannot be a plain member here. The fixture
    // drops the one reference the handler is created with, which destroys it; UnitTest++ builds a
    // new fixture for each test.
    struct RawUploadHandler
    {
        ~RawUploadHandler()
        {
            // h is still null if a test never called Create.
            if (h != nullptr)
                h->Release();
        }
        void Create(const void* data, size_t length)
        {
            h = NORVO_NEW_ALIGNED(UploadHandlerRaw, kMemWebRequest, 16)(data, length);
        }
        UploadHandlerRaw* h = nullptr;
        char buf[8] = {};
        // Stays all zero, for comparison with buf when nothing may have been written.
        const char nullbuf[8] = {};
        int dataCopied = 0;
    };

    TEST_FIXTURE(RawUploadHandler, Ctor_WorksWithNullBuffer)
    {
        Create(nullptr, 0);
        CHECK(h->GetBytes() == NULL);
        CHECK_EQUAL(0u, h->GetNumBytesLeft());
        CHECK_EQUAL(1.0f, h->GetProgress());
        CHECK_EQUAL(UploadHandler::SIGNAL_ABORT, h->TransmitBytes(buf, 1, 8));
    }

    TEST_FIXTURE(RawUploadHandler, Ctor_WorksWithNonNullBuffer)
    {
        // The length leaves out the literal's terminating zero.
        Create("foo", 3);
        CHECK(h->GetBytes() != NULL);
    }

    TEST_FIXTURE(RawUploadHandler, TransmitBytes_NondestructivelyAppendsInputData)
    {
        Create("foo", 3);
        dataCopied = h->TransmitBytes(buf, 1, 8);
        CHECK_EQUAL(3, dataCopied);
        CHECK(std::memcmp(buf, "foo", dataCopied) == 0);
    }

    TEST_FIXTURE(RawUploadHandler, TransmitBytes_MultipleTimes_ReturnsSequentialDataFromBuffer)
    {
        Create("fox", 3);
        const char expected[] = {'f', 'o', 'x'};
        for (char c : expected)
        {
            std::memset(buf, 0, sizeof(buf));
            CHECK_EQUAL(1, h->TransmitBytes(buf, 1, 1));
            CHECK_EQUAL(c, buf[0]);
        }
    }

    TEST_FIXTURE(RawUploadHandler, TransmitBytes_OnEndOfData_WillReturnZeroInsteadOfBufferOverrun)
    {
        Create("foo", 3);
        dataCopied = h->TransmitBytes(buf, 1, 8);
        CHECK_EQUAL(3, dataCopied);
        CHECK(std::memcmp(buf, "foo", dataCopied) == 0);
        // Cleared so that the last comparison shows whether the call at the end of the data wrote
        // anything.
        std::memset(buf, 0, sizeof(buf));
        CHECK_EQUAL(0, h->TransmitBytes(buf, 1, 1));
        CHECK(std::memcmp(buf, nullbuf, sizeof(buf)) == 0);
    }

    TEST_FIXTURE(RawUploadHandler, GetNumBytesLeft_AfterTransmitBytes_ReturnsProperNumberOfBytesLeft)
    {
        Create("fox", 3);
        CHECK_EQUAL(3u, h->GetNumBytesLeft());
        dataCopied = h->TransmitBytes(buf, 1, 2);
        CHECK_EQUAL(2, dataCopied);
        CHECK(std::memcmp(buf, "fo", dataCopied) == 0);
        CHECK_EQUAL(1u, h->GetNumBytesLeft());
        std::memset(buf, 0, sizeof(buf));
        // Asks for 8 with 1 left, so the answer is cut to 1.
        dataCopied = h->TransmitBytes(buf, 1, 8);
        CHECK_EQUAL(1, dataCopied);
        CHECK(std::memcmp(buf, "x", dataCopied) == 0);
        CHECK_EQUAL(0u, h->GetNumBytesLeft());
    }

    // Ten bytes in chunks of four: 4, 4, 2, then the end; Reset starts over,
    // and the handler keeps its own copy of the caller's bytes.
    TEST_FIXTURE(RawUploadHandler, TenBytes_GoOutAsFourFourTwoThenEnd_AndResetRewinds)
    {
        char source[] = "0123456789";
        Create(source, 10);
        // A handler that had only kept the pointer would give out 'z' bytes and fail the "0123"
        // check below.
        std::memset(source, 'z', 10);
        const int expected[] = {4, 4, 2, 0};
        for (int count : expected)
            CHECK_EQUAL(count, h->TransmitBytes(buf, 1, 4));
        CHECK_EQUAL(1.0f, h->GetProgress());
        h->Reset();
        CHECK_EQUAL(10u, h->GetNumBytesLeft());
        // Size 2 times count 2 asks for 4 bytes, just as 1 times 4 did above; progress is then 4 /
        // 10 = 0.4.
        CHECK_EQUAL(4, h->TransmitBytes(buf, 2, 2));
        CHECK(std::memcmp(buf, "0123", 4) == 0);
        CHECK_CLOSE(0.4f, h->GetProgress(), 1e-6f);
    }
}
