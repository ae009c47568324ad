// The internal calls of the Physics class and of RaycastHit: settings, scene
// queries, collision switches. Hits reach scripts as raw memory; native
// collider pointers never sit in script memory: queries fill native
// buffers, the value words are copied, and each collider's script object is
// stored through the write barrier.
#include "Runtime/Dynamics/PhysicsQueryBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PhysicsQueryScripting.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/object.h>

#include <cmath>
#include <cstring>

using namespace bindings;

namespace
{
    // The line comes in as an argument because __LINE__ expands where it is written: taken inside
    // this helper, it would give the helper's own line for every call.
    BindingSite QuerySite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }

    // Script classes needed to create result arrays. The single-hit calls never use them, since
    // they write into a record the script already owns.
    struct PhysicsQueryScriptClasses
    {
        // Element class of hit arrays. Null until FillPhysicsQueryScriptClasses runs, and null
        // again after the clear.
        MonoClass* raycastHit = nullptr;
        // Element class of the arrays that the allocating overlap calls return; it has the same
        // lifetime as raycastHit.
        MonoClass* collider = nullptr;
    };
    // One shared copy, read by ConvertColliders and ConvertNativeRaycastHitsToManaged and written
    // only by the fill and clear callbacks below. Both readers need the fill to have run first.
    PhysicsQueryScriptClasses gQueryClasses;

    // Handed to SetupModuleScriptingClasses as a callback and not called directly here. Both
    // classes are looked up by assembly, namespace and name, so renaming either one on the script
    // side must be matched in these strings.
    void FillPhysicsQueryScriptClasses()
    {
        gQueryClasses.raycastHit = OptionalType("NorvoEngine.dll", "NorvoEngine", "RaycastHit");
        gQueryClasses.collider = OptionalType("NorvoEngine.dll", "NorvoEngine", "Collider");
    }

    // Assigning a fresh struct puts both pointers back to null, so no class pointer outlives the
    // clear. A field added to the struct is covered as long as it has a default initializer.
    void ClearPhysicsQueryScriptClasses() { gQueryClasses = PhysicsQueryScriptClasses(); }

    // Size of the part of a hit that can be copied as plain bytes: everything before the collider
    // word. This relies on the collider being the last member of RaycastHit and on the script
    // struct having the same layout. A member placed after the collider would not reach scripts.
    const size_t kHitValueBytes = offsetof(RaycastHit, collider);

    // Unit direction into `unit`; false for one no longer than 1e-5 (or NaN).
    bool UnitQueryDirection(const Vector3f& direction, Vector3f& unit)
    {
        // For example, (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), while (0, 0, 0) has
        // length 0 and is refused.
        float length = Magnitude(direction);
        // Written as a negated "greater than" because every comparison with NaN is false: `length
        // <= 1e-5F` would let a NaN direction through to the query. On this path `unit` is left
        // unwritten, so callers must not read it after a false.
        if (!(length > 1e-5F))
            return false;
        unit = direction / length;
        return true;
    }

    // A function and not a cached reference, so the manager is looked up on each call. Its address
    // is also a template argument of the Get, Set and Invoke entries in the call table, which need
    // a function of this form.
    PhysicsManager& QueryManager() { return GetPhysicsManager(); }

    // Hits into the first elements of a script array: value words copied,
    // collider words stored as script objects.
    void StoreHitsInScriptArray(MonoArray* array, const RaycastHit* hits, int count)
    {
        // `count` must not exceed the length of the array or of `hits`. Callers ensure this by
        // sizing both from the same number. A count of 0 touches neither pointer, so a null array
        // is fine then.
        for (int i = 0; i < count; ++i)
        {
            // Hits are value-type elements stored inline, so the stride is the whole record, not a
            // pointer. The native and script sizes of RaycastHit must agree, or every element
            // after the first would land in the wrong place.
            char* element = static_cast<char*>(scripting_array_element_ptr(array, uint32_t(i), sizeof(RaycastHit)));
            // Stops short of the collider, so the native pointer in hits[i] is never written into
            // memory that the garbage collector scans.
            std::memcpy(element, &hits[i], kHitValueBytes);
            // The collider word sits right after the copied bytes, so element + kHitValueBytes is
            // its slot. A plain store could hide the new reference from a generational collector,
            // which might then free or move the object while the array still points to it.
            scripting_gc_wbarrier_set_arrayref(array, element + kHitValueBytes, Scripting::ScriptingWrapperFor(hits[i].collider));
        }
    }

    void StoreColliderArray(MonoArray* array, Collider* const* colliders, int count)
    {
        // Here the elements are references, so the stride is one pointer and no value bytes need
        // copying. As with hits, a count of 0 leaves the array untouched, even a null one.
        for (int i = 0; i < count; ++i)
            scripting_gc_wbarrier_set_arrayref(array, scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoObject*)),
                                              Scripting::ScriptingWrapperFor(colliders[i]));
    }

    MonoArray* ConvertColliders(const dynamic_array<Collider*>& colliders)
    {
        // The length is exactly the number of colliders found, so a query that finds none asks for
        // an array of length 0 and scripts need no null check for "nothing hit".
        MonoArray* array = scripting_array_new(gQueryClasses.collider, sizeof(MonoObject*), uint32_t(colliders.size()));
        // Kept in a local: the list is the query's, and wrappers may run scripts' collections only.
        dynamic_array<Collider*> copy(colliders);
        StoreColliderArray(array, copy.data(), int(copy.size()));
        return array;
    }

    // A single hit handed to a script's out record: collider cleared first.
    void ClearScriptHitCollider(RaycastHit* outHit)
    {
        // Runs before the direction test and the query, so a call that returns 0 leaves no
        // collider from an earlier hit in the record. The other words are not reset and mean
        // nothing after a miss.
        if (outHit != nullptr)
            mono_gc_wbarrier_generic_store(&outHit->collider, nullptr);
    }

    // Used only once a query has reported a hit. Value words go first, then the collider, in the
    // same split as for array elements.
    void StoreScriptHit(RaycastHit* outHit, const RaycastHit& hit)
    {
        // The cast to void* states that overwriting the object's raw bytes is intended, which
        // keeps compilers from warning about memcpy on a class type.
        std::memcpy(static_cast<void*>(outHit), &hit, kHitValueBytes);
        // The record belongs to the script and may be a local or a field of a heap object. No
        // owning array or object is known here, so the generic barrier is used, which needs only
        // the slot's address.
        mono_gc_wbarrier_generic_store(&outHit->collider, Scripting::ScriptingWrapperFor(hit.collider));
    }

    // A null array counts as one with no room, so the NonAlloc calls treat null and empty alike.
    int NonAllocRoom(MonoArray* results) { return results != nullptr ? int(scripting_array_length(results)) : 0; }

    // --- Settings -----------------------------------------------------------

    void Physics_INTERNAL_get_gravity(Vector3f* value)
    {
        // Read from any thread.
        *value = QueryManager().GetGravity();
    }

    // Reads as 0 whatever was set before, because the setter drops its argument and neither
    // function reaches the manager. The pairs for sleepVelocity, sleepAngularVelocity,
    // maxAngularVelocity and penetrationPenaltyForce work the same way.
    float Physics_get_minPenetrationForPenalty()
    {
        // The thread check stays although no state is read, so the call follows the same
        // main-thread rule as the settings that do something.
        CheckMainThread("get_minPenetrationForPenalty", QuerySite(__LINE__));
        return 0.0F;
    }
    // The parameter is unnamed because it is unused, but it must stay: the signature has to match
    // the script method this function is bound to.
    void Physics_set_minPenetrationForPenalty(float)
    {
        CheckMainThread("set_minPenetrationForPenalty", QuerySite(__LINE__));
    }
    float Physics_get_sleepVelocity()
    {
        CheckMainThread("get_sleepVelocity", QuerySite(__LINE__));
        return 0.0F;
    }
    void Physics_set_sleepVelocity(float)
    {
        CheckMainThread("set_sleepVelocity", QuerySite(__LINE__));
    }
    float Physics_get_sleepAngularVelocity()
    {
        CheckMainThread("get_sleepAngularVelocity", QuerySite(__LINE__));
        return 0.0F;
    }
    void Physics_set_sleepAngularVelocity(float)
    {
        CheckMainThread("set_sleepAngularVelocity", QuerySite(__LINE__));
    }
    // The 0 is a constant and not a limit read from the manager, so it says nothing about how fast
    // bodies may spin.
    float Physics_get_maxAngularVelocity()
    {
        CheckMainThread("get_maxAngularVelocity", QuerySite(__LINE__));
        return 0.0F;
    }
    void Physics_set_maxAngularVelocity(float)
    {
        CheckMainThread("set_maxAngularVelocity", QuerySite(__LINE__));
    }
    float Physics_get_penetrationPenaltyForce()
    {
        CheckMainThread("get_penetrationPenaltyForce", QuerySite(__LINE__));
        return 0.0F;
    }
    void Physics_set_penetrationPenaltyForce(float)
    {
        CheckMainThread("set_penetrationPenaltyForce", QuerySite(__LINE__));
    }

    // --- Rays and sweeps ----------------------------------------------------

    unsigned char Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* outHit,
                                                         float maxDistance, int mask, int triggers)
    {
        // The order below is shared by the single-hit calls: check the thread, clear the script's
        // collider, normalise the direction, query into a native record, and write to the script
        // only on a hit.
        CheckMainThread("INTERNAL_CALL_Internal_Raycast", QuerySite(__LINE__));
        ClearScriptHitCollider(outHit);
        Vector3f unit;
        // A direction too short to normalise counts as a miss, not an error.
        if (!UnitQueryDirection(*direction, unit))
            return 0;
        RaycastHit hit;
        // With a unit direction, maxDistance is a length in world units whatever the script
        // passed: direction (0, 0, 10) with maxDistance 5 reaches 5 units, not 50.
        if (!QueryManager().Raycast(Ray(*origin, unit), maxDistance, hit, mask, QueryTriggerInteraction(triggers)))
            return 0;
        StoreScriptHit(outHit, hit);
        return 1;
    }

    unsigned char Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float maxDistance,
                                                             int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_Internal_RaycastTest", QuerySite(__LINE__));
        Vector3f unit;
        // There is no out record to clear here, so a refused direction simply answers "nothing
        // hit".
        if (!UnitQueryDirection(*direction, unit))
            return 0;
        return ToBool(QueryManager().RaycastTest(Ray(*origin, unit), maxDistance, mask, QueryTriggerInteraction(triggers)));
    }

    MonoArray* Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float maxDistance, int mask,
                                                int triggers)
    {
        CheckMainThread("INTERNAL_CALL_RaycastAll", QuerySite(__LINE__));
        Vector3f unit;
        // A refused direction still returns an array, built from an empty temporary list that
        // lives until the return statement is done, so scripts can loop over the result without a
        // null check.
        if (!UnitQueryDirection(*direction, unit))
            return ConvertNativeRaycastHitsToManaged(dynamic_array<RaycastHit>());
        // RaycastAll returns a reference to the query's shared list. It is passed straight to the
        // conversion, which copies it before doing anything else.
        return ConvertNativeRaycastHitsToManaged(QueryManager().RaycastAll(Ray(*origin, unit), maxDistance, mask, QueryTriggerInteraction(triggers)));
    }

    int Physics_INTERNAL_CALL_RaycastNonAlloc(const Vector3f* origin, const Vector3f* direction, MonoArray* results,
                                              float maxDistance, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_RaycastNonAlloc", QuerySite(__LINE__));
        Vector3f unit;
        int room = NonAllocRoom(results);
        // Room is tested first, so with a null or empty array neither the direction nor the world
        // is looked at. This also keeps the buffer below from being created with no elements.
        if (room < 1 || !UnitQueryDirection(*direction, unit))
            return 0;
        // The native buffer has as many elements as the script array, so the count can be used for
        // both without a further check.
        dynamic_array<RaycastHit> hits(size_t(room), kMemTempAlloc);
        int count = QueryManager().RaycastNonAlloc(Ray(*origin, unit), hits.data(), room, maxDistance, mask, QueryTriggerInteraction(triggers));
        // Only the first `count` elements are written. With an array of 8 and 3 hits, elements 0
        // to 2 are new and 3 to 7 keep what they held, so scripts must go by the returned count.
        StoreHitsInScriptArray(results, hits.data(), count);
        return count;
    }

    unsigned char Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* p1, const Vector3f* p2, float radius, const Vector3f* direction,
                                                             RaycastHit* outHit, float maxDistance, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_Internal_CapsuleCast", QuerySite(__LINE__));
        ClearScriptHitCollider(outHit);
        Vector3f unit;
        if (!UnitQueryDirection(*direction, unit))
            return 0;
        RaycastHit hit;
        // Only the direction is normalised; both end points and the radius go to the manager as
        // the script gave them.
        if (!QueryManager().CapsuleCast(*p1, *p2, radius, unit, maxDistance, hit, mask, QueryTriggerInteraction(triggers)))
            return 0;
        StoreScriptHit(outHit, hit);
        return 1;
    }

    MonoArray* Physics_INTERNAL_CALL_CapsuleCastAll(const Vector3f* p1, const Vector3f* p2, float radius, const Vector3f* direction,
                                                    float maxDistance, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_CapsuleCastAll", QuerySite(__LINE__));
        Vector3f unit;
        if (!UnitQueryDirection(*direction, unit))
            return ConvertNativeRaycastHitsToManaged(dynamic_array<RaycastHit>());
        // As with RaycastAll, the returned list is shared and must be converted before another
        // query fills it.
        return ConvertNativeRaycastHitsToManaged(
            QueryManager().CapsuleCastAll(*p1, *p2, radius, unit, maxDistance, mask, QueryTriggerInteraction(triggers)));
    }

    int Physics_INTERNAL_CALL_CapsuleCastNonAlloc(const Vector3f* p1, const Vector3f* p2, float radius, const Vector3f* direction,
                                                  MonoArray* results, float maxDistance, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_CapsuleCastNonAlloc", QuerySite(__LINE__));
        Vector3f unit;
        int room = NonAllocRoom(results);
        if (room < 1 || !UnitQueryDirection(*direction, unit))
            return 0;
        dynamic_array<RaycastHit> hits(size_t(room), kMemTempAlloc);
        // Capacity is `room`, the length of both the native buffer and the script array, so hits
        // beyond it are not reported.
        int count = QueryManager().CapsuleCastNonAlloc(*p1, *p2, radius, unit, hits.data(), room, maxDistance, mask,
                                                       QueryTriggerInteraction(triggers));
        StoreHitsInScriptArray(results, hits.data(), count);
        return count;
    }

    unsigned char Physics_INTERNAL_CALL_Internal_BoxCast(const Vector3f* center, const Vector3f* halfExtents, const Quaternionf* orientation,
                                                         const Vector3f* direction, RaycastHit* outHit, float maxDistance, int mask,
                                                         int triggers)
    {
        CheckMainThread("INTERNAL_CALL_Internal_BoxCast", QuerySite(__LINE__));
        ClearScriptHitCollider(outHit);
        Vector3f unit;
        if (!UnitQueryDirection(*direction, unit))
            return 0;
        RaycastHit hit;
        // The script call passes the orientation before the direction, but the manager takes the
        // direction first. Keep the swap when editing either list.
        if (!QueryManager().BoxCast(*center, *halfExtents, unit, *orientation, maxDistance, hit, mask, QueryTriggerInteraction(triggers)))
            return 0;
        StoreScriptHit(outHit, hit);
        return 1;
    }

    MonoArray* Physics_INTERNAL_CALL_BoxCastAll(const Vector3f* center, const Vector3f* halfExtents, const Vector3f* direction,
                                                const Quaternionf* orientation, float maxDistance, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_BoxCastAll", QuerySite(__LINE__));
        Vector3f unit;
        if (!UnitQueryDirection(*direction, unit))
            return ConvertNativeRaycastHitsToManaged(dynamic_array<RaycastHit>());
        // Here both sides take the direction before the orientation, unlike the single BoxCast
        // above.
        return ConvertNativeRaycastHitsToManaged(
            QueryManager().BoxCastAll(*center, *halfExtents, unit, *orientation, maxDistance, mask, QueryTriggerInteraction(triggers)));
    }

    int Physics_INTERNAL_CALL_BoxCastNonAlloc(const Vector3f* center, const Vector3f* halfExtents, const Vector3f* direction,
                                              MonoArray* results, const Quaternionf* orientation, float maxDistance, int mask,
                                              int triggers)
    {
        CheckMainThread("INTERNAL_CALL_BoxCastNonAlloc", QuerySite(__LINE__));
        Vector3f unit;
        int room = NonAllocRoom(results);
        if (room < 1 || !UnitQueryDirection(*direction, unit))
            return 0;
        dynamic_array<RaycastHit> hits(size_t(room), kMemTempAlloc);
        // The buffer and its capacity go between direction and orientation, the place the results
        // array has in the script call.
        int count = QueryManager().BoxCastNonAlloc(*center, *halfExtents, unit, hits.data(), room, *orientation, maxDistance, mask,
                                                   QueryTriggerInteraction(triggers));
        StoreHitsInScriptArray(results, hits.data(), count);
        return count;
    }

    // --- Overlaps and checks ----------------------------------------------------

    MonoArray* Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* center, float radius, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_OverlapSphere", QuerySite(__LINE__));
        // Overlaps have no direction, so nothing is refused up front and each call reaches the
        // manager.
        return ConvertColliders(QueryManager().OverlapSphere(*center, radius, mask, QueryTriggerInteraction(triggers)));
    }

    int Physics_INTERNAL_CALL_OverlapSphereNonAlloc(const Vector3f* center, float radius, MonoArray* results, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_OverlapSphereNonAlloc", QuerySite(__LINE__));
        int room = NonAllocRoom(results);
        // Elements start as null. Room may be 0 here, since this call has no early return: the
        // query is then made with a capacity of 0.
        dynamic_array<Collider*> found(size_t(room), nullptr, kMemTempAlloc);
        int count = QueryManager().OverlapSphereNonAlloc(*center, radius, found.data(), room, mask, QueryTriggerInteraction(triggers));
        StoreColliderArray(results, found.data(), count);
        return count;
    }

    MonoArray* Physics_INTERNAL_CALL_OverlapBox(const Vector3f* center, const Vector3f* halfExtents, const Quaternionf* orientation,
                                                int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_OverlapBox", QuerySite(__LINE__));
        // The list handed over is the query's shared collider list, the same kind OverlapSphere
        // returns, so ConvertColliders takes its own copy before it makes wrappers.
        return ConvertColliders(QueryManager().OverlapBox(*center, *halfExtents, *orientation, mask, QueryTriggerInteraction(triggers)));
    }

    int Physics_INTERNAL_CALL_OverlapBoxNonAlloc(const Vector3f* center, const Vector3f* halfExtents, MonoArray* results,
                                                 const Quaternionf* orientation, int mask, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_OverlapBoxNonAlloc", QuerySite(__LINE__));
        int room = NonAllocRoom(results);
        dynamic_array<Collider*> found(size_t(room), nullptr, kMemTempAlloc);
        // The manager takes the orientation before the buffer, while the script call has the
        // results array before the orientation.
        int count = QueryManager().OverlapBoxNonAlloc(*center, *halfExtents, *orientation, found.data(), room, mask,
                                                      QueryTriggerInteraction(triggers));
        StoreColliderArray(results, found.data(), count);
        return count;
    }

    // --- Switches -----------------------------------------------------------

    void Physics_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, unsigned char ignore)
    {
        CheckMainThread("IgnoreCollision", QuerySite(__LINE__));
        // Both script objects are resolved before the switch is touched, so a raise on either one
        // leaves the pair's setting as it was.
        Collider& first = InstanceOrRaise<Collider>(collider1);
        Collider& second = InstanceOrRaise<Collider>(collider2);
        QueryManager().IgnoreCollision(first, second, ignore != 0);
    }

    void Physics_IgnoreLayerCollision(int layer1, int layer2, unsigned char ignore)
    {
        CheckMainThread("IgnoreLayerCollision", QuerySite(__LINE__));
        // Same method name as for a pair of colliders; the int arguments select the overload that
        // works on layers. The script's boolean arrives as a byte, so it is compared with 0 to get
        // a real bool.
        QueryManager().IgnoreCollision(layer1, layer2, ignore != 0);
    }

    unsigned char Physics_GetIgnoreLayerCollision(int layer1, int layer2)
    {
        CheckMainThread("GetIgnoreLayerCollision", QuerySite(__LINE__));
        return ToBool(QueryManager().GetIgnoreCollision(layer1, layer2));
    }

    void RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord(MonoObject* collider, const Vector2f* uv, const Vector3f* point, int face,
                                                           int texcoord, Vector2f* value)
    {
        CheckMainThread("INTERNAL_CALL_CalculateRaycastTexCoord", QuerySite(__LINE__));
        // Scripts pass only the parts of a hit that the lookup needs: uv and face for a mesh, the
        // point for a terrain. Normal and distance are not filled in, so CalculateRaycastTexcoord
        // must not come to depend on them.
        RaycastHit hit;
        hit.collider = NativeOf<Collider>(collider);
        hit.uv = *uv;
        hit.point = *point;
        // The script side holds the face as a signed int. A face of -1 turns into 4294967295,
        // which matches no triangle and so gives (0, 0) on a mesh.
        hit.faceID = uint32_t(face);
        *value = CalculateRaycastTexcoord(hit, texcoord);
    }

    // Ties each script method to its native function. The names are matched as text and the
    // signatures are not compared with the script declarations here, so a change to either side
    // must be made on both. Entries with Get, Set or Invoke call a PhysicsManager member directly
    // through QueryManager; the others use the functions above, which convert directions, arrays
    // or objects first. Some names differ across the border: CheckSphere runs SphereTest, for
    // instance.
    const ICallEntry kPhysicsQueryCalls[] = {
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_get_gravity", Physics_INTERNAL_get_gravity),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::INTERNAL_set_gravity", kDynamicsUnit,
                          Set<&PhysicsManager::SetGravity, &QueryManager>),
        NORVO_ICALL("NorvoEngine.Physics::get_minPenetrationForPenalty", Physics_get_minPenetrationForPenalty),
        NORVO_ICALL("NorvoEngine.Physics::set_minPenetrationForPenalty", Physics_set_minPenetrationForPenalty),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::get_defaultContactOffset", kDynamicsUnit,
                          Get<&PhysicsManager::GetDefaultContactOffset, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::set_defaultContactOffset", kDynamicsUnit,
                          Set<&PhysicsManager::SetDefaultContactOffset, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::get_bounceThreshold", kDynamicsUnit,
                          Get<&PhysicsManager::GetBounceThreshold, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::set_bounceThreshold", kDynamicsUnit,
                          Set<&PhysicsManager::SetBounceThreshold, &QueryManager>),
        NORVO_ICALL("NorvoEngine.Physics::get_sleepVelocity", Physics_get_sleepVelocity),
        NORVO_ICALL("NorvoEngine.Physics::set_sleepVelocity", Physics_set_sleepVelocity),
        NORVO_ICALL("NorvoEngine.Physics::get_sleepAngularVelocity", Physics_get_sleepAngularVelocity),
        NORVO_ICALL("NorvoEngine.Physics::set_sleepAngularVelocity", Physics_set_sleepAngularVelocity),
        NORVO_ICALL("NorvoEngine.Physics::get_maxAngularVelocity", Physics_get_maxAngularVelocity),
        NORVO_ICALL("NorvoEngine.Physics::set_maxAngularVelocity", Physics_set_maxAngularVelocity),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::get_solverIterationCount", kDynamicsUnit,
                          Get<&PhysicsManager::GetSolverIterationCount, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::set_solverIterationCount", kDynamicsUnit,
                          Set<&PhysicsManager::SetSolverIterationCount, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::get_sleepThreshold", kDynamicsUnit,
                          Get<&PhysicsManager::GetSleepThreshold, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::set_sleepThreshold", kDynamicsUnit,
                          Set<&PhysicsManager::SetSleepThreshold, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::get_queriesHitTriggers", kDynamicsUnit,
                          Get<&PhysicsManager::GetQueriesHitTriggers, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::set_queriesHitTriggers", kDynamicsUnit,
                          Set<&PhysicsManager::SetQueriesHitTriggers, &QueryManager>),
        NORVO_ICALL("NorvoEngine.Physics::get_penetrationPenaltyForce", Physics_get_penetrationPenaltyForce),
        NORVO_ICALL("NorvoEngine.Physics::set_penetrationPenaltyForce", Physics_set_penetrationPenaltyForce),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_Internal_Raycast", Physics_INTERNAL_CALL_Internal_Raycast),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
                    Physics_INTERNAL_CALL_Internal_RaycastTest),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_RaycastAll", Physics_INTERNAL_CALL_RaycastAll),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_RaycastNonAlloc", Physics_INTERNAL_CALL_RaycastNonAlloc),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast",
                    Physics_INTERNAL_CALL_Internal_CapsuleCast),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_CapsuleCastAll", Physics_INTERNAL_CALL_CapsuleCastAll),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_CapsuleCastNonAlloc",
                    Physics_INTERNAL_CALL_CapsuleCastNonAlloc),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_Internal_BoxCast", Physics_INTERNAL_CALL_Internal_BoxCast),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_BoxCastAll", Physics_INTERNAL_CALL_BoxCastAll),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_BoxCastNonAlloc", Physics_INTERNAL_CALL_BoxCastNonAlloc),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_OverlapSphere", Physics_INTERNAL_CALL_OverlapSphere),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_OverlapSphereNonAlloc",
                    Physics_INTERNAL_CALL_OverlapSphereNonAlloc),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_OverlapBox", Physics_INTERNAL_CALL_OverlapBox),
        NORVO_ICALL("NorvoEngine.Physics::INTERNAL_CALL_OverlapBoxNonAlloc", Physics_INTERNAL_CALL_OverlapBoxNonAlloc),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::INTERNAL_CALL_CheckSphere", kDynamicsUnit,
                          Invoke<&PhysicsManager::SphereTest, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::INTERNAL_CALL_CheckCapsule", kDynamicsUnit,
                          Invoke<&PhysicsManager::CapsuleTest, &QueryManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics::INTERNAL_CALL_CheckBox", kDynamicsUnit,
                          Invoke<&PhysicsManager::BoxTest, &QueryManager>),
        NORVO_ICALL("NorvoEngine.Physics::IgnoreCollision", Physics_IgnoreCollision),
        NORVO_ICALL("NorvoEngine.Physics::IgnoreLayerCollision", Physics_IgnoreLayerCollision),
        NORVO_ICALL("NorvoEngine.Physics::GetIgnoreLayerCollision", Physics_GetIgnoreLayerCollision),
        NORVO_ICALL("NorvoEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
                    RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord),
    };
}

// Takes hits from any list, including the query's shared one, and returns an array of the same
// length. The class pointer must be filled, so InstallPhysicsQueryScriptClasses has to have done
// its work before the first call.
MonoArray* ConvertNativeRaycastHitsToManaged(const dynamic_array<RaycastHit>& hits)
{
    // The query's list is shared: copy it before any wrapper is made.
    dynamic_array<RaycastHit> copy(hits);
    // The element size is that of the full native record, collider word included, as
    // StoreHitsInScriptArray steps through the array by that size.
    MonoArray* array = scripting_array_new(gQueryClasses.raycastHit, sizeof(RaycastHit), uint32_t(copy.size()));
    StoreHitsInScriptArray(array, copy.data(), int(copy.size()));
    return array;
}

void ExportPhysicsQueryBindings()
{
    // The table is a constant with static lifetime, so its entries stay valid however long the
    // registration refers to them.
    RegisterICalls(kPhysicsQueryCalls);
}

void InstallPhysicsQueryScriptClasses()
{
    // Kept across calls so that the fill and clear pair is registered once; later calls do
    // nothing. Registering again would make both callbacks run more than once.
    static bool registered = false;
    if (!registered)
        SetupModuleScriptingClasses(&FillPhysicsQueryScriptClasses, &ClearPhysicsQueryScriptClasses);
    registered = true;
}
