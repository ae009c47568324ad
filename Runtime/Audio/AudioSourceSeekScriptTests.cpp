// A script seeks 32 sources of a costly tracker song on the real-time mixer
// while a streamed MP3 plays beside them: the voices' catch-up renders on the
// same streaming thread as the MP3's decode, and the MP3 must not fall silent
// for it, counted on the mixer's clock and, on one busy processor, as a
// listener hears it in real time.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitStreamingRounds.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioBindingsTestFixture.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Testing/EventWait.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace AudioSourceSeekScriptTestsDetail
{
    using namespace audiobindingstest;

    const int kVoices = 32;

    // One row of 0.78 s (speed 31 at 100 BPM) with a note on each of 100
    // channels: a voice that seeks near the song's end renders about 0.7 s
    // of costly frames to land there.
    std::vector<std::uint8_t> OneCostlyRow()
    {
        audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(100);
        song.rows = 1;
        song.speed = 31;
        song.bpm = 100;
        song.notes.clear();
        for (int channel = 0; channel < song.channels; ++channel)
            song.notes.push_back(audiokit_testing::TrackerNote{0, channel, channel % 36});
        return audiokit_testing::MakeXm(song);
    }

    // Frames a source has played and frames the mixer has mixed, read
    // between the same two blocks.
    struct PlayedAgainstMixed
    {
        std::int64_t played = 0;
        std::int64_t mixed = 0;
    };

    PlayedAgainstMixed ReadPlayedAgainstMixed(const AudioManager& manager, const AudioSource& source)
    {
        PlayedAgainstMixed read;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const std::uint64_t before = manager.GetRealDSPTime();
            read.played = source.GetSamplePosition();
            read.mixed = std::int64_t(manager.GetRealDSPTime());
            if (std::uint64_t(read.mixed) == before)
                break;
        }
        return read;
    }

    // What a looping source played and what the mixer mixed, summed over
    // reads that each come less than a loop apart, so a wrap of the loop is
    // told from a stall.
    struct LoopedPlayTally
    {
        std::int64_t loopFrames = 0;
        PlayedAgainstMixed last;
        std::int64_t played = 0;
        std::int64_t mixed = 0;
        // The longest stretch of mixing between two reads.
        std::int64_t longestStep = 0;

        void Add(const PlayedAgainstMixed& read)
        {
            const std::int64_t step = read.mixed - last.mixed;
            longestStep = std::max(longestStep, step);
            mixed += step;
            played += ((read.played - last.played) % loopFrames + loopFrames) % loopFrames;
            last = read;
        }
    };

    // The CPU time all threads of this process have spent: the voices'
    // landing is a fixed amount of it, however busy the machine is.
    double ProcessCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    // A song of 16 rows of 2.4 s (speed 31 at 32 BPM) with a note on each of
    // 100 channels every row: a voice that seeks anywhere renders and drops
    // up to a row of costly frames to land, so 32 of them seeking every
    // quarter second ask the streaming thread for more than it can do.
    std::vector<std::uint8_t> LongCostlySong()
    {
        audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(100);
        song.rows = 16;
        song.speed = 31;
        song.bpm = 32;
        song.notes.clear();
        for (int row = 0; row < song.rows; ++row)
            for (int channel = 0; channel < song.channels; ++channel)
                song.notes.push_back(audiokit_testing::TrackerNote{row, channel, (row + channel) % 36});
        return audiokit_testing::MakeXm(song);
    }

    // A dense song of 32 channels: a note on every channel every row, its
    // pattern played over 256 orders at 31 ticks a row (83 minutes).
    // libopenmpt's position call walks the song up to its target tick by
    // tick, so a seek deep into it costs milliseconds in one call.
    std::vector<std::uint8_t> DenseLongSong()
    {
        audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(32);
        song.rows = 64;
        song.orders = 256;
        song.speed = 31;
        song.bpm = 255;
        song.notes.clear();
        for (int row = 0; row < song.rows; ++row)
            for (int channel = 0; channel < song.channels; ++channel)
                song.notes.push_back(audiokit_testing::TrackerNote{row, channel, (row * 5 + channel) % 36});
        return audiokit_testing::MakeXm(song);
    }

    // Every thread of the process kept to one processor, and one busy loop
    // there beside them, for the scope: a machine with no processor to
    // spare, whatever it has, so the streaming thread gets about half of one
    // (the streams and the voices playing on want about a quarter of one in
    // the sanitizer tree) and what it does first decides what is heard.
    class OneBusyProcessor
    {
    public:
        OneBusyProcessor()
        {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
                return;
            int first = 0;
            while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed))
                ++first;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
            {
                const pid_t thread = pid_t(std::stoi(task.path().filename().string()));
                cpu_set_t before;
                if (sched_getaffinity(thread, sizeof(before), &before) == 0 &&
                    sched_setaffinity(thread, sizeof(one), &one) == 0)
                    m_Saved.push_back({thread, before});
            }
            m_Busy = std::thread([this] {
                std::uint64_t spins = 0;
                while (m_Run.load(std::memory_order_relaxed))
                    spins = spins + 1;
                m_Spins = spins;
            });
        }
        ~OneBusyProcessor()
        {
            m_Run = false;
            if (m_Busy.joinable())
                m_Busy.join();
            for (const auto& [thread, mask] : m_Saved)
                sched_setaffinity(thread, sizeof(mask), &mask);
        }
        bool Kept() const { return !m_Saved.empty(); }

    private:
        std::vector<std::pair<pid_t, cpu_set_t>> m_Saved;
        std::atomic<bool> m_Run{true};
        std::uint64_t m_Spins = 0;
        std::thread m_Busy;
    };

    // The CPU seconds the process's threads of that name have spent.
    double ThreadCpuSeconds(const char* name)
    {
        double seconds = 0.0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            std::ifstream comm(task.path() / "comm");
            std::string line;
            std::getline(comm, line);
            if (line != name)
                continue;
            std::ifstream stat(task.path() / "stat");
            const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // After the name's closing bracket: state is field 3, user and
            // system time fields 14 and 15.
            std::istringstream fields(text.substr(text.rfind(')') + 2));
            std::string field;
            unsigned long long ticks = 0;
            for (int i = 3; i <= 15 && fields >> field; ++i)
                if (i >= 14)
                    ticks += std::stoull(field);
            seconds += double(ticks) / double(sysconf(_SC_CLK_TCK));
        }
        return seconds;
    }

    // What a listener hears of a looping stream, in real time: its played
    // frames read against the steady clock, and the most it fell behind
    // real time over any stretch of the reads (a stall the output cannot
    // give back, whatever the mixer's own clock says).
    struct HeardInRealTime
    {
        std::int64_t loopFrames = 0;
        std::int64_t lastPlayed = 0;
        std::int64_t played = 0;
        std::chrono::steady_clock::time_point start;
        double leastLagMs = 0.0;
        double worstStallMs = 0.0;

        void Begin(std::int64_t position)
        {
            lastPlayed = position;
            played = 0;
            start = std::chrono::steady_clock::now();
            leastLagMs = 0.0;
            worstStallMs = 0.0;
        }
        void Add(std::int64_t position)
        {
            played += ((position - lastPlayed) % loopFrames + loopFrames) % loopFrames;
            lastPlayed = position;
            const double elapsedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const double lagMs = elapsedMs - double(played) / 48.0;
            leastLagMs = std::min(leastLagMs, lagMs);
            worstStallMs = std::max(worstStallMs, lagMs - leastLagMs);
        }
    };

    // A looping streamed clip's played frames against the frames mixed
    // meanwhile, from the first read on.
    struct StreamTally
    {
        const char* name;
        AudioSource* source;
        LoopedPlayTally tally;
    };

    // The script fixture on the real-time mixer (no sound device) in place
    // of the stepped WAV writer, whose fill lands every seek before it mixes.
    struct RealTimeScriptFixture : AudioBindingsFixture
    {
        RealTimeScriptFixture()
        {
            audio.CloseKit();
            audio.output.output = audiokit::kOutputNoSound;
            manager = audio.StartKit();
        }

        // One main-thread frame of the manager ended, as the player's frame
        // ends, then the rest of 10 ms.
        void PlayerFrame()
        {
            const auto start = std::chrono::steady_clock::now();
            audio.Frame(*manager, 0);
            GetMemoryManager().FrameMaintenance(false);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10));
        }
    };
}

SUITE(AudioSourceSeekScriptTests)
{
    using namespace AudioSourceSeekScriptTestsDetail;

    // What the MP3 played is measured against what the mixer mixed meanwhile,
    // not against wall time, so a loaded machine only slows both. The MP3
    // loops, so it plays on however long the landing takes on the machine.
    TEST_FIXTURE(RealTimeScriptFixture, ScriptSeekingThirtyTwoTrackerSources_LeavesAStreamedMp3PlayingWithoutAGap)
    {
        REQUIRE CHECK(manager != nullptr);
        const std::vector<std::uint8_t> module = OneCostlyRow();
        const std::uint64_t songFrames = audiokit_testing::ModuleFramesWithLibrary(module, 48000);
        REQUIRE CHECK(songFrames > 35000 && songFrames < 40000);
        std::vector<float> tone(size_t(8) * 48000);
        for (size_t f = 0; f < tone.size(); ++f)
            tone[f] = 0.3f * std::sin(float(f) * 0.05f);
        const std::vector<std::uint8_t> mp3 = audiokit_testing::MakeMp3(1, 48000, tone, 64);
        REQUIRE CHECK(!mp3.empty());

        AudioClip& music = audio.NewStoredClip(audiokit::kSoundTypeMPEG, mp3, 1, 8.0f, SampleClip::kStreaming);
        AudioClip& song = audio.NewStoredClip(audiokit::kSoundTypeXM, module, 2, float(songFrames) / 48000.0f,
                                              SampleClip::kCompressedInMemory);
        AudioSource& stream = NewSource();
        stream.SetAudioClip(&music);
        stream.SetLoop(true);
        stream.Play();
        std::vector<AudioSource*> voices;
        for (int i = 0; i < kVoices; ++i)
        {
            voices.push_back(&NewSource());
            voices.back()->SetAudioClip(&song);
            voices.back()->Play();
        }
        for (int frame = 0; frame < 200 && stream.GetSamplePosition() < 4800; ++frame)
            PlayerFrame();
        LoopedPlayTally tally;
        tally.loopFrames = std::int64_t(SoundHandleAPI::GetLengthPCM(music.GetSoundHandle()));
        REQUIRE CHECK(tally.loopFrames > std::int64_t(tone.size()) / 2);
        tally.last = ReadPlayedAgainstMixed(*manager, stream);
        REQUIRE CHECK(tally.last.played >= 4800);
        auto frameRead = [&] {
            PlayerFrame();
            tally.Add(ReadPlayedAgainstMixed(*manager, stream));
        };

        // About 32,000 frames to render and drop for each voice, then 4,800
        // to play; the script sets each source's timeSamples.
        const int target = int(songFrames - 4800);
        audiokit::System& kit = *manager->GetFMODSystem();
        audiokit_testing::TakeMostCatchUpFramesInAStreamingRound(kit);
        for (AudioSource* voice : voices)
            CHECK_EQUAL(std::to_string(target), Probe("SetTimeSamples", Obj(Wrap(*voice)), Int(target)));
        frameRead();
        const auto waitStart = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        auto voicesPlaying = [&] {
            return std::count_if(voices.begin(), voices.end(), [](AudioSource* voice) { return voice->IsPlaying(); });
        };
        // The landing costs about a second of CPU on an idle machine; the
        // bound is in CPU, so a busy machine only stretches the wait.
        while (voicesPlaying() > 0 && ProcessCpuSeconds() - cpuStart < 60.0)
            frameRead();
        const double landing = std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
        const double landingCpu = ProcessCpuSeconds() - cpuStart;
        for (int frame = 0; frame < 5; ++frame)
            frameRead();
        const double playedMs = double(tally.played) / 48.0;
        const double mixedMs = double(tally.mixed) / 48.0;
        const std::uint64_t mostCatchUp = audiokit_testing::TakeMostCatchUpFramesInAStreamingRound(kit);
        std::printf("streamed MP3 beside %d script-seeked voices of a 100-channel song: played %.0f ms of %.0f ms "
                    "mixed (gap %.0f ms in real time); the voices played to the end in %.2f s (%.2f s of CPU); at "
                    "most %llu frames of landing and refill in a round of the streaming thread\n",
                    kVoices, playedMs, mixedMs, mixedMs - playedMs, landing, landingCpu,
                    static_cast<unsigned long long>(mostCatchUp));
        // Every voice landed and played to the song's end, and the MP3 is
        // still playing; no two reads lay a loop apart, so each wrap was seen.
        CHECK_EQUAL(0, int(voicesPlaying()));
        CHECK(stream.IsPlaying());
        REQUIRE CHECK(tally.longestStep < tally.loopFrames);
        CHECK(mixedMs > 100.0);
        // What plays on waits behind no more catching up in a round than its
        // budget: the landings of 32 voices come in slices between its turns.
        CHECK(mostCatchUp > 0);
        CHECK(mostCatchUp <= audiokit_testing::CatchUpFramesARoundMaySpend());
    }

    // Looping voices of a costly tracker song seek every quarter of a second
    // of the mixer's clock while a streamed MP3 and a streamed Ogg Vorbis
    // play beside them; one voice is the control. A stream's stall is what
    // the mixer mixed that it did not play, counted on the mixer's clock
    // over three seconds of it, so a loaded machine slows both alike.
    TEST_FIXTURE(RealTimeScriptFixture, TrackerVoicesSeekingEveryQuarterSecond_LeaveStreamsPlaying)
    {
        REQUIRE CHECK(manager != nullptr);
        const std::vector<std::uint8_t> module = LongCostlySong();
        const std::uint64_t songFrames = audiokit_testing::ModuleFramesWithLibrary(module, 48000);
        REQUIRE CHECK(songFrames > 36 * 48000);
        std::vector<float> tone(size_t(8) * 48000);
        for (size_t f = 0; f < tone.size(); ++f)
            tone[f] = 0.3f * std::sin(float(f) * 0.05f);
        const std::vector<std::uint8_t> mp3 = audiokit_testing::MakeMp3(1, 48000, tone, 64);
        const std::vector<std::uint8_t> ogg = audiokit_testing::MakeOggVorbis(1, 48000, tone);
        REQUIRE CHECK(!mp3.empty() && !ogg.empty());
        const std::uint64_t kSeekEvery = 48000 / 4;
        const std::uint64_t kStormFrames = 3 * 48000;
        for (const int voiceCount : {1, kVoices})
        {
            StreamTally streams[2] = {
                {"MP3", &NewSource(), {}},
                {"Ogg Vorbis", &NewSource(), {}},
            };
            streams[0].source->SetAudioClip(
                &audio.NewStoredClip(audiokit::kSoundTypeMPEG, mp3, 1, 8.0f, SampleClip::kStreaming));
            streams[1].source->SetAudioClip(
                &audio.NewStoredClip(audiokit::kSoundTypeOggVorbis, ogg, 1, 8.0f, SampleClip::kStreaming));
            AudioClip& song = audio.NewStoredClip(audiokit::kSoundTypeXM, module, 2, float(songFrames) / 48000.0f,
                                                  SampleClip::kCompressedInMemory);
            for (StreamTally& stream : streams)
            {
                stream.source->SetLoop(true);
                stream.source->Play();
            }
            std::vector<AudioSource*> voices;
            for (int i = 0; i < voiceCount; ++i)
            {
                voices.push_back(&NewSource());
                voices.back()->SetAudioClip(&song);
                voices.back()->SetLoop(true);
                voices.back()->Play();
            }
            const auto started = [&] {
                return streams[0].source->GetSamplePosition() >= 4800 && streams[1].source->GetSamplePosition() >= 4800;
            };
            for (int frame = 0; frame < 300 && !started(); ++frame)
                PlayerFrame();
            REQUIRE CHECK(started());
            for (StreamTally& stream : streams)
            {
                stream.tally.loopFrames = std::int64_t(
                    SoundHandleAPI::GetLengthPCM(stream.source->GetAudioClip()->GetSoundHandle()));
                REQUIRE CHECK(stream.tally.loopFrames > std::int64_t(tone.size()) / 2);
                stream.tally.last = ReadPlayedAgainstMixed(*manager, *stream.source);
            }
            // Each voice seeks somewhere else each time, from a script.
            audiokit::System& kit = *manager->GetFMODSystem();
            audiokit_testing::TakeMostCatchUpFramesInAStreamingRound(kit);
            const std::uint64_t start = manager->GetRealDSPTime();
            std::uint64_t nextSeek = start;
            int rounds = 0;
            const double cpuStart = ProcessCpuSeconds();
            // The storm lasts until each stream's own reads span it: the
            // mixer may finish a block between the two streams' reads.
            const auto stormCovered = [&] {
                return std::all_of(std::begin(streams), std::end(streams), [&](const StreamTally& stream) {
                    return stream.tally.mixed >= std::int64_t(kStormFrames);
                });
            };
            while (!stormCovered() && ProcessCpuSeconds() - cpuStart < 120.0)
            {
                if (manager->GetRealDSPTime() >= nextSeek)
                {
                    for (size_t v = 0; v < voices.size(); ++v)
                    {
                        const std::uint64_t target = (std::uint64_t(rounds) * 7919 + v * 104729) * 4801 %
                                                     (songFrames - 48000);
                        CHECK_EQUAL(std::to_string(target),
                                    Probe("SetTimeSamples", Obj(Wrap(*voices[v])), Int(int(target))));
                    }
                    ++rounds;
                    nextSeek += kSeekEvery;
                }
                PlayerFrame();
                for (StreamTally& stream : streams)
                    stream.tally.Add(ReadPlayedAgainstMixed(*manager, *stream.source));
            }
            const std::uint64_t mostCatchUp = audiokit_testing::TakeMostCatchUpFramesInAStreamingRound(kit);
            // Seeks all along: every round's landing and refill within the
            // budget that leaves the streams their turns.
            CHECK(mostCatchUp > 0);
            CHECK(mostCatchUp <= audiokit_testing::CatchUpFramesARoundMaySpend());
            for (const StreamTally& stream : streams)
            {
                const double stallMs = double(stream.tally.mixed - stream.tally.played) / 48.0;
                std::printf(
                    "%s stream beside %d tracker voice(s) seeking every 0.25 s of the mixer's clock (%d rounds): "
                    "played %.0f ms of %.0f ms mixed, stalled %.0f ms in real time; at most %llu frames of catching "
                    "up in a round\n",
                    stream.name, voiceCount, rounds, double(stream.tally.played) / 48.0,
                    double(stream.tally.mixed) / 48.0, stallMs, static_cast<unsigned long long>(mostCatchUp));
                CHECK(stream.source->IsPlaying());
                // No two reads lay a loop apart, so each wrap was seen.
                CHECK(stream.tally.longestStep < stream.tally.loopFrames);
                CHECK(stream.tally.mixed >= std::int64_t(kStormFrames));
            }
            for (AudioSource* voice : voices)
                voice->Stop(true);
            for (StreamTally& stream : streams)
                stream.source->Stop(true);
        }
    }

    // 32 looping voices of a dense 32-channel song seek every quarter of a
    // second of the mixer's clock while a streamed MP3 and a streamed Ogg
    // Vorbis play beside them, all on one processor shared with a busy loop.
    // What is judged is the streaming thread's order, counted by the thread:
    // between two turns of what plays on, a round carries out at most the two
    // seeks its catching-up budget pays for, however many are asked at once.
    // Carrying out all 32 in one pass before the streams' next turn left them
    // 2.3 s behind in 3 s of real time; how far they fell behind is printed.
    TEST_FIXTURE(RealTimeScriptFixture, DenseSongVoicesSeeking_WaitForTheStreamsEveryRound)
    {
        REQUIRE CHECK(manager != nullptr);
        const std::vector<std::uint8_t> module = DenseLongSong();
        const std::uint64_t songFrames = audiokit_testing::ModuleFramesWithLibrary(module, 48000);
        REQUIRE CHECK(songFrames > 60 * 60 * 48000);
        std::vector<float> tone(size_t(8) * 48000);
        for (size_t f = 0; f < tone.size(); ++f)
            tone[f] = 0.3f * std::sin(float(f) * 0.05f);
        const std::vector<std::uint8_t> mp3 = audiokit_testing::MakeMp3(1, 48000, tone, 64);
        const std::vector<std::uint8_t> ogg = audiokit_testing::MakeOggVorbis(1, 48000, tone);
        REQUIRE CHECK(!mp3.empty() && !ogg.empty());
        AudioSource* streams[2] = {&NewSource(), &NewSource()};
        const char* const names[2] = {"MP3", "Ogg Vorbis"};
        streams[0]->SetAudioClip(&audio.NewStoredClip(audiokit::kSoundTypeMPEG, mp3, 1, 8.0f, SampleClip::kStreaming));
        streams[1]->SetAudioClip(
            &audio.NewStoredClip(audiokit::kSoundTypeOggVorbis, ogg, 1, 8.0f, SampleClip::kStreaming));
        AudioClip& song = audio.NewStoredClip(audiokit::kSoundTypeXM, module, 2, float(songFrames) / 48000.0f,
                                              SampleClip::kCompressedInMemory);
        for (AudioSource* stream : streams)
        {
            stream->SetLoop(true);
            stream->Play();
        }
        std::vector<AudioSource*> voices;
        for (int i = 0; i < kVoices; ++i)
        {
            voices.push_back(&NewSource());
            voices.back()->SetAudioClip(&song);
            voices.back()->SetLoop(true);
            voices.back()->Play();
        }
        const auto started = [&] {
            return streams[0]->GetSamplePosition() >= 4800 && streams[1]->GetSamplePosition() >= 4800;
        };
        for (int frame = 0; frame < 300 && !started(); ++frame)
            PlayerFrame();
        REQUIRE CHECK(started());
        HeardInRealTime heard[2];
        for (int i = 0; i < 2; ++i)
        {
            heard[i].loopFrames = std::int64_t(
                SoundHandleAPI::GetLengthPCM(streams[i]->GetAudioClip()->GetSoundHandle()));
            REQUIRE CHECK(heard[i].loopFrames > std::int64_t(tone.size()) / 2);
            heard[i].Begin(streams[i]->GetSamplePosition());
        }
        audiokit::System& kit = *manager->GetFMODSystem();
        OneBusyProcessor oneProcessor;
        REQUIRE CHECK(oneProcessor.Kept());
        audiokit_testing::TakeMostSeeksInAStreamingRound(kit);
        // Twelve rounds of seeks, each voice somewhere else each time, a
        // quarter second of the mixer's clock apart; each wait is for the
        // mixer itself, bounded only against a hang.
        const int kRounds = 12;
        const double streamingCpu = ThreadCpuSeconds("AudioKitStream");
        bool mixedOn = true;
        for (int round = 0; round < kRounds && mixedOn; ++round)
        {
            for (size_t v = 0; v < voices.size(); ++v)
            {
                const std::uint64_t target = (std::uint64_t(round) * 7919 + v * 104729) * 4801 % (songFrames - 48000);
                CHECK_EQUAL(std::to_string(target), Probe("SetTimeSamples", Obj(Wrap(*voices[v])), Int(int(target))));
            }
            const std::uint64_t nextSeek = manager->GetRealDSPTime() + 48000 / 4;
            mixedOn = testwait::StepUntil(
                [&] {
                    PlayerFrame();
                    for (int i = 0; i < 2; ++i)
                        heard[i].Add(streams[i]->GetSamplePosition());
                },
                [&] { return manager->GetRealDSPTime() >= nextSeek; });
        }
        const std::uint32_t mostSeeks = audiokit_testing::TakeMostSeeksInAStreamingRound(kit);
        for (int i = 0; i < 2; ++i)
            std::printf("%s stream beside %d voices of a dense 32-channel song seeking every 0.25 s, on one busy "
                        "processor: played %.0f ms, its worst stall in real time %.0f ms; at most %u seeks carried "
                        "out in a round of the streaming thread (%.2f s of its CPU)\n",
                        names[i], kVoices, double(heard[i].played) / 48.0, heard[i].worstStallMs, mostSeeks,
                        ThreadCpuSeconds("AudioKitStream") - streamingCpu);
        CHECK(mixedOn);
        for (AudioSource* stream : streams)
            CHECK(stream->IsPlaying());
        // The streaming thread carried the seeks out, two a round at most.
        CHECK(mostSeeks >= 1);
        CHECK(mostSeeks <= 2);
    }
}
