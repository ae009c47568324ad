#pragma once
// The kit's database requests: a client asks a remote table service to add,
// change or remove a row, or to send a table, and the service answers with a
// query reply. They travel reliable and ordered over a kit peer's connection.
//
// Requests (big-endian, byte aligned; strings are wire strings):
//   75 query    3-byte protocol tag, table name, password,
//               u16 column count + u16 column indices (none: every column),
//               u16 row count + u32 row identifiers (none: every row)
//   76 update   3-byte protocol tag, table name, password, u8 update mode,
//               u8 has-row (0 or 1) [+ u32 row identifier],
//               u16 cell count (at most kMaxTableColumns), per cell:
//               column name (at most kMaxColumnNameLength), u8 column type,
//               the cell as KitTable.h writes it
//   77 remove   table name, password, u32 row identifier
// Answers: 78 query reply followed by a table (KitTable.h), 79 unknown table,
// 80 wrong password.
#include "Platform/LegacyNetKit/KitTable.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace legacynet
{
class KitPeer;
struct SystemAddress;

enum KitDatabaseMessage : unsigned char
{
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
};
enum { kProtocolTagLength = 3 };

struct KitCellUpdate
{
    std::string columnName;
    KitColumnType columnType = kNumericColumn;
    KitTableCell cell;
};

struct KitQueryRequest
{
    unsigned char protocolTag[kProtocolTagLength] = {};
    std::string table;
    std::string password;
    std::vector<uint16_t> columnIndices;
    std::vector<uint32_t> rowIds;
};

struct KitUpdateRowRequest
{
    unsigned char protocolTag[kProtocolTagLength] = {};
    std::string table;
    std::string password;
    unsigned char updateMode = 0;
    bool hasRowId = false;
    uint32_t rowId = 0;
    std::vector<KitCellUpdate> cells;
};

struct KitRemoveRowRequest
{
    std::string table;
    std::string password;
    uint32_t rowId = 0;
};

// The request messages, built into a stream.
void WriteQueryRequest(BitStream& stream, const KitQueryRequest& request);
void WriteUpdateRowRequest(BitStream& stream, const KitUpdateRowRequest& request);
void WriteRemoveRowRequest(BitStream& stream, const KitRemoveRowRequest& request);
// A whole message, identifier included; false on a truncated, oversized or
// inconsistent one and on trailing bytes.
bool ParseQueryRequest(const unsigned char* data, size_t length, KitQueryRequest& request);
bool ParseUpdateRowRequest(const unsigned char* data, size_t length, KitUpdateRowRequest& request);
bool ParseRemoveRowRequest(const unsigned char* data, size_t length, KitRemoveRowRequest& request);

// Sends the requests over a peer's connection to the service; false when
// the peer is not connected there.
namespace KitDatabaseClient
{
bool QueryTable(KitPeer& peer, const KitQueryRequest& request, const SystemAddress& service);
bool UpdateRow(KitPeer& peer, const KitUpdateRowRequest& request, const SystemAddress& service);
bool RemoveRow(KitPeer& peer, const KitRemoveRowRequest& request, const SystemAddress& service);
}
}
