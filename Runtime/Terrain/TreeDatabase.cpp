/*
 * Holds a terrain's tree instances and prototypes and tells the terrain's users when either
 * changes. Instances refer to prototypes by index, so ValidateTrees drops those whose index has no
 * prototype, and edits that add or remove trees pass through it before users are notified.
 * RefreshPrototypes rebuilds one runtime record per prototype at the same index, first destroying
 * the materials the old records own. Instance positions are kept as fractions from 0 to 1, with y
 * derived from the height map when a tree is added or heights are recalculated.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <set>

namespace
{
    void PrepareFromPrefab(TreeDatabase::Prototype& record, Norvo::GameObject& prefab, float bendFactor,
                           bool ignorePrefabScale)
    {
        record.Set(PPtr<Norvo::GameObject>(&prefab), bendFactor, ignorePrefabScale);
    }

    // NaN has no place on the terrain: it becomes 0 like anything below.
    float ClampUnit(float v)
    {
        return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
    }
}

// Constant-initialized, so the default is in place before any dynamic initializer runs.
// RefreshPrototypes calls whatever function the slot holds.
constinit HookSlot<TreeDatabase::PreparePrototypeFunc> gTreePreparePrototypeHook(&PrepareFromPrefab);

void TreeDatabase::Prototype::GetTreeInstanceMatrix(Matrix4x4f& out, const Vector3f& worldPosition,
                                                    const TreeInstance& instance) const
{
    const Vector3f instanceScale(scale.x * instance.widthScale, scale.y * instance.heightScale, scale.z * instance.widthScale);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    // Only LOD group trees turn. The angle is in radians about y, halved for the quaternion: a
    // rotation of pi gives y = 1 and w = 0. Other types keep the identity rotation.
    if (type == kTreeTypeLODGroup)
        rotation = Quaternionf(0.0f, std::sin(instance.rotation * 0.5f), 0.0f, std::cos(instance.rotation * 0.5f));
    out.SetTRS(worldPosition, rotation, instanceScale);
}

void TreeDatabase::Prototype::DestroyMaterials()
{
    // Only materials listed as owned are destroyed; the other lists are merely emptied. Looking
    // them up by ID skips any that no longer resolve, and a second call finds nothing left to do.
    for (int id : ownedMaterialIDs)
    {
        if (Object* material = Object::IDToPointer(id))
            DestroySingleObject(material);
    }
    ownedMaterialIDs.clear();
    billboardMaterials.clear();
    materials.clear();
}

TreeDatabase::TreeDatabase(TerrainData& owner)
    : m_TerrainData(owner), m_TreePrototypes(kMemTerrain), m_TreeInstances(kMemTerrain), m_Prototypes(kMemTerrain)
{
}

TreeDatabase::~TreeDatabase() = default;

void TreeDatabase::ValidateTrees()
{
    // Counts the source prototypes, not the runtime records, so this also works before
    // RefreshPrototypes has caught up.
    const int prototypeCount = int(m_TreePrototypes.size());
    std::set<int> removed;
    size_t kept = 0;
    for (size_t i = 0; i < m_TreeInstances.size(); ++i)
    {
        TreeInstance instance = m_TreeInstances[i];
        instance.position.x = ClampUnit(instance.position.x);
        instance.position.y = ClampUnit(instance.position.y);
        instance.position.z = ClampUnit(instance.position.z);
        if (instance.index < 0 || instance.index >= prototypeCount)
        {
            removed.insert(instance.index);
            continue;
        }
        // Compacts in place and keeps the order. With two prototypes, tree indices 0, 7, 1, 7, 0
        // become 0, 1, 0, and the set makes 7 be reported once.
        m_TreeInstances[kept++] = instance;
    }
    m_TreeInstances.resize_uninitialized(kept);
    for (int index : removed)
        DebugStringToFile(Format("Tree removed: invalid prototype %d", index).c_str(), 0, __FILE__, __LINE__,
                          kLogModeError, m_TerrainData.GetInstanceID());
}

void TreeDatabase::RefreshPrototypes()
{
    // Must come before the clear, which discards the IDs needed to find the owned materials.
    for (Prototype& record : m_Prototypes)
        record.DestroyMaterials();
    m_Prototypes.clear();
    m_Prototypes.resize_initialized(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
    {
        const TreePrototype& prototype = m_TreePrototypes[i];
        Norvo::GameObject* prefab = prototype.prefab;
        if (prefab == nullptr)
        {
            DebugStringToFile("A tree couldn't be loaded because the prefab is missing.", 0, __FILE__, __LINE__,
                              kLogModeError, m_TerrainData.GetInstanceID());
            // The record stays in its default state instead of being left out, so later prototypes
            // keep the index their instances use.
            continue;
        }
        Prototype& record = m_Prototypes[i];
        record.prefab = prototype.prefab;
        gTreePreparePrototypeHook.Get()(record, *prefab, prototype.bendFactor, m_NeedUpgradeScaledPrototypes);
    }
    m_TerrainData.NotifyUsers(TerrainData::kPrototypesChanged);
}

void TreeDatabase::MainThreadCleanup()
{
    for (Prototype& record : m_Prototypes)
        record.DestroyMaterials();
}

float TreeDatabase::HeightAt(const Vector3f& position) const
{
    const Heightmap& heightmap = m_TerrainData.GetHeightmap();
    // Dividing by the map's height turns the sampled height into a fraction: 30 on a map 120 high
    // gives 0.25.
    const float height = heightmap.GetSize().y;
    // A flat map of no height puts every tree at its foot.
    return height != 0.0f ? heightmap.GetInterpolatedHeight(position.x, position.z) / height : 0.0f;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& instance : m_TreeInstances)
        instance.position.y = HeightAt(instance.position);
    UpdateTreeInstances();
}

void TreeDatabase::UpdateTreeInstances()
{
    // Validation comes first because it may shift indices; users must see the final list.
    ValidateTrees();
    m_TerrainData.NotifyUsers(TerrainData::kTreeInstancesChanged);
}

bool TreeDatabase::AddTree(const TreeInstance& instance)
{
    if (instance.index < 0 || instance.index >= int(m_TreePrototypes.size()))
    {
        ErrorString(Format("Cannot add tree instance: invalid prototype index %d", instance.index).c_str());
        return false;
    }
    // The new tree is still last after validation, since its index was checked above and
    // compaction keeps the order. TreeBinaryTreeBuilder::AddLastTree depends on finding it there.
    m_TreeInstances.push_back(instance);
    TreeInstance& added = m_TreeInstances.back();
    // The height is sampled at the clamped spot: a NaN or off-map x or z
    // must not reach the height map.
    added.position.x = ClampUnit(added.position.x);
    added.position.z = ClampUnit(added.position.z);
    added.position.y = HeightAt(added.position);
    UpdateTreeInstances();
    return true;
}

// Position and radius are in the same 0 to 1 units as the instances, and position.y is compared
// with z. Height is ignored. A prototypeIndex of -1 matches every prototype.
int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    dynamic_array<TreeInstance> kept(kMemTerrain);
    kept.reserve(m_TreeInstances.size());
    const float radiusSquared = radius * radius;
    for (const TreeInstance& instance : m_TreeInstances)
    {
        const float dx = instance.position.x - position.x, dz = instance.position.z - position.y;
        // Squared distances avoid a root, and a tree exactly on the edge is removed. For radius
        // 0.5, offsets of 0.3 and 0.3 give 0.18 against 0.25, so that tree is within reach.
        const bool far = dx * dx + dz * dz > radiusSquared;
        if (far || (prototypeIndex != -1 && instance.index != prototypeIndex))
            kept.push_back(instance);
    }
    const int removed = int(m_TreeInstances.size() - kept.size());
    // When nothing matched, the list stays as it was and users are not notified.
    if (removed != 0)
    {
        m_TreeInstances.swap(kept);
        UpdateTreeInstances();
    }
    return removed;
}

void TreeDatabase::SetTree(int index, const TreeInstance& instance)
{
    if (index < 0 || size_t(index) >= m_TreeInstances.size())
        return;
    m_TreeInstances[size_t(index)] = instance;
    // No other tree changes its index here, so users are told of this one alone.
    m_TerrainData.NotifyUsersOnTreeUpdated(index);
}

void TreeDatabase::SetTreePrototypes(const dynamic_array<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Trees the new prototype list can't serve are dropped before RefreshPrototypes notifies
    // users.
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RemoveTreePrototype(int /*index*/)
{
    ErrorString("only implemented in editor");
}

bool TreeDatabase::HasScaledPrototypeToUpgrade() const
{
    if (!m_NeedUpgradeScaledPrototypes)
        return false;
    for (const TreePrototype& prototype : m_TreePrototypes)
    {
        Norvo::GameObject* prefab = prototype.prefab;
        Transform* transform = prefab != nullptr ? prefab->GetTransformPtr() : nullptr;
        if (transform == nullptr)
            continue;
        const Vector3f d = transform->GetWorldScaleLossy() - Vector3f(1.0f, 1.0f, 1.0f);
        // Compares the squared distance from unit scale with a squared tolerance. A scale of (1,
        // 1.5, 1) gives 0.25 and counts as scaled, while rounding noise below 0.00001 does not.
        if (d.x * d.x + d.y * d.y + d.z * d.z > 0.00001f * 0.00001f)
            return true;
    }
    return false;
}
