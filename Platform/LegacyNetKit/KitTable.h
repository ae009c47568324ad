#pragma once
// The kit's database table: named, typed columns and rows of cells, each
// row with a 32-bit identifier, and its serialized form.
//
// Serialized table (big-endian, byte aligned):
//   u16 column count (at most kMaxTableColumns)
//   per column: wire string name (at most kMaxColumnNameLength bytes), u8 type
//   u32 row count
//   per row: u32 row identifier, then one cell per column
// Cell: u8 present (0 or 1); when present, by the column's type: number as a
// big-endian IEEE double, string as a wire string, binary as u32 byte count
// then the bytes. Reading bounds every count and length by the bytes left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace legacynet
{
class BitStream;

enum KitColumnType : unsigned char { kNumericColumn = 0, kStringColumn = 1, kBinaryColumn = 2 };
enum { kMaxTableColumns = 256, kMaxColumnNameLength = 64 };

struct KitTableCell
{
    bool isEmpty = true;
    double number = 0;
    // The text of a string cell, the bytes of a binary cell.
    std::string bytes;

    void Clear() { *this = KitTableCell(); }
    void SetNumber(double value) { isEmpty = false; number = value; bytes.clear(); }
    void SetBytes(const std::string& value) { isEmpty = false; number = 0; bytes = value; }
    bool operator==(const KitTableCell& other) const
    {
        return isEmpty == other.isEmpty && number == other.number && bytes == other.bytes;
    }
};

struct KitTableColumn
{
    std::string name;
    KitColumnType type = kNumericColumn;
};

struct KitTableRow
{
    uint32_t rowId = 0;
    std::vector<KitTableCell> cells;
};

struct KitTable
{
    std::vector<KitTableColumn> columns;
    std::vector<KitTableRow> rows;

    // Refuses a name past kMaxColumnNameLength or a table already full.
    bool AddColumn(const std::string& name, KitColumnType type);
    // A row of empty cells, one per column.
    KitTableRow& AddRow(uint32_t rowId);
};

// A cell's value on the wire for its column type; false when it cannot be read.
void WriteTableCell(BitStream& stream, KitColumnType type, const KitTableCell& cell);
bool ReadTableCell(BitStream& stream, KitColumnType type, KitTableCell& cell);
bool IsKnownColumnType(unsigned char type);

void SerializeTable(const KitTable& table, BitStream& stream);
// False, leaving the table empty, on a truncated or inconsistent table.
bool DeserializeTable(BitStream& stream, KitTable& table);
}
