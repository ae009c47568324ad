/*
 * Checks that the view ID batch limit and the buffered call limit stop at their bounds and log a
 * refusal once instead of on each attempt. The first test drives a real client and server session,
 * the second uses the limit object alone; both count log lines through Occurrences.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/NetworkBufferedCallLimit.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

using namespace nettest;

namespace NetworkManagerLimitsTestsDetail
{
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    size_t Occurrences(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
}

SUITE(NetworkManagerLimitsTests)
{
    // 2,000 batch requests from one client: it gets its limit and one line
    // says so.
    TEST(ViewIDBatchRequestFlood_StopsAtThePlayersLimit)
    {
        logtest::LogCapture capture;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Register(client));
        NetworkManager& server = session.server.manager;
        CHECK_EQUAL(NetworkManager::kDefaultMaxViewIDBatchesPerPlayer, server.GetMaxViewIDBatchesPerPlayer());
        server.SetMaxViewIDBatchesPerPlayer(8);
        const int player = client.manager.GetPlayerID();
        legacynet::BitStream request;
        // Built once and sent 2000 times: the request carries no parameters.
        WriteInternalCall(request, kRPCRequestViewIDBatch, legacynet::BitStream(), nullptr);
        for (int i = 0; i < 2000; ++i)
            REQUIRE CHECK(client.manager.GetPeer()->Send(request.GetData(), request.GetNumberOfBytesUsed(),
                                                         legacynet::RELIABLE_ORDERED, client.manager.GetServerAddress(), false));
        const std::string line = "Player " + std::to_string(player) + " reached its limit of 8 view ID batches";
        CHECK(session.Pump(client, [&] { return capture.Text().find(line) != std::string::npos; }));
        // The condition is never true, so this keeps pumping after the line appeared. Requests
        // still under way are handled before the counts are taken.
        session.Pump(client, [] { return false; }, 300);
        CHECK_EQUAL(8, server.GetViewIDAllocator().CountBatchesOf(player));
        CHECK_EQUAL(size_t(1), NetworkManagerLimitsTestsDetail::Occurrences(capture.Text(), line));
        CHECK(client.manager.IsClient());
    }

    TEST(BufferedCallLimit_AdmitsUpToItsCallsAndBytes_AndSaysSoOnce)
    {
        struct Case
        {
            size_t maxCalls;
            size_t maxBytes;
            size_t callBytes;
            size_t admitted;
        };
        // Each row sets which bound bites first. In the second, three calls of 10 bytes make 30
        // and a fourth would make 40, over 35. In the third, a single call already exceeds 5
        // bytes, and the last allows no calls at all.
        const Case cases[] = {
            {3, 1000, 10, 3},
            {100, 35, 10, 3},
            {100, 5, 10, 0},
            {0, 1000, 10, 0},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            NetworkBufferedCallLimit limit("test", c.maxCalls, c.maxBytes);
            size_t kept = 0;
            // Ten attempts run past the limit in each row, so several refusals occur while only
            // one line is expected.
            for (int i = 0; i < 10; ++i)
                kept += limit.Admit(kept, c.callBytes) ? 1 : 0;
            CHECK_EQUAL(c.admitted, kept);
            CHECK_EQUAL(c.admitted * c.callBytes, limit.GetBytes());
            CHECK_EQUAL(size_t(1), NetworkManagerLimitsTestsDetail::Occurrences(capture.Text(), "The test buffer reached its limit of"));
            // Room again after calls left: the next refusal is told again.
            limit.Recount(0);
            kept = 0;
            // Stops at the first refusal, which brings the total to two lines. The bound of 20
            // ends the loop if the limit never refuses.
            while (limit.Admit(kept, c.callBytes) && kept < 20)
                ++kept;
            CHECK_EQUAL(size_t(2), NetworkManagerLimitsTestsDetail::Occurrences(capture.Text(), "The test buffer reached its limit of"));
        }
    }
}
