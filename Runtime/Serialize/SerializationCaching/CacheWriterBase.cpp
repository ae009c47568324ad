/*
 * Default answers for writers that override neither method: closing with a header reports false,
 * and there is no single memory address.
 */
#include "Runtime/Serialize/SerializationCaching/CacheWriterBase.h"
#include "Runtime/Utilities/LogAssert.h"

bool CacheWriterBase::WriteHeaderAndCloseFile(void*, unsigned long, unsigned long)
{
    return false;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
