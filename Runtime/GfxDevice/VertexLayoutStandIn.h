#pragma once
// The least of the vertex-format vocabulary the device's own fixed layouts
// (immediate mode) need, until the vertex-data library supplies the real
// format enumeration; swap the include for it then.
#include <cstdint>

enum VertexFormatStandIn : uint8_t
{
    kVertexFormatStandInFloat = 0,
};
