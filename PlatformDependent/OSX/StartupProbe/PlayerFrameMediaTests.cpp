#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include <UnitTest++/UnitTest++.h>
#include <chrono>
#include <string>
#include <unistd.h>
#include <vector>

// What a game's sounds, downloaded movies and dynamic fonts do through the
// player's own frames: the probe's scripts make them as a game does, and
// each frame is one fixed step of the game's clock.
namespace PlayerFrameMediaTestsDetail
{
    using namespace startupprobe;

    struct FrameMediaFixture
    {
        FrameMediaFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~FrameMediaFixture()
        {
            if (scripts != nullptr)
            {
                Call("MediaScenes", "Clear");
                Call("FrameLog", "Take");
            }
        }

        std::string Call(const char* className, const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "FrameProbe", className, method, argument);
        }

        std::string PlayFrames(const char* buildScene, int frames)
        {
            const std::string built = Call("MediaScenes", buildScene);
            if (built != "ok")
                return "no scene: " + built;
            RunFrames(frames);
            return Call("FrameLog", "Take");
        }

        static void RunFrames(int frames)
        {
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
        }

        MonoImage* scripts;
    };

    AudioSource* SourceOn(const char* gameObjectName)
    {
        dynamic_array<Object*> sources(kMemTempAlloc);
        Object::FindObjectsOfType(AudioSource::kClassID, sources);
        for (Object* object : sources)
        {
            AudioSource* source = static_cast<AudioSource*>(object);
            if (source->GetGameObjectPtr() != nullptr &&
                std::string(source->GetGameObjectPtr()->GetName()) == gameObjectName)
                return source;
        }
        return nullptr;
    }

    // The velocities the kit holds for the source's channels.
    std::vector<audiokit::Vector> ChannelVelocities(const AudioSource& source)
    {
        std::vector<audiokit::Vector> velocities;
        audiokit::ChannelGroup* group = source.GetDryGroup();
        int count = 0;
        if (group == nullptr || group->getNumChannels(&count) != audiokit::kOK)
            return velocities;
        for (int i = 0; i < count; ++i)
        {
            audiokit::Channel* channel = nullptr;
            audiokit::Vector position = {}, velocity = {};
            if (group->getChannel(i, &channel) == audiokit::kOK && channel != nullptr &&
                channel->get3DAttributes(&position, &velocity) == audiokit::kOK)
                velocities.push_back(velocity);
        }
        return velocities;
    }

    // A 16 x 16, two-second movie without sound: a few kilobytes.
    std::string WriteSmallMovie()
    {
        movietest::MoviePlan plan;
        plan.width = 16;
        plan.height = 16;
        plan.frames = 20;
        plan.fps = 10;
        const std::vector<std::uint8_t> bytes = movietest::EncodeMovie(plan);
        char path[] = "/tmp/norvo-probe-movie-XXXXXX";
        const int file = mkstemp(path);
        if (file < 0)
            return std::string();
        const bool written = write(file, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        close(file);
        return written ? std::string(path) : std::string();
    }
}

SUITE(PlayerFrameMediaTests)
{
    using namespace PlayerFrameMediaTestsDetail;

    // A horn moved 10 m while silent, then still for four frames, sounds
    // with the last frame's movement: none, not the whole distance over one
    // step.
    TEST_FIXTURE(FrameMediaFixture, SourceMovedWhileSilent_StartsItsOneShotStill)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("sounded@7", PlayFrames("BuildSilentMover", 7));
        AudioSource* horn = SourceOn("Horn");
        REQUIRE CHECK(horn != nullptr);
        const std::vector<audiokit::Vector> velocities = ChannelVelocities(*horn);
        REQUIRE CHECK_EQUAL(1u, velocities.size());
        CHECK_CLOSE(0.0f, velocities[0].x, 1e-3f);
    }

    // A car whose script sets its engine's pan every frame as it drives is
    // still heard moving at its speed: the pan's own update measures nothing.
    TEST_FIXTURE(FrameMediaFixture, SourcePannedEveryFrame_KeepsItsVelocity)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildPannedMover", 10));
        AudioSource* engine = SourceOn("Engine");
        REQUIRE CHECK(engine != nullptr);
        const std::vector<audiokit::Vector> velocities = ChannelVelocities(*engine);
        REQUIRE CHECK_EQUAL(1u, velocities.size());
        const float speed = 0.2f / GetTimeManager().GetDeltaTime();
        CHECK_CLOSE(speed, velocities[0].x, speed * 1e-3f);
    }

    // A complete download of a movie smaller than the reader's first block
    // becomes ready, with a duration and its picture size.
    TEST_FIXTURE(FrameMediaFixture, SmallMovieDownloaded_BecomesReady)
    {
        REQUIRE CHECK(scripts != nullptr);
        const std::string path = WriteSmallMovie();
        REQUIRE CHECK(!path.empty());
        REQUIRE CHECK_EQUAL("ok", Call("MediaScenes", "StartMovieDownload", ("file://" + path).c_str()));
        std::string state = Call("MediaScenes", "MovieState");
        // The download's thread reads the file: its end ends the wait, which a
        // stuck download cannot make endless.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (state == "done:False" && std::chrono::steady_clock::now() < giveUp)
        {
            RunFrames(1);
            state = Call("MediaScenes", "MovieState");
        }
        RunFrames(2);
        CHECK_EQUAL("done:True ready:True duration:known size:16x16", Call("MediaScenes", "MovieState"));
        unlink(path.c_str());
    }

    // A dynamic font made from the system's fonts has the characters its
    // faces draw, and neither a control character nor a code point no face
    // draws.
    TEST_FIXTURE(FrameMediaFixture, DynamicFontFromOSFont_HasTheCharactersItsFacesDraw)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("True True False False", Call("MediaScenes", "DynamicFontCoverage", "Liberation Sans"));
    }
}
