#pragma once
// Holder of a global singleton that needs the memory manager: the ordered
// runtime initialisation creates the instance and the clean-up destroys it,
// so it exists between RuntimeInitialize and RuntimeCleanup only.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstddef>

template<class T>
class RuntimeStatic
{
public:
    enum { kNameLength = 32 };

    // A non-empty area name makes the instance an allocation root under the
    // area and object names, so what it allocates is charged to it.
    explicit RuntimeStatic(const MemLabelId& label, int alignment = 16, const char* areaName = nullptr,
                           const char* objectName = nullptr, int order = 0)
        : m_Instance(nullptr), m_Label(label), m_Alignment(alignment)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        RegisterRuntimeInitializeAndCleanup::Register(StaticInitialize, StaticDestroy, order, this);
    }
    RuntimeStatic(const RuntimeStatic&) = delete;
    RuntimeStatic& operator=(const RuntimeStatic&) = delete;

    static void StaticInitialize(void* holder) { static_cast<RuntimeStatic*>(holder)->Initialize(); }
    static void StaticDestroy(void* holder) { static_cast<RuntimeStatic*>(holder)->Destroy(); }

    // Creates the instance unless it exists.
    void Initialize()
    {
        if (m_Instance != nullptr)
            return;
        if (m_AreaName[0] != '\0')
        {
            m_Instance = new (m_Label, m_Alignment, m_AreaName, m_ObjectName, __FILE__, __LINE__) T();
            pop_allocation_root();
        }
        else
        {
            m_Instance = new (m_Label, m_Alignment, __FILE__, __LINE__) T();
        }
    }

    void Destroy()
    {
        if (m_Instance == nullptr)
            return;
        T* instance = m_Instance;
        m_Instance = nullptr;
        delete_internal(instance, m_Label);
    }

    T* Get() const { return m_Instance; }
    T* operator->() const { return m_Instance; }
    T& operator*() const { return *m_Instance; }
    bool IsInitialized() const { return m_Instance != nullptr; }

private:
    static void CopyName(char (&target)[kNameLength], const char* name)
    {
        // Longer names are cut to fit.
        size_t length = 0;
        for (; name != nullptr && name[length] != '\0' && length < kNameLength - 1; ++length)
            target[length] = name[length];
        target[length] = '\0';
    }

    T* m_Instance;
    MemLabelId m_Label;
    int m_Alignment;
    char m_AreaName[kNameLength];
    char m_ObjectName[kNameLength];
};
