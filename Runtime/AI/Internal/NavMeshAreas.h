#pragma once
// The project's table of the 32 navigation areas (class 126, a global
// manager): a name and a traversal cost each. Costs feed path and crowd
// filters; names let scripts look areas up. Main thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <string>
#include <vector>

class NavMeshAreas : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshAreas, GlobalGameManager, 126)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kAreaCount = 32 };

    struct NavMeshAreaData
    {
        NorvoStr name;
        float cost = 1.0F;

        DECLARE_SERIALIZE(NavMeshAreaData)
    };

    static const char* const s_WarningUsingObsoleteAreaName;

    NavMeshAreas(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshAreas() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode) override {}
    void CheckConsistency() override {}
    // Names of areas 0 to 2 and all 32 costs.
    void Reset() override;

    // Out of range: "Index out of bounds", nothing changes / 0.
    void SetAreaCost(unsigned int index, float cost);
    float GetAreaCost(unsigned int index) const;
    // The lowest area of exactly this name, else -1 ("Default" is area 0,
    // with a warning).
    int GetAreaFromName(const NorvoStr& name) const;
    // The non-empty names in area order.
    std::vector<std::string> GetAreaNames() const;

    const NavMeshAreaData& GetArea(unsigned int index) const { return m_Areas[index % kAreaCount]; }

private:
    NavMeshAreaData m_Areas[kAreaCount];
};

template<class TransferFunction>
void NavMeshAreas::NavMeshAreaData::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(cost);
}

NavMeshAreas* GetNavMeshAreasPtr();

void RegisterClass_NavMeshAreas();
