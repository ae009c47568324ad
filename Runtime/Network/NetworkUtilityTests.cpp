/*
 * Checks the address helpers and the checksum, partly with fixed tables and partly against the
 * machine the tests run on. Where the result depends on that machine, the tests compare functions
 * with each other, such as GetLocalIP with the list from GetIPs, instead of expecting particular
 * addresses.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/NetworkUtility.h"
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>

SUITE(NetworkUtilityTests)
{
    TEST(CompareToPrivateRange_BoundsOfEachRange)
    {
        struct Case { const char* address; bool isPublic; };
        const Case cases[] = {
            {"172.32.0.1", true}, {"10.0.0.0", true}, {"10.255.255.255", true}, {"192.168.255.255", true},
            {"8.8.8.8", true}, {"127.0.0.2", true}, {"172.15.255.255", true},
            {"172.31.255.254", false}, {"169.254.0.1", false}, {"10.0.0.1", false}, {"10.255.255.254", false},
            {"172.16.0.1", false}, {"192.168.0.1", false}, {"192.168.255.254", false}, {"127.0.0.1", false},
            {"169.254.255.254", false},
        };
        for (const Case& c : cases)
        {
            const bool isPublic = CompareToPrivateRange(inet_addr(c.address));
            CHECK_EQUAL(c.isPublic, isPublic);
            // CHECK_EQUAL shows just the two flags, so the address is printed separately.
            if (isPublic != c.isPublic)
                printf("  wrong range for %s\n", c.address);
        }
    }

    TEST(MakeChecksum_AddsWordsInMemoryOrderAndFolds)
    {
        const unsigned char three[] = {0x01, 0x02, 0x03};
        // On a little-endian machine: 0x0201 + 0x03 = 0x0204, complemented 0xFDFB.
        CHECK_EQUAL(0xFDFB, MakeChecksum(three, 3));
        CHECK_EQUAL(0xFFFF, MakeChecksum(three, 0));
        // Carries fold back in: 0xFFFF + 0x0001 wraps to 0x0001, complemented 0xFFFE.
        const unsigned char carry[] = {0xFF, 0xFF, 0x01, 0x00};
        CHECK_EQUAL(0xFFFE, MakeChecksum(carry, 4));
        // A block holding its own checksum sums to zero.
        unsigned char echo[64] = {8, 0};
        std::memset(echo + 8, 'X', 56);
        // Taken while bytes 2 and 3 are still zero, which is what lets the stored sum cancel the
        // rest.
        const uint16_t sum = MakeChecksum(echo, sizeof(echo));
        std::memcpy(echo + 2, &sum, 2);
        CHECK_EQUAL(0, MakeChecksum(echo, sizeof(echo)));
    }

    TEST(GetIPs_ListsUpIPv4AddressesWithoutLoopbackZeroPadded)
    {
        char addresses[kMaxLocalIPs][kLocalIPLength];
        // A nonzero fill, so that bytes GetIPs leaves uncleared are seen below.
        std::memset(addresses, 0x7A, sizeof(addresses));
        const int count = GetIPs(addresses);
        // The count indexes the array in the loops below, so a bad value must stop the test here.
        REQUIRE CHECK(count >= 0 && count <= kMaxLocalIPs);
        for (int i = 0; i < count; ++i)
        {
            CHECK(std::string(addresses[i]) != "127.0.0.1");
            in_addr parsed;
            CHECK_EQUAL(1, inet_pton(AF_INET, addresses[i], &parsed));
        }
        for (int i = count; i < kMaxLocalIPs; ++i)
            for (int b = 0; b < kLocalIPLength; ++b)
                CHECK_EQUAL(0, addresses[i][b]);
        // The public test agrees with the listed addresses.
        bool anyPublic = false;
        for (int i = 0; i < count; ++i)
            anyPublic = anyPublic || CompareToPrivateRange(inet_addr(addresses[i]));
        CHECK_EQUAL(anyPublic, CheckForPublicAddress());
    }

    TEST(GetLocalIP_IsADottedAddressOfThisMachine)
    {
        const std::string local = GetLocalIP();
        in_addr parsed;
        REQUIRE CHECK_EQUAL(1, inet_pton(AF_INET, local.c_str(), &parsed));
        // This is the answer when no address was found; it belongs to no interface, so there is
        // nothing to compare.
        if (local == "0.0.0.0")
            return;
        char addresses[kMaxLocalIPs][kLocalIPLength];
        const int count = GetIPs(addresses);
        bool listed = false;
        for (int i = 0; i < count; ++i)
            listed = listed || local == addresses[i];
        CHECK(listed);
        CHECK(!GetHostName().empty());
    }

    TEST(InAddrToIP_PrintsTheAddressAndSurvivesNull)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        // Parsed here and printed again below: InAddrToIP reads nothing but sin_addr.
        address.sin_addr.s_addr = inet_addr("192.0.2.17");
        CHECK_EQUAL(std::string("192.0.2.17"), InAddrToIP(&address));
        CHECK_EQUAL(std::string("0.0.0.0"), InAddrToIP(nullptr));
        CHECK(NetworkInitialize());
        NetworkCleanup();
    }
}
