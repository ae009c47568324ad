/*
 * Builds tables in memory and turns them into bytes and back through a BitStream. AddColumn and
 * AddRow keep every row at one cell per column, and the reader relies on that when it fills cells
 * by column number. The cell functions write or read one value according to its column's type, and
 * the table functions wrap them with the columns, counts and row identifiers. Reading checks each
 * count and length against the limits or the bytes left before using it.
 */
#include "Platform/LegacyNetKit/KitTable.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/SystemAddress.h"

namespace legacynet
{
// Gives existing rows an empty cell for the new column, so columns and rows can be added in either
// order. Names aren't compared, so two columns may share one.
bool KitTable::AddColumn(const std::string& name, KitColumnType type)
{
    if (name.size() > kMaxColumnNameLength || columns.size() >= kMaxTableColumns || !IsKnownColumnType(type))
        return false;
    columns.push_back({name, type});
    for (KitTableRow& row : rows)
        row.cells.resize(columns.size());
    return true;
}

// The reference is good only until the next row is added, since the vector may move its rows.
// Identifiers aren't checked for duplicates.
KitTableRow& KitTable::AddRow(uint32_t rowId)
{
    rows.push_back({rowId, std::vector<KitTableCell>(columns.size())});
    return rows.back();
}

// Takes a plain byte so that a value read from the wire can be tested before it is cast to the
// enum.
bool IsKnownColumnType(unsigned char type)
{
    return type == kNumericColumn || type == kStringColumn || type == kBinaryColumn;
}

void WriteTableCell(BitStream& stream, KitColumnType type, const KitTableCell& cell)
{
    // The presence byte keeps an absent cell apart from one that holds an empty string.
    stream.Write(uint8_t(cell.isEmpty ? 0 : 1));
    if (cell.isEmpty)
        return;
    switch (type)
    {
        case kNumericColumn: stream.Write(cell.number); break;
        case kStringColumn: WriteWireString(stream, cell.bytes); break;
        case kBinaryColumn:
            stream.Write(uint32_t(cell.bytes.size()));
            stream.WriteBytes(cell.bytes.data(), cell.bytes.size());
            break;
    }
}

// On false the cell may be partly filled, so the caller has to discard it.
bool ReadTableCell(BitStream& stream, KitColumnType type, KitTableCell& cell)
{
    uint8_t present = 0;
    if (!stream.Read(present) || present > 1)
        return false;
    cell.Clear();
    if (present == 0)
        return true;
    cell.isEmpty = false;
    switch (type)
    {
        case kNumericColumn: return stream.Read(cell.number);
        case kStringColumn: return ReadWireString(stream, cell.bytes);
        case kBinaryColumn:
        {
            uint32_t length = 0;
            // Checked before the resize, so a length of 0x7FFFFFFF with one byte left is refused
            // without allocating anything.
            if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
                return false;
            cell.bytes.resize(length);
            return stream.ReadBytes(cell.bytes.data(), length);
        }
    }
    return false;
}

void SerializeTable(const KitTable& table, BitStream& stream)
{
    // The members are public and can be filled without AddColumn, so the limits on column count
    // and name length are applied again here; a longer table or name is cut.
    const size_t columnCount = table.columns.size() > kMaxTableColumns ? size_t(kMaxTableColumns) : table.columns.size();
    stream.Write(uint16_t(columnCount));
    for (size_t i = 0; i < columnCount; ++i)
    {
        WriteWireString(stream, table.columns[i].name.substr(0, kMaxColumnNameLength));
        stream.Write(uint8_t(table.columns[i].type));
    }
    stream.Write(uint32_t(table.rows.size()));
    static const KitTableCell kEmpty;
    for (const KitTableRow& row : table.rows)
    {
        stream.Write(row.rowId);
        // A row with too few cells is padded with empty ones and surplus cells are left out,
        // because the reader expects exactly columnCount cells per row.
        for (size_t i = 0; i < columnCount; ++i)
            WriteTableCell(stream, table.columns[i].type, i < row.cells.size() ? row.cells[i] : kEmpty);
    }
}

bool DeserializeTable(BitStream& stream, KitTable& table)
{
    table = KitTable();
    // Filled separately and moved into table only when everything has been read, so a failure
    // halfway leaves the caller with an empty table and not half of one.
    KitTable result;
    uint16_t columnCount = 0;
    if (!stream.Read(columnCount) || columnCount > kMaxTableColumns)
        return false;
    for (uint16_t i = 0; i < columnCount; ++i)
    {
        KitTableColumn column;
        uint8_t type = 0;
        if (!ReadWireString(stream, column.name) || column.name.size() > kMaxColumnNameLength || !stream.Read(type) ||
            !IsKnownColumnType(type))
            return false;
        column.type = KitColumnType(type);
        result.columns.push_back(column);
    }
    uint32_t rowCount = 0;
    if (!stream.Read(rowCount))
        return false;
    // Each row takes its identifier and one presence byte per cell, so the
    // count cannot promise more rows than the bytes left could hold.
    const size_t leastRowBytes = 4 + size_t(columnCount);
    // With 2 columns a row takes at least 6 bytes, so 20 bytes left allow 3 rows and a count of 4
    // is refused before reserve can ask for the memory.
    if (rowCount > stream.GetNumberOfUnreadBits() / 8 / leastRowBytes)
        return false;
    result.rows.reserve(rowCount);
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        // The columns are complete by now, so the new row already has a cell for each; the 0 is
        // replaced by the identifier read next.
        KitTableRow& row = result.AddRow(0);
        if (!stream.Read(row.rowId))
            return false;
        for (uint16_t c = 0; c < columnCount; ++c)
            if (!ReadTableCell(stream, result.columns[c].type, row.cells[c]))
                return false;
    }
    table = std::move(result);
    return true;
}
}
