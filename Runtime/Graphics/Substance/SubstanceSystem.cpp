#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"

#include <algorithm>
#include <cmath>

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

SubstanceSystem& GetSubstanceSystem()
{
    static SubstanceSystem system;
    return system;
}
