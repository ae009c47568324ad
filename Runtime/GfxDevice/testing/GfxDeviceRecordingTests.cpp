/*
 * Checks that GfxDeviceRecording writes down the calls made on it, so other tests can compare what
 * a client sends. DrawSomething plays one fixed frame of eight calls, and the tests read it back
 * as text lines, as entries with hashes and thread ids, or as bare counts. Objects are named by
 * kind and creation number, which keeps the lines the same from run to run.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <string>
#include <thread>
#include <vector>

namespace
{
    // A short frame of typical calls.
    void DrawSomething(GfxDevice& device, uint8_t fill)
    {
        device.BeginFrame();
        const DeviceBlendState* blend = device.CreateBlendState(GfxBlendState());
        device.SetBlendState(blend);
        GfxBuffer* buffer = device.CreateVertexBuffer();
        // Only the first byte depends on fill, so two frames drawn with different fills differ in
        // the buffer's content and in no argument.
        const uint8_t data[4] = {fill, 2, 3, 4};
        device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(data), data, 0);
        device.SetViewport(RectT<int>(0, 0, 64, 32));
        device.DeleteBuffer(buffer);
        device.EndFrame();
    }
}

SUITE(GfxDeviceRecordingTests)
{
    TEST(RecordsEveryCall_WithDecodedArguments_AndCreationNames)
    {
        GfxDeviceRecording device;
        DrawSomething(device, 1);
        // One line per call of DrawSomething, in call order. The number after "blend#" is not
        // spelled out, so that entry is a prefix only and the loop below treats index 1 apart.
        const std::vector<std::string> expected = {
            "BeginFrame()",
            "CreateBlendState(blend#",
            "SetBlendState(BlendState#1)",
            "CreateVertexBuffer() -> VertexBuffer#1",
            "UpdateBuffer(VertexBuffer#1, 0, 0, 4, ptr, 0)",
            "SetViewport((0,0,64,32))",
            "DeleteBuffer(VertexBuffer#1)",
            "EndFrame()",
        };
        const std::vector<std::string> lines = device.GetLines();
        CHECK_EQUAL(expected.size(), lines.size());
        // CHECK_EQUAL reports a failure and lets the test go on, so the loop is bounded by both
        // sizes: a missing line must not lead to a read past the end.
        for (size_t i = 0; i < expected.size() && i < lines.size(); ++i)
        {
            // find returns 0 only when the text starts the line, so this checks the prefix and
            // leaves the hash open.
            if (i == 1)
                CHECK_EQUAL(0u, lines[i].find("CreateBlendState(blend#"));
            else
                CHECK_EQUAL(expected[i], lines[i]);
        }
        CHECK_EQUAL(lines.size(), device.GetCallCount());
        CHECK_EQUAL(1u, device.CountOf("UpdateBuffer"));
    }

    TEST(AnObjectMadeAfterADeletion_GetsANameOfItsOwn_WhereverTheAllocatorPutsIt)
    {
        // Names follow the order of creation: a buffer made after another was
        // deleted is #2 whether or not it took the freed address, so a client
        // whose render thread frees later names objects as a direct device does.
        GfxDeviceRecording device;
        GfxBuffer* first = device.CreateVertexBuffer();
        device.DeleteBuffer(first);
        GfxBuffer* second = device.CreateVertexBuffer();
        GfxBuffer* third = device.CreateVertexBuffer();
        device.DeleteBuffer(second);
        device.DeleteBuffer(third);
        const std::vector<std::string> expected = {
            "CreateVertexBuffer() -> VertexBuffer#1", "DeleteBuffer(VertexBuffer#1)",
            "CreateVertexBuffer() -> VertexBuffer#2", "CreateVertexBuffer() -> VertexBuffer#3",
            "DeleteBuffer(VertexBuffer#2)",           "DeleteBuffer(VertexBuffer#3)",
        };
        const std::vector<std::string> lines = device.GetLines();
        CHECK_EQUAL(expected.size(), lines.size());
        for (size_t i = 0; i < expected.size() && i < lines.size(); ++i)
            CHECK_EQUAL(expected[i], lines[i]);
    }

    TEST(TwoRuns_CompareEqual_AndBulkBytesAreHashed)
    {
        GfxDeviceRecording first;
        GfxDeviceRecording second;
        GfxDeviceRecording other;
        DrawSomething(first, 1);
        DrawSomething(second, 1);
        DrawSomething(other, 9);
        CHECK(first.GetLines() == second.GetLines());
        // The lines only say "ptr" for the data: the hash tells them apart.
        CHECK(first.GetLines() == other.GetLines());
        // Entry 4 is the buffer update: BeginFrame is 0, then come the blend state's creation and
        // setting, the buffer's creation and the update.
        const GfxDeviceRecording::Entry update = first.GetEntries()[4];
        CHECK_EQUAL("UpdateBuffer", std::string(update.operation));
        CHECK(update.bulkHash != 0);
        CHECK_EQUAL(update.bulkHash, second.GetEntries()[4].bulkHash);
        CHECK(update.bulkHash != other.GetEntries()[4].bulkHash);
        // BeginFrame carries no bulk data, and its hash stays 0.
        CHECK_EQUAL(0u, first.GetEntries()[0].bulkHash);
    }

    TEST(CallsTheDeviceMakesToItself_AreNested)
    {
        GfxDeviceRecording device;
        // One outside call makes the device call two of its own methods. Those show only in
        // GetLines(true), indented by two spaces, so the plain list has one line and the full list
        // three.
        device.SetWorldMatrixAndType(Matrix4x4f::identity, kTransformOddNegativeScale);
        const std::vector<std::string> all = device.GetLines(true);
        CHECK_EQUAL(3u, all.size());
        CHECK_EQUAL(0u, all[0].find("SetWorldMatrixAndType(m#"));
        CHECK_EQUAL(0u, all[1].find("  SetWorldMatrix(m#"));
        CHECK_EQUAL("  SetBackfaceMode(true)", all[2]);
        CHECK_EQUAL(1u, device.GetLines().size());
    }

    TEST(NotesTheCallingThread_AndItsOwnershipOfTheRealDevice)
    {
        GfxDeviceRecording client;
        GfxDeviceRecording real;
        ScopedGfxDeviceForTests scope(&client, &real);
        // The same call is made from two threads: this one, which the scope made the real device's
        // owner, and a second one, which is not.
        client.FinishRendering();
        std::thread other([&] { client.FinishRendering(); });
        // The join comes before the entries are read, so the second call is in them and the order
        // of the two is fixed.
        other.join();
        const std::vector<GfxDeviceRecording::Entry> entries = client.GetEntries();
        CHECK_EQUAL(2u, entries.size());
        CHECK(entries[0].realDeviceOwner);
        CHECK(!entries[1].realDeviceOwner);
        CHECK(pthread_equal(entries[0].thread, CurrentThread::GetID()));
        CHECK(!pthread_equal(entries[1].thread, CurrentThread::GetID()));
    }

    TEST(CountOnlyMode_CountsWithoutEntries)
    {
        GfxDeviceRecording device;
        device.SetCountOnly(true);
        for (int i = 0; i < 100; ++i)
            DrawSomething(device, uint8_t(i));
        // 100 frames of eight calls each give 800.
        CHECK_EQUAL(800u, device.GetCallCount());
        CHECK(device.GetEntries().empty());
        device.ClearEntries();
        CHECK_EQUAL(0u, device.GetCallCount());
    }

    TEST(FakesRendererAndLevel)
    {
        GfxDeviceRecording device(kGfxRendererOpenGLCore, 9);
        CHECK_EQUAL(kGfxRendererOpenGLCore, device.GetRenderer());
        CHECK_EQUAL(9, device.GetDeviceLevel());
        device.SetDeviceLevel(11);
        CHECK_EQUAL(11, device.GetDeviceLevel());
        // The first line is the level query, although GetRenderer was called before it: asking for
        // the renderer leaves no line.
        CHECK_EQUAL("GetDeviceLevel() -> 9", device.GetLines()[0]);
    }
}
