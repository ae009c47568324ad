/*
 * Drives movie and webcam textures from the script side. The fixture exports both sets of internal
 * calls and puts a fake capture back end in place. A test then prepares native objects, passes
 * them or plain values to a scenario of VideoBindingProbe, and compares the single string that
 * comes back. Captured log text and the native objects' state cover what that string does not
 * show.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/VideoCapture/testing/FakeVideoCapture.h"
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include "Runtime/Video/VideoBindings.h"
#include "Runtime/Video/VideoTestFixture.h"
#include "Runtime/Video/WebCamTexture.h"
#include <string>

using namespace runtimebindingstest;

namespace
{
    struct VideoBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        VideoBindingsFixture() : savedNpot(GetGraphicsCaps().npotSupport)
        {
            // The caps are global, so the old value is saved before this line and put back by the
            // destructor for later tests.
            GetGraphicsCaps().npotSupport = 2;
            ExportNorvoEngineWebCamTextureBindings();
            ExportMovieTextureBindings();
        }
        ~VideoBindingsFixture() override
        {
            // Runs after each test here, although only the pitch test exports the audio bindings.
            ForgetAudioScriptingClassesForTests();
            GetGraphicsCaps().npotSupport = savedNpot;
        }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("VideoBindingProbe", scenario, adders...);
        }

        int savedNpot;
        ScopedFakeVideoCapture capture;
    };
}

SUITE(VideoBindingsTests)
{
    // A script's source playing a movie's sound keeps its pitch within 0
    // to 3, which the movie's decoding can follow.
    TEST_FIXTURE(VideoBindingsFixture, SourcePlayingAMoviesSound_KeepsItsPitchFromZeroToThree)
    {
        movietest::MoviePlan plan;
        plan.frames = 3;
        plan.channels = 2;
        plan.rate = 48000;
        const std::vector<std::uint8_t> bytes = movietest::EncodeMovie(plan);
        MovieTexture* movie = videotest::NewMovieTexture(*this, true);
        movie->SetMovieData(bytes.data(), bytes.size());
        movie->AwakeFromLoad(kAwakeDefault);
        AudioClip* sound = NewTestObject<AudioClip>(true);
        movie->SetMovieAudioClip(sound);
        // The fixture exports just the video calls, so the audio ones must be registered before
        // the probe runs. The clip is already tied to the movie by then.
        ExportAudioBindings();
        CHECK_EQUAL("3.0 2.0 0.0", Probe("MovieSoundPitch", Obj(Scripting::ScriptingWrapperFor(movie))));
    }

    TEST_FIXTURE(VideoBindingsFixture, EveryDeclaredCallResolves)
    {
        // The expected number of internal calls a script class declares. Declaring or removing one
        // means changing the number below.
        struct Block
        {
            const char* className;
            int calls;
        };
        for (const Block& block : {Block{"MovieTexture", 9}, Block{"WebCamTexture", 20}})
        {
            std::string unresolved;
            int resolved = 0;
            // The declared count, the resolved count and the names left over are checked apart, so
            // a failure tells a changed declaration from a missing registration and names the
            // call.
            CHECK_EQUAL(block.calls, bindingstest::CountInternalCalls("NorvoEngine", block.className, &unresolved, &resolved));
            CHECK_EQUAL(block.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    // Capture devices first, then registered ones not listed yet.
    TEST_FIXTURE(VideoBindingsFixture, Devices_CaptureDevicesThenRegisteredOnes)
    {
        CHECK_EQUAL("0", Probe("Devices"));
        capture.fake.AddDevice("Cam", true);
        capture.fake.AddDevice("Cam", false);
        RegisterWebCamDevice("Cam 1", false, nullptr);
        RegisterWebCamDevice("Virtual", false, nullptr);
        // Four devices went in and three names come out: the list holds no name twice, and "Cam 1"
        // appears once.
        CHECK_EQUAL("3 Cam(front) Cam 1 Virtual", Probe("Devices"));
        // Registered devices live outside the fixture's fake back end, so the test removes them
        // itself; the empty list expected at its start relies on that.
        UnregisterWebCamDevice("Cam 1");
        UnregisterWebCamDevice("Virtual");
    }

    TEST_FIXTURE(VideoBindingsFixture, ScriptMadeTexture_WithoutACamera_ReadsZerosAndLogs)
    {
        logtest::LogCapture log;
        // No device was added, so the name reads back as the "no camera available." text, which
        // the log then reports as not found. The 700 passed in returns as the second field.
        CHECK_EQUAL("no camera available.|700|30|yes|zeros|6|Other|no", Probe("CreatePlayRead", Str(""), Int(700)));
        CHECK(log.Text().find("Cannot find webcam device no camera available.") != std::string::npos);
        CHECK(log.Text().find("Cannot get pixels when webcam is not running") != std::string::npos);
    }

    TEST_FIXTURE(VideoBindingsFixture, GetPixels32_ChecksTheArrayLength)
    {
        capture.fake.AddDevice("Cam", false);
        WebCamTexture* webcam = NewTestObject<WebCamTexture>(true);
        webcam->m_DeviceName = "Cam";
        webcam->Play();
        REQUIRE CHECK(webcam->IsRunning());
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(webcam);
        {
            // The capture ends with this block, so it holds only the messages of the rejected
            // call.
            logtest::LogCapture log;
            CHECK_EQUAL("null 7", Probe("Pixels32", Obj(wrapper), Int(5)));
            CHECK(log.Text().find("Input color array length needs to match width * height, but 5 != 16 * 16") != std::string::npos);
        }
        // No frame has arrived, yet the size is already 16 * 16 = 256, the one array length the
        // next call may pass.
        CHECK_EQUAL("256", Probe("Pixels32", Obj(wrapper), Int(-1)));
        // Before the first frame the array keeps what it holds.
        CHECK_EQUAL("256 7", Probe("Pixels32", Obj(wrapper), Int(256)));
        // Stopped while the fake back end still exists; the texture itself goes at tear-down.
        webcam->Stop();
    }

    TEST_FIXTURE(VideoBindingsFixture, Movie_ReadyWhenSerialized_LoopReachesThePlayback)
    {
        movietest::MoviePlan plan;
        plan.frames = 3;
        plan.theoraComments = {{"DURATION", "0.3"}};
        const std::vector<std::uint8_t> bytes = movietest::EncodeMovie(plan);
        MovieTexture* movie = videotest::NewMovieTexture(*this, true);
        movie->SetMovieData(bytes.data(), bytes.size());
        // NewMovieTexture already awoke the texture without a movie, so it is awoken again now
        // that it has its bytes.
        movie->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL("yes 30 no yes yes noclip no", Probe("Movie", Obj(Scripting::ScriptingWrapperFor(movie))));
        // Read from the playback object itself, so a loop flag kept only by the texture would not
        // pass.
        CHECK(movie->GetMoviePlayback().GetLoop());
        CHECK(!movie->IsPlaying());
    }
}
