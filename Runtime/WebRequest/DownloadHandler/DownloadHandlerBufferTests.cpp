#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>

SUITE(DownloadHandlerBuffer)
{
    struct DownloadHandlerBufferFixture
    {
        DownloadHandlerBufferFixture() : handler(NORVO_NEW_ALIGNED(DownloadHandlerBuffer, kMemWebRequest, 16)()) {}
        ~DownloadHandlerBufferFixture() { handler->Release(); }
        DownloadHandlerBuffer* handler;
    };

    struct PreallocatedDownloadHandlerBufferFixture
    {
        PreallocatedDownloadHandlerBufferFixture()
            : handler(NORVO_NEW_ALIGNED(DownloadHandlerBuffer, kMemWebRequest, 16)(10))
        {
        }
        ~PreallocatedDownloadHandlerBufferFixture() { handler->Release(); }
        DownloadHandlerBuffer* handler;
    };

    struct DownloadHandlerBufferFixtureWithBuffer : DownloadHandlerBufferFixture
    {
        static constexpr unsigned long bufSize = 10;
        char buf[bufSize + 1] = "asdfghjkl";
    };

    TEST_FIXTURE(DownloadHandlerBufferFixture, Ctor_NonPreallocated_DoesNotReserveMemory)
    {
        CHECK_EQUAL(0u, handler->GetLength());
        CHECK_EQUAL(0u, handler->GetMemorySize());
        CHECK_EQUAL(0.5f, handler->GetProgress());
    }

    TEST_FIXTURE(PreallocatedDownloadHandlerBufferFixture, Ctor_Preallocated_ReservesJustEnoughMemory)
    {
        CHECK_EQUAL(0u, handler->GetLength());
        CHECK(handler->GetMemorySize() >= 10);
    }

    TEST_FIXTURE(PreallocatedDownloadHandlerBufferFixture, OnReceiveContentLength_Preallocated_ExpandsReservedSpace)
    {
        CHECK_EQUAL(0u, handler->GetLength());
        CHECK(handler->GetMemorySize() >= 10);
        handler->OnReceiveContentLength(20);
        CHECK_EQUAL(0u, handler->GetLength());
        CHECK(handler->GetMemorySize() >= 20);
    }

    TEST_FIXTURE(DownloadHandlerBufferFixture, OnReceiveContentLength_NonPreallocated_ReservesEnoughSpace)
    {
        CHECK_EQUAL(0u, handler->GetLength());
        handler->OnReceiveContentLength(10);
        CHECK_EQUAL(0u, handler->GetLength());
        CHECK(handler->GetMemorySize() >= 10);
    }

    TEST_FIXTURE(DownloadHandlerBufferFixtureWithBuffer, OnReceiveData_ReservesEnoughMemoryAndSavesInput)
    {
        handler->OnReceiveData(buf, 10);
        CHECK_EQUAL(bufSize, handler->GetLength());
        CHECK(handler->GetMemorySize() >= bufSize);
        CHECK_EQUAL(0, std::memcmp(handler->GetBytes(), buf, 10));
    }

    TEST_FIXTURE(DownloadHandlerBufferFixtureWithBuffer,
                 OnReceiveContentLength_AfterReceiveData_NonDestructivelyResizesReceivedDataBuffer)
    {
        handler->OnReceiveData(buf, 10);
        handler->OnReceiveContentLength(20);
        CHECK_EQUAL(bufSize, handler->GetLength());
        CHECK(handler->GetMemorySize() >= bufSize * 2 * sizeof(char));
        CHECK_EQUAL(0, std::memcmp(handler->GetBytes(), buf, 10));
    }

    // A server's length reserves at most the cap and becomes the body's
    // limit; a length over the buffer limit is refused at once.
    TEST_FIXTURE(DownloadHandlerBufferFixtureWithBuffer, OnReceiveContentLength_ReservesAtMostTheCap_AndLimitsTheBody)
    {
        struct Case
        {
            std::uint64_t announced;
            size_t reserved;
            WebError refusal;
        };
        const Case cases[] = {
            {1000, 1000, kWebErrorOK},
            {20 * 1024 * 1024, DownloadHandler::kMaxContentLengthReservation, kWebErrorOK},
            {std::uint64_t(1000000000000000ull), 0, kWebErrorUnableToWriteData},
        };
        ExpectLogMessageTriggeredByTest(LogType_Error, "the body reaches 1000000000000000 bytes, over its limit of 268435456");
        for (const Case& c : cases)
        {
            DownloadHandlerBuffer* fresh = NORVO_NEW_ALIGNED(DownloadHandlerBuffer, kMemWebRequest, 16)();
            fresh->OnReceiveContentLength(c.announced);
            CHECK_EQUAL(c.reserved, fresh->GetMemorySize());
            CHECK_EQUAL(c.refusal, fresh->GetRefusal());
            fresh->Release();
        }
        handler->OnReceiveContentLength(4);
        CHECK_EQUAL(4u, handler->OnReceiveData(buf, 4));
        ExpectLogMessageTriggeredByTest(LogType_Error, "the body reaches 5 bytes, over its limit of 4 bytes");
        CHECK_EQUAL(0u, handler->OnReceiveData(buf, 1));
        CHECK_EQUAL(kWebErrorUnableToWriteData, handler->GetRefusal());
        CHECK_EQUAL(4u, handler->GetBytesReceived());
        CHECK_EQUAL(0u, handler->OnReceiveData(buf, 1));
    }
}
