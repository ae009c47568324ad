/*
 * Keeps a private copy of each linked binary under its name and hands out pointers to those
 * copies. A saved block is neither replaced nor removed until the destructor frees it, so a
 * pointer from GetLinkedBinaryData stays valid as long as its reader holds a reference to the
 * data.
 */
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

SubstanceArchiveData::SubstanceArchiveData() : m_PackageData(kMemDynamicArray) {}

SubstanceArchiveData::~SubstanceArchiveData()
{
    for (auto& entry : m_LinkedBinaries)
        NORVO_FREE(kMemSubstance, entry.second.data);
    m_LinkedBinaries.clear();
    m_LinkedNames.clear();
}

void* SubstanceArchiveData::operator new(size_t size)
{
    return NORVO_MALLOC(kMemSubstance, size);
}

void SubstanceArchiveData::operator delete(void* block)
{
    NORVO_FREE(kMemSubstance, block);
}

bool SubstanceArchiveData::SaveLinkedBinaryData(const std::string& name, const unsigned char* data, int size)
{
    if (m_LinkedBinaries.count(name) != 0)
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    // A negative size counts as 0.
    const size_t bytes = size > 0 ? size_t(size) : 0;
    // At least one byte is requested, so even an empty save has a block to point to and
    // GetLinkedBinaryData can return non-null with size 0.
    unsigned char* copy = static_cast<unsigned char*>(NORVO_MALLOC_ALIGNED(kMemSubstance, bytes != 0 ? bytes : 1, 32));
    // A null source is refused only when bytes were asked for; null with size 0 is stored as an
    // empty block.
    if (copy == nullptr || (data == nullptr && bytes != 0))
    {
        if (copy != nullptr)
            NORVO_FREE(kMemSubstance, copy);
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    if (bytes != 0)
        std::memcpy(copy, data, bytes);
    m_LinkedBinaries[name] = LinkedBlock{copy, bytes};
    return true;
}

bool SubstanceArchiveData::IsCloneDataAvailable(const std::string& name) const
{
    return m_LinkedBinaries.count(name) != 0;
}

const unsigned char* SubstanceArchiveData::GetLinkedBinaryData(const std::string& name, size_t* size) const
{
    auto found = m_LinkedBinaries.find(name);
    if (size != nullptr)
        *size = found != m_LinkedBinaries.end() ? found->second.size : 0;
    return found != m_LinkedBinaries.end() ? found->second.data : nullptr;
}
