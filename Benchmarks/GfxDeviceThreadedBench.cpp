// A million mixed device calls (a state, a matrix, a one-range draw) on the
// recording device, made directly and through the client with the render
// thread replaying them. Prints:
//   bench gfx-threaded-end-to-end: <direct / threaded>, both until every call
//     has reached the device (count-only recording);
//   bench gfx-threaded-submission: <direct / threaded>, the main thread's own
//     time, with the recording device logging every call.
#include "Benchmarks/BestTimeComparison.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Threads/Thread.h"
#include <cstdio>

namespace
{
    const int kCalls = 1000000;

    GfxDeviceRecording* gRecording = nullptr;
    GfxDevice* HandOut(GfxDeviceRenderer, bool) { return gRecording; }
    void Keep(GfxDevice*) {}

    void MixedCalls(GfxDevice& device, const DeviceBlendState* blend, GfxBuffer* buffer)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        VertexStreamSource stream;
        stream.buffer = buffer;
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        const ChannelAssigns channels;
        for (int i = 0; i < kCalls; ++i)
        {
            switch (i % 3)
            {
                case 0:
                    device.SetBlendState(blend);
                    break;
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

    void Compare(const char* name, bool countOnly, bool waitForRenderThread)
    {
        GfxDeviceRecording direct;
        GfxDeviceRecording behind;
        direct.SetCountOnly(countOnly);
        behind.SetCountOnly(countOnly);
        GfxDeviceClient* client = MakeThreadedClient(behind);
        if (client == nullptr)
        {
            std::printf("bench %s: no client device\n", name);
            return;
        }
        const DeviceBlendState* directBlend = direct.CreateBlendState(GfxBlendState());
        GfxBuffer* directBuffer = direct.CreateVertexBuffer();
        const DeviceBlendState* clientBlend = client->CreateBlendState(GfxBlendState());
        GfxBuffer* clientBuffer = client->CreateVertexBuffer();

        // Each side's best of several rounds; what a round leaves behind
        // (queued calls, recorded entries) is cleared outside the timing.
        BenchCandidate threaded;
        BenchCandidate plain;
        for (int round = 0; round < (countOnly ? 5 : 3); ++round)
        {
            threaded.run = [&] {
                MixedCalls(*client, clientBlend, clientBuffer);
                if (waitForRenderThread)
                    client->FinishRendering();
            };
            plain.run = [&] { MixedCalls(direct, directBlend, directBuffer); };
            MeasureBestOf(1, threaded, plain);
            client->FinishRendering();
            behind.ClearEntries();
            direct.ClearEntries();
        }
        ReportBestTimes(name, threaded, "direct", plain);
        client->DeleteBuffer(clientBuffer);
        direct.DeleteBuffer(directBuffer);
        NORVO_DELETE(client, kMemGfxDevice);
    }
}

int main()
{
    Compare("gfx-threaded-end-to-end", true, true);
    Compare("gfx-threaded-submission", false, false);
    return 0;
}
