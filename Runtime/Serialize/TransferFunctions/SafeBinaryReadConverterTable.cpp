/*
 * Holds the converters that SafeBinaryRead uses for fields stored under another type, in one
 * ordered map keyed by the pair of stored and requested type name. The map lives in a
 * RuntimeStatic, so every function first checks that it exists.
 */
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <map>

namespace
{
    // The key holds the two pointers, not copies, so both strings must outlive their entry, as
    // literals do.
    typedef std::pair<const char*, const char*> ConverterKey;
    typedef std::map<ConverterKey, SafeBinaryRead::ConversionFunction*, CStringPairLess,
                     stl_allocator<std::pair<const ConverterKey, SafeBinaryRead::ConversionFunction*>, kMemSerializationId>>
        ConverterTable;

    RuntimeStatic<ConverterTable> s_ConverterTable(kMemSerialization);
}

void SafeBinaryRead::RegisterConverter(const char* storedType, const char* newType, ConversionFunction* converter)
{
    if (!s_ConverterTable.IsInitialized())
    {
        ErrorString("SafeBinaryRead: the converter table does not exist outside the runtime's lifetime");
        return;
    }
    // Registering a pair a second time replaces its converter.
    if (storedType == nullptr || newType == nullptr)
        return;
    (*s_ConverterTable)[ConverterKey(storedType, newType)] = converter;
}

SafeBinaryRead::ConversionFunction* SafeBinaryRead::FindConverter(const char* storedType, const char* newType)
{
    if (!s_ConverterTable.IsInitialized() || storedType == nullptr || newType == nullptr)
        return nullptr;
    // Uses find because operator[] would add a null entry for each pair that has no converter.
    ConverterTable::const_iterator found = s_ConverterTable->find(ConverterKey(storedType, newType));
    return found == s_ConverterTable->end() ? nullptr : found->second;
}

void SafeBinaryRead::CleanupConverterTable()
{
    if (s_ConverterTable.IsInitialized())
        s_ConverterTable->clear();
}
