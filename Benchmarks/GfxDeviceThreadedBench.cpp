// A million mixed device calls (a state, a matrix, a one-range draw) on the
// recording device, made directly and through the client with the render
// thread replaying them. Prints:
//   bench gfx-threaded-end-to-end: <direct / threaded>, both until every call
//     has reached the device (count-only recording), with figures of where
//     one threaded run's time goes;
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
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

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

    void MixedCalls(GfxDevice& device, const BlendPair& blends, GfxBuffer* buffer, int calls = kCalls)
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
        // Where one threaded run's time goes: the main thread's writing
        // (with the sleeps of a full ring), the wait for the render thread's
        // last commands, and each side's sleeps.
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

// An argument runs only the benchmarks whose names contain it.
int main(int argc, char** argv)
{
    const char* only = argc > 1 ? argv[1] : "";
    if (std::strstr("gfx-threaded-end-to-end", only) != nullptr)
        CompareEndToEnd("gfx-threaded-end-to-end");
    if (std::strstr("gfx-threaded-end-to-end-two-processors", only) != nullptr)
        CompareEndToEndOnTwoProcessors();
    if (std::strstr("gfx-threaded-submission", only) != nullptr)
        CompareSubmission();
    return 0;
}
