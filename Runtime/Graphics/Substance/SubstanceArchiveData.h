#pragma once
// The bytes of one procedural package, counted so that material copies on
// the worker keep them after the package asset is unloaded, and the linked
// binaries saved per graph (prototype) name for the package's clones.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Substance/SubstanceCountedRef.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class SubstanceArchiveData : public ThreadSharedObject
{
public:
    SubstanceArchiveData();
    ~SubstanceArchiveData() override;

    // On the procedural label; freed wherever the last holder lets go.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    // Stores a copy under name; false, with a warning, when the name has one
    // already (the first is kept) or the copy cannot be allocated.
    bool SaveLinkedBinaryData(const std::string& name, const unsigned char* data, int size);
    bool IsCloneDataAvailable(const std::string& name) const;
    // The block saved under name and its size; null for none.
    const unsigned char* GetLinkedBinaryData(const std::string& name, size_t* size = nullptr) const;

    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void SetOwnerInstanceID(int instanceID) { m_OwnerInstanceID = instanceID; }
    dynamic_array<uint8_t>& GetPackageData() { return m_PackageData; }
    const dynamic_array<uint8_t>& GetPackageData() const { return m_PackageData; }

    // Worker bookkeeping of the link being built.
    bool IsPushed() const { return m_Pushed; }
    void SetPushed(bool pushed) { m_Pushed = pushed; }
    std::set<std::string>& GetLinkedNames() { return m_LinkedNames; }

private:
    struct LinkedBlock
    {
        unsigned char* data;
        size_t size;
    };
    std::map<std::string, LinkedBlock> m_LinkedBinaries;
    int m_OwnerInstanceID = 0;
    dynamic_array<uint8_t> m_PackageData;
    bool m_Pushed = false;
    std::set<std::string> m_LinkedNames;
};

using SubstanceArchiveDataRef = SubstanceCountedRef<SubstanceArchiveData>;
