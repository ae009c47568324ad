#pragma once
// Helpers over serialized bytes and type trees that need no engine object:
// zero-terminated strings in byte arrays, field lookup by dotted path and
// the streamed bytes of plain values.
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

// Appends the characters of s and one zero byte.
void WriteString(const NorvoStr& s, dynamic_array<std::uint8_t>& data);
// The bytes from position up to the first zero byte; position then lies
// past it. Without a zero byte before end: the bytes up to end, position at
// end, and false.
bool ReadString(NorvoStr& s, const std::uint8_t*& position, const std::uint8_t* end);

// The descendant named by a path of field names separated by '.', each name
// matched exactly; a null iterator when a segment names no child. Array
// elements are not entered: "Array" and "data" are named like other fields.
TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& node, const char* path);

// Replaces buffer by the streamed bytes of a value that is not an object.
template<class T>
void WriteTypeToVector(T& value, dynamic_array<std::uint8_t>* buffer, TransferInstructionFlags flags)
{
    buffer->clear_and_free();
    MemoryCacheWriter sink(*buffer);
    StreamedBinaryWrite<false> writer;
    CachedWriter& cache = writer.Init(flags, BuildTargetSelection::NoTarget());
    cache.InitWrite(sink);
    value.Transfer(writer);
    if (!cache.CompleteWriting() || cache.GetPosition() != buffer->size())
        ErrorString("Error while writing serialized data.");
}
