#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Substance/SubstanceMemoryBudget.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
    SubstanceEngineHooks& EngineHooks()
    {
        static SubstanceEngineHooks hooks;
        return hooks;
    }
}

void SetSubstanceEngineHooks(const SubstanceEngineHooks& hooks)
{
    EngineHooks() = hooks;
}

const SubstanceEngineHooks& GetSubstanceEngineHooks()
{
    return EngineHooks();
}

void SubstanceSystem::QueueInput(ProceduralMaterial& material, SubstanceInput& input, const Vector4f& value)
{
    if ((material.GetFlags() & ProceduralMaterialData::kFlagBroken) != 0)
        return;
    float components[4] = {value.x, value.y, value.z, value.w};
    for (float& component : components)
    {
        if ((input.flags & SubstanceInput::kFlagHasRange) != 0)
            component = std::min(std::max(component, input.minimum), input.maximum);
        if (input.IsInteger())
            component = std::round(component);
    }
    std::copy(components, components + 4, input.value.scalar);
    input.flags |= SubstanceInput::kFlagApply;
}

void SubstanceSystem::QueueSubstance(ProceduralMaterial& material)
{
    m_Queue.push_back(material.GetInstanceID());
}

void SubstanceSystem::Answer(int materialID)
{
    if (ProceduralMaterial* material = PPtr<ProceduralMaterial>(materialID))
        material->OnRebuildAnswered();
}

void SubstanceSystem::WaitSubstance(ProceduralMaterial& material)
{
    const int id = material.GetInstanceID();
    const size_t before = m_Queue.size();
    m_Queue.erase(std::remove(m_Queue.begin(), m_Queue.end(), id), m_Queue.end());
    for (size_t i = m_Queue.size(); i < before; ++i)
        Answer(id);
}

void SubstanceSystem::Update()
{
    while (!m_Queue.empty())
    {
        const int id = m_Queue.front();
        m_Queue.pop_front();
        Answer(id);
    }
}

void SubstanceSystem::ClearProcessingQueue()
{
    Update();
}

void SubstanceSystem::ClearProceduralMaterialCache(ProceduralMaterial&)
{
    ++m_ClearedCaches;
}

void SubstanceSystem::SetProcessorUsage(int usage)
{
    m_ProcessorUsage = usage;
    m_WorkerPriority = (usage == 2 || usage == 3) ? 2 : 0;
}

void SubstanceSystem::ApplyMemoryBudget(SubstanceData* data, bool raise, bool fromOutOfMemory)
{
    if (data == nullptr)
        return;
    if (fromOutOfMemory)
        data->RaiseMemoryBudget();
    const SubstanceHardResources record = MakeSubstanceHardResources(
        m_ProcessorUsage, int(std::thread::hardware_concurrency()), GetSubstanceBudgetBytes(*data, raise));
    const SubstanceEngineHooks& hooks = GetSubstanceEngineHooks();
    if (hooks.switchHard != nullptr && hooks.switchHard(data->GetHandle(), record) != 0)
        ErrorString("Failed to set substance memory budget");
    if (!fromOutOfMemory && hooks.start != nullptr && hooks.start(data->GetHandle()) != 0)
        ErrorString("Failed to update substance memory budget");
}

void SubstanceSystem::UpdateMemoryBudget(SubstanceData* data)
{
    SubstanceData* previous = m_RaisedBudget.exchange(nullptr);
    if (previous != nullptr && previous->GetHandle() != data->GetHandle())
        ApplyMemoryBudget(previous, false, false);
    ApplyMemoryBudget(data, true, false);
    m_RaisedBudget.store(data);
}

void SubstanceSystem::OnOutOfMemory(SubstanceData* data)
{
    if (data != nullptr && data->GetMemoryBudget() != 3)
        ApplyMemoryBudget(data, true, true);
}

void SubstanceSystem::NotifySubstanceDataDestroyed(SubstanceData* data)
{
    SubstanceData* expected = data;
    m_RaisedBudget.compare_exchange_strong(expected, nullptr);
}

void SubstanceSystem::ReleaseSubstanceHandle(SubstanceHandle_* handle)
{
    const SubstanceEngineHooks& hooks = GetSubstanceEngineHooks();
    if (handle != nullptr && hooks.release != nullptr)
        hooks.release(handle);
}

SubstanceSystem& GetSubstanceSystem()
{
    static SubstanceSystem system;
    return system;
}
