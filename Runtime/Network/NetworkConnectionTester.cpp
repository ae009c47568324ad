/*
 * Runs one connection test at a time as a small state machine over its own peer. RunTest picks the
 * kind of test and starts connecting; Update, called regularly, then receives packets, and
 * HandlePacket sends the actual request once the connection is accepted. Results end up in
 * m_Status through FinishTest, which also shuts the peer down. Success of the public-address test
 * does not arrive here as a packet but through ReportTestSucceeded.
 */
#include "Runtime/Network/NetworkConnectionTester.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace legacynet;

namespace
{
enum { kTesterShutdownMs = 200, kMaxTesterPacketsPerUpdate = 1000 };

// Translates the detection result's byte into a Status, whose numbers differ: 3 becomes
// kLimitedNATPunchthroughPortRestricted, which is 5. Values outside 0 to 4 give kError.
int StatusOfNatType(int natType)
{
    switch (natType)
    {
    case 0: return ConnectionTester::kPublicIPIsConnectable;
    case 1: return ConnectionTester::kNATpunchthroughFullCone;
    case 2: return ConnectionTester::kNATpunchthroughAddressRestrictedCone;
    case 3: return ConnectionTester::kLimitedNATPunchthroughPortRestricted;
    case 4: return ConnectionTester::kLimitedNATPunchthroughSymmetric;
    default: return ConnectionTester::kError;
    }
}
}

ConnectionTester::ConnectionTester(const SystemAddress& address, Host host)
    : m_Host(std::move(host)), m_Peer(new KitPeer()), m_Address(address), m_HasPublicAddress(&CheckForPublicAddress)
{
}

ConnectionTester::~ConnectionTester()
{
    m_Peer->Shutdown(0);
}

void ConnectionTester::SetConnectTimeout(unsigned attempts, unsigned intervalMs)
{
    m_Peer->SetConnectTimeout(attempts, intervalMs);
}

void ConnectionTester::SetAddress(const SystemAddress& address)
{
    m_Address = address;
    // Drops the old result with the old address, including a kError that would make RunTest wait.
    m_Status = kUndetermined;
    m_TestRunning = kIdle;
    m_Peer->Shutdown(kTesterShutdownMs);
}

void ConnectionTester::FinishTest(int status)
{
    m_Status = status;
    m_TestRunning = kIdle;
    // RunTest starts the peer again when it finds it inactive.
    m_Peer->Shutdown(kTesterShutdownMs);
}

int ConnectionTester::RunTest(bool natTest)
{
    const double now = m_Host.wallClock();
    // The wait counts from the start of the failed test, not from its failure. With a start at 100
    // and a failure at 105, a call at 150 still returns kError, while one at 161 goes on.
    if (m_Status == kError)
    {
        // A failed answer blocks new tests for a while.
        if (now - m_StartTime <= kTestTimeoutSeconds)
            return kError;
        m_StartTime = now;
        m_Status = kUndetermined;
    }
    // A second call during a test leaves the running one alone.
    if (m_TestRunning != kIdle)
        return kUndetermined;
    if (!m_Peer->IsActive() && !m_Peer->Startup(2, 0))
    {
        ErrorString("Failed to initialize network connection before NAT test.");
        return kError;
    }
    m_StartTime = now;
    // An explicit natTest skips the local address check; otherwise a machine without a public
    // address gets the NAT test as well.
    if (natTest || !m_HasPublicAddress())
    {
        if (!m_Peer->IsConnected(m_Address))
        {
            m_Host.info("Connecting to connection tester at " + m_Address.ToString(true));
            if (!m_Peer->Connect(m_Address.ToString(false).c_str(), m_Address.port, std::string()))
            {
                ErrorString("Failed to connect to connection tester during NAT test.");
                return kError;
            }
        }
        m_TestRunning = kNatTest;
    }
    else
    {
        m_Host.info("Starting public address connection test.");
        // The service connects back to the server's port, so without a server there is nothing to
        // test and the result is known at once.
        if (!m_Host.isServer())
        {
            FinishTest(kPublicIPNoServerStarted);
            return kPublicIPNoServerStarted;
        }
        if (!m_Peer->Connect(m_Address.ToString(false).c_str(), m_Address.port, std::string()))
        {
            ErrorString("Failed to connect the connection tester.");
            return kError;
        }
        m_TestRunning = kPublicAddressTest;
    }
    // Clears the previous test's result, so that Update reports kUndetermined until this one
    // finishes.
    m_Status = kUndetermined;
    return kUndetermined;
}

// Needs an accepted connection, so it is called from HandlePacket and not from RunTest. The NAT
// test uses the peer's own detection; the public-address test sends the message byte followed by
// the server port as 32 bits.
void ConnectionTester::StartTest()
{
    if (m_TestRunning == kNatTest)
    {
        m_Host.info("Starting NAT connection test.");
        m_Peer->DetectNATType(m_Address);
        return;
    }
    BitStream stream;
    const int port = m_Host.serverPort();
    stream.Write((unsigned char)kMsgConnTestRequest);
    stream.Write(int32_t(port));
    m_Peer->Send(stream.GetData(), stream.GetNumberOfBytesUsed(), RELIABLE, m_Address, false);
    m_Host.info("Connection Tester requesting test on external IP and port " + std::to_string(port));
}

int ConnectionTester::Update()
{
    // Checked before any packet is read, so a result still queued after 60 seconds is not taken.
    if (m_TestRunning != kIdle && m_Host.wallClock() - m_StartTime > kTestTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_TestRunning = kIdle;
        return kError;
    }
    if (!m_Peer->IsActive() || m_TestRunning == kIdle)
        return m_Status;
    // The cap keeps a flood of packets from holding up the frame. A packet that finishes the test
    // sets kIdle and ends the loop too.
    for (int handled = 0; handled < kMaxTesterPacketsPerUpdate && m_TestRunning != kIdle; ++handled)
    {
        std::unique_ptr<Packet> packet = m_Peer->Receive();
        if (!packet)
            break;
        HandlePacket(*packet);
    }
    return m_Status;
}

void ConnectionTester::HandlePacket(const Packet& packet)
{
    if (packet.data.empty())
        return;
    const std::string sender = packet.systemAddress.ToString(true);
    switch (packet.data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        StartTest();
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        m_Host.info("Failed to connect to connection tester at " + sender);
        FinishTest(kError);
        break;
    case ID_ALREADY_CONNECTED:
        m_Host.info("Already connected to connection tester, attempting to trigger new test.");
        StartTest();
        break;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        ErrorString("The connection tester is not accepting new connections, test finished.");
        FinishTest(kError);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        m_Host.info("Disconnected from connection tester.");
        FinishTest(kError);
        break;
    case ID_CONNECTION_LOST:
        ErrorString("Lost connection to connection tester.");
        FinishTest(kError);
        break;
    case ID_CONNECTION_BANNED:
        m_Host.info("The connection tester has banned this connection.");
        FinishTest(kError);
        break;
    case ID_NAT_TYPE_DETECTION_RESULT:
    {
        // The type is in the second byte, so a shorter packet counts as an error instead of being
        // read past its end.
        const int status = packet.data.size() >= 2 ? StatusOfNatType(packet.data[1]) : kError;
        if (status == kError)
            ErrorString("Connection Tester returned invalid NAT type.");
        FinishTest(status);
        break;
    }
    case kMsgConnTestBlocked:
        FinishTest(kPublicIPPortBlocked);
        break;
    default:
        // An unknown message is only logged; the test goes on until a result or the timeout.
        m_Host.info("Received invalid message type " + std::to_string(int(packet.data[0])) + " from connection tester at " + sender);
        break;
    }
}
