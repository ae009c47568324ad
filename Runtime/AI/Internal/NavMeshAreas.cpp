/*
 * Holds a fixed table of 32 area names and traversal costs, and passes a changed cost on to the
 * navigation manager. Reset fills in the built-in entries, Transfer lays the stored ones over
 * them, and name lookups scan the table in index order. SetAreaCost alone tells the manager of a
 * change; Reset and Transfer write just the table.
 */
#include "Runtime/AI/Internal/NavMeshAreas.h"

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const NavMeshAreas::s_WarningUsingObsoleteAreaName =
    "The area name 'Default' is obsolete, please use 'Walkable' instead.";

NavMeshAreas::NavMeshAreas(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

NavMeshAreas::~NavMeshAreas() = default;

void NavMeshAreas::Reset()
{
    GlobalGameManager::Reset();
    m_Areas[0].name = "Walkable";
    m_Areas[1].name = "Not Walkable";
    m_Areas[2].name = "Jump";
    for (NavMeshAreaData& area : m_Areas)
        area.cost = 1.0F;
    // Has to follow the loop, which sets this entry to 1 along with the rest.
    m_Areas[2].cost = 2.0F;
}

void NavMeshAreas::SetAreaCost(unsigned int index, float cost)
{
    // The index is unsigned, so a caller's -1 arrives as 4294967295 and fails this same test.
    if (index >= kAreaCount)
    {
        ErrorString("Index out of bounds");
        return;
    }
    m_Areas[index].cost = cost;
    // The manager may not exist; the table keeps the cost either way.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UpdateAllNavMeshAgentCosts((int)index, cost);
}

float NavMeshAreas::GetAreaCost(unsigned int index) const
{
    if (index >= kAreaCount)
    {
        ErrorString("Index out of bounds");
        return 0.0F;
    }
    return m_Areas[index].cost;
}

int NavMeshAreas::GetAreaFromName(const NorvoStr& name) const
{
    for (int i = 0; i < kAreaCount; ++i)
        if (m_Areas[i].name == name)
            return i;
    // Tested after the table, so an area really named "Default" is found first and gives no
    // warning.
    if (name == "Default")
    {
        WarningString(s_WarningUsingObsoleteAreaName);
        return 0;
    }
    return -1;
}

std::vector<std::string> NavMeshAreas::GetAreaNames() const
{
    std::vector<std::string> names;
    // Skipping gaps means a position in the result is not an area index: with names at 0, 1, 2 and
    // 5, area 5 comes out at position 3.
    for (const NavMeshAreaData& area : m_Areas)
        if (!area.name.empty())
            names.push_back(std::string(area.name.c_str(), area.name.size()));
    return names;
}

template<class TransferFunction>
void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);

    // Goes through an array of free length, so a stored table need not have 32 entries; of 40
    // stored, the first 32 are copied back.
    dynamic_array<NavMeshAreaData> areas(kMemTempAlloc);
    areas.reserve(kAreaCount);
    for (const NavMeshAreaData& area : m_Areas)
        areas.push_back(area);
    transfer.Transfer(areas, "areas", TransferMetaFlags(0x800));

    if (transfer.IsReading() && transfer.DidReadLastProperty())
    {
        // A shorter stored table leaves the areas past its end as they were.
        const size_t stored = areas.size() < (size_t)kAreaCount ? areas.size() : (size_t)kAreaCount;
        for (size_t i = 0; i < stored; ++i)
            m_Areas[i] = areas[i];
    }
    if (transfer.IsReading() && m_Areas[0].name == "Default")
        m_Areas[0].name = "Walkable";
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAreas)

void NavMeshAreas::RegisterClass()
{
    RegisterObjectClass<NavMeshAreas>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NavMeshAreas)

NavMeshAreas* GetNavMeshAreasPtr()
{
    return dynamic_cast<NavMeshAreas*>(GetGameManagerIfExists(ManagerContext::kNavMeshAreas));
}
