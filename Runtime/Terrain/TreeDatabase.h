#pragma once
// The trees of one terrain asset: the placed instances and the prototypes
// they are made from. Only what loading, saving and the asset's life cycle
// need lives here so far; the prepared per-prototype records and the editing
// operations join this unit later.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

class TerrainData;
namespace Norvo
{
    class GameObject;
}

// One placed tree, 40 bytes, the layout scripts share.
struct TreeInstance
{
    DECLARE_SERIALIZE_NO_PPTR(TreeInstance)

    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    float rotation = 0.0f;
    ColorRGBA32 color;
    ColorRGBA32 lightmapColor;
    int index = 0;
    // The tree renderer's sort key; never stored.
    float squaredCameraDistance = 0.0f;
};
static_assert(sizeof(TreeInstance) == 40, "TreeInstance is shared with scripts");

struct TreePrototype
{
    DECLARE_SERIALIZE(TreePrototype)

    PPtr<Norvo::GameObject> prefab;
    float bendFactor = 1.0f;
};

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData& owner);
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // The two stored fields, written inside the detail database's record.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Clamps every position into [0, 1] and removes instances whose
    // prototype index is out of range (logged once per index).
    void ValidateTrees();
    // Rebuilds the prototypes' run-time data; tells the users (8).
    void RefreshPrototypes();
    // Destroys what the prototypes' run-time data created.
    void MainThreadCleanup();

    dynamic_array<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const dynamic_array<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    dynamic_array<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const dynamic_array<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    bool NeedsUpgradeScaledPrototypes() const { return m_NeedUpgradeScaledPrototypes; }
    void SetNeedsUpgradeScaledPrototypes(bool value) { m_NeedUpgradeScaledPrototypes = value; }

private:
    TerrainData& m_TerrainData;
    dynamic_array<TreePrototype> m_TreePrototypes;
    dynamic_array<TreeInstance> m_TreeInstances;
    bool m_NeedUpgradeScaledPrototypes = false;
};
