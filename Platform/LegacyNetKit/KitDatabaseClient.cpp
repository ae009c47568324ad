/*
 * Turns database requests into messages, parses such messages back, and sends them to a connected
 * service. Writers and parsers mirror each other field by field, so a change to one side's order
 * or widths needs the same change in the other. The writers shorten lists and column names to what
 * the parsers accept. Each parser fills a local result and hands it over only once the whole
 * message has been consumed, so a refused message leaves the caller's request untouched.
 */
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/SystemAddress.h"

namespace legacynet
{
namespace
{
// Copies the message into the stream and steps over the identifier byte, leaving the cursor at the
// first field. The null and length tests come first because data[0] is read next.
bool StartsWith(BitStream& stream, const unsigned char* data, size_t length, unsigned char identifier)
{
    if (data == nullptr || length == 0 || data[0] != identifier)
        return false;
    stream.SetData(data, length);
    return stream.IgnoreBits(8);
}

// Parsers call this last, so that extra bytes after a well-formed request make it fail.
bool Finished(const BitStream& stream)
{
    return stream.GetNumberOfUnreadBits() == 0;
}

// Accepts a count only if that many entries of bytesEach bytes could still follow. With two bytes
// left and two bytes per entry at most one fits, so a count of 65535 is refused before a caller
// sizes a vector by it. A refusal may leave the stream past the count, which is harmless since
// callers then give up.
bool ReadBoundedCount(BitStream& stream, uint16_t& count, size_t bytesEach)
{
    return stream.Read(count) && count <= stream.GetNumberOfUnreadBits() / 8 / bytesEach;
}

bool Send(KitPeer& peer, const BitStream& stream, const SystemAddress& service)
{
    // The connection test comes first, so nothing is handed to the peer for a service it is not
    // connected to.
    return peer.IsConnected(service) &&
           peer.Send(stream.GetData(), stream.GetNumberOfBytesUsed(), RELIABLE_ORDERED, service, false);
}
}

void WriteQueryRequest(BitStream& stream, const KitQueryRequest& request)
{
    stream.Write(uint8_t(ID_DATABASE_QUERY_REQUEST));
    stream.WriteBytes(request.protocolTag, kProtocolTagLength);
    WriteWireString(stream, request.table);
    WriteWireString(stream, request.password);
    // The parser refuses more than kMaxTableColumns, so surplus indices are dropped here. The
    // count and the loop must use the same limited number.
    const size_t columns = request.columnIndices.size() > kMaxTableColumns ? size_t(kMaxTableColumns) : request.columnIndices.size();
    stream.Write(uint16_t(columns));
    for (size_t i = 0; i < columns; ++i)
        stream.Write(request.columnIndices[i]);
    // The count field has 16 bits: 70000 rows would wrap to 4464 while 70000 identifiers followed.
    // Rows past 65535 are left out instead.
    const size_t rows = request.rowIds.size() > 0xFFFF ? size_t(0xFFFF) : request.rowIds.size();
    stream.Write(uint16_t(rows));
    for (size_t i = 0; i < rows; ++i)
        stream.Write(request.rowIds[i]);
}

void WriteUpdateRowRequest(BitStream& stream, const KitUpdateRowRequest& request)
{
    stream.Write(uint8_t(ID_DATABASE_UPDATE_ROW));
    stream.WriteBytes(request.protocolTag, kProtocolTagLength);
    WriteWireString(stream, request.table);
    WriteWireString(stream, request.password);
    stream.Write(uint8_t(request.updateMode));
    stream.Write(uint8_t(request.hasRowId ? 1 : 0));
    // The parser reads a row identifier only after a flag of 1, so writing one after a 0 would
    // shift the fields behind it.
    if (request.hasRowId)
        stream.Write(request.rowId);
    const size_t cells = request.cells.size() > kMaxTableColumns ? size_t(kMaxTableColumns) : request.cells.size();
    stream.Write(uint16_t(cells));
    for (size_t i = 0; i < cells; ++i)
    {
        const KitCellUpdate& update = request.cells[i];
        WriteWireString(stream, update.columnName.substr(0, kMaxColumnNameLength));
        // The type precedes the cell because the reader needs it to know how to decode the cell.
        stream.Write(uint8_t(update.columnType));
        WriteTableCell(stream, update.columnType, update.cell);
    }
}

// Unlike the other two requests, this one carries no protocol tag.
void WriteRemoveRowRequest(BitStream& stream, const KitRemoveRowRequest& request)
{
    stream.Write(uint8_t(ID_DATABASE_REMOVE_ROW));
    WriteWireString(stream, request.table);
    WriteWireString(stream, request.password);
    stream.Write(request.rowId);
}

bool ParseQueryRequest(const unsigned char* data, size_t length, KitQueryRequest& request)
{
    BitStream stream;
    KitQueryRequest result;
    uint16_t count = 0;
    if (!StartsWith(stream, data, length, ID_DATABASE_QUERY_REQUEST) || !stream.ReadBytes(result.protocolTag, kProtocolTagLength) ||
        !ReadWireString(stream, result.table) || !ReadWireString(stream, result.password) || !ReadBoundedCount(stream, count, 2) ||
        count > kMaxTableColumns)
        return false;
    // The results of these reads can be ignored, since the count was already checked against the
    // bytes left at two per index. The row identifiers below rest on the same check at four bytes
    // each.
    result.columnIndices.resize(count);
    for (uint16_t& index : result.columnIndices)
        stream.Read(index);
    // Rows have no limit of their own beyond the 16-bit count and the bytes left.
    if (!ReadBoundedCount(stream, count, 4))
        return false;
    result.rowIds.resize(count);
    for (uint32_t& rowId : result.rowIds)
        stream.Read(rowId);
    if (!Finished(stream))
        return false;
    request = std::move(result);
    return true;
}

bool ParseUpdateRowRequest(const unsigned char* data, size_t length, KitUpdateRowRequest& request)
{
    BitStream stream;
    KitUpdateRowRequest result;
    uint8_t hasRowId = 0;
    uint16_t count = 0;
    if (!StartsWith(stream, data, length, ID_DATABASE_UPDATE_ROW) || !stream.ReadBytes(result.protocolTag, kProtocolTagLength) ||
        !ReadWireString(stream, result.table) || !ReadWireString(stream, result.password) || !stream.Read(result.updateMode) ||
        !stream.Read(hasRowId) || hasRowId > 1)
        return false;
    result.hasRowId = hasRowId != 0;
    if (result.hasRowId && !stream.Read(result.rowId))
        return false;
    // A cell takes at least its name's length, its type and its presence byte.
    if (!ReadBoundedCount(stream, count, 4) || count > kMaxTableColumns)
        return false;
    result.cells.resize(count);
    for (KitCellUpdate& update : result.cells)
    {
        uint8_t type = 0;
        // The type is checked while still a plain byte, so the cast below only ever yields a known
        // column type.
        if (!ReadWireString(stream, update.columnName) || update.columnName.size() > kMaxColumnNameLength || !stream.Read(type) ||
            !IsKnownColumnType(type))
            return false;
        update.columnType = KitColumnType(type);
        if (!ReadTableCell(stream, update.columnType, update.cell))
            return false;
    }
    if (!Finished(stream))
        return false;
    // Moved only after every check has passed.
    request = std::move(result);
    return true;
}

bool ParseRemoveRowRequest(const unsigned char* data, size_t length, KitRemoveRowRequest& request)
{
    BitStream stream;
    KitRemoveRowRequest result;
    if (!StartsWith(stream, data, length, ID_DATABASE_REMOVE_ROW) || !ReadWireString(stream, result.table) ||
        !ReadWireString(stream, result.password) || !stream.Read(result.rowId) || !Finished(stream))
        return false;
    request = std::move(result);
    return true;
}

namespace KitDatabaseClient
{
bool QueryTable(KitPeer& peer, const KitQueryRequest& request, const SystemAddress& service)
{
    BitStream stream;
    WriteQueryRequest(stream, request);
    // False means either that the peer is not connected to the service or that its own send
    // reported failure; the two cannot be told apart here.
    return Send(peer, stream, service);
}

bool UpdateRow(KitPeer& peer, const KitUpdateRowRequest& request, const SystemAddress& service)
{
    BitStream stream;
    WriteUpdateRowRequest(stream, request);
    return Send(peer, stream, service);
}

bool RemoveRow(KitPeer& peer, const KitRemoveRowRequest& request, const SystemAddress& service)
{
    BitStream stream;
    WriteRemoveRowRequest(stream, request);
    return Send(peer, stream, service);
}
}
}
