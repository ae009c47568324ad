/*
 * Builds the static physics shape of a terrain from its height map and, while the world plays,
 * shapes for its trees. Create first clears everything through Cleanup, then builds the
 * height-field shape, links m_HeightmapNode into the height map's list and calls CreateTrees,
 * which copies its settings from m_Shape and so comes last. A changed height map comes back as
 * another Create, while the end of the data arrives as a message and leads to Cleanup. Terrain and
 * trees share one pose, position without rotation, which FetchPoseFromTransform renews after a
 * move.
 */
#include "Runtime/TerrainPhysics/TerrainCollider.h"

#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/Geometry.h"
#include "Platform/PhysicsSdk/Scene.h"
#include "Platform/PhysicsSdk/Shape.h"
#include "Platform/PhysicsSdk/Sdk.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // One usable collider of a tree prefab, kept just while CreateTrees runs. The pointer is
    // borrowed from the prefab, and type decides which class it is cast to when a shape is made.
    struct TreePrototypeCollider
    {
        int type;
        Collider* collider;
        Matrix4x4f relativePose;
        int layer;
    };

    // The receiver is cast back to Object first because dynamic_cast can't start from void*.
    // GetData<int> relies on the handler being registered with kMessageParamInt in
    // InitializeClass.
    void OnTerrainChanged(void* receiver, int, MessageData& data)
    {
        // Only the data's own end takes the shape away; other changes reach
        // the collider through the height map.
        TerrainCollider* collider = dynamic_cast<TerrainCollider*>(static_cast<Object*>(receiver));
        if (collider != nullptr && data.GetData<int>() == TerrainData::kTerrainDataDestroyed)
            collider->Cleanup();
    }
}

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_HeightmapNode(this), m_TreeActors(kMemTerrainPhysics)
{
}

TerrainCollider::~TerrainCollider()
{
    // A node left in the height map's list would let the next height change call into a dead
    // collider.
    Unlink();
}

int TerrainCollider::TreeGridSize(size_t treeCount)
{
    // Adding just under 1 before truncating rounds up but keeps whole roots: 64 trees give 1 +
    // 0.99999994, so 1; 65 give about 1.008 + 0.99999994, so 2. No trees give 0.
    return int(std::sqrt(double(treeCount) * 0.015625) + 0.99999994);
}

// Needs a gridSize of at least 1, as the upper bound would otherwise be -1. CreateTrees keeps to
// this: its grid is 0 just when there are no instances, and then its loop doesn't run.
int TerrainCollider::TreeCell(const Vector3f& position, int gridSize)
{
    // Casting NaN or a huge value to int is undefined: both are settled
    // before the cast.
    auto cellOf = [gridSize](float v) {
        const float scaled = v * float(gridSize);
        // NaN fails the comparison and takes the 0 branch, as negative values do. The upper limit
        // is gridSize itself, not gridSize - 1, which is why x = 1 spills into the next row.
        return scaled > 0.0f ? int(std::min(scaled, float(gridSize))) : 0;
    };
    // In a grid of 2, (1, 0, 1) gives 2 + 2 * 2 = 6, which the clamp brings down to 3. The 64-bit
    // sum keeps the product from overflowing before that.
    const int64_t cell = int64_t(cellOf(position.x)) + int64_t(cellOf(position.z)) * gridSize;
    return int(std::clamp<int64_t>(cell, 0, int64_t(gridSize) * gridSize - 1));
}

void TerrainCollider::CleanupTreeColliders()
{
    for (physicssdk::RigidStatic* actor : m_TreeActors)
    {
        // Cells without a tree hold null.
        if (actor != nullptr)
            actor->release();
    }
    m_TreeActors.clear();
}

// Expects m_TreeActors to be empty and m_Shape to be built, as Create leaves them. Works in two
// passes: the prototypes' colliders are gathered once, then each instance stamps out shapes from
// its prototype's records.
void TerrainCollider::CreateTrees()
{
    TerrainData* data = GetTerrainData();
    physicssdk::Sdk* sdk = GetPhysicsSdk();
    physicssdk::Scene* scene = GetDynamicsScene();
    if (data == nullptr || sdk == nullptr || scene == nullptr || m_Shape == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    // Readers see validated trees only, data made by scripts included.
    trees.ValidateTrees();
    const Vector3f size = data->GetHeightmap().GetSize();
    const dynamic_array<TreePrototype>& prototypes = trees.GetTreePrototypes();

    // Indexed like the prototypes, with empty entries for those without a usable collider, so that
    // an instance's index can be used directly.
    std::vector<std::vector<TreePrototypeCollider> > records(prototypes.size());
    bool anyRecord = false;
    for (size_t p = 0; p < prototypes.size(); ++p)
    {
        Norvo::GameObject* prefab = prototypes[p].prefab;
        if (prefab == nullptr || prefab->GetTransformPtr() == nullptr)
            continue;
        dynamic_array<Norvo::Component*> colliders(kMemTempAlloc);
        GetComponentsInChildren(*prefab, true, Collider::kClassID, colliders);
        for (Norvo::Component* component : colliders)
        {
            Collider* collider = static_cast<Collider*>(component);
            Norvo::GameObject* owner = collider->GetGameObjectPtr();
            if (!collider->GetEnabled() || owner == nullptr || !owner->IsActiveIgnoreImplicitPrefab())
                continue;
            const int type = collider->GetClassID();
            if (type != BoxCollider::kClassID && type != SphereCollider::kClassID && type != CapsuleCollider::kClassID)
            {
                DebugStringToFile(Format("TerrainCollider: %s is not supported on terrain at the moment.",
                                         collider->GetClassName()).c_str(),
                                  0, __FILE__, __LINE__, kLogModeWarning, prefab->GetInstanceID());
                continue;
            }
            TreePrototypeCollider record{type, collider, Matrix4x4f::identity, int(owner->GetLayer())};
            // The pose is taken relative to the prefab's root, so where the prefab itself stands
            // doesn't matter.
            if (!collider->GetRelativePositionAndRotation(*prefab->GetTransformPtr(), record.relativePose))
                continue;
            records[p].push_back(record);
            anyRecord = true;
        }
    }
    // Returning before the grid is sized leaves no actors at all, however many trees there are.
    if (!anyRecord)
        return;

    const dynamic_array<TreeInstance>& instances = trees.GetInstances();
    const int grid = TreeGridSize(instances.size());
    m_TreeActors.resize_initialized(size_t(grid) * grid, nullptr);
    // The actors stand at the terrain's corner, not at their cells; each tree's offset goes into
    // the local pose of its shapes. A moved terrain therefore needs one new pose per actor.
    const physicssdk::Pose pose = ToSdkPose(GetComponentTransform().GetPosition(), Quaternionf::identity());
    physicssdk::Material* material = GetPxMaterial();
    // Without a material of its own the terrain falls back on the first one the SDK knows.
    if (material == nullptr)
        sdk->getMaterials(&material, 1, 0);
    if (material == nullptr)
    {
        // The slots are all still null here, so clearing them needs no release.
        m_TreeActors.clear();
        return;
    }
    const uint32_t flags = m_Shape->getFlags();
    const float contactOffset = m_Shape->getContactOffset(), restOffset = m_Shape->getRestOffset();
    const physicssdk::FilterData simulation = m_Shape->getSimulationFilterData(), query = m_Shape->getQueryFilterData();

    for (const TreeInstance& instance : instances)
    {
        const int cell = TreeCell(instance.position, grid);
        // A reference to the slot, so that a new actor is stored at once and CleanupTreeColliders
        // finds it on failure. That call empties the array and leaves the reference dangling,
        // hence the immediate return.
        physicssdk::RigidStatic*& actor = m_TreeActors[size_t(cell)];
        if (actor == nullptr)
        {
            actor = sdk->createRigidStatic(pose);
            if (actor == nullptr)
            {
                ErrorStringObject("Could not create tree colliders. Maybe there are more trees than PhysX can handle?", this);
                CleanupTreeColliders();
                return;
            }
            scene->addActor(*actor);
        }
        // The cell already has its actor by now, so a tree without usable colliders can leave an
        // actor with no shapes.
        if (instance.index < 0 || size_t(instance.index) >= records.size())
            continue;
        const Vector3f tree(instance.position.x * size.x, instance.position.y * size.y, instance.position.z * size.z);
        const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
        for (const TreePrototypeCollider& record : records[size_t(instance.index)])
        {
            // Width scales x and z, height scales y; the rotation stays the prefab's. On a terrain
            // 32 wide, a tree at 0.25 with widthScale 2 and a collider offset of 1 in x lands at 1
            // * 2 + 8 = 10.
            Matrix4x4f placed = record.relativePose;
            const Vector3f t = placed.GetPosition();
            placed.Get(0, 3) = t.x * instance.widthScale + tree.x;
            placed.Get(1, 3) = t.y * instance.heightScale + tree.y;
            placed.Get(2, 3) = t.z * instance.widthScale + tree.z;
            physicssdk::Shape* shape = nullptr;
            if (record.type == SphereCollider::kClassID)
                shape = actor->createShape(
                    physicssdk::SphereGeometry(static_cast<SphereCollider*>(record.collider)->GetScaledRadius(scale)), *material, 11);
            else if (record.type == CapsuleCollider::kClassID)
            {
                const Vector2f extents = static_cast<CapsuleCollider*>(record.collider)->GetGlobalExtents(scale);
                // The geometry takes a half height, so the second extent is halved.
                shape = actor->createShape(physicssdk::CapsuleGeometry(extents.x, extents.y * 0.5f), *material, 11);
            }
            else
            {
                const Vector3f half = static_cast<BoxCollider*>(record.collider)->GetGlobalExtents(scale);
                shape = actor->createShape(physicssdk::BoxGeometry(ToSdk(half)), *material, 11);
            }
            if (shape == nullptr)
            {
                ErrorString("Could not create tree colliders. Maybe there are more Trees than PhysX can handle?");
                // One failed shape takes down the trees already placed too; the terrain's own
                // shape stays.
                CleanupTreeColliders();
                return;
            }
            shape->setLocalPose(PoseFromMatrix(placed));
            shape->setFlags(flags);
            shape->setContactOffset(contactOffset);
            shape->setRestOffset(restOffset);
            // Shares the terrain shape's userData, so code that reads it from a hit can't tell a
            // tree from the ground.
            shape->userData = m_Shape->userData;
            physicssdk::FilterData s = simulation, q = query;
            // The low byte of word0 carries the layer. A terrain word of 0x1203 and a tree on
            // layer 8 give 0x1208, keeping the upper bits.
            s.word0 = (s.word0 & ~0xFFu) | (uint32_t(record.layer) & 0xFFu);
            q.word0 = (q.word0 & ~0xFFu) | (uint32_t(record.layer) & 0xFFu);
            shape->setSimulationFilterData(s);
            shape->setQueryFilterData(q);
        }
    }
}

void TerrainCollider::RegisterClass()
{
    RegisterObjectClass<TerrainCollider>(kClassConcrete);
}

void TerrainCollider::InitializeClass()
{
    // Data stored under the old field name still loads into the tree flag.
    RegisterAllowNameConversion("TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders");
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTerrainChanged, &OnTerrainChanged, kMessageParamInt);
}

// Just the data reference and the tree flag are stored; shape, inverse size and tree actors come
// from Create.
template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    TRANSFER(m_TerrainData);
    TRANSFER(m_EnableTreeColliders);
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::MainThreadCleanup()
{
    Unlink();
    Collider::MainThreadCleanup();
}

void TerrainCollider::Unlink()
{
    // Runs on nodes that are in no list as well, since Create cleans up before the first link.
    m_HeightmapNode.RemoveFromList();
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    // Compares IDs, so an unchanged reference costs no rebuild.
    if (data.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = data;
    // With an empty reference this amounts to Cleanup.
    Create(nullptr);
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData;
}

void TerrainCollider::SetIsTrigger(bool)
{
    DebugStringToFile("TerrainColliders can no longer act as triggers since Norvo 5.0", 0, __FILE__, __LINE__,
                      kLogModeWarning, GetInstanceID());
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    CleanupTreeColliders();
    Unlink();
}

void TerrainCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // Comes before the early returns, so that a disabled or inactive collider, or one without
    // data, keeps no old shape. It also unlinks the node, which rejoins the list below once there
    // is a shape.
    Cleanup();
    TerrainData* data = GetTerrainData();
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (data == nullptr || gameObject == nullptr || !gameObject->IsActive() || !GetEnabled())
        return;
    Heightmap& heightmap = data->GetHeightmap();
    auto* field = static_cast<physicssdk::HeightField*>(heightmap.GetPxHeightField());
    if (field == nullptr)
        return;
    const Vector3f scale = heightmap.GetScale();
    // A stored sample of 32766 comes out scale.y high; x spaces the rows and z the columns.
    physicssdk::HeightFieldGeometry geometry(field, scale.y / 32766.0f, scale.x, scale.z);
    ++m_CreateCount;
    FinalizeCreate(geometry, ignoreRigidbody);
    if (m_Shape == nullptr)
        return;
    const Vector3f size = heightmap.GetSize();
    for (int axis = 0; axis < 3; ++axis)
        m_InverseSize[axis] = size[axis] != 0.0f ? 1.0f / size[axis] : 0.0f;
    heightmap.AddCollider(m_HeightmapNode);
    // The flag is read here alone, so SetEnableTreeColliders takes effect at the next Create.
    if (m_EnableTreeColliders && IsWorldPlaying())
        CreateTrees();
}

bool TerrainCollider::GetPlanarTexcoord(const Vector3f& point, Vector2f& texcoord) const
{
    const Vector3f corner = GetComponentTransform().GetPosition();
    // Not clamped: a point outside the terrain gives values below 0 or above 1.
    texcoord = Vector2f((point.x - corner.x) * m_InverseSize.x, (point.z - corner.z) * m_InverseSize.z);
    return true;
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        FetchPoseFromTransform();
}

void TerrainCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return;
    const Vector3f position = GetComponentTransform().GetPosition();
    const physicssdk::Pose pose = ToSdkPose(position, Quaternionf::identity());
    m_Shape->getActor()->setGlobalPose(pose, true);
    // Tree actors get the very pose of the terrain, as in CreateTrees, and their shapes follow
    // through their local poses.
    for (physicssdk::RigidStatic* actor : m_TreeActors)
    {
        if (actor != nullptr)
            actor->setGlobalPose(pose, true);
    }
}

void TerrainCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    // A pure translation, in line with the identity rotation used for the actors.
    out.SetTranslate(transform.GetPosition());
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(TerrainCollider)
