#include "Runtime/TerrainPhysics/TerrainCollider.h"

#include "Platform/PhysicsSdk/Geometry.h"
#include "Platform/PhysicsSdk/Sdk.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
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
    : Collider(label, mode), m_HeightmapNode(this)
{
}

TerrainCollider::~TerrainCollider()
{
    Unlink();
}

void TerrainCollider::RegisterClass()
{
    RegisterObjectClass<TerrainCollider>(kClassConcrete);
}

void TerrainCollider::InitializeClass()
{
    RegisterAllowNameConversion("TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders");
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTerrainChanged, &OnTerrainChanged, kMessageParamInt);
}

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
    m_HeightmapNode.RemoveFromList();
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    if (data.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = data;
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
    Unlink();
}

void TerrainCollider::Create(const Rigidbody* ignoreRigidbody)
{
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
    physicssdk::HeightFieldGeometry geometry(field, scale.y / 32766.0f, scale.x, scale.z);
    ++m_CreateCount;
    FinalizeCreate(geometry, ignoreRigidbody);
    if (m_Shape != nullptr)
        heightmap.AddCollider(m_HeightmapNode);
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
    m_Shape->getActor()->setGlobalPose(ToSdkPose(position, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)), true);
}

void TerrainCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    out.SetTranslate(transform.GetPosition());
}

void RegisterClass_TerrainCollider()
{
    RegisterInitializeClassCallback(TerrainCollider::kClassID, &TerrainCollider::RegisterClass,
                                    &TerrainCollider::InitializeClass, nullptr, &TerrainCollider::CleanupClass);
}
