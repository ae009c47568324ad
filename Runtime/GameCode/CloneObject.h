#pragma once
// Deep copies of objects: a game object (or a component on one) is copied
// with all its components and its child hierarchy; anything else alone.
// References between copied objects are pointed at the copies.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapFunctor.h"
#include "Runtime/Utilities/vector_map.h"

class Object;
class Transform;
namespace Norvo
{
    class GameObject;
}

// Source instance ID to clone instance ID, sorted by source once collected.
typedef vector_map<int, int> TempRemapTable;

class RemapFunctorTempRemapTable : public ReferenceRemapFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    // The clone's ID for a source, else the ID itself.
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// The clone, renamed with "(Clone)" and awakened; null when none was made.
Object* CloneObject(Object& source);
// Placed in world space and awakened.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Placed but not awakened: the caller calls AwakeAndActivateClonedObjects.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table);
Object* CloneObjectImpl(Object* source, TempRemapTable& table);
void AwakeAndActivateClonedObjects(const TempRemapTable& table);

void CollectAndProduceClonedIsland(Object& source, TempRemapTable& table);
Transform* CollectAndProduceGameObjectHierarchy(Norvo::GameObject& source, Transform* sourceTransform, TempRemapTable& table);
Object* CollectAndProduceSingleObject(Object& source, TempRemapTable& table);
