/*
 * Manages the lifetime and settings of a linked graph that materials and worker copies share.
 * References and loading materials are counted atomically, and the Release that reaches 0 tears
 * down the handle, the binary and the object itself. Create returns an object with count 0, so its
 * caller must take a reference before anything calls Release.
 */
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Threads/AtomicOps.h"

SubstanceData* SubstanceData::Create()
{
    return NORVO_NEW(SubstanceData, kMemSubstance)();
}

void SubstanceData::Init()
{
    m_Binary = nullptr;
    m_Handle = nullptr;
    m_References = 0;
    m_LoadingMaterials = 0;
    m_BinaryNotOwned = false;
    m_MemoryBudget = 0;
    m_CacheSize = 4;
}

void SubstanceData::AddRef()
{
    AtomicIncrement(&m_References);
}

void SubstanceData::Release()
{
    if (AtomicDecrement(&m_References) != 0)
        return;
    // The system hears of the destruction before the handle is given back, and both happen while
    // the binary is still allocated.
    if (SubstanceSystem* system = SubstanceSystem::GetSubstanceSystemPtr())
    {
        system->NotifySubstanceDataDestroyed(this);
        system->ReleaseSubstanceHandle(m_Handle);
    }
    else if (const auto release = gSubstanceEngineHooks.Get().release; m_Handle != nullptr && release != nullptr)
        // The system is gone (class clean-up): nothing computes any more.
        release(m_Handle);
    m_Handle = nullptr;
    if (!m_BinaryNotOwned && m_Binary != nullptr)
        NORVO_FREE(kMemSubstance, m_Binary);
    m_Binary = nullptr;
    SubstanceData* self = this;
    NORVO_DELETE(self, kMemSubstance);
}

int SubstanceData::GetRefCount() const
{
    return __atomic_load_n(&m_References, __ATOMIC_ACQUIRE);
}

void SubstanceData::OnMaterialBeginLoading()
{
    AtomicIncrement(&m_LoadingMaterials);
}

// Must pair with one OnMaterialBeginLoading, or AreMaterialsLoading gives a wrong answer for the
// whole batch.
void SubstanceData::OnMaterialFinishedLoading()
{
    AtomicDecrement(&m_LoadingMaterials);
}

bool SubstanceData::AreMaterialsLoading() const
{
    return __atomic_load_n(&m_LoadingMaterials, __ATOMIC_ACQUIRE) > 0;
}

// The size and the level are two different scales, and GetProceduralMemoryBudget accepts either:
// size 1 passed directly gives 256 MiB, but its level 2 gives 512 MiB.
void SubstanceData::SetProceduralMemoryBudget(int cacheSize)
{
    m_CacheSize = cacheSize;
    switch (cacheSize)
    {
        case 0:
            m_MemoryBudget = 1;
            break;
        case 1:
            m_MemoryBudget = 2;
            break;
        case 2:
        case 3:
            m_MemoryBudget = 3;
            break;
        default:
            m_MemoryBudget = 0;
            break;
    }
}

// Only records the pointer and its ownership; Release reads the flag to decide on freeing.
void SubstanceData::SetBinary(void* binary, bool notOwned)
{
    m_Binary = binary;
    m_BinaryNotOwned = notOwned;
}

uint32_t GetProceduralMemoryBudget(int value)
{
    switch (value)
    {
        case 0:
            return 134217728u;
        case 1:
            return 268435456u;
        case 2:
            return 536870912u;
        case 3:
            return 0u;
        default:
            return 1u;
    }
}
