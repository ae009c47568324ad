#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool MachineAllowsIcmpSockets()
{
    const int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (handle < 0)
        return false;
    close(handle);
    return true;
}

// Whether the kernel has a route towards the address (a datagram connect sends nothing).
bool HasRouteTo(const char* ip)
{
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(9);
    target.sin_addr.s_addr = inet_addr(ip);
    const bool routed = connect(handle, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0;
    close(handle);
    return routed;
}

struct Outcome
{
    int time;
    bool done;
    std::string log;
    uint64_t elapsed;
};

Outcome Measure(const char* ip)
{
    logtest::LogCapture capture;
    Ping* ping = new Ping(ip);
    ping->Retain(); // the worker's reference
    const uint64_t start = legacynet::GetTime();
    PingImpl(ping);
    Outcome outcome {ping->GetTime(), ping->GetIsDone(), capture.Text(), legacynet::GetTime() - start};
    CHECK_EQUAL(1, ping->GetReferenceCount());
    ping->Release();
    return outcome;
}
}

SUITE(NetworkPingTests)
{
    TEST(Ping_StartsUnmeasuredWithOneReference)
    {
        Ping* ping = new Ping("127.0.0.1");
        CHECK_EQUAL(-1, ping->GetTime());
        CHECK(!ping->GetIsDone());
        CHECK_EQUAL(std::string("127.0.0.1"), ping->GetIP());
        CHECK_EQUAL(1, ping->GetReferenceCount());
        ping->Retain();
        CHECK_EQUAL(2, ping->GetReferenceCount());
        ping->Release();
        ping->Release(); // frees it: the sanitizer reports a leak or a double free
    }

    TEST(PingImpl_Loopback)
    {
        const Outcome outcome = Measure("127.0.0.1");
        if (!MachineAllowsIcmpSockets())
        {
            CHECK(outcome.log.find("Ping: Error creating socket") != std::string::npos);
            CHECK(!outcome.done);
            CHECK_EQUAL(-1, outcome.time);
            return;
        }
        CHECK(outcome.done);
        CHECK(outcome.time >= 0);
    }

    TEST(PingImpl_SilentAddressTimesOutOrFailsToConnect)
    {
        const Outcome outcome = Measure("192.0.2.1");
        CHECK_EQUAL(-1, outcome.time);
        if (!MachineAllowsIcmpSockets())
        {
            CHECK(outcome.log.find("Ping: Error creating socket") != std::string::npos);
            CHECK(!outcome.done);
        }
        else if (HasRouteTo("192.0.2.1"))
        {
            CHECK(outcome.done);
            CHECK(outcome.log.find("Possibly a timeout.") != std::string::npos);
            CHECK(outcome.elapsed >= 900 && outcome.elapsed < 5000);
        }
        else
        {
            CHECK(outcome.log.find("Ping: Error during connect") != std::string::npos);
            CHECK(!outcome.done);
        }
    }

    TEST(PingImpl_EmptyAddressStaysUndone)
    {
        const Outcome outcome = Measure("");
        CHECK(!outcome.done);
        CHECK_EQUAL(-1, outcome.time);
        CHECK(outcome.log.find("No IP present in PingTime structure.") != std::string::npos);
    }
}
