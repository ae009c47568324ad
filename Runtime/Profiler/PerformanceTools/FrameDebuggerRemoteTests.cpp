/*
 * Checks the frame debugger's host link from both ends: command bytes go in through
 * HandleDataFromEditor, and the bodies sent back are compared with bytes built by hand.
 * RemoteFixture replaces the sender and the peer check with local functions, so replies gather in
 * a global list and a flag can drop the connection. Tests run frames by entering and leaving game
 * view rendering; a finished frame may send one message. The debugger's data is one shared
 * instance, so the fixture resets it before and after each test.
 */
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // One message as handed to the sender hook. The body is copied, since the sender is given only
    // a reference.
    struct Sent
    {
        unsigned guid;
        std::vector<uint8_t> body;
    };
    // Oldest first, so a test reads the replies in the order they were sent. It outlives each
    // fixture, which is why the fixture's destructor empties it.
    std::vector<Sent> gRemoteSent;
    void RecordRemoteBody(unsigned guid, const std::vector<uint8_t>& body) { gRemoteSent.push_back(Sent{guid, body}); }
    // Read again at each peer check; a test sets it to false to act as a host that went away.
    bool gPeerConnected = true;
    bool RemotePeerConnected() { return gPeerConnected; }

    // Builds the bytes a message is expected to hold.
    struct ExpectedBytes
    {
        std::vector<uint8_t> data;
        // Copies the value's own bytes, so the width follows T and the byte order is the
        // machine's. The named wrappers fix the width: U32(5) adds four bytes, U8(5) one.
        template<typename T>
        ExpectedBytes& Put(T value)
        {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
            data.insert(data.end(), bytes, bytes + sizeof(T));
            return *this;
        }
        ExpectedBytes& U32(uint32_t v) { return Put(v); }
        ExpectedBytes& I32(int32_t v) { return Put(v); }
        ExpectedBytes& U8(uint8_t v) { return Put(v); }
        ExpectedBytes& F32(float v) { return Put(v); }
        // A four-byte length and then the characters, without a terminator: "Quad" takes 8 bytes
        // and an empty string 4.
        ExpectedBytes& Str(const std::string& s)
        {
            U32(uint32_t(s.size()));
            data.insert(data.end(), s.begin(), s.end());
            return *this;
        }
    };

    struct RemoteFixture : TestFixtureBase
    {
        // The ScopedHook members are initialised before this body runs, so they see the hooks as
        // they were before the test's functions are installed.
        RemoteFixture()
        {
            FrameDebugger::ResetForTests();
            FrameDebugger::gFrameDebuggerSenderHook.Install(RecordRemoteBody);
            FrameDebugger::gFrameDebuggerPeerCheckHook.Install(RemotePeerConnected);
            gPeerConnected = true;
        }
        // Runs before the members are destroyed, so the reset still meets the test's hooks, and
        // the list is emptied after it.
        ~RemoteFixture()
        {
            FrameDebugger::ResetForTests();
            gRemoteSent.clear();
        }
        // Hands the message over as if host `guid` had sent it; a refusal goes back to that guid.
        void Receive(const ExpectedBytes& message, unsigned guid = 9) { FrameDebugger::HandleDataFromEditor(message.data.data(), unsigned(message.data.size()), guid); }
        void EmptyFrame()
        {
            FrameDebugger::EnterGameViewRendering();
            FrameDebugger::LeaveGameViewRendering();
        }
        FrameDebugger::FrameDebuggerData& data = FrameDebugger::FrameDebuggerData::Get();

        ScopedHook<FrameDebugger::MessageSender> keepSender{FrameDebugger::gFrameDebuggerSenderHook,
                                                            FrameDebugger::gFrameDebuggerSenderHook.Get()};
        ScopedHook<FrameDebugger::PeerCheck> keepPeerCheck{FrameDebugger::gFrameDebuggerPeerCheckHook,
                                                           FrameDebugger::gFrameDebuggerPeerCheckHook.Get()};
    };

    // The full message for an event that was never captured: version 3, message 6, then the fields
    // at their defaults. The mesh test reuses its front part, which has to stay the same whatever
    // the mesh.
    ExpectedBytes EmptyEventData()
    {
        ExpectedBytes b;
        b.U32(3).U32(6).Str("").Str("").I32(-1).I32(0).I32(0).I32(0).U32(16).U32(0).U32(0).U32(0).U32(0).I32(0);
        b.I32(0).I32(0).I32(0).I32(2).I32(0).I32(0).U8(0);
        b.U32(0);
        for (int i = 0; i < 7; ++i)
            b.U8(0);
        b.I32(0).I32(0).F32(0).U8(0).U8(0);
        b.U32(0).U32(0).U32(0).U32(0);
        // The mesh name and its vertex count close the message. The mesh test cuts off exactly
        // these 22 bytes: 4 + 14 + 4.
        b.Str("<NotAvailable>").U32(0);
        return b;
    }
}

SUITE(FrameDebuggerRemote)
{
    // A frame sends at most one message and the list goes first, so the two messages need two
    // frames.
    TEST_FIXTURE(RemoteFixture, EmptyFrames_SendTheEventList_ThenTheEventData_ByteForByte)
    {
        FrameDebugger::SetEnabled(true, 9);
        EmptyFrame();
        REQUIRE CHECK_EQUAL(1u, gRemoteSent.size());
        ExpectedBytes events;
        // A frame without events has the fixed hash 0x1337, and its list is a bare count of 0.
        events.U32(3).U32(5).I32(0x1337).I32(0).I32(0).U32(0);
        CHECK(events.data == gRemoteSent[0].body);
        CHECK_EQUAL(9u, gRemoteSent[0].guid);
        EmptyFrame();
        REQUIRE CHECK_EQUAL(2u, gRemoteSent.size());
        CHECK(EmptyEventData().data == gRemoteSent[1].body);
        // Nothing changed: nothing more is sent.
        EmptyFrame();
        CHECK_EQUAL(2u, gRemoteSent.size());
    }

    TEST_FIXTURE(RemoteFixture, EventList_NamesAndTypesTravel_AndTwoEventsSendNoDataUntilTheLimitMoves)
    {
        FrameDebugger::SetEnabled(true, 9);
        // One event inside the profiler event and one after it closes, so the list has to carry
        // both a name and an empty name.
        auto frame = [] {
            FrameDebugger::EnterGameViewRendering();
            FrameDebugger::BeginProfilerEvent("Opaque");
            FrameDebugger::AddNewEvent(3);
            FrameDebugger::EndProfilerEvent();
            FrameDebugger::AddNewEvent(FrameDebugger::kFrameEventDrawMesh);
            FrameDebugger::LeaveGameViewRendering();
        };
        frame();
        REQUIRE CHECK_EQUAL(1u, gRemoteSent.size());
        ExpectedBytes events;
        // The hash is read from the debugger, so this checks the layout and not the hash function.
        // Each event travels as its name and its kind; kFrameEventDrawMesh arrives as 14.
        events.U32(3).U32(5).I32(int32_t(data.frameEventsHash)).I32(2).I32(2).U32(2).Str("Opaque").I32(3).Str("").I32(14);
        CHECK(events.data == gRemoteSent[0].body);
        // Selected index 1 equals the index enabling left as last sent.
        frame();
        CHECK_EQUAL(1u, gRemoteSent.size());
        // Command 2 sets the limit. Limit 1 selects event 0, which differs from the index 1 held
        // as last sent, so the next frame sends event data.
        Receive(ExpectedBytes().U32(3).U32(2).I32(1));
        CHECK_EQUAL(1, FrameDebugger::GetDrawCallLimit());
        frame();
        REQUIRE CHECK_EQUAL(2u, gRemoteSent.size());
        // The message number follows the four-byte version, so on a little-endian machine its low
        // byte is at offset 4.
        CHECK_EQUAL(6u, gRemoteSent[1].body[4]);
    }

    TEST_FIXTURE(RemoteFixture, Commands_VersionAndSupportRefusals_DisabledIgnoresLimitAndOptions)
    {
        logtest::LogCapture log;
        // Version 2 does not match the player's 3. The refusal repeats the version the host sent,
        // here 2, and goes to guid 4, not to the fixture's usual 9.
        Receive(ExpectedBytes().U32(2).U32(0), 4);
        REQUIRE CHECK_EQUAL(1u, gRemoteSent.size());
        const std::string versionReason = "Incompatible Frame Debugger versions - player version was 3, editor version was 2";
        CHECK(ExpectedBytes().U32(2).U32(7).Str(versionReason).data == gRemoteSent[0].body);
        CHECK_EQUAL(4u, gRemoteSent[0].guid);
        CHECK(log.Text().find(versionReason) != std::string::npos);

        // The test host draws without a render thread.
        Receive(ExpectedBytes().U32(3).U32(0));
        REQUIRE CHECK_EQUAL(2u, gRemoteSent.size());
        CHECK(ExpectedBytes().U32(3).U32(7).Str("Requires multithreaded rendering to be enabled.").data == gRemoteSent[1].body);
        CHECK(log.Text().find("Failed to enable Frame Debugger: Requires multithreaded rendering to be enabled.") != std::string::npos);
        CHECK(!FrameDebugger::IsLocalEnabled());

        // Both commands are well formed and would act on an enabled debugger. Here the limit stays
        // -1, the target index stays 0 and no refusal is sent.
        Receive(ExpectedBytes().U32(3).U32(2).I32(5));
        Receive(ExpectedBytes().U32(3).U32(3).I32(-1).F32(1).F32(0).F32(0).F32(0).F32(0.2f).F32(0.8f));
        CHECK_EQUAL(-1, FrameDebugger::GetDrawCallLimit());
        CHECK_EQUAL(0, data.display.renderTargetIndex);
        CHECK_EQUAL(2u, gRemoteSent.size());
    }

    TEST_FIXTURE(RemoteFixture, Commands_WhileEnabled_SetTheLimitAndOptions_AShortBodyReadsZeros)
    {
        // Enabled by a direct call, because the enable command is refused without a render thread.
        FrameDebugger::SetEnabled(true, 9);
        {
            // What a host changes is logged as it acts.
            logtest::LogCapture log;
            Receive(ExpectedBytes().U32(3).U32(2).I32(6));
            // The target index is followed by four channel factors and two more floats: the second
            // factor, 0, lands in channels.y and the last float, 0.8, in whiteLevel.
            Receive(ExpectedBytes().U32(3).U32(3).I32(-1).F32(1).F32(0).F32(0).F32(0).F32(0.2f).F32(0.8f));
            CHECK(log.Text().find("Changing Frame Debugger Draw Call Limit to 6") != std::string::npos);
            CHECK(log.Text().find("Setting Frame Debugger Render Target display options") != std::string::npos);
        }
        CHECK_EQUAL(6, FrameDebugger::GetDrawCallLimit());
        CHECK_EQUAL(-1, data.display.renderTargetIndex);
        CHECK_EQUAL(0.0f, data.display.channels.y);
        CHECK_EQUAL(0.8f, data.display.whiteLevel);
        {
            logtest::LogCapture log;
            // The limit's bytes are missing: it reads as 0.
            Receive(ExpectedBytes().U32(3).U32(2).U8(7));
            CHECK(log.Text().find("out of bounds") != std::string::npos);
        }
        // The body had one byte where the limit needs four, so the earlier 6 is replaced by 0 and
        // not kept.
        CHECK_EQUAL(0, FrameDebugger::GetDrawCallLimit());
        // An unknown command number leaves the debugger enabled.
        Receive(ExpectedBytes().U32(3).U32(99));
        CHECK(FrameDebugger::IsLocalEnabled());
        // A second enable from another host moves the messages there and resends the list.
        FrameDebugger::SetEnabled(true, 21);
        EmptyFrame();
        REQUIRE CHECK(!gRemoteSent.empty());
        CHECK_EQUAL(21u, gRemoteSent.back().guid);
        CHECK_EQUAL(5u, gRemoteSent.back().body[4]);
        {
            logtest::LogCapture log;
            Receive(ExpectedBytes().U32(3).U32(1));
            CHECK(log.Text().find("Disabling Frame Debugger") != std::string::npos);
        }
        CHECK(!FrameDebugger::IsLocalEnabled());
    }

    TEST_FIXTURE(RemoteFixture, EventData_UnreadableMeshIsSentAsItsNameAndZero)
    {
        Mesh* mesh = NewTestObject<Mesh>(true);
        mesh->SetName("Quad");
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const uint32_t indices[3] = {0, 1, 2};
        mesh->SetVertices(positions, 3);
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        struct Case
        {
            bool readable;
            size_t tailBytes;
        };
        // Name, then 0; or the count, 3 positions, 1 sub-mesh, its count, topology and 3 u16.
        const Case cases[] = {{false, 4}, {true, 4 + 36 + 4 + 8 + 6}};
        for (const Case& c : cases)
        {
            // Switched on the same mesh, so the two cases differ in nothing but readability.
            mesh->SetIsReadable(c.readable);
            data.finishedEventData.meshInstanceID = mesh->GetInstanceID();
            std::vector<uint8_t> body;
            FrameDebugger::WriteFrameEventData(data, body);
            std::vector<uint8_t> tail(EmptyEventData().data);
            // Cuts the empty message back to the bytes in front of the mesh name.
            tail.resize(tail.size() - 4 - 4 - std::strlen("<NotAvailable>"));
            // The readable mesh adds 4 + 4 + 58 bytes to the front part, the unreadable one 4 + 4
            // + 4.
            REQUIRE CHECK_EQUAL(tail.size() + 4 + 4 + c.tailBytes, body.size());
            CHECK(std::equal(tail.begin(), tail.end(), body.begin()));
            uint32_t nameLength = 0;
            std::memcpy(&nameLength, &body[tail.size()], 4);
            CHECK_EQUAL(4u, nameLength);
            CHECK_EQUAL("Quad", std::string(body.begin() + long(tail.size()) + 4, body.begin() + long(tail.size()) + 8));
            uint32_t vertexCount = 99;
            // The count sits behind the name's length and its four characters.
            std::memcpy(&vertexCount, &body[tail.size() + 8], 4);
            CHECK_EQUAL(c.readable ? 3u : 0u, vertexCount);
        }
    }

    TEST_FIXTURE(RemoteFixture, PlayerLoop_WithoutAHost_DisablesWithAnError)
    {
        FrameDebugger::SetEnabled(true, 9);
        // Dropped after enabling, so PlayerLoop finds an enabled debugger without a host.
        gPeerConnected = false;
        logtest::LogCapture log;
        FrameDebugger::PlayerLoop();
        CHECK(log.Text().find("Lost connection with editor, disabling Frame Debugger.") != std::string::npos);
        CHECK(!FrameDebugger::IsLocalEnabled());
    }
}
