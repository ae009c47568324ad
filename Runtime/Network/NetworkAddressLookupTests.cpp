/*
 * Checks name lookup and address filling through the system resolver, using names that need no
 * outside host.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Network/NetworkAddressLookup.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

SUITE(NetworkAddressLookupTests)
{
    TEST(DNSLookup_NumericAndLocalNamesResolveUnknownOnesDoNot)
    {
        CHECK_EQUAL(std::string("127.0.0.1"), DNSLookup("127.0.0.1"));
        CHECK_EQUAL(std::string("127.0.0.1"), DNSLookup("localhost"));
        CHECK_EQUAL(std::string(), DNSLookup(""));
        // The .invalid top-level domain is reserved and never registered, so this name should fail
        // on every network.
        CHECK_EQUAL(std::string(), DNSLookup("no-such-host.invalid"));
    }

    TEST(ResolveAddress_FillsOnlyAnUnsetAddressAndKeepsThePort)
    {
        legacynet::SystemAddress unset;
        unset.binaryAddress = 0;
        unset.port = 50005;
        ResolveAddress(unset, "localhost", "Cannot resolve facilitator address");
        CHECK_EQUAL(std::string("127.0.0.1:50005"), unset.ToString());

        legacynet::SystemAddress set;
        // Differs from what localhost resolves to, so an overwrite would show in the text.
        set.SetFromText("192.0.2.7", 10737);
        ResolveAddress(set, "localhost", "unused");
        CHECK_EQUAL(std::string("192.0.2.7:10737"), set.ToString());

        // The capture must exist before the failing call to catch its message.
        logtest::LogCapture capture;
        legacynet::SystemAddress failing;
        failing.binaryAddress = 0;
        failing.port = 10746;
        ResolveAddress(failing, "", "Cannot resolve proxy address, is the proxy host name set?");
        // A failed lookup must leave both parts as they were, and log the caller's text.
        CHECK_EQUAL(0u, failing.binaryAddress);
        CHECK_EQUAL(10746, failing.port);
        CHECK(capture.Text().find("Cannot resolve proxy address, is the proxy host name set?") != std::string::npos);
    }
}
