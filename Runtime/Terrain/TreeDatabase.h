#pragma once
// The trees of one terrain asset: the placed instances, the prototypes they
// are made from and one prepared record per prototype. Keeps instances
// consistent with the prototypes and on the height map, and tells the
// asset's users what changed. Main thread, but for the stored fields.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

class BillboardRenderer;
class LODGroup;
class Matrix4x4f;
class Mesh;
class TerrainData;
namespace Norvo
{
    class GameObject;
    class Material;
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

    // A tree of zero width or height is not drawn.
    bool IsHidden() const { return widthScale == 0.0f || heightScale == 0.0f; }
};
static_assert(sizeof(TreeInstance) == 40, "TreeInstance is shared with scripts");

struct TreePrototype
{
    DECLARE_SERIALIZE(TreePrototype)

    PPtr<Norvo::GameObject> prefab;
    float bendFactor = 1.0f;
};

enum TreeType
{
    kTreeTypeNone = 0,
    kTreeTypeMesh = 1,
    kTreeTypeLODGroup = 2,
};

class TreeDatabase
{
public:
    // What the renderers and the collider read of one prototype. The four
    // material arrays have one entry per material slot; the record owns
    // the material copies (copying a record copies the pointers).
    struct Prototype
    {
        PPtr<Norvo::GameObject> prefab;
        int type = kTreeTypeNone;
        PPtr<LODGroup> lodGroup;
        PPtr<BillboardRenderer> billboardRenderer;
        PPtr<Mesh> mesh;
        AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);
        dynamic_array<float> halfOverCutoff;
        dynamic_array<Norvo::Material*> materials;
        dynamic_array<ColorRGBAf> colors;
        dynamic_array<Norvo::Material*> billboardMaterials;
        // The copies SetMaterial made, by instance ID: at engine clean-up
        // they may go before the record, which then must not reach them.
        dynamic_array<int> ownedMaterialIDs;
        float boundsHeight = 1.0f;
        float topHeight = 1.0f;
        float billboardWidth = 1.0f;
        float widthToHeight = 1.0f;
        float bendFactor = 0.0f;

        // The instance's transform at world position: scaled by the record's
        // scale times the instance's, turned about y for LOD-group trees only.
        void GetTreeInstanceMatrix(Matrix4x4f& out, const Vector3f& worldPosition, const TreeInstance& instance) const;

        // Fills the record from the prefab: a LOD-group tree when it has a
        // LOD group, else a mesh tree; otherwise kTreeTypeNone with a warning
        // naming the prefab.
        void Set(PPtr<Norvo::GameObject> prefab, float bendFactor, bool ignorePrefabScale);
        // The drawing and billboard copies of one slot; false when the
        // shader has no billboard variant. Slots out of range: true, nothing.
        bool SetMaterial(int slot, Norvo::Material* material);
        // Destroys the billboard copies, then the drawing copies.
        void DestroyMaterials();
    };

    // Prepares a record from a resolved prefab (gTreePreparePrototypeHook).
    typedef void (*PreparePrototypeFunc)(Prototype& record, Norvo::GameObject& prefab, float bendFactor,
                                         bool ignorePrefabScale);

    explicit TreeDatabase(TerrainData& owner);
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // The two stored fields, written inside the detail database's record.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Clamps every position into [0, 1] (NaN becomes 0) and removes
    // instances whose prototype index is out of range (logged once per
    // index). Every reader of the instances reads them validated.
    void ValidateTrees();
    // Rebuilds the records; tells the users (8).
    void RefreshPrototypes();
    // Destroys the records' material copies.
    void MainThreadCleanup();

    // Editing; each validates and tells the users (2) unless said otherwise.
    // Every instance stands on the height map.
    void RecalculateTreePositions();
    // After the instance list was replaced.
    void UpdateTreeInstances();
    // Appended at terrain height; false (logged) for a bad prototype index.
    bool AddTree(const TreeInstance& instance);
    // Instances of that prototype (-1: any) within radius of the normalised
    // point; the number removed. Nothing removed: nothing told.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    // Overwrites one instance (the caller checks the index) and tells the
    // users about that tree only.
    void SetTree(int index, const TreeInstance& instance);
    // Replaces the prototypes, drops instances of removed ones, refreshes.
    void SetTreePrototypes(const dynamic_array<TreePrototype>& prototypes);
    void RemoveTreePrototype(int index);
    // Old data (the flag set) holding a prototype whose prefab is scaled;
    // only reported.
    bool HasScaledPrototypeToUpgrade() const;

    const dynamic_array<Prototype>& GetPrototypes() const { return m_Prototypes; }
    TerrainData& GetTerrainData() const { return m_TerrainData; }

    dynamic_array<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const dynamic_array<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    dynamic_array<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const dynamic_array<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    bool NeedsUpgradeScaledPrototypes() const { return m_NeedUpgradeScaledPrototypes; }
    void SetNeedsUpgradeScaledPrototypes(bool value) { m_NeedUpgradeScaledPrototypes = value; }

private:
    float HeightAt(const Vector3f& position) const;

    TerrainData& m_TerrainData;
    dynamic_array<TreePrototype> m_TreePrototypes;
    dynamic_array<TreeInstance> m_TreeInstances;
    dynamic_array<Prototype> m_Prototypes;
    bool m_NeedUpgradeScaledPrototypes = false;
};

// Prototype::Set unless a test installs its own; null puts Prototype::Set back.
extern HookSlot<TreeDatabase::PreparePrototypeFunc> gTreePreparePrototypeHook;
