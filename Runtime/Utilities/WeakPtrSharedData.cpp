/*
 * Counts the live records of the process, up in the constructor and down in the destructor, and
 * frees their memory through free_internal.
 */
#include "Runtime/Utilities/WeakPtrSharedData.h"
#include "Runtime/Allocator/MemoryMacros.h"

volatile int WeakPtrSharedData::s_GlobalCountBase = 0;

WeakPtrSharedData::WeakPtrSharedData(MemLabelId label) : m_Label(label)
{
    AtomicIncrement(&s_GlobalCountBase);
}

WeakPtrSharedData::~WeakPtrSharedData()
{
    AtomicDecrement(&s_GlobalCountBase);
}

void WeakPtrSharedData::operator delete(void* block)
{
    free_internal(block);
}
