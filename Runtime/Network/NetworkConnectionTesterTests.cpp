/*
 * Drives the manager's connection test against a fake service on the loopback address, with a
 * clock that the tests move by hand. A test starts with TestConnection, both ends are pumped until
 * the service holds the request, the service answers, and pumping goes on until the status leaves
 * -1. Here -1 means no result yet, -2 a failure, and the positive numbers are results. The request
 * has to arrive before an answer can be sent, because the service learns the client's address from
 * it. A known result is cached in the manager, so the looped cases build a new TesterSession each
 * time.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Runtime/Network/NetworkConnectionTester.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using namespace legacynet;

namespace
{
// A manager on a test clock whose tester talks to the fake service.
struct TesterSession
{
    // Declared before the manager, so it is destroyed after it and the manager never outlives the
    // service it talks to.
    FakeService service;
    RecordingManager manager;
    // In seconds. The manager reads it through the clock lambda, so adding to it is enough to make
    // time pass.
    double now = 5000;

    explicit TesterSession(bool publicAddress)
    {
        // The lambda keeps this object's address, so a session has to stay where it was built; a
        // copy would go on reading the first one's time.
        manager.manager.SetWallClock([this] { return now; });
        manager.manager.SetConnTesterAddress(service.Address());
        // Replaces the real address check with a fixed answer, so the result does not depend on
        // the machine. The flag is captured by value because the parameter is gone once the
        // constructor ends.
        manager.manager.GetConnectionTester()->SetPublicAddressCheck([publicAddress] { return publicAddress; });
    }

    bool Pump(const std::function<bool()>& done)
    {
        return PumpWith({&manager.manager}, {&service}, done);
    }
    int Status() { return manager.manager.GetConnectionTestStatus(); }
};
}

SUITE(NetworkConnectionTester)
{
    TEST(NatTest_MapsTheServicesNatTypeToAStatus)
    {
        logtest::LogCapture quiet;
        struct Case { unsigned char natType; int status; };
        // Type byte 1 must become status 7, for example, and 0 becomes 2, the same status a
        // reachable port gives in the public address test. Type 9 is not a known one and must end
        // as -2.
        const Case cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {9, -2}};
        for (const Case& c : cases)
        {
            TesterSession session(false);
            CHECK_EQUAL(-1, session.manager.manager.TestConnection(true, false));
            // Without the request in hand, Find would give null where the answer's address is
            // taken below, so a failure here ends the test.
            REQUIRE CHECK(session.Pump([&] { return session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST) != nullptr; }));
            // Opened after the request has gone out, so its text covers just the handling of the
            // answer.
            logtest::LogCapture capture;
            BitStream answer;
            answer.Write((unsigned char)ID_NAT_TYPE_DETECTION_RESULT);
            answer.Write(c.natType);
            REQUIRE CHECK(session.service.Send(answer, session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST)->systemAddress));
            CHECK(session.Pump([&] { return session.Status() != -1; }));
            CHECK_EQUAL(c.status, session.Status());
            // Compares both ways: the error has to appear for type 9 and must be absent for the
            // valid types.
            CHECK_EQUAL(c.status == -2, capture.Text().find("Connection Tester returned invalid NAT type.") != std::string::npos);
            CHECK(!session.manager.manager.GetConnectionTester()->IsTestRunning());
        }
    }

    TEST(NatTest_KnownResultIsCachedUntilForced)
    {
        logtest::LogCapture quiet;
        TesterSession session(false);
        session.manager.manager.TestConnection(true, false);
        REQUIRE CHECK(session.Pump([&] { return session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST) != nullptr; }));
        BitStream answer;
        answer.Write((unsigned char)ID_NAT_TYPE_DETECTION_RESULT);
        answer.Write((unsigned char)1);
        REQUIRE CHECK(session.service.Send(answer, session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST)->systemAddress));
        REQUIRE CHECK(session.Pump([&] { return session.Status() == 7; }));
        // Drops the first request. Otherwise the Find after the forced test would succeed on the
        // old packet and prove nothing.
        session.service.received.clear();
        // The cached 7 comes back from the call itself, with no pumping and no running test.
        CHECK_EQUAL(7, session.manager.manager.TestConnection(true, false));
        CHECK(!session.manager.manager.GetConnectionTester()->IsTestRunning());
        // Forced: a new test runs.
        CHECK_EQUAL(-1, session.manager.manager.TestConnection(true, true));
        CHECK(session.Pump([&] { return session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST) != nullptr; }));
    }

    TEST(PublicAddressTest_WithoutAServerGivesFourAtOnce)
    {
        logtest::LogCapture quiet;
        TesterSession session(true);
        // The result is there as soon as the call returns, since no pumping happens before it is
        // read.
        CHECK_EQUAL(4, session.manager.manager.TestConnection(false, false));
        CHECK_EQUAL(4, session.Status());
        // The service was never contacted.
        PumpWith({&session.manager.manager}, {&session.service}, [] { return false; }, 300);
        CHECK(session.service.received.empty());
    }

    TEST(PublicAddressTest_ServiceReachingThePortGivesTwoAndBlockedGivesThree)
    {
        logtest::LogCapture quiet;
        for (bool reachable : {true, false})
        {
            TesterSession session(true);
            REQUIRE CHECK_EQUAL(0, session.manager.manager.InitializeServer(4, 0, false));
            CHECK_EQUAL(-1, session.manager.manager.TestConnection(false, false));
            REQUIRE CHECK(session.Pump([&] { return session.service.Find(kMsgConnTestRequest) != nullptr; }));
            const Packet& request = *session.service.Find(kMsgConnTestRequest);
            BitStream stream;
            stream.SetData(request.data.data(), request.data.size());
            // Skips the identifier byte; the port follows as a 32-bit integer.
            stream.IgnoreBits(8);
            int32_t port = 0;
            REQUIRE CHECK(stream.Read(port));
            // Compared with the port in actual use, since the service can only reach the server
            // through that one.
            CHECK_EQUAL(int(session.manager.manager.GetListenPort()), port);
            // For a reachable port the connection is itself the answer, and no message is sent.
            // For a blocked one the service reports back with message 254 over the connection the
            // request came by.
            if (reachable)
                REQUIRE CHECK(session.service.peer.Connect("127.0.0.1", uint16_t(port), ""));
            else
            {
                BitStream blocked;
                blocked.Write((unsigned char)kMsgConnTestBlocked);
                REQUIRE CHECK(session.service.Send(blocked, request.systemAddress));
            }
            CHECK(session.Pump([&] { return session.Status() != -1; }));
            CHECK_EQUAL(reachable ? 2 : 3, session.Status());
            // The service's own connection is no player.
            CHECK(session.manager.manager.GetPlayers().empty());
        }
    }

    TEST(SilentService_GivesMinusTwoOnceAfterSixtyOneSeconds)
    {
        logtest::LogCapture quiet;
        TesterSession session(false);
        CHECK_EQUAL(-1, session.manager.manager.TestConnection(true, false));
        REQUIRE CHECK(session.Pump([&] { return session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST) != nullptr; }));
        // A test that has waited exactly 60 seconds is still running; the one second added further
        // down makes it 61 and ends it.
        session.now += 60;
        // The timeout is noticed during an update, so a single direct call is enough once the
        // clock has moved.
        session.manager.manager.NetworkUpdate();
        CHECK_EQUAL(-1, session.Status());
        logtest::LogCapture capture;
        session.now += 1;
        session.manager.manager.NetworkUpdate();
        CHECK_EQUAL(-2, session.Status());
        CHECK(capture.Text().find("Timeout during connection test") != std::string::npos);
        // The failure is reported for one update. After the next one the status is back at -1, so
        // a caller has to read -2 in time.
        session.manager.manager.NetworkUpdate();
        CHECK_EQUAL(-1, session.Status());
    }

    TEST(ServiceAnswers_RefusalsAndDamageEndTheTestWithMinusTwo)
    {
        logtest::LogCapture quiet;
        struct Case { std::vector<unsigned char> bytes; int status; const char* text; };
        // The first answer has the right identifier but no type byte after it, which fails the
        // test. The second has an identifier the tester does not know: it is logged, and the test
        // keeps waiting at -1. Its text stops at the colon because the port after it is not fixed
        // here.
        const Case cases[] = {
            {{ID_NAT_TYPE_DETECTION_RESULT}, -2, "Connection Tester returned invalid NAT type."},
            {{200, 1}, -1, "Received invalid message type 200 from connection tester at 127.0.0.1:"},
        };
        for (const Case& c : cases)
        {
            TesterSession session(false);
            session.manager.manager.SetDebugLevel(1);
            session.manager.manager.TestConnection(true, false);
            REQUIRE CHECK(session.Pump([&] { return session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST) != nullptr; }));
            logtest::LogCapture capture;
            BitStream answer;
            answer.WriteBytes(c.bytes.data(), c.bytes.size());
            REQUIRE CHECK(session.service.Send(answer, session.service.Find(ID_NAT_TYPE_DETECTION_REQUEST)->systemAddress));
            // Waits for the log line and not for the status, which stays at -1 in the second case.
            CHECK(session.Pump([&] { return capture.Text().find(c.text) != std::string::npos; }));
            CHECK_EQUAL(c.status, session.Status());
            if (c.status != -2)
                continue;
            // A failed answer blocks even forced tests for a minute.
            CHECK_EQUAL(-2, session.manager.manager.TestConnection(true, true));
            // Steps past the block by moving the clock, after which the same forced call starts a
            // new test.
            session.now += 61;
            CHECK_EQUAL(-1, session.manager.manager.TestConnection(true, true));
        }
        // A service that is not there.
        FakeService gone;
        // Read while the service is still up; after the shutdown nobody answers at this address.
        const SystemAddress deadAddress = gone.Address();
        gone.peer.Shutdown(0);
        RecordingManager manager;
        manager.manager.SetConnTesterAddress(deadAddress);
        manager.manager.GetConnectionTester()->SetConnectTimeout(2, 50);
        CHECK_EQUAL(-1, manager.manager.TestConnection(true, false));
        // This manager has no test clock, so the failure comes from the connection attempt and not
        // from a moved time. The status is read again without another update, which could put it
        // back to -1.
        CHECK(PumpWith({&manager.manager}, {}, [&] { return manager.manager.GetConnectionTestStatus() != -1; }));
        CHECK_EQUAL(-2, manager.manager.GetConnectionTestStatus());
    }
}
