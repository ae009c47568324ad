#pragma once
// Whether other machines can reach this one: a NAT type test against the
// connection-tester service, or a public-address test in which the service
// connects back to the server's port. Its own kit peer; main thread only.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include <functional>
#include <memory>

namespace legacynet { class KitPeer; struct Packet; }

class ConnectionTester
{
public:
    enum Status
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kPublicIPNoServerStarted = 4,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATpunchthroughFullCone = 7,
        kNATpunchthroughAddressRestrictedCone = 8,
    };
    static constexpr int kTestTimeoutSeconds = 60;

    // What the test needs of the network manager.
    struct Host
    {
        std::function<double()> wallClock;
        std::function<bool()> isServer;
        std::function<int()> serverPort;
        std::function<void(const std::string&)> info;
    };

    ConnectionTester(const legacynet::SystemAddress& address, Host host);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int RunTest(bool natTest);
    // The status for this frame.
    int Update();
    void SetAddress(const legacynet::SystemAddress& address);
    const legacynet::SystemAddress& GetAddress() const { return m_Address; }
    // The service reached the server's port.
    void ReportTestSucceeded() { FinishTest(kPublicIPIsConnectable); }
    int GetStatus() const { return m_Status; }
    bool IsTestRunning() const { return m_TestRunning != 0; }
    // Replaces the check of the local addresses for a public one.
    void SetPublicAddressCheck(std::function<bool()> check) { m_HasPublicAddress = std::move(check); }
    // Connect attempts to the service and their spacing.
    void SetConnectTimeout(unsigned attempts, unsigned intervalMs);

private:
    enum { kIdle = 0, kNatTest = 1, kPublicAddressTest = 2 };
    void StartTest();
    void FinishTest(int status);
    void HandlePacket(const legacynet::Packet& packet);

    Host m_Host;
    std::unique_ptr<legacynet::KitPeer> m_Peer;
    legacynet::SystemAddress m_Address;
    std::function<bool()> m_HasPublicAddress;
    int m_Status = kUndetermined;
    int m_TestRunning = kIdle;
    double m_StartTime = 0;
};
