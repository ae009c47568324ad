// A million mixed device calls (a state, a matrix, a one-range draw) on the
// recording device, made directly and through the client with the render
// thread replaying them. Prints:
//   bench gfx-threaded-end-to-end: <direct / threaded>, both until every call
//     has reached the device (count-only recording), in instructions that
//     valgrind's counter (callgrind) counts: the main thread's calls
//     directly, against the longer of the main thread's writing and the
//     render thread's replay, as when the render thread has a processor of
//     its own and the two overlap; the rings' waits are left out. Timed on a
//     shared machine the line moved from 0.56 to 0.90 between runs of one
//     build by where the two threads landed; counted, two runs agree. The
//     figures beside it are each side's instructions per call, and where
//     one timed threaded run's time goes;
//   bench gfx-threaded-end-to-end-two-processors: the same with the threads
//     kept to two processors, the render thread's beside the main thread's;
//   bench gfx-threaded-submission: <direct / threaded>, the main thread's own
//     time, with the recording device logging every call. The calls come as
//     100 frames of 10,000 and the render thread finishes each frame outside
//     the timing, as it does while the main thread updates the next frame.
#include "Benchmarks/BenchLine.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include <algorithm>
#include <sched.h>
#include <signal.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    const int kCalls = 1000000;
    const int kFrames = 100;

    GfxDeviceRecording* gRecording = nullptr;
    GfxDevice* HandOut(GfxDeviceRenderer, bool) { return gRecording; }
    void Keep(GfxDevice*) {}

    // Two blend states taken in turn: no state repeats the one before, so
    // both devices take every call (a client leaves out a repeated one).
    struct BlendPair
    {
        const DeviceBlendState* states[2] = {};

        void Make(GfxDevice& device)
        {
            GfxBlendState opaque, colorOnly;
            colorOnly.renderTargetWriteMask = 7;
            states[0] = device.CreateBlendState(opaque);
            states[1] = device.CreateBlendState(colorOnly);
        }
    };

    // Kept out of line: the counted runs count what runs inside it on the
    // main thread.
    __attribute__((noinline)) void MixedCalls(GfxDevice& device, const BlendPair& blends, GfxBuffer* buffer,
                                              int calls = kCalls)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        VertexStreamSource stream;
        stream.buffer = buffer;
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        const ChannelAssigns channels;
        for (int i = 0; i < calls; ++i)
        {
            switch (i % 3)
            {
                case 0: device.SetBlendState(blends.states[(i / 3) % 2]); break;
                case 1:
                    matrix.m_Data[12] = float(i);
                    device.SetWorldMatrix(matrix);
                    break;
                default:
                    device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, channels);
                    break;
            }
        }
    }

    // Makes a client over recording with a render thread.
    GfxDeviceClient* MakeThreadedClient(GfxDeviceRecording& recording)
    {
        gRecording = &recording;
        RealGfxDeviceFactory factory;
        factory.create = &HandOut;
        factory.destroy = &Keep;
        return static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererNull, 1, factory));
    }

    double MillisecondsOf(const std::function<void()>& run)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // The same calls on a recording device of their own, directly and
    // through a threaded client, round by round.
    struct Pair
    {
        explicit Pair(bool countOnly)
        {
            direct.SetCountOnly(countOnly);
            behind.SetCountOnly(countOnly);
            client = MakeThreadedClient(behind);
            if (client == nullptr)
                return;
            directBlends.Make(direct);
            directBuffer = direct.CreateVertexBuffer();
            clientBlends.Make(*client);
            clientBuffer = client->CreateVertexBuffer();
        }
        ~Pair()
        {
            if (client == nullptr)
                return;
            client->DeleteBuffer(clientBuffer);
            direct.DeleteBuffer(directBuffer);
            NORVO_DELETE(client, kMemGfxDevice);
        }
        void RunDirect(int calls = kCalls) { MixedCalls(direct, directBlends, directBuffer, calls); }
        void RunThreaded(int calls = kCalls) { MixedCalls(*client, clientBlends, clientBuffer, calls); }
        // What a round leaves behind is cleared outside the timing.
        void Settle()
        {
            client->FinishRendering();
            behind.ClearEntries();
            direct.ClearEntries();
        }

        GfxDeviceRecording direct;
        GfxDeviceRecording behind;
        GfxDeviceClient* client = nullptr;
        BlendPair directBlends;
        BlendPair clientBlends;
        GfxBuffer* directBuffer = nullptr;
        GfxBuffer* clientBuffer = nullptr;
    };

    // The calling thread (and the threads it starts) kept to the first two
    // processors it may use, put back at the end; false with fewer than two.
    struct TwoProcessors
    {
        TwoProcessors()
        {
            if (sched_getaffinity(0, sizeof(saved), &saved) != 0 || CPU_COUNT(&saved) < 2)
                return;
            cpu_set_t two;
            CPU_ZERO(&two);
            for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
                if (CPU_ISSET(cpu, &saved))
                {
                    CPU_SET(cpu, &two);
                    ++kept;
                }
            held = sched_setaffinity(0, sizeof(two), &two) == 0;
        }
        ~TwoProcessors()
        {
            if (held)
                sched_setaffinity(0, sizeof(saved), &saved);
        }
        cpu_set_t saved;
        bool held = false;
    };

    // Where one threaded run's time goes: the main thread's writing (with
    // the sleeps of a full ring), the wait for the render thread's last
    // commands, and each side's sleeps.
    void PrintWhereTheTimeGoes(const char* name, Pair& pair)
    {
        ThreadedStreamBuffer& queue = *pair.client->GetCommandQueue();
        queue.ResetWriteWaitTime();
        queue.ResetReadWaitTime();
        const double submit = MillisecondsOf([&] { pair.RunThreaded(); });
        const double drain = MillisecondsOf([&] { pair.client->FinishRendering(); });
        const std::string prefix = name;
        PrintBenchFigure((prefix + "-submit").c_str(), submit, "ms");
        PrintBenchFigure((prefix + "-drain").c_str(), drain, "ms");
        PrintBenchFigure((prefix + "-writer-asleep").c_str(), queue.GetWriteWaitTime() * 1000.0, "ms");
        PrintBenchFigure((prefix + "-reader-asleep").c_str(), queue.GetReadWaitTime() * 1000.0, "ms");
        pair.Settle();
    }

    void CompareEndToEnd(const char* name)
    {
        Pair pair(true);
        if (pair.client == nullptr)
            return;
        BenchRounds rounds;
        while (BenchWantsAnotherRound(kMinBenchRounds, rounds, BenchSense::kLowerIsBetter))
        {
            const double threaded = MillisecondsOf([&] {
                pair.RunThreaded();
                pair.client->FinishRendering();
            });
            rounds.Add(threaded, MillisecondsOf([&] { pair.RunDirect(); }));
            pair.Settle();
        }
        PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ms", rounds, "direct");
        PrintWhereTheTimeGoes(name, pair);
    }

    // Out of line, as MixedCalls: the counted threaded run counts the wait
    // for the render thread's last command too.
    __attribute__((noinline)) void CountedFinish(GfxDeviceClient& client)
    {
        client.FinishRendering();
    }

    // The pass a counted run makes: the calls, directly or through the
    // client until the render thread has run them all.
    int CountedPass(const char* kind)
    {
        Pair pair(true);
        if (pair.client == nullptr)
            return 1;
        if (std::strcmp(kind, "direct") == 0)
            pair.RunDirect();
        else
        {
            pair.RunThreaded();
            CountedFinish(*pair.client);
        }
        return 0;
    }

    // A counted pass's instructions: the main thread's, and the most any
    // other thread ran (the render thread's).
    struct CountedThreads
    {
        double main = 0.0;
        double other = 0.0;
    };

    // The instructions callgrind totals in one thread's file.
    double CountedTotal(const std::string& path)
    {
        std::ifstream file(path);
        std::string line;
        double total = -1.0;
        while (std::getline(file, line))
        {
            if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
                total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        }
        return total;
    }

    // Runs this program's counted pass under callgrind, one file a thread:
    // only what runs inside the calls, the finish and the render thread's
    // commands counts, the rings' overflow handling (the spins and sleeps of
    // a full or empty ring) left out. False with the reason in problem.
    bool CountPass(const std::string& self, const char* kind, const std::string& folder, CountedThreads& counted,
                   std::string& problem)
    {
        const std::string prefix = folder + "/" + kind;
        const std::vector<std::string> arguments = {"valgrind",
                                                    "--tool=callgrind",
                                                    "--separate-threads=yes",
                                                    "--toggle-collect=*MixedCalls*",
                                                    "--toggle-collect=*CountedFinish*",
                                                    "--toggle-collect=GfxDeviceWorker::RunCommand(*",
                                                    "--toggle-collect=*HandleReadOverflow*",
                                                    "--toggle-collect=*HandleWriteOverflow*",
                                                    "--callgrind-out-file=" + prefix + ".out",
                                                    self,
                                                    "--counted-pass",
                                                    kind};
        const pid_t child = fork();
        if (child < 0)
        {
            problem = "no process for the counter";
            return false;
        }
        if (child == 0)
        {
            FILE* log = std::freopen((prefix + ".log").c_str(), "w", stdout);
            if (log == nullptr || dup2(fileno(stdout), fileno(stderr)) < 0)
                _exit(126);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        // A counted pass takes seconds; ten minutes means it hangs.
        int status = 0;
        bool ended = false;
        for (int waited = 0; waited < 6000 && !ended; ++waited)
        {
            ended = waitpid(child, &status, WNOHANG) == child;
            if (!ended)
                usleep(100000);
        }
        if (!ended)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            problem = std::string("the counted ") + kind + " pass did not end; see " + prefix + ".log";
            return false;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            problem = std::string("the counted ") + kind + " pass failed (" +
                      (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "no valgrind" : "see " + prefix + ".log") +
                      ")";
            return false;
        }
        // Files of threads: <prefix>.out-01 for the main thread, -02 on.
        bool sawMain = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            const std::string path = entry.path().string();
            if (path.rfind(prefix + ".out-", 0) != 0)
                continue;
            const double total = CountedTotal(path);
            if (total < 0.0)
                continue;
            if (path.substr(path.size() - 3) == "-01")
            {
                counted.main = total;
                sawMain = true;
            }
            else
                counted.other = std::max(counted.other, total);
        }
        if (!sawMain || !(counted.main > 0.0))
        {
            problem = std::string("no count of the ") + kind + " pass's main thread in " + folder;
            return false;
        }
        return true;
    }

    // The line as counted work: the direct calls against the longer side of
    // the threaded pass, the two threads overlapping as on a machine that
    // gives the render thread a processor. Counts repeat from run to run, so
    // a few rounds settle it.
    void CountEndToEnd(const char* name, const std::string& self)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "norvo-bench-gfx-counted-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
        {
            PrintBenchFailure(name, "no temporary folder");
            return;
        }
        const int kCountedRounds = 3;
        BenchRounds rounds;
        CountedThreads direct, threaded;
        std::string problem;
        for (int round = 0; round < kCountedRounds; ++round)
        {
            const std::string roundFolder = folder + "/" + std::to_string(round);
            std::filesystem::create_directories(roundFolder);
            direct = threaded = CountedThreads();
            if (!CountPass(self, "direct", roundFolder, direct, problem) ||
                !CountPass(self, "threaded", roundFolder, threaded, problem))
            {
                PrintBenchFailure(name, "%s", problem.c_str());
                return;
            }
            if (!(threaded.other > 0.0))
            {
                PrintBenchFailure(name, "the render thread counted nothing; see %s", roundFolder.c_str());
                return;
            }
            rounds.Add(std::max(threaded.main, threaded.other) / 1e6, direct.main / 1e6);
        }
        PrintBenchRounds(name, BenchSense::kLowerIsBetter, "M-instructions", rounds, "direct");
        const std::string prefix = name;
        PrintBenchFigure((prefix + "-main-per-call").c_str(), threaded.main / kCalls, "instructions");
        PrintBenchFigure((prefix + "-render-per-call").c_str(), threaded.other / kCalls, "instructions");
        PrintBenchFigure((prefix + "-direct-per-call").c_str(), direct.main / kCalls, "instructions");
        std::filesystem::remove_all(folder);
    }

    // One timed threaded run beside the count, for where its time goes.
    void TimeOneThreadedRun(const char* name)
    {
        Pair pair(true);
        if (pair.client == nullptr)
            return;
        pair.RunThreaded();
        pair.Settle();
        PrintWhereTheTimeGoes(name, pair);
    }

    // As a machine with a graphics card runs it: the render thread has a
    // processor of its own beside the main thread's, where the software
    // renderer of the test machines keeps a thread on every one.
    void CompareEndToEndOnTwoProcessors()
    {
        TwoProcessors two;
        if (!two.held)
        {
            PrintBenchSkipped("gfx-threaded-end-to-end-two-processors", "fewer than two processors to keep to");
            return;
        }
        CompareEndToEnd("gfx-threaded-end-to-end-two-processors");
    }

    void CompareSubmission()
    {
        Pair pair(false);
        if (pair.client == nullptr)
            return;
        BenchRounds rounds;
        while (BenchWantsAnotherRound(kMinBenchRounds, rounds, BenchSense::kLowerIsBetter))
        {
            double submitMs = 0.0;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                submitMs += MillisecondsOf([&] { pair.RunThreaded(kCalls / kFrames); });
                pair.Settle();
            }
            rounds.Add(submitMs, MillisecondsOf([&] { pair.RunDirect(); }));
            pair.Settle();
        }
        PrintBenchRounds("gfx-threaded-submission", BenchSense::kLowerIsBetter, "ms", rounds, "direct");
    }
}

// An argument runs only the benchmarks whose names contain it;
// --counted-pass direct|threaded is the pass a counted run makes.
int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--counted-pass") == 0)
        return CountedPass(argv[2]);
    const char* only = argc > 1 ? argv[1] : "";
    if (std::strstr("gfx-threaded-end-to-end", only) != nullptr)
    {
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (length <= 0)
            PrintBenchFailure("gfx-threaded-end-to-end", "this program's own path is unknown");
        else
        {
            self[length] = '\0';
            CountEndToEnd("gfx-threaded-end-to-end", self);
        }
        TimeOneThreadedRun("gfx-threaded-end-to-end");
    }
    if (std::strstr("gfx-threaded-end-to-end-two-processors", only) != nullptr)
        CompareEndToEndOnTwoProcessors();
    if (std::strstr("gfx-threaded-submission", only) != nullptr)
        CompareSubmission();
    return 0;
}
