#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace NetworkPingTestsDetail
{
// Whether this thread may open a socket of the kind: a datagram ICMP socket
// (the kernel's ping_group_range) or a raw one (CAP_NET_RAW).
bool ThreadMayOpen(int type)
{
    const int handle = socket(AF_INET, type, IPPROTO_ICMP);
    if (handle < 0)
        return false;
    close(handle);
    return true;
}

bool MachineAllowsIcmpSockets()
{
    return ThreadMayOpen(SOCK_DGRAM) || ThreadMayOpen(SOCK_RAW);
}

// For its lifetime the calling thread alone runs as another user, without
// root's capabilities (the raw calls change one thread, not the process).
struct ThreadUserScope
{
    explicit ThreadUserScope(uid_t user, gid_t group)
    {
        changed = syscall(SYS_setresgid, -1, group, -1) == 0 && syscall(SYS_setresuid, -1, user, -1) == 0;
    }
    ~ThreadUserScope()
    {
        syscall(SYS_setresuid, -1, 0, -1);
        syscall(SYS_setresgid, -1, 0, -1);
        // A change of user leaves the process undumpable, which hides its
        // own /proc files from the runtimes that read them.
        prctl(PR_SET_DUMPABLE, 1);
    }
    bool changed = false;
};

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

// A ping's own wait for its reply is a second; a bound on a whole ping far
// past that only ends a ping that never ends. How a ping ended is told by
// its lines, not by how long a busy machine took.
const uint64_t kPingBoundMs = uint64_t(
    std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count());
const char* const kTimedOutLine = "Possibly a timeout";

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
    using namespace NetworkPingTestsDetail;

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

    // Where the machine allows neither kind of ICMP socket the ping ends as
    // a time-out at once; it ends either way. As root, also as a user
    // without root's capabilities.
    TEST(PingImpl_Loopback_AlwaysEnds_MeasuredWhereAnIcmpSocketIsAllowed)
    {
        struct Identity
        {
            const char* name;
            bool other;
        };
        std::vector<Identity> identities = {{"this user", false}};
        if (geteuid() == 0)
            identities.push_back({"nobody", true});
        for (const Identity& identity : identities)
        {
            std::unique_ptr<ThreadUserScope> scope;
            if (identity.other)
            {
                scope.reset(new ThreadUserScope(65534, 65534));
                REQUIRE CHECK(scope->changed);
            }
            const bool allowed = MachineAllowsIcmpSockets();
            const Outcome outcome = Measure("127.0.0.1");
            printf("ping of 127.0.0.1 as %s (ICMP sockets %s): done %s, time %d, %llu ms\n", identity.name,
                   allowed ? "allowed" : "refused", outcome.done ? "true" : "false", outcome.time,
                   (unsigned long long)outcome.elapsed);
            CHECK(outcome.done);
            CHECK(outcome.elapsed < kPingBoundMs);
            // Ended by its reply or its socket's refusal, not by its wait running out.
            CHECK(outcome.log.find(kTimedOutLine) == std::string::npos);
            if (allowed)
                CHECK(outcome.time >= 0);
            else
            {
                CHECK_EQUAL(-1, outcome.time);
                CHECK(outcome.log.find("Ping: Error creating socket") != std::string::npos);
            }
        }
    }

    // Nothing a test sends leaves this machine: only an address the kernel
    // has no route to is tried, whose ping ends at its connect.
    TEST(PingImpl_UnroutedAddress_EndsAsATimeOut)
    {
        if (HasRouteTo("192.0.2.1"))
            return;
        const bool allowed = MachineAllowsIcmpSockets();
        const Outcome outcome = Measure("192.0.2.1");
        CHECK(outcome.done);
        CHECK_EQUAL(-1, outcome.time);
        CHECK(outcome.elapsed < kPingBoundMs);
        CHECK(outcome.log.find(allowed ? "Ping: Error during connect" : "Ping: Error creating socket") !=
              std::string::npos);
        CHECK(outcome.log.find(kTimedOutLine) == std::string::npos);
    }

    TEST(PingImpl_EmptyAddressStaysUndone)
    {
        const Outcome outcome = Measure("");
        CHECK(!outcome.done);
        CHECK_EQUAL(-1, outcome.time);
        CHECK(outcome.log.find("No IP present in PingTime structure.") != std::string::npos);
    }
}
