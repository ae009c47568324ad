/*
 * Holds the one vehicle list of the physics scene and passes add, remove, update and query resets
 * on to it. The functions share gVehicleList, which exists between CreateVehicleList and
 * DestroyVehicleList; outside that span they do nothing, AddVehicle returns -1 and GetVehicleCount
 * returns 0. A vehicle is known by its index in the list, which can change when another is
 * removed. Wheel rays are filtered by a callback installed with the list.
 */
#include "Runtime/Dynamics/Vehicles.h"
#include "Platform/PhysicsSdk/Shape.h"
#include "Platform/PhysicsSdk/Vehicle.h"
#include "Platform/PhysicsSdk/Actors.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Utilities/LogAssert.h"
#include <new>

namespace
{
    physicssdk::VehicleList* gVehicleList = nullptr;

    // The engine's say over a wheel's ray after the layer's own checks (own
    // vehicle, disabled slot, triggers): the layer matrix and ignored pairs.
    class VehicleWheelRaycastPreFilter final : public physicssdk::QueryFilterCallback
    {
    public:
        physicssdk::QueryHitType preFilter(const physicssdk::FilterData& wheel, const physicssdk::Shape* shape,
                                           const physicssdk::RigidActor*, uint32_t&) override
        {
            const physicssdk::FilterData other = shape->getQueryFilterData();
            PhysicsManager* manager = GetPhysicsManagerPtr();
            // Bits 5 to 7 mark a layer above 31: layer 40 is 0x28 and has 0x20 set. Such a layer
            // is reported and skips the matrix test, but the ignored-pair test below still runs.
            // Otherwise the other layer selects one mask bit: layer 3 tests 1 << 3 = 8, and a
            // clear bit drops the hit.
            if ((wheel.word0 & 0xE0u) != 0 || (other.word0 & 0xE0u) != 0)
                ErrorString("layer numbers must be between 0 and 31");
            else if (manager != nullptr && (manager->GetLayerCollisionMask(int(wheel.word0 & 31u)) & (1u << (other.word0 & 31u))) == 0)
                return physicssdk::QueryHitType::None;
            // Each collider's pointer is carried in two filter words, word1 and word3. If either
            // comes back null, the pair test is skipped and the hit blocks.
            Collider* wheelCollider = Collider::WordsToPointer(wheel.word1, wheel.word3);
            Collider* shapeCollider = Collider::WordsToPointer(other.word1, other.word3);
            if (wheelCollider != nullptr && shapeCollider != nullptr && wheelCollider->ShouldIgnoreCollision(shapeCollider))
                return physicssdk::QueryHitType::None;
            return physicssdk::QueryHitType::Block;
        }
        physicssdk::QueryHitType postFilter(const physicssdk::FilterData&, const physicssdk::QueryHit&) override
        {
            return physicssdk::QueryHitType::Block;
        }
    };
    // Has no state and static lifetime, so the list can be given its address and every new list
    // can reuse it.
    VehicleWheelRaycastPreFilter gWheelRayFilter;
}

void CreateVehicleList(physicssdk::Scene& scene)
{
    // Drops the previous list first, so indices handed out by it mean nothing in the new one.
    DestroyVehicleList();
    gVehicleList = NORVO_NEW(physicssdk::VehicleList, kMemPhysics)(scene);
    gVehicleList->setWheelRayFilter(&gWheelRayFilter);
}

void DestroyVehicleList()
{
    NORVO_DELETE(gVehicleList, kMemPhysics);
    gVehicleList = nullptr;
}

int AddVehicle(physicssdk::VehicleNoDrive& vehicle, physicssdk::WheelQueryResult* results)
{
    if (gVehicleList == nullptr)
        return -1;
    return int(gVehicleList->addVehicle(vehicle, results));
}

// Removal may move another vehicle into the freed slot. That vehicle's body must learn its new
// index, or its later calls would address the wrong slot: if removing 1 moves the vehicle from 4,
// its body now gets 1.
void RemoveVehicle(physicssdk::VehicleNoDrive&, int index)
{
    if (gVehicleList == nullptr || index < 0)
        return;
    physicssdk::VehicleNoDrive* moved = gVehicleList->removeVehicle(uint32_t(index));
    if (moved == nullptr)
        return;
    physicssdk::RigidDynamic* actor = moved->getRigidDynamicActor();
    if (Rigidbody* body = actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr)
        body->SetVehicleIndex(index);
}

void InvalidateVehicle(int index)
{
    if (gVehicleList != nullptr && index >= 0)
        gVehicleList->invalidateVehicle(uint32_t(index));
}

// Finds queries through the collider's shape, so it has to be called while that shape still
// exists.
void ResetWheelQueriesTouchingCollider(const Collider& collider)
{
    if (gVehicleList != nullptr && collider.GetShape() != nullptr)
        gVehicleList->resetQueriesTouchingShape(*collider.GetShape());
}

void UpdateVehicles(float timeStep)
{
    if (gVehicleList != nullptr)
        gVehicleList->update(timeStep);
}

// The block is raw memory aligned to 16 bytes, so each element is constructed in place. Release it
// with FreeWheelQueryResults, not delete[].
physicssdk::WheelQueryResult* AllocateWheelQueryResults(uint32_t count)
{
    void* block = NORVO_MALLOC_ALIGNED(kMemPhysics, sizeof(physicssdk::WheelQueryResult) * count, 16);
    physicssdk::WheelQueryResult* results = static_cast<physicssdk::WheelQueryResult*>(block);
    for (uint32_t i = 0; i < count; ++i)
        new (&results[i]) physicssdk::WheelQueryResult();
    return results;
}

void FreeWheelQueryResults(physicssdk::WheelQueryResult* results)
{
    // Frees the memory without running element destructors.
    if (results != nullptr)
        NORVO_FREE(kMemPhysics, results);
}

uint32_t GetVehicleCount()
{
    return gVehicleList != nullptr ? gVehicleList->size() : 0u;
}
