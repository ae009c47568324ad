/*
 * Checks the table's byte layout, its round trip, and its refusal of bad input and of columns past
 * the limits. ThreeKindsTable supplies one table with every column type and with both empty and
 * filled cells; the tests serialize it, copy the bytes out with TableBytes, and read them back
 * through DeserializeBytes, which starts a new stream each time.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitTable.h"
#include <string>
#include <vector>

using namespace legacynet;

namespace
{
std::vector<unsigned char> TableBytes(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

bool DeserializeBytes(const std::vector<unsigned char>& bytes, KitTable& table)
{
    BitStream stream(bytes.data(), bytes.size());
    return DeserializeTable(stream, table);
}

// The second row sets only its string cell, and sets it to an empty text, so the table holds a
// present but empty cell next to absent ones.
KitTable ThreeKindsTable()
{
    KitTable table;
    table.AddColumn("Port", kNumericColumn);
    table.AddColumn("Game name", kStringColumn);
    table.AddColumn("IP address", kBinaryColumn);
    KitTableRow& first = table.AddRow(7);
    first.cells[0].SetNumber(-2.5);
    first.cells[1].SetBytes("Dune");
    // The explicit length of 16 keeps the eight zero bytes after the address; without it the
    // string would end at the first zero.
    first.cells[2].SetBytes(std::string("10.0.0.1\0\0\0\0\0\0\0\0", 16));
    table.AddRow(0xFFFFFFFFu).cells[1].SetBytes("");
    return table;
}
}

SUITE(KitTable)
{
    TEST(OneNumberCell_HasTheDocumentedBytes)
    {
        KitTable table;
        REQUIRE CHECK(table.AddColumn("N", kNumericColumn));
        table.AddRow(7).cells[0].SetNumber(1.0);
        BitStream stream;
        SerializeTable(table, stream);
        // In order: column count 1, name length 1 and 'N', type 0, row count 1, row identifier 7,
        // presence byte 1, then 1.0 as a double, 23 bytes in all. A change here means that stored
        // or sent tables no longer match.
        const std::vector<unsigned char> expected = {0x00, 0x01, 0x00, 0x01, 'N', 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                                     0x00, 0x07, 0x01, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
        CHECK(TableBytes(stream) == expected);
    }

    TEST(EveryColumnKind_EmptyCellsAndRowIdentifiers_SurviveTheRoundTrip)
    {
        const KitTable table = ThreeKindsTable();
        BitStream stream;
        SerializeTable(table, stream);
        KitTable read;
        REQUIRE CHECK(DeserializeBytes(TableBytes(stream), read));
        REQUIRE CHECK_EQUAL(3u, read.columns.size());
        CHECK_EQUAL("IP address", read.columns[2].name);
        CHECK_EQUAL(int(kBinaryColumn), int(read.columns[2].type));
        REQUIRE CHECK_EQUAL(2u, read.rows.size());
        CHECK_EQUAL(7u, read.rows[0].rowId);
        CHECK_EQUAL(0xFFFFFFFFu, read.rows[1].rowId);
        for (size_t row = 0; row < 2; ++row)
            for (size_t cell = 0; cell < 3; ++cell)
                CHECK(read.rows[row].cells[cell] == table.rows[row].cells[cell]);
        // Present but empty differs from absent.
        CHECK(!read.rows[1].cells[1].isEmpty);
        CHECK(read.rows[1].cells[0].isEmpty);
    }

    // Tries every shorter length of an 88-byte table, from 0 to 87. Even the last byte is needed,
    // as it is the presence byte of the final cell.
    TEST(EveryCutOfAGoodTable_IsRefusedAndLeavesTheTableEmpty)
    {
        BitStream stream;
        SerializeTable(ThreeKindsTable(), stream);
        const std::vector<unsigned char> whole = TableBytes(stream);
        for (size_t length = 0; length < whole.size(); ++length)
        {
            KitTable read;
            // Gives the table old content, so the check below proves that a failed read clears it.
            read.AddColumn("stale", kNumericColumn);
            CHECK(!DeserializeBytes(std::vector<unsigned char>(whole.begin(), whole.begin() + long(length)), read));
            CHECK(read.columns.empty() && read.rows.empty());
        }
    }

    // Each entry breaks one rule of the format, and the bytes before that point are valid so that
    // the reader gets as far as the check in question. The presence byte case, for example, has
    // exactly the 5 bytes that one row of one column needs, so its row count passes and the byte 2
    // is what gets refused.
    TEST(HostileCountsAndFields_AreRefused)
    {
        struct Case
        {
            const char* what;
            std::vector<unsigned char> bytes;
        };
        const std::string longName(65, 'x');
        std::vector<unsigned char> longColumn = {0x00, 0x01, 0x00, 65};
        longColumn.insert(longColumn.end(), longName.begin(), longName.end());
        // Ends the column with a valid type and a row count of 0, leaving the 65-byte name as the
        // only reason to refuse.
        longColumn.insert(longColumn.end(), {0x00, 0, 0, 0, 0});
        const Case cases[] = {
            {"257 columns", {0x01, 0x01}},
            {"unknown column type", {0x00, 0x01, 0x00, 0x01, 'N', 0x03, 0, 0, 0, 0}},
            {"column name over 64 bytes", longColumn},
            {"four billion rows in a few bytes", {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
            {"presence byte neither 0 nor 1", {0x00, 0x01, 0x00, 0x01, 'N', 0x00, 0, 0, 0, 1, 0, 0, 0, 1, 0x02}},
            {"binary longer than the bytes left", {0x00, 0x01, 0x00, 0x01, 'B', 0x02, 0, 0, 0, 1, 0, 0, 0, 1, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 'a'}},
            {"string longer than the bytes left", {0x00, 0x01, 0x00, 0x01, 'S', 0x01, 0, 0, 0, 1, 0, 0, 0, 1, 0x01, 0x00, 0x09, 'a'}},
        };
        for (const Case& entry : cases)
        {
            KitTable read;
            const bool accepted = DeserializeBytes(entry.bytes, read);
            // The check alone wouldn't say which entry of the table got through.
            if (accepted)
                printf("accepted: %s\n", entry.what);
            CHECK(!accepted);
        }
    }

    TEST(AddColumn_RefusesLongNamesAndMoreThanTheLimit)
    {
        KitTable table;
        CHECK(!table.AddColumn(std::string(65, 'n'), kStringColumn));
        CHECK(table.AddColumn(std::string(64, 'n'), kStringColumn));
        // Starts at 1 because the 64-byte name already took a place: 255 more columns make 256,
        // and the next is refused. The repeated name is accepted.
        for (int i = 1; i < kMaxTableColumns; ++i)
            REQUIRE CHECK(table.AddColumn("c", kNumericColumn));
        CHECK(!table.AddColumn("one too many", kNumericColumn));
        CHECK_EQUAL(size_t(kMaxTableColumns), table.columns.size());
    }
}
