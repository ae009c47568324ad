/*
 * Drives MoviePlayback and MovieTexture with small Ogg movies that EncodeMovie makes on the spot,
 * so the expected sizes, rates, durations and colours follow from a MoviePlan. The load tests hand
 * the bytes straight to a MoviePlayback; the picture tests go through MovieFixture::Load, then
 * Play and repeated BaseVideoTexture::UpdateVideoTextures calls. Time in the clock and picture
 * tests is s_Clock, which ClockScope hooks into the engine's time source and the test moves by
 * hand. A new picture is noticed by comparing the device's count of UploadTextureSubData2D before
 * and after an update.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include "Runtime/Video/VideoTestFixture.h"
#include <ogg/ogg.h>
#include <cmath>
#include <cstring>
#include <string>

using movietest::EncodeMovie;
using movietest::MoviePlan;
using movietest::Yuv;
using videotest::VideoFixture;

namespace
{
    // Shared by all scopes and not reset when one ends, so a test that depends on time opens its
    // own ClockScope first.
    double s_Clock = 0.0;
    double ReadClock() { return s_Clock; }

    // The process clock, moved by the test.
    struct ClockScope
    {
        // The member hook is installed before this body runs; the body then sets the start time
        // that the test's first reading sees.
        ClockScope(double start) { s_Clock = start; }
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, &ReadClock};
    };

    // Load follows the way of a stored asset: the bytes go into the texture first, then
    // AwakeFromLoad reads them and sizes the image. A failed load is not reported here, so a test
    // has to ask IsLoaded itself.
    struct MovieFixture : VideoFixture
    {
        MovieTexture& Load(const std::vector<std::uint8_t>& bytes)
        {
            MovieTexture* texture = videotest::NewMovieTexture(*this, true);
            texture->SetMovieData(bytes.data(), bytes.size());
            texture->AwakeFromLoad(kAwakeDefault);
            return *texture;
        }

        // Pixel (x, y) of the image as R, G, B; y counts from the bottom row.
        static void Rgb(const MovieTexture& texture, int x, int y, int rgb[3])
        {
            // The offset is counted in whole pixels before the cast to bytes: at width 32, pixel
            // (5, 2) is element 2 * 32 + 5 = 69. Byte 0 of the pixel is skipped; the colour sits
            // in bytes 1 to 3.
            const std::uint8_t* pixel = reinterpret_cast<const std::uint8_t*>(texture.GetImageBuffer() + y * texture.GetDataWidth() + x);
            rgb[0] = pixel[1];
            rgb[1] = pixel[2];
            rgb[2] = pixel[3];
        }
    };

    // The colours pass through a lossy encoder and a YUV to RGB conversion, so an exact match
    // cannot be asked for. With the default tolerance an expected 254 accepts 248 and above.
    bool Near(const int rgb[3], int r, int g, int b, int tolerance = 6)
    {
        return std::abs(rgb[0] - r) <= tolerance && std::abs(rgb[1] - g) <= tolerance && std::abs(rgb[2] - b) <= tolerance;
    }

    // The movie with one byte of the page holding `marker` changed behind
    // it, the page's checksum made valid again.
    std::vector<std::uint8_t> DamagePacket(const std::vector<std::uint8_t>& bytes, const char* marker, size_t markerLength, int occurrence)
    {
        // libogg splits the bytes into pages whose header and body pointers lead into memory owned
        // by sync. Changing a body in place is therefore enough for the copy below to pick it up,
        // and ogg_sync_clear has to wait until the last page is copied.
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* area = ogg_sync_buffer(&sync, long(bytes.size()));
        std::memcpy(area, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, long(bytes.size()));
        std::vector<std::uint8_t> out;
        ogg_page page;
        int seen = 0;
        while (ogg_sync_pageout(&sync, &page) > 0)
        {
            // The short circuit raises seen at a match alone, and the count runs on across pages.
            // occurrence counts from zero, so 0 picks the first match in the movie.
            for (long i = 0; i + long(markerLength) <= page.body_len; ++i)
                if (std::memcmp(page.body + i, marker, markerLength) == 0 && seen++ == occurrence)
                {
                    // XOR with a nonzero value is sure to change the byte, whatever it was.
                    page.body[i + long(markerLength)] ^= 0x5A;
                    // With a stale checksum libogg would drop the page while reading, and the
                    // loader would meet a missing header instead of a corrupt one.
                    ogg_page_checksum_set(&page);
                }
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
        ogg_sync_clear(&sync);
        return out;
    }
}

SUITE(MoviePlaybackTests)
{
    TEST_FIXTURE(MovieFixture, Load_ReadsSizeBitRateAndStreams)
    {
        struct Case
        {
            int width, height, channels, targetBitrate;
            bool video, audio;
        };
        // The rows cover a picture alone, both streams, sound alone, and a picture with a set bit
        // rate. A size or channel count of 0 leaves that stream out.
        const Case cases[] = {
            {32, 16, 0, 0, true, false},
            {48, 32, 2, 0, true, true},
            {0, 0, 1, 0, false, true},
            {32, 32, 0, 300000, true, false},
        };
        for (const Case& c : cases)
        {
            MoviePlan plan;
            plan.width = c.width;
            plan.height = c.height;
            plan.channels = c.channels;
            plan.targetBitrate = c.targetBitrate;
            plan.frames = 3;
            MoviePlayback movie;
            const std::vector<std::uint8_t> bytes = EncodeMovie(plan);
            REQUIRE CHECK(movie.LoadMovieData(bytes.data(), long(bytes.size())));
            CHECK_EQUAL(c.video, movie.MovieHasVideo());
            CHECK_EQUAL(c.audio, movie.MovieHasAudio());
            CHECK_EQUAL(c.width, movie.GetMovieWidth());
            CHECK_EQUAL(c.height, movie.GetMovieHeight());
            CHECK_EQUAL(c.audio ? 22050 : 0, movie.GetMovieAudioRate());
            CHECK_EQUAL(c.channels, movie.GetMovieAudioChannelCount());
            // These plans carry no duration comment, and -1 stands for an unknown length. The zero
            // tolerance asks for exactly that value.
            CHECK_CLOSE(-1.0F, movie.GetMovieDuration(), 0.0F);
            // A picture without a target rate is expected to count as 500000: row one gives
            // 500000, row four 300000, sound alone 0. The sound's share depends on the encoder, so
            // with sound the total must merely exceed the picture's part.
            const int videoPart = c.video ? (c.targetBitrate > 0 ? c.targetBitrate : 500000) : 0;
            if (c.audio)
                CHECK(movie.GetMovieBitrate() > videoPart);
            else
                CHECK_EQUAL(videoPart, movie.GetMovieBitrate());
        }
    }

    // The sound's "DURATION" wins over the picture's; the tag is compared
    // byte for byte.
    TEST_FIXTURE(MovieFixture, Duration_FromTheComments)
    {
        struct Case
        {
            const char* theoraTag;
            const char* vorbisTag;
            float expected;
        };
        // Row one has both tags and takes the sound's 12.5. In row two the lower-case tag does not
        // match, so the picture's 3.25 remains. Row four shows that a longer tag starting with the
        // same letters is no match either, which leaves -1.
        const Case cases[] = {
            {"DURATION", "DURATION", 12.5F},
            {"DURATION", "duration", 3.25F},
            {nullptr, "DURATION", 12.5F},
            {nullptr, "DURATIONS", -1.0F},
        };
        for (const Case& c : cases)
        {
            MoviePlan plan;
            plan.channels = 1;
            plan.frames = 2;
            if (c.theoraTag != nullptr)
                plan.theoraComments = {{c.theoraTag, "3.25"}};
            // The unrelated comment comes first, so the search has to go past an entry that does
            // not match.
            plan.vorbisComments = {{"ARTIST", "x"}, {c.vorbisTag, "12.5"}};
            MoviePlayback movie;
            const std::vector<std::uint8_t> bytes = EncodeMovie(plan);
            REQUIRE CHECK(movie.LoadMovieData(bytes.data(), long(bytes.size())));
            CHECK_CLOSE(c.expected, movie.GetMovieDuration(), 1e-6F);
        }
    }

    TEST_FIXTURE(MovieFixture, Load_BrokenDataFailsAndLeavesTheMovieEmpty)
    {
        MoviePlan plan;
        plan.channels = 2;
        plan.frames = 2;
        const std::vector<std::uint8_t> good = EncodeMovie(plan);
        struct Case
        {
            const char* name;
            std::vector<std::uint8_t> bytes;
            const char* message;
        };
        // The first two rows damage the byte right behind a header packet's type and codec name,
        // so the page still reads well and the codec's parser has to reject it. The last two rows
        // check the failure alone; a null message means that no log text is asked for.
        const Case cases[] = {
            {"Theora comment header", DamagePacket(good, "\x81theora", 7, 0), "Error parsing Theora stream headers; corrupt stream?"},
            {"Vorbis setup header", DamagePacket(good, "\x05vorbis", 7, 0), "Error parsing Vorbis stream headers; corrupt stream?"},
            {"cut in the headers", std::vector<std::uint8_t>(good.begin(), good.begin() + 200), nullptr},
            {"not Ogg", std::vector<std::uint8_t>(5000, 0x42), nullptr},
        };
        for (const Case& c : cases)
        {
            MoviePlayback movie;
            logtest::LogCapture capture;
            CHECK(!movie.LoadMovieData(c.bytes.data(), long(c.bytes.size())));
            CHECK(!movie.MovieHasVideo() && !movie.MovieHasAudio());
            // Reached when the text is missing, so CHECK_EQUAL is bound to fail and prints what
            // was logged instead.
            if (c.message != nullptr && capture.Text().find(c.message) == std::string::npos)
                CHECK_EQUAL(c.message, capture.Text());
        }
        MoviePlayback movie;
        logtest::LogCapture capture;
        // The size is not zero, so it is the null pointer itself that has to be refused.
        CHECK(!movie.LoadMovieData(nullptr, 10));
        CHECK(capture.Text().find("LoadMoveData got NULL!") != std::string::npos);
    }

    // Without a playing channel the clock follows real time, at most 0.1 s
    // per reading, and never goes back.
    TEST_FIXTURE(MovieFixture, RealTimeClock_StallsAndJumpsMoveItByATenth)
    {
        ClockScope clock(100.0);
        // No movie is loaded: this clock has to run without one.
        MoviePlayback movie;
        struct Step
        {
            double at, expected;
        };
        // The first reading already counts a full tenth. After that 0.05 s passes as it is, the
        // jump of 2 s from 0.05 to 2.05 adds 0.1, and the step back from 2.10 to 1.0 also adds
        // 0.1, after which time runs on from the new reading.
        const Step steps[] = {{0.0, 0.1}, {0.05, 0.15}, {2.05, 0.25}, {2.10, 0.30}, {1.0, 0.40}, {1.05, 0.45}};
        for (const Step& step : steps)
        {
            s_Clock = 100.0 + step.at;
            CHECK_CLOSE(step.expected, movie.GetMovieTime(false), 1e-9);
        }
    }

    TEST_FIXTURE(MovieFixture, AudioClock_ReadsZeroBeforeBuffering)
    {
        MoviePlan plan;
        plan.channels = 2;
        const std::vector<std::uint8_t> bytes = EncodeMovie(plan);
        MoviePlayback movie;
        REQUIRE CHECK(movie.LoadMovieData(bytes.data(), long(bytes.size())));
        // Loading alone neither starts the playback nor moves the audio clock, so the zero can be
        // compared exactly.
        CHECK_EQUAL(0.0, movie.GetMovieTime(true));
        CHECK(!movie.IsPlaybackStarted());
    }

    // Frames of known colours: each band of 8 rows shifts by one colour per
    // frame. Every frame shown is one of the movie's, bottom row first in
    // the image, and the frames shown advance to the last.
    TEST_FIXTURE(MovieFixture, StripedFrames_ShowInOrderBottomRowFirst)
    {
        // Limited-range red, green, blue and white; expected holds the RGB result at the same
        // index. The four lie much further apart than the tolerance of Near, so a pixel can match
        // one of them at most.
        const Yuv bands[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
        const int expected[4][3] = {{254, 0, 0}, {0, 255, 1}, {0, 0, 255}, {254, 254, 254}};
        MoviePlan plan;
        plan.width = 32;
        plan.height = 32;
        plan.frames = 8;
        plan.fps = 10;
        plan.bands.assign(bands, bands + 4);
        plan.bandRows = 8;
        plan.bandsMoveEachFrame = true;
        const std::vector<std::uint8_t> bytes = EncodeMovie(plan);

        ClockScope clock(50.0);
        MovieTexture& texture = Load(bytes);
        REQUIRE CHECK(texture.IsLoaded());
        REQUIRE CHECK(texture.GetImageBuffer() != nullptr);
        CHECK_EQUAL(32, texture.GetDataWidth());
        texture.Play();
        int lastFrame = -1, framesShown = 0, wrongFrames = 0;
        // A step is half a frame at 10 frames per second, so about every second update should
        // bring a new picture. The limit of 60 steps is 3 s for a movie of 0.8 s; it ends the loop
        // if the movie fails to stop.
        for (int step = 0; step < 60 && texture.IsMoviePlaying(); ++step)
        {
            const size_t uploads = device.CountOf("UploadTextureSubData2D");
            BaseVideoTexture::UpdateVideoTextures();
            s_Clock += 0.05;
            // Without an upload the image still holds the picture checked before.
            if (device.CountOf("UploadTextureSubData2D") == uploads)
                continue;
            ++framesShown;
            // Buffer row 0 is picture row 31: band 3 of the picture.
            int rgb[3];
            Rgb(texture, 5, 0, rgb);
            int frame = -1;
            // The bottom band tells the frame number modulo 4: white is frame 0 or 4, red is 1 or
            // 5. No match leaves -1, which keeps the loops below from using it as an index.
            for (int f = 0; f < 4; ++f)
                if (Near(rgb, expected[(3 + f) % 4][0], expected[(3 + f) % 4][1], expected[(3 + f) % 4][2]))
                    frame = f;
            bool whole = frame >= 0;
            for (int y = 0; y < 32 && whole; ++y)
            {
                // In frame 2 the bottom row has 31 / 8 = 3 and 3 + 2 = 5, which wraps to 1, green;
                // the top row has 0 + 2 = 2, blue.
                const int* colour = expected[(size_t((31 - y) / 8) + size_t(frame)) % 4];
                for (int x = 0; x < 32 && whole; x += 7)
                {
                    Rgb(texture, x, y, rgb);
                    whole = Near(rgb, colour[0], colour[1], colour[2]);
                }
            }
            wrongFrames += whole ? 0 : 1;
            lastFrame = frame;
        }
        CHECK_EQUAL(0, wrongFrames);
        // Frames may be skipped, so fewer than eight uploads are accepted.
        CHECK(framesShown >= 4);
        // The last of eight frames has index 7, which the bottom band shows as 3.
        CHECK_EQUAL(7 % 4, lastFrame);
        CHECK(!texture.IsMoviePlaying());
        // The texture stays in the update; its updates do nothing now.
        const size_t uploads = device.CountOf("UploadTextureSubData2D");
        BaseVideoTexture::UpdateVideoTextures();
        CHECK_EQUAL(uploads, device.CountOf("UploadTextureSubData2D"));
    }

    TEST_FIXTURE(MovieFixture, LoopingMovie_RewindsAtTheEndAndKeepsPlaying)
    {
        MoviePlan plan;
        plan.frames = 3;
        const std::vector<std::uint8_t> bytes = EncodeMovie(plan);
        ClockScope clock(10.0);
        MovieTexture& texture = Load(bytes);
        texture.GetMoviePlayback().SetLoop(true);
        texture.Play();
        int shown = 0;
        // Runs all 40 steps, 2 s in total, without looking whether the movie still plays; the
        // check after the loop does that.
        for (int step = 0; step < 40; ++step)
        {
            const size_t uploads = device.CountOf("UploadTextureSubData2D");
            BaseVideoTexture::UpdateVideoTextures();
            shown += device.CountOf("UploadTextureSubData2D") > uploads ? 1 : 0;
            s_Clock += 0.05;
        }
        CHECK(texture.IsMoviePlaying());
        // The movie has three frames, so a fourth upload needs a rewind.
        CHECK(shown > 3);
    }
}
