/*
 * Checks the movie texture from its stored form to its end: streaming from a download, reading and
 * writing the asset, failed loads, unloading, and the audio module's video slots. ArrivingMovie
 * stands in for a download whose arrival the test sets step by step, so ReadyToPlay can be tried
 * at exact byte counts and remaining times; one test uses a local server instead.
 * StoredMovieTexture repeats the stored layout by hand and has to change along with
 * MovieTexture::Transfer. Where a clip was made for the texture, the test destroys it separately,
 * because it outlives the texture.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/PersistenceScope.h"
#include "Runtime/Serialize/testing/ReadFromStoredTreeFile.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include "Runtime/Video/VideoTestFixture.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <ogg/ogg.h>
#include <thread>

using videotest::VideoFixture;

namespace
{
    // A download whose bytes, progress and remaining time the test sets.
    class ArrivingMovie : public WWW
    {
    public:
        explicit ArrivingMovie(std::vector<std::uint8_t> bytes) : WWW(Hash128(), 0), m_Bytes(std::move(bytes)) {}
        // Sets the whole state at once. bytes is the total so far, not an addition, and is capped
        // at the movie's size; done falls back to false unless it is given.
        void Arrive(size_t bytes, float progress, float eta, bool done = false)
        {
            m_Arrived = std::min(bytes, m_Bytes.size());
            m_Progress = progress;
            m_ETA = eta;
            m_Done = done;
        }
        const std::uint8_t* GetData() override { return m_Bytes.data(); }
        // Reports what has arrived, not the full length, although GetData points at the whole
        // movie. A reader that keeps to this size sees just the arrived part.
        size_t GetSize() override { return m_Arrived; }
        const std::uint8_t* GetPartialData() override { return m_Bytes.data(); }
        size_t GetPartialSize() override { return m_Arrived; }
        float GetETA() override { return m_ETA; }
        void Cancel() override {}
        float GetProgress() override { return m_Progress; }
        const char* GetUrl() override { return "http://host/movie.ogv"; }
        // False until the test says done, so callers are told that the full data is not there yet.
        bool HasDownloadedOrMayBlock() override { return m_Done; }
        void BlockUntilDone() override {}
        bool IsDownloadingDone() override { return m_Done; }

    private:
        // Not changed after construction, so pointers handed out earlier stay valid while more
        // arrives.
        std::vector<std::uint8_t> m_Bytes;
        size_t m_Arrived = 0;
        float m_Progress = 0.0F;
        float m_ETA = 0.0F;
        bool m_Done = false;
    };

    // The download's texture, as a script's www.movie makes it; the download
    // is held by the test until it releases it.
    MovieTexture* TextureOfArrivingMovie(ArrivingMovie* download)
    {
        // Taken before the texture exists, so the test can still set the arrival later and release
        // the download after the texture is gone.
        download->Retain();
        AudioModule module;
        return static_cast<MovieTexture*>(module.CreateMovieTextureFromWWW(*download));
    }

    // Three seconds (by default) of changing pictures and stereo sound: well above 20000 bytes.
    std::vector<std::uint8_t> LongMovie(bool withDuration, int frames = 30)
    {
        movietest::MoviePlan plan;
        plan.width = 128;
        plan.height = 96;
        plan.frames = frames;
        // Five colours in stripes of two rows give 48 stripes that shift with each frame, which
        // leaves the encoder little to save.
        plan.bands = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {200, 100, 150}, {30, 200, 60}};
        plan.bandRows = 2;
        plan.bandsMoveEachFrame = true;
        plan.channels = 2;
        if (withDuration)
            plan.vorbisComments = {{"DURATION", "2.0"}};
        return movietest::EncodeMovie(plan);
    }
}

namespace movietexturetest
{
    // The stored form written field by field, independent of the texture.
    struct StoredMovieTexture
    {
        // The values differ from those of a new texture where a test relies on them: loop is false
        // there and the movie is empty, so a field that was not read would show.
        core::string name = "Intro";
        bool loop = true;
        PPtr<AudioClip> audioClip;
        std::vector<std::uint8_t> movieData = {1, 2, 3, 4, 5};
        int colorSpace = 1;

        static const char* GetTypeString() { return "MovieTexture"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Names, order, alignment and flags mirror MovieTexture::Transfer; the name comes
            // first because the base class transfers before the movie's own fields.
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(loop, "m_Loop");
            transfer.Align();
            transfer.Transfer(audioClip, "m_AudioClip", TransferMetaFlags(0x10));
            transfer.Transfer(movieData, "m_MovieData", TransferMetaFlags(1));
            transfer.Transfer(colorSpace, "m_ColorSpace", TransferMetaFlags(1));
        }
    };

    int Occurrences(const std::string& text, const std::string& part)
    {
        int count = 0;
        // Goes on behind each match, so matches do not overlap: "aa" is found twice in "aaaa".
        // part must not be empty, or the search would not move on.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    // Sound alone, its Vorbis identification header rewritten to give no bit
    // rate (nominal 0, upper unset), the page's checksum made anew.
    std::vector<std::uint8_t> SoundWithoutBitrate()
    {
        movietest::MoviePlan plan;
        plan.width = 0;
        plan.height = 0;
        plan.channels = 2;
        // Four seconds at 22050 samples per second, 88200 per channel.
        plan.sampleFrames = 22050 * 4;
        // Noise: a plain tone would pack into less than the 16384 bytes a load needs.
        plan.sample = [](int frame, int channel) {
            // Computed from the frame and channel, so each run encodes the same noise, and the
            // channel's term makes the two sides differ.
            const std::uint32_t hash = (std::uint32_t(frame) * 2654435761u) ^ (std::uint32_t(channel) * 40503u);
            // The remainder 0 to 2000 maps to -0.5 to 0.5; 1000 gives silence.
            return float(hash % 2001u) / 2000.0F - 0.5F;
        };
        std::vector<std::uint8_t> bytes = movietest::EncodeMovie(plan);
        const char marker[] = "\x01vorbis";
        // Compares 7 bytes, the packet type and the codec name, and leaves out the literal's
        // closing zero.
        const auto found = std::search(bytes.begin(), bytes.end(), marker, marker + 7);
        // 27 bytes are the fixed part of an Ogg page header. The empty result fails the caller's
        // size check, so the test stops there.
        if (found == bytes.end() || bytes.size() < 27 || std::memcmp(bytes.data(), "OggS", 4) != 0)
            return {};
        // Counted from the packet's start, the identification header has 7 bytes of type and name,
        // 4 of version, 1 of channels and 4 of sample rate. The upper bit rate therefore begins at
        // 16 and the nominal one at 20. The bytes of -1 and of 0 are the same in either byte
        // order.
        std::uint8_t* packet = &*found;
        const std::int32_t none = -1, zero = 0;
        std::memcpy(packet + 16, &none, 4);
        std::memcpy(packet + 20, &zero, 4);
        ogg_page page;
        // Describes the first page in place, where the identification header lies when sound is
        // the sole stream. Byte 26 is the number of segments, and the segment lengths that follow
        // add up to the body: one segment of 30 gives a header of 28 and a body of 30.
        page.header = bytes.data();
        page.header_len = 27 + bytes[26];
        page.body = bytes.data() + page.header_len;
        long bodyLength = 0;
        for (int s = 0; s < bytes[26]; ++s)
            bodyLength += bytes[27 + s];
        page.body_len = bodyLength;
        // Writes into bytes through page.header, so the returned vector already holds the new
        // checksum.
        ogg_page_checksum_set(&page);
        return bytes;
    }
}

SUITE(MovieTextureTests)
{
    // A movie streamed from a real download (libcurl's transport, a local
    // server) shows its first pictures while the rest is on its way.
    TEST_FIXTURE(VideoFixture, StreamedMovieOfADownload_ShowsPicturesBeforeTheBodyHasArrived)
    {
        const std::vector<std::uint8_t> bytes = LongMovie(false, 90);
        LocalHttpServer server;
        LocalHttpServer::Response held;
        held.body.assign(bytes.begin(), bytes.end());
        // The server stops half way until ReleaseHeld. That half has to exceed the 16384 bytes a
        // load needs, or the wait for IsLoaded could not succeed.
        held.holdBodyAfter = bytes.size() / 2;
        REQUIRE CHECK(held.holdBodyAfter > 16384);
        // Small pieces with pauses let the movie arrive over many steps instead of all at once.
        held.trickleChunk = 2048;
        held.trickleDelayMs = 2;
        server.SetResponse("/movie.ogv", held);
        WWW* download = WWW::Create(server.Url("/movie.ogv").c_str(), nullptr, -1, WWW::Headers(), Hash128(), 0);

        // As a script's www.movie makes it.
        AudioModule module;
        MovieTexture* texture = static_cast<MovieTexture*>(module.CreateMovieTextureFromWWW(*download));
        REQUIRE CHECK(texture != nullptr);
        // ReadyToPlay is called here because it tries the load. The test waits for IsLoaded rather
        // than for its result, since the remaining time of a held download may keep it false.
        CHECK(testwait::StepUntil([&] { texture->ReadyToPlay(); }, [&] { return texture->IsLoaded(); }));
        texture->Play();
        // Forgets the uploads made so far, so the wait below sees just those of the playing movie.
        device.ClearEntries();
        CHECK(testwait::StepUntil([] { BaseVideoTexture::UpdateVideoTextures(); },
                                  [&] { return device.CountOf("UploadTextureSubData2D") > 0u; }));
        // The body is still held back here, which shows that the pictures came from the first
        // half.
        CHECK(!download->IsDone());

        server.ReleaseHeld();
        // Fetched while the texture still exists, since the link is reached through it.
        AudioClip* clip = texture->GetMovieAudioClip();
        DestroySingleObject(texture);
        if (clip != nullptr)
            DestroySingleObject(clip);
        download->Release();
    }

    // A streamed movie loads once 16384 bytes arrived, and is ready once the
    // rest should arrive before the movie, with a tenth to spare, has played.
    TEST_FIXTURE(VideoFixture, StreamedMovie_ReadyWhenTheRestArrivesInTime)
    {
        const std::vector<std::uint8_t> bytes = LongMovie(false);
        REQUIRE CHECK(bytes.size() > 20000);
        ArrivingMovie* download = new ArrivingMovie(bytes);
        MovieTexture* texture = TextureOfArrivingMovie(download);
        REQUIRE CHECK(texture != nullptr);
        CHECK(texture->GetDownload() == download);
        AudioClip* clip = texture->GetMovieAudioClip();
        REQUIRE CHECK(clip != nullptr);
        CHECK(clip->GetMovie() == &texture->GetMoviePlayback());
        // The storage size counts stored bytes; a streamed movie has none.
        CHECK_EQUAL(0, texture->GetStorageMemorySize());

        // One byte short of the 16384 needed, so even good progress and a short remaining time do
        // not help.
        download->Arrive(16383, 0.3F, 1.0F);
        CHECK(!texture->ReadyToPlay());
        CHECK(!texture->IsLoaded());

        // No progress: nothing to estimate with yet.
        download->Arrive(20000, 0.0F, 1.0F);
        CHECK(!texture->ReadyToPlay());
        CHECK(texture->IsLoaded());
        CHECK_EQUAL(128, texture->GetDataWidth());
        // The attempt without progress must not store an estimate, or the later ones would take it
        // for a known duration.
        CHECK(texture->GetMoviePlayback().GetMovieDuration() < 0.0F);

        const float progress = 0.5F;
        // The first call with progress makes the estimate, 20000 / 0.5 = 40000 bytes in all; the
        // huge remaining time still keeps the movie from being ready.
        download->Arrive(20000, progress, 1.0e6F);
        CHECK(!texture->ReadyToPlay());
        const double total = std::trunc(double(20000.0F / progress));
        const double expected = total / (double(texture->GetMoviePlayback().GetMovieBitrate()) * 0.125);
        CHECK_CLOSE(float(expected), texture->GetMoviePlayback().GetMovieDuration(), 1e-5F);
        // 1.09 and 1.11 times the duration lie on either side of the factor 1.1. The estimate is
        // already stored, so just the remaining time differs between the two calls.
        download->Arrive(20000, progress, float(expected) * 1.09F);
        CHECK(texture->ReadyToPlay());
        download->Arrive(20000, progress, float(expected) * 1.11F);
        CHECK(!texture->ReadyToPlay());

        AudioClip* streamedClip = clip;
        DestroySingleObject(texture);
        DestroySingleObject(streamedClip);
        download->Release();
    }

    // Sound whose headers give no bit rate: the estimate is endless, so the
    // movie is ready once loaded, as a script's www.movie asks.
    TEST_FIXTURE(VideoFixture, StreamedSoundWithoutABitrate_IsReadyOnceLoaded)
    {
        const std::vector<std::uint8_t> bytes = movietexturetest::SoundWithoutBitrate();
        REQUIRE CHECK(bytes.size() > 16384);
        ArrivingMovie* download = new ArrivingMovie(bytes);
        MovieTexture* texture = TextureOfArrivingMovie(download);
        REQUIRE CHECK(texture != nullptr);
        // Exactly 16384 bytes, the smallest amount that loads. The remaining time would be far too
        // long for a finite estimate.
        download->Arrive(16384, 0.25F, 1.0e6F);
        CHECK(texture->ReadyToPlay());
        REQUIRE CHECK(texture->IsLoaded());
        CHECK_EQUAL(0, texture->GetMoviePlayback().GetMovieBitrate());
        // 16384 / 0.25 = 65536 bytes divided by a rate of 0 gives infinity in floating point,
        // which exceeds any finite remaining time.
        CHECK_EQUAL(std::numeric_limits<float>::infinity(), texture->GetMoviePlayback().GetMovieDuration());
        // Once stored, the endless duration has to hold for the finished download too.
        download->Arrive(bytes.size(), 1.0F, 0.0F, true);
        CHECK(texture->ReadyToPlay());

        AudioClip* clip = texture->GetMovieAudioClip();
        DestroySingleObject(texture);
        if (clip != nullptr)
            DestroySingleObject(clip);
        download->Release();
    }

    TEST_FIXTURE(VideoFixture, StreamedMovie_KnownDurationIsUsedAsItIs)
    {
        ArrivingMovie* download = new ArrivingMovie(LongMovie(true));
        MovieTexture* texture = videotest::NewMovieTexture(*this, true);
        texture->InitStream(download);
        // 2.0 s with a tenth to spare is 2.2 s, so a remaining 2.1 s is ready and 2.3 s is not.
        // Progress is set, yet the tag's duration has to stay in place of an estimate.
        download->Arrive(20000, 0.5F, 2.1F);
        CHECK(texture->ReadyToPlay());
        CHECK_CLOSE(2.0F, texture->GetMoviePlayback().GetMovieDuration(), 1e-6F);
        download->Arrive(20000, 0.5F, 2.3F);
        CHECK(!texture->ReadyToPlay());
        // Comes before InitStream(nullptr), which clears the link; afterwards the clip could not
        // be reached through the texture.
        if (AudioClip* clip = texture->GetMovieAudioClip())
            DestroySingleObject(clip);
        // Drops the texture's hold on the download. The test took no reference of its own here, so
        // no Release follows.
        texture->InitStream(nullptr);
        CHECK(texture->GetMovieAudioClip() == nullptr);
    }

    // The stored loop flag reaches the playback on every transfer; the
    // stored movie is the storage size.
    TEST_FIXTURE(VideoFixture, StoredForm_LoopReachesThePlayback)
    {
        movietest::MoviePlan plan;
        plan.frames = 2;
        const std::vector<std::uint8_t> bytes = movietest::EncodeMovie(plan);
        MovieTexture* written = videotest::NewMovieTexture(*this, true);
        written->SetMovieData(bytes.data(), bytes.size());
        written->GetMoviePlayback().SetLoop(true);
        dynamic_array<std::uint8_t> stored;
        WriteObjectToVector(*written, &stored, kNoTransferInstructionFlags);

        MovieTexture* read = videotest::NewMovieTexture(*this, true);
        // Shows that the flag is off before the read, so the true value below must come from the
        // stored bytes.
        CHECK(!read->GetMoviePlayback().GetLoop());
        ReadObjectFromVector(read, stored, kNoTransferInstructionFlags);
        CHECK(read->GetMoviePlayback().GetLoop());
        CHECK_EQUAL(int(bytes.size()), read->GetStorageMemorySize());
        // Reading fills in the bytes alone; AwakeFromLoad is what loads the movie.
        CHECK(!read->IsLoaded());
        read->AwakeFromLoad(kAwakeDefault);
        CHECK(read->IsLoaded());
        // Without a download, loaded is the same as ready.
        CHECK(read->ReadyToPlay());
        CHECK_EQUAL(32, read->GetDataWidth());
    }

    // A file whose tree is the stored form streams its movie textures like
    // the player's own tree would; a flag of ours the file lacks would send
    // every movie texture through the by-name reader.
    TEST_FIXTURE(VideoFixture, LoadedFile_WithTheStoredTree_StreamsTheMovieTexture)
    {
        movietexturetest::StoredMovieTexture stored;
        MovieTexture* texture = videotest::NewMovieTexture(*this, true);
        CHECK(!ReadFromStoredTreeFile(stored, "MovieTexture", MovieTexture::kClassID, *texture));
        CHECK_EQUAL("Intro", std::string(texture->GetName()));
        CHECK(texture->GetMoviePlayback().GetLoop());
        // Five bytes are no playable movie; the test looks just at the fields that were
        // transferred.
        CHECK_EQUAL(5, texture->GetStorageMemorySize());
        CHECK_EQUAL(1, int(texture->GetStoredColorSpace()));
    }

    // A movie texture asset stored without movie bytes says so as the scene
    // load awakes it, and again each time it is asked to play.
    TEST_FIXTURE(VideoFixture, StoredAssetWithoutMovieBytes_SaysSoOnLoadingAndOnPlay)
    {
        PersistenceScope persistence;
        logtest::TemporaryFolder folder;
        SerializedFileBuilder file;
        // The same file ID, 3, finds the object again below.
        file.AddObject(3, *videotest::NewMovieTexture(*this, true));
        REQUIRE CHECK(file.WriteToFile(folder / "sharedassets4.assets"));
        PersistentManager& persistent = GetPersistentManager();
        persistent.SetPathRemap("movietexturetests/sharedassets4.assets", folder / "sharedassets4.assets");
        logtest::LogCapture log;
        MovieTexture* loaded = dynamic_cast<MovieTexture*>(ReadObjectFromPersistentManager(
            persistent.GetInstanceIDFromPathAndFileID("movietexturetests/sharedassets4.assets", 3)));
        REQUIRE CHECK(loaded != nullptr);
        CHECK_EQUAL(1, movietexturetest::Occurrences(log.Text(), "LoadMoveData got NULL!"));
        CHECK(!loaded->IsLoaded());
        loaded->Play();
        // Play returns before it sets the flag when the load fails.
        CHECK(!loaded->IsPlaying());
        CHECK(!loaded->ReadyToPlay());
        // One from awaking, one from Play and one from ReadyToPlay: each finds nothing loaded and
        // tries the empty bytes again.
        CHECK_EQUAL(3, movietexturetest::Occurrences(log.Text(), "LoadMoveData got NULL!"));
        DestroySingleObject(loaded);
        persistent.UnloadStream("movietexturetests/sharedassets4.assets", true);
        persistent.SetPathRemap("movietexturetests/sharedassets4.assets", std::string());
    }

    // Unloading frees the texture later on the batch-delete thread: the clip
    // that stays must let go of the texture's playback at once, here.
    TEST_FIXTURE(VideoFixture, UnloadedTexture_ItsKeptClipLetsGoOfThePlaybackAtOnce)
    {
        AudioClip* clip = NewTestObject<AudioClip>(true);
        MovieTexture* texture = videotest::NewMovieTexture(*this, false);
        REQUIRE CHECK(texture != nullptr && clip != nullptr);
        texture->SetMovieAudioClip(clip);
        REQUIRE CHECK(clip->GetMovie() == &texture->GetMoviePlayback());
        // Kept because the texture must not be used once it is handed over for deletion.
        const int textureID = texture->GetInstanceID();
        BatchDeleteObjectInternal(&textureID, 1);
        // Asked before waiting for the worker, so the clip must have been detached on this thread.
        // The second check, after the wait, shows that the deletion itself leaves the link empty.
        CHECK(clip->GetMovie() == nullptr);
        if (BatchDeleteWorker* worker = GetBatchDeleteWorker())
            worker->WaitForCommittedBatches();
        CHECK(clip->GetMovie() == nullptr);
    }

    TEST_FIXTURE(VideoFixture, UnloadedMovie_IgnoresPlayAndIsNotReady)
    {
        MovieTexture* texture = videotest::NewMovieTexture(*this, true);
        // More than the 16384 bytes a load needs, so the content and not the length makes it fail.
        const std::vector<std::uint8_t> junk(20000, 7);
        texture->SetMovieData(junk.data(), junk.size());
        texture->AwakeFromLoad(kAwakeDefault);
        texture->Play();
        CHECK(!texture->IsPlaying());
        CHECK(!texture->ReadyToPlay());
        texture->Stop();
        texture->Update();
        // The image memory is set up after a successful load, so none may exist here.
        CHECK(texture->GetImageBuffer() == nullptr);
        texture->SetMovieAudioClip(nullptr);
        CHECK(texture->GetMovieAudioClip() == nullptr);
    }
}

SUITE(VideoModuleSlotsTests)
{
    // The audio module's video slots reach every listed texture.
    TEST_FIXTURE(VideoFixture, AudioModuleSlots_UpdatePauseAndStopTheTextures)
    {
        movietest::MoviePlan plan;
        plan.frames = 5;
        const std::vector<std::uint8_t> bytes = movietest::EncodeMovie(plan);
        MovieTexture* texture = videotest::NewMovieTexture(*this, true);
        texture->SetMovieData(bytes.data(), bytes.size());
        texture->AwakeFromLoad(kAwakeDefault);
        texture->Play();
        AudioModule module;
        // Drops the entries made while loading, so the counts below start at zero.
        device.ClearEntries();
        module.UpdateVideoTextures();
        // The first update after Play shows a picture at once.
        CHECK_EQUAL(1u, device.CountOf("UploadTextureSubData2D"));
        module.PauseVideoTextures();
        CHECK(!texture->IsMoviePlaying());
        module.UpdateVideoTextures();
        // Still one: a paused movie must not upload again.
        CHECK_EQUAL(1u, device.CountOf("UploadTextureSubData2D"));
        // Quitting recreates the device texture from the image.
        module.StopVideoTextures();
        CHECK(device.CountOf("DeleteTexture") >= 1u);
        // The image still has the movie's size, so the device texture is made from it without new
        // image memory.
        CHECK_EQUAL(1u, device.CountOf("UploadTexture2D"));
        module.SuspendVideoTextures();
        module.ResumeVideoTextures();

        UninstallVideoModuleHooks();
        module.UpdateVideoTextures();
        // The second upload belongs to that recreation, in UploadToGfxDevice. Suspending, resuming
        // and the update without hooks must add none.
        CHECK_EQUAL(2u, device.CountOf("UploadTextureSubData2D"));
        // Puts back the hooks, which are shared beyond this test.
        InstallVideoModuleHooks();
    }
}
