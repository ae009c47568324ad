/*
 * Checks the request messages from both ends: exact bytes for one, write-then-parse round trips
 * for the others, and refusal of damaged input for all three. Sample builders supply filled
 * requests, and a table pairs each writer with its parser so the same damage can be applied to
 * each kind. The last test covers sending through a peer that has no connection to the service.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include <functional>
#include <string>
#include <vector>

using namespace legacynet;

namespace
{
// Copies the bytes out of the stream, so a test can shorten, extend or alter a message without
// touching the stream.
std::vector<unsigned char> RequestBytes(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

KitUpdateRowRequest SampleUpdate()
{
    KitUpdateRowRequest request;
    request.protocolTag[0] = 2;
    request.table = "norvo-race";
    request.password = "pw";
    request.updateMode = 1;
    request.hasRowId = true;
    request.rowId = 0x01020304u;
    // The three cells cover a number, a string and a cell left empty, so the round trip passes
    // through each of those encodings.
    request.cells.resize(3);
    request.cells[0] = {"Port", kNumericColumn, {}};
    request.cells[0].cell.SetNumber(25000);
    request.cells[1] = {"Game name", kStringColumn, {}};
    request.cells[1].cell.SetBytes("Track one");
    request.cells[2] = {"Comment", kStringColumn, {}};
    return request;
}

KitQueryRequest SampleQuery()
{
    KitQueryRequest request;
    request.protocolTag[0] = 2;
    request.table = "norvo-race";
    // Two indices and one row give the lists different lengths, so swapping the two counts would
    // show up.
    request.columnIndices = {4, 12};
    request.rowIds = {9};
    return request;
}

// Every message of each kind with its parser.
struct RequestKind
{
    const char* name;
    std::function<void(BitStream&)> write;
    std::function<bool(const std::vector<unsigned char>&)> parse;
};

// Each parse function uses a fresh request and returns only the verdict, which is all the damage
// test needs. A new kind of request added here is cut and padded like the others.
std::vector<RequestKind> RequestKinds()
{
    return {
        {"query", [](BitStream& s) { WriteQueryRequest(s, SampleQuery()); },
         [](const std::vector<unsigned char>& b) { KitQueryRequest r; return ParseQueryRequest(b.data(), b.size(), r); }},
        {"update", [](BitStream& s) { WriteUpdateRowRequest(s, SampleUpdate()); },
         [](const std::vector<unsigned char>& b) { KitUpdateRowRequest r; return ParseUpdateRowRequest(b.data(), b.size(), r); }},
        {"remove", [](BitStream& s) { WriteRemoveRowRequest(s, {"t", "", 5}); },
         [](const std::vector<unsigned char>& b) { KitRemoveRowRequest r; return ParseRemoveRowRequest(b.data(), b.size(), r); }},
    };
}
}

SUITE(KitDatabaseClient)
{
    TEST(RemoveRow_HasTheDocumentedBytes)
    {
        BitStream stream;
        WriteRemoveRowRequest(stream, {"ab", "", 0x0A0B0C0Du});
        // The identifier 77, then a two-byte length and the table name, a zero length for the
        // password, and the row identifier with its highest byte first: 1 + 2 + 2 + 2 + 4 = 11
        // bytes.
        const std::vector<unsigned char> expected = {77, 0x00, 0x02, 'a', 'b', 0x00, 0x00, 0x0A, 0x0B, 0x0C, 0x0D};
        CHECK(RequestBytes(stream) == expected);
    }

    TEST(UpdateAndQuery_SurviveTheRoundTrip)
    {
        BitStream update;
        WriteUpdateRowRequest(update, SampleUpdate());
        const std::vector<unsigned char> updateBytes = RequestBytes(update);
        KitUpdateRowRequest row;
        // Stops the test on failure, because the checks below would otherwise look at a request
        // that was never filled.
        REQUIRE CHECK(ParseUpdateRowRequest(updateBytes.data(), updateBytes.size(), row));
        CHECK_EQUAL(2, int(row.protocolTag[0]));
        CHECK_EQUAL("norvo-race", row.table);
        CHECK_EQUAL("pw", row.password);
        CHECK_EQUAL(1, int(row.updateMode));
        CHECK(row.hasRowId);
        CHECK_EQUAL(0x01020304u, row.rowId);
        // Also required, since the cells are indexed next.
        REQUIRE CHECK_EQUAL(3u, row.cells.size());
        CHECK_EQUAL("Game name", row.cells[1].columnName);
        CHECK_EQUAL(int(kStringColumn), int(row.cells[1].columnType));
        CHECK_EQUAL("Track one", row.cells[1].cell.bytes);
        CHECK_EQUAL(25000.0, row.cells[0].cell.number);
        // The empty cell has to come back marked empty, not as a string of no characters.
        CHECK(row.cells[2].cell.isEmpty);

        BitStream query;
        WriteQueryRequest(query, SampleQuery());
        const std::vector<unsigned char> queryBytes = RequestBytes(query);
        KitQueryRequest read;
        REQUIRE CHECK(ParseQueryRequest(queryBytes.data(), queryBytes.size(), read));
        CHECK_EQUAL("norvo-race", read.table);
        CHECK(read.columnIndices == std::vector<uint16_t>({4, 12}));
        CHECK(read.rowIds == std::vector<uint32_t>({9}));
    }

    TEST(CutOrPaddedRequests_AreRefused)
    {
        for (const RequestKind& kind : RequestKinds())
        {
            BitStream stream;
            kind.write(stream);
            std::vector<unsigned char> whole = RequestBytes(stream);
            // The undamaged message must parse first; otherwise the refusals below would prove
            // nothing.
            REQUIRE CHECK(kind.parse(whole));
            // Tries each shorter length from zero up to one byte less than the whole, so the cut
            // falls once at every position, inside fields as well as between them.
            for (size_t length = 0; length < whole.size(); ++length)
                CHECK(!kind.parse(std::vector<unsigned char>(whole.begin(), whole.begin() + long(length))));
            whole.push_back(0);
            CHECK(!kind.parse(whole));
            // Takes the padding off again, so that the identifier is the only thing wrong in the
            // next check. 81 belongs to none of the three requests.
            whole.pop_back();
            whole[0] = 81;
            CHECK(!kind.parse(whole));
        }
    }

    TEST(CountsLargerThanTheMessage_AreRefused)
    {
        // Query: 65535 column indices promised in two bytes.
        const std::vector<unsigned char> query = {75, 2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
        KitQueryRequest read;
        CHECK(!ParseQueryRequest(query.data(), query.size(), read));
        // Update: 300 cells, over the column limit and the bytes left.
        const std::vector<unsigned char> update = {76, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0x01, 0x2C};
        KitUpdateRowRequest row;
        CHECK(!ParseUpdateRowRequest(update.data(), update.size(), row));
        // Update: a has-row byte that is not a flag.
        const std::vector<unsigned char> flag = {76, 2, 0, 0, 0, 0, 0, 0, 1, 7, 0, 0};
        CHECK(!ParseUpdateRowRequest(flag.data(), flag.size(), row));
    }

    TEST(Sending_WithoutAConnectionToTheService_ReportsFailure)
    {
        KitPeer peer;
        SystemAddress service;
        service.SetFromText("127.0.0.1", 23466);
        // Tried before Startup, so a peer that was never started has to report failure too. The
        // other two requests go through a started peer that has connected to nobody.
        CHECK(!KitDatabaseClient::QueryTable(peer, SampleQuery(), service));
        REQUIRE CHECK(peer.Startup(1, 0));
        CHECK(!KitDatabaseClient::UpdateRow(peer, SampleUpdate(), service));
        CHECK(!KitDatabaseClient::RemoveRow(peer, {"t", "", 1}, service));
        // Ends what Startup began before the peer goes out of scope.
        peer.Shutdown(0);
    }
}
