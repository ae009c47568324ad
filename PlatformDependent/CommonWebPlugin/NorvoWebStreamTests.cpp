/*
 * Tests web streams at three levels: fed by hand, the record helpers on plain byte arrays, and
 * whole downloads from a local HTTP server. The first group follows a stream from its chunks
 * through the frame update to the bundle id, along with refused data and the runtime clean-up. The
 * last group drives the same path through WWWCurl and checks what the download itself reports.
 * List counts are compared with the number found at the start, so streams listed earlier do not
 * disturb them.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/CommonWebPlugin/NorvoWebStream.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundleCreationTestFixture.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"

#include <cstring>
#include <string>
#include <vector>

using namespace bundletest;

namespace
{
    // Nothing is requested from it: these tests feed the bytes themselves, and the text only names
    // the bundle in the loader's errors.
    const char* const kURL = "http://127.0.0.1/bundles/web.bundle";

    // Holds one reference to a stream that is on the list. A test that lets something else release
    // the stream sets the pointer to null, which keeps the destructor from releasing it again.
    struct WebStreamFixture : CreationFixture
    {
        WebStreamFixture()
        {
            NorvoWebStream::InitializeNorvoWebStreams();
            // Taken before the fixture makes its own stream, so the count is listedBefore + 1
            // while that stream is listed.
            listedBefore = NorvoWebStream::CountListedStreams();
            archive = BundleArchive(kLz4Chunks, "CAB-web", BundleFileBytes("web"));
            stream = NORVO_NEW(NorvoWebStream, kMemFile)(kURL, Hash128(), 0, false);
            stream->Retain();
        }

        ~WebStreamFixture() override
        {
            if (stream != nullptr)
                stream->Release();
        }

        // The archive in three pieces, the last one flagged.
        void FeedInThreeChunks(const TestArchive::Bytes& bytes)
        {
            // The last piece takes the remainder: 100 bytes would go as 33, 33 and 34.
            const int third = int(bytes.size() / 3);
            stream->FeedDownloadData(bytes.data(), third, false);
            stream->FeedDownloadData(bytes.data() + third, third, false);
            stream->FeedDownloadData(bytes.data() + 2 * third, int(bytes.size()) - 2 * third, true);
        }

        TestArchive::Bytes archive;
        NorvoWebStream* stream = nullptr;
        int listedBefore = 0;
    };
}

SUITE(NorvoWebStreamTests)
{
    TEST_FIXTURE(WebStreamFixture, CompleteArchive_IsLoadableAfterTheFrameUpdateAndLeavesTheList)
    {
        CHECK(stream->IsListed());
        FeedInThreeChunks(archive);
        CHECK(!stream->HasError());
        CHECK_EQUAL(int(archive.size()), stream->GetBytesFed());
        // The last chunk completes the download but does not make the stream loadable; that waits
        // for the frame update below.
        CHECK(!stream->IsReadyToPlay());
        CHECK(!stream->IsFinished());
        CHECK(stream->IsListed());

        NorvoWebStream::UpdateAllNorvoWebStreams();
        CHECK(stream->IsReadyToPlay());
        CHECK(stream->IsFinished());
        // The scene index plays no part in the answer, so 3 does as well as 0.
        CHECK(stream->CanSceneBeLoaded(3));
        CHECK(!stream->IsListed());
        CHECK_EQUAL(listedBefore, NorvoWebStream::CountListedStreams());
        // The fixture passes useCache as false, so the loader was given no cache path.
        CHECK(!stream->IsCached());
    }

    TEST_FIXTURE(WebStreamFixture, BundleId_IsTakenOnceAndKeptAfterTheLoaderIsReleased)
    {
        FeedInThreeChunks(archive);
        // Marks this one stream without a walk over the list.
        stream->UpdateProgress();
        REQUIRE CHECK(stream->IsReadyToPlay());

        const int id = stream->GetAssetBundleInstanceId();
        Object* bundle = Object::IDToPointer(id);
        REQUIRE CHECK(bundle != nullptr);
        CHECK_EQUAL(int(AssetBundle::kClassID), int(bundle->GetClassID()));
        Keep(static_cast<AssetBundle*>(bundle));

        // The loader is gone: a second ask must not reach it.
        CHECK_EQUAL(id, stream->GetAssetBundleInstanceId());
        // With the loader released, both progress calls fall back to the complete flag and the
        // size estimate to 0.
        CHECK_CLOSE(1.0f, stream->GetProgressUntilLoadable(), 1e-6f);
        CHECK_CLOSE(1.0f, stream->GetProgressForScene(0), 1e-6f);
        CHECK_EQUAL(0u, unsigned(stream->GetEstimatedDownloadSize()));
        CHECK_EQUAL(-1, stream->GetTotalBytesUntilLoadable());
    }

    // Each case hands over its bytes as a single last chunk. An error alone finishes a stream; the
    // frame update still runs, to show that it does not make a failed one loadable.
    TEST_FIXTURE(WebStreamFixture, RefusedData_FinishesAtOnceWithTheLoadersTextAndNoBundle)
    {
        struct Case
        {
            TestArchive::Bytes bytes;
            const char* error;
        };
        TestArchive::Bytes garbage(4096, 0x5A);
        // Copies the 12 letters without their 0 byte; the rest of the buffer keeps its 0x5A
        // filling.
        std::memcpy(garbage.data(), "NotAnArchive", 12);
        TestArchive::Bytes truncated(archive.begin(), archive.begin() + archive.size() / 2);
        const Case cases[] = {
            {garbage, "Failed to read data for the AssetBundle 'http://127.0.0.1/bundles/web.bundle'."},
            {truncated, "Failed to decompress data for the AssetBundle 'http://127.0.0.1/bundles/web.bundle'."},
        };
        for (const Case& c : cases)
        {
            NorvoWebStream* refused = NORVO_NEW(NorvoWebStream, kMemFile)(kURL, Hash128(), 0, false);
            refused->Retain();
            // Announced before the feed, because the loader reports the error during that call.
            ExpectLogMessageTriggeredByTest(LogType_Error, c.error);
            refused->FeedDownloadData(c.bytes.data(), int(c.bytes.size()), true);
            NorvoWebStream::UpdateAllNorvoWebStreams();
            CHECK(refused->HasError());
            CHECK(refused->IsFinished());
            CHECK(!refused->IsReadyToPlay());
            CHECK_EQUAL(c.error, refused->GetErrorMessage());
            // Failed streams stay listed until released.
            CHECK(refused->IsListed());
            // The error returns 0 before the loader is touched, which leaves the loader for
            // Release to free.
            CHECK_EQUAL(0, refused->GetAssetBundleInstanceId());
            refused->Release();
        }
        // The one extra entry is the fixture's own stream; each refused one left the list with its
        // release.
        CHECK_EQUAL(listedBefore + 1, NorvoWebStream::CountListedStreams());
    }

    TEST_FIXTURE(WebStreamFixture, BundleAskedMidDownload_IsNoneYetAndTheDownloadStillCompletes)
    {
        const int half = int(archive.size() / 2);
        // The same half of the archive is an error in the test above, where it is flagged as the
        // last chunk. Unflagged, it only means that more is to come.
        stream->FeedDownloadData(archive.data(), half, false);
        NorvoWebStream::UpdateAllNorvoWebStreams();
        CHECK(!stream->IsFinished());
        CHECK(stream->IsListed());
        CHECK(stream->GetProgressUntilLoadable() < 1.0f);
        // The loader is still being fed: asking must not take it away.
        CHECK_EQUAL(0, stream->GetAssetBundleInstanceId());

        stream->FeedDownloadData(archive.data() + half, int(archive.size()) - half, true);
        // The last chunk is already in, so this does not sleep; it goes straight to
        // UpdateProgress, which makes the stream loadable without a frame's walk.
        stream->WaitForThreadDecompression();
        CHECK(stream->IsReadyToPlay());
        const int id = stream->GetAssetBundleInstanceId();
        Object* bundle = Object::IDToPointer(id);
        REQUIRE CHECK(bundle != nullptr);
        Keep(static_cast<AssetBundle*>(bundle));
    }

    TEST_FIXTURE(WebStreamFixture, RuntimeCleanup_ReleasesListedStreamsAndLeavesAnEmptyList)
    {
        // The fixture's stream goes with the clean-up.
        stream->FeedDownloadData(archive.data(), 100, false);
        // The clean-up's release drops the only reference and frees the stream, so the destructor
        // must not find the pointer any more.
        stream = nullptr;
        NorvoWebStream::CleanupNorvoWebStreams();
        CHECK_EQUAL(0, NorvoWebStream::CountListedStreams());
        // Puts the list back for later tests, as a stream made without it would not be listed.
        NorvoWebStream::InitializeNorvoWebStreams();
        CHECK_EQUAL(0, NorvoWebStream::CountListedStreams());
    }
}

SUITE(NorvoWebStreamRecordTests)
{
    TEST(BigEndianNumbers_RoundTripMostSignificantFirst)
    {
        // Covers no bits, the lowest bit, a different byte at each place, all bits and the largest
        // int.
        const int values[] = {0, 1, 0x01020304, -1, 0x7FFFFFFF};
        for (int value : values)
        {
            std::vector<std::uint8_t> bytes;
            NorvoWebStream_Static::WriteBigEndian(bytes, value);
            REQUIRE CHECK_EQUAL(4u, unsigned(bytes.size()));
            const unsigned char* cursor = bytes.data();
            unsigned read = 0;
            CHECK(NorvoWebStream_Static::ReadBigEndian(cursor, bytes.data() + bytes.size(), read));
            // Compared as unsigned because the reader returns raw bits: -1 comes back as
            // 0xFFFFFFFF.
            CHECK_EQUAL(unsigned(value), read);
            CHECK(cursor == bytes.data() + 4);
        }
        std::vector<std::uint8_t> bytes;
        NorvoWebStream_Static::WriteBigEndian(bytes, 0x01020304);
        // The round trip alone would also pass if writer and reader shared a wrong byte order, so
        // the first and last bytes are checked directly.
        CHECK_EQUAL(1, int(bytes[0]));
        CHECK_EQUAL(4, int(bytes[3]));
    }

    TEST(ShortInput_ReadsNothingAndKeepsTheCursor)
    {
        // One byte short of a number and without a 0 byte, so both readers have to fail.
        const unsigned char bytes[] = {'a', 'b', 'c'};
        const unsigned char* cursor = bytes;
        // A marker that shows whether a failed read wrote to its output.
        unsigned value = 77;
        CHECK(!NorvoWebStream_Static::ReadBigEndian(cursor, bytes + 3, value));
        CHECK_EQUAL(77u, value);
        CHECK(cursor == bytes);

        std::string text = "kept";
        CHECK(!NorvoWebStream_Static::ReadString(cursor, bytes + 3, &text));
        CHECK_EQUAL("kept", text);
        CHECK(cursor == bytes);
    }

    TEST(Strings_EndWithAZeroByteAndReadBackInOrder)
    {
        std::vector<std::uint8_t> bytes;
        NorvoWebStream_Static::WriteString(bytes, "first");
        NorvoWebStream_Static::WriteString(bytes, "");
        NorvoWebStream_Static::WriteString(bytes, "third");
        // Each five-letter text takes 6 bytes with its 0 byte, and the middle one adds a single
        // byte: 13 in all.
        CHECK_EQUAL(13u, unsigned(bytes.size()));
        const unsigned char* cursor = bytes.data();
        const unsigned char* end = bytes.data() + bytes.size();
        std::string text;
        CHECK(NorvoWebStream_Static::ReadString(cursor, end, &text));
        CHECK_EQUAL("first", text);
        // A null target skips the text.
        CHECK(NorvoWebStream_Static::ReadString(cursor, end, nullptr));
        CHECK(NorvoWebStream_Static::ReadString(cursor, end, &text));
        CHECK_EQUAL("third", text);
        // Every byte is used up, the skipped text included.
        CHECK(cursor == end);
    }
}

namespace
{
    // Supplies a server and an archive but no stream: here the stream has to come from the feed
    // hook while the body arrives.
    struct DownloadFixture : CreationFixture
    {
        DownloadFixture()
        {
            archive = BundleArchive(kLz4Chunks, "CAB-web", BundleFileBytes("web"));
        }

        void Serve(const std::string& path, const TestArchive::Bytes& bytes, int status = 200)
        {
            LocalHttpServer::Response response;
            response.status = status;
            // The reason matters beyond the protocol, as the failed download's error text repeats
            // it.
            response.reason = status == 200 ? "OK" : "Not Found";
            response.body.assign(bytes.begin(), bytes.end());
            // Several chunks reach the stream while the download runs.
            response.trickleChunk = 16384;
            response.trickleDelayMs = 1;
            server.SetResponse(path, response);
        }

        // The caller gets a download to release itself. The cast relies on WWW::Create making a
        // WWWCurl.
        WWWCurl* Start(const std::string& path)
        {
            const std::string url = server.Url(path);
            return static_cast<WWWCurl*>(WWW::Create(url.c_str(), nullptr, -1, WWW::Headers(), Hash128(), 0));
        }

        // Bounded; the server's watchdog bounds the transfer too. A
        // finished stream is loadable only after a frame's update.
        static bool WaitDone(WWW& download)
        {
            return testwait::StepUntil([] { NorvoWebStream::UpdateAllNorvoWebStreams(); },
                                       [&] { return download.IsDone(); });
        }

        LocalHttpServer server;
        TestArchive::Bytes archive;
    };
}

SUITE(NorvoWebStreamDownloadTests)
{
    TEST_FIXTURE(DownloadFixture, ArchiveDownload_IsStreamedAndGivesTheBundle)
    {
        Serve("/web.bundle", archive);
        WWWCurl* download = Start("/web.bundle");
        REQUIRE CHECK(WaitDone(*download));
        CHECK(download->GetError() == nullptr);
        // The test made no stream itself; one exists because the body starts with an archive
        // signature.
        WWWArchiveStream* stream = download->GetArchiveStream();
        REQUIRE CHECK(stream != nullptr);
        CHECK_EQUAL(int(archive.size()), stream->GetBytesFed());
        CHECK(stream->IsFinished());
        CHECK(download->GetETA() == 0.0f);
        CHECK(!download->IsCached());

        const int id = download->GetAssetBundleInstanceId();
        Object* bundle = Object::IDToPointer(id);
        REQUIRE CHECK(bundle != nullptr);
        CHECK_EQUAL(int(AssetBundle::kClassID), int(bundle->GetClassID()));
        Keep(static_cast<AssetBundle*>(bundle));
        // The second ask must return the same id, although the stream let go of its loader on the
        // first.
        CHECK_EQUAL(id, download->GetAssetBundleInstanceId());
        download->Release();
    }

    TEST_FIXTURE(DownloadFixture, RefusedArchive_IsTheDownloadsErrorWithTheURL)
    {
        // Half an archive still begins with the signature, so a stream is made and the refusal
        // comes from the loader.
        const TestArchive::Bytes truncated(archive.begin(), archive.begin() + archive.size() / 2);
        Serve("/cut.bundle", truncated);
        const std::string url = server.Url("/cut.bundle");
        const std::string loaderText = "Failed to decompress data for the AssetBundle '" + url + "'.";
        ExpectLogMessageTriggeredByTest(LogType_Error, loaderText.c_str());
        WWWCurl* download = Start("/cut.bundle");
        REQUIRE CHECK(WaitDone(*download));
        REQUIRE CHECK(download->GetError() != nullptr);
        // The download reports the loader's own text and adds its URL behind it.
        CHECK_EQUAL(loaderText + " URL: " + url, download->GetError());
        CHECK_EQUAL(0, download->GetAssetBundleInstanceId());
        download->Release();
    }

    // Two downloads that end without a bundle for different reasons: one body is no archive, the
    // other is an archive sent with an error status.
    TEST_FIXTURE(DownloadFixture, OtherBodies_AndFailedDownloads_EndWithoutAFinishedStream)
    {
        Serve("/page.html", TestArchive::Bytes(40000, 'x'));
        // A failed download never feeds the last chunk: it is done through
        // its own error, not stuck waiting for the stream.
        Serve("/gone.bundle", archive, 404);
        WWWCurl* page = Start("/page.html");
        WWWCurl* gone = Start("/gone.bundle");
        REQUIRE CHECK(WaitDone(*page) && WaitDone(*gone));
        // A body without the signature is an ordinary download: no stream and no error.
        CHECK(page->GetArchiveStream() == nullptr);
        CHECK(page->GetError() == nullptr);
        // The 404 answer carries the real archive as its body, so the signature still made a
        // stream.
        REQUIRE CHECK(gone->GetArchiveStream() != nullptr);
        CHECK(!gone->GetArchiveStream()->IsFinished());
        REQUIRE CHECK(gone->GetError() != nullptr);
        // The expected text includes the carriage return that ends an HTTP status line.
        CHECK_EQUAL("404 Not Found\r", gone->GetError());
        // The stream never saw its last chunk, so it hands out no bundle.
        CHECK_EQUAL(0, gone->GetAssetBundleInstanceId());
        page->Release();
        gone->Release();
    }
}
