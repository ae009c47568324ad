#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>

SUITE(SocketAddressTests)
{
    TEST(PrepareUDPAddress_NumericHostsByFamily)
    {
        struct Case { const char* host; int family; int length; const char* printed; };
        const Case cases[] = {
            {"127.0.0.1", AF_INET, 16, "127.0.0.1:9000"},
            {"127.0.0.1", AF_INET6, 28, "::ffff:127.0.0.1:9000"},
            {"::1", AF_INET6, 28, "::1:9000"},
            {"localhost", AF_INET, -1, nullptr},
            {"1.2.3", AF_INET6, -1, nullptr},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            sockaddr_storage out;
            int length = PrepareUDPAddress(c.host, 9000, reinterpret_cast<sockaddr*>(&out), sizeof(out), c.family);
            CHECK_EQUAL(c.length, length);
            if (c.printed)
                CHECK_EQUAL(std::string(c.printed), ConvertAddressToString(reinterpret_cast<sockaddr*>(&out), socklen_t(length)));
            else
                CHECK(capture.Text().find("getaddrinfo: ") != std::string::npos);
        }
    }

    TEST(PrepareUDPAddress_RefusesOtherFamiliesNullHostsAndShortRoom)
    {
        sockaddr_storage out;
        {
            logtest::LogCapture capture;
            CHECK_EQUAL(-1, PrepareUDPAddress("127.0.0.1", 80, reinterpret_cast<sockaddr*>(&out), sizeof(out), AF_UNIX));
            CHECK_EQUAL(std::string("invalid address {127.0.0.1} or port {80}\n"), capture.Text());
        }
        CHECK_EQUAL(-1, PrepareUDPAddress(nullptr, 80, reinterpret_cast<sockaddr*>(&out), sizeof(out), AF_INET));
        CHECK_EQUAL(-1, PrepareUDPAddress("::1", 80, reinterpret_cast<sockaddr*>(&out), 16, AF_INET6));
    }

    TEST(ExtractAddress_GivesHostAndPort_OrPortMinusOne)
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(4242);
        address.sin_addr.s_addr = htonl(0x0A000102);
        char host[64];
        int port = 0;
        ExtractAddress(reinterpret_cast<sockaddr*>(&address), sizeof(address), host, sizeof(host), &port);
        CHECK_EQUAL(std::string("10.0.1.2"), std::string(host));
        CHECK_EQUAL(4242, port);

        sockaddr bogus = {};
        bogus.sa_family = 0xFF;
        logtest::LogCapture capture;
        ExtractAddress(&bogus, sizeof(bogus), host, sizeof(host), &port);
        CHECK_EQUAL(-1, port);
        CHECK_EQUAL(std::string("xxxx:xx"), ConvertAddressToString(&bogus, sizeof(bogus)));
        CHECK(capture.Text().find("getnameinfo: ") != std::string::npos);
    }

    TEST(BroadcastAddresses_AscendingWithoutLoopbackOrRepeats)
    {
        in_addr all[16];
        int count = GetHostBroadcastAddresses(all, 16);
        REQUIRE CHECK(count >= 0);
        for (int i = 0; i < count; ++i)
        {
            CHECK((ntohl(all[i].s_addr) >> 24) != 127u);
            if (i > 0)
                CHECK(all[i - 1].s_addr < all[i].s_addr);
        }
        in_addr one[1];
        CHECK_EQUAL(count > 0 ? 1 : 0, GetHostBroadcastAddresses(one, 1));
    }

    TEST(SameSocketAddress_HostAndPort_MappedFormsAreOne)
    {
        struct Case { const char* a; int aFamily; unsigned short aPort; const char* b; int bFamily; unsigned short bPort; bool same; };
        const Case cases[] = {
            {"127.0.0.1", AF_INET, 9000, "127.0.0.1", AF_INET, 9000, true},
            {"127.0.0.1", AF_INET, 9000, "127.0.0.1", AF_INET6, 9000, true},
            {"::1", AF_INET6, 9000, "::1", AF_INET6, 9000, true},
            {"127.0.0.1", AF_INET, 9000, "127.0.0.1", AF_INET, 9001, false},
            {"127.0.0.1", AF_INET, 9000, "127.0.0.2", AF_INET, 9000, false},
            {"127.0.0.1", AF_INET6, 9000, "::1", AF_INET6, 9000, false},
        };
        for (const Case& c : cases)
        {
            sockaddr_storage a = {}, b = {};
            const int aLength = PrepareUDPAddress(c.a, c.aPort, reinterpret_cast<sockaddr*>(&a), sizeof(a), c.aFamily);
            const int bLength = PrepareUDPAddress(c.b, c.bPort, reinterpret_cast<sockaddr*>(&b), sizeof(b), c.bFamily);
            REQUIRE CHECK(aLength > 0 && bLength > 0);
            CHECK_EQUAL(c.same, SameSocketAddress(reinterpret_cast<sockaddr*>(&a), socklen_t(aLength),
                                                  reinterpret_cast<sockaddr*>(&b), socklen_t(bLength)));
        }
        // An empty record or one cut short names nobody, not even itself.
        sockaddr_storage empty = {};
        CHECK(!SameSocketAddress(reinterpret_cast<sockaddr*>(&empty), sizeof(empty), reinterpret_cast<sockaddr*>(&empty), sizeof(empty)));
        sockaddr_storage v4 = {};
        PrepareUDPAddress("127.0.0.1", 9000, reinterpret_cast<sockaddr*>(&v4), sizeof(v4), AF_INET);
        CHECK(!SameSocketAddress(reinterpret_cast<sockaddr*>(&v4), 4, reinterpret_cast<sockaddr*>(&v4), 4));
        CHECK(!SameSocketAddress(nullptr, 0, reinterpret_cast<sockaddr*>(&v4), sizeof(sockaddr_in)));
    }

    TEST(GetSocketPort_OfNoSocketIsFFFF)
    {
        CHECK_EQUAL(0xFFFF, int(GetSocketPort(-1)));
    }
}
