// The internal calls of Collider and the box, sphere, mesh and capsule colliders.
// Getters copy the stored fields; setters go through the components. A call
// that only calls one member is a Get, Set or Invoke row.
#include "Runtime/Dynamics/PhysicsQueryBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <mono/metadata/object.h>

#include <cstddef>
#include <cstring>

using namespace bindings;

namespace
{
    // The line comes in as an argument because __LINE__ expands where it is written: each caller
    // passes its own line, while a __LINE__ inside this helper would give the same number for
    // every call.
    BindingSite ColliderSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }

    // Returns a reference, so the calls below have no null branch. A wrapper without a live native
    // object has to be dealt with inside InstanceOrRaise, before the reference is used.
    template<class T>
    T& ColliderOf(MonoObject* self) { return InstanceOrRaise<T>(self); }

    // The collider's own instance of its material, made and assigned on first use.
    MonoObject* Collider_Get_Custom_PropMaterial(MonoObject* self)
    {
        // The thread check comes before the wrapper is resolved or the collider touched; every
        // handwritten call here keeps that order. The string is the managed method's name without
        // its class.
        CheckMainThread("get_material", ColliderSite(__LINE__));
        Collider& collider = ColliderOf<Collider>(self);
        // The collider hands out only an instance ID; converting the PPtr to a pointer looks up
        // the object behind it.
        PhysicMaterial* shared = PPtr<PhysicMaterial>(collider.GetMaterial());
        PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(shared, collider);
        // Assigns only when a different material came back. If the collider holds A and gets its
        // own B, B is stored here; a later read that finds B and gets B again skips SetMaterial.
        // Without the assignment the script would edit a material the collider does not use.
        if (own != shared)
            collider.SetMaterial(PPtr<PhysicMaterial>(own));
        return Scripting::ScriptingWrapperFor(own);
    }
    // Stores the given material itself, just as set_sharedMaterial does; no copy is made here.
    // Only the getters of the two properties differ: an own instance comes from reading material,
    // not from writing it.
    void Collider_Set_Custom_PropMaterial(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_material", ColliderSite(__LINE__));
        ColliderOf<Collider>(self).SetMaterial(PPtr<PhysicMaterial>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }
    // Reading has no effect on the collider, unlike get_material. The wrapper is for the assigned
    // material itself, so a change made through it reaches every collider that uses the same
    // material.
    MonoObject* Collider_Get_Custom_PropSharedMaterial(MonoObject* self)
    {
        CheckMainThread("get_sharedMaterial", ColliderSite(__LINE__));
        PhysicMaterial* shared = PPtr<PhysicMaterial>(ColliderOf<Collider>(self).GetMaterial());
        return Scripting::ScriptingWrapperFor(shared);
    }
    void Collider_Set_Custom_PropSharedMaterial(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_sharedMaterial", ColliderSite(__LINE__));
        ColliderOf<Collider>(self).SetMaterial(PPtr<PhysicMaterial>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }
    // The result is written straight into the caller's struct through value, so nothing is
    // returned.
    void Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_ClosestPointOnBounds", ColliderSite(__LINE__));
        // ClosestPointOnBounds needs somewhere to put the squared distance; the managed call has
        // no parameter for it, so it is dropped.
        float sqrDistance = 0.0F;
        ColliderOf<Collider>(self).ClosestPointOnBounds(*position, *value, sqrDistance);
    }
    // Tests the ray against this one collider. Returns 1 with outHit filled, or 0 on a miss, when
    // only the collider reference in outHit has been changed, to null.
    unsigned char Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(MonoObject* self, const Ray* ray, RaycastHit* outHit, float maxDistance)
    {
        CheckMainThread("INTERNAL_CALL_Internal_Raycast", ColliderSite(__LINE__));
        // Cleared before anything can fail, so that a miss never leaves a collider from an earlier
        // query in a reused struct. outHit may lie in managed memory, so the reference is stored
        // through Mono's write barrier; a plain store could go unnoticed by the garbage collector.
        mono_gc_wbarrier_generic_store(&outHit->collider, nullptr);
        RaycastHit hit;
        if (!ColliderOf<Collider>(self).Raycast(*ray, maxDistance, hit))
            return 0;
        // Copies only the bytes in front of the collider field, because a raw copy of the
        // reference would bypass the write barrier. This relies on the layout of RaycastHit: a
        // field added after collider would not reach the script unless it is copied separately.
        std::memcpy(static_cast<void*>(outHit), &hit, offsetof(RaycastHit, collider));
        // Only this collider was tested, so self is already the right wrapper and none has to be
        // looked up.
        mono_gc_wbarrier_generic_store(&outHit->collider, self);
        return 1;
    }

    // Gives the assigned mesh itself. Meshes have no counterpart to get_material here, so no copy
    // is made for the collider.
    MonoObject* MeshCollider_Get_Custom_PropSharedMesh(MonoObject* self)
    {
        CheckMainThread("get_sharedMesh", ColliderSite(__LINE__));
        Mesh* mesh = PPtr<Mesh>(ColliderOf<MeshCollider>(self).GetSharedMesh());
        return Scripting::ScriptingWrapperFor(mesh);
    }
    // The mesh is passed on as an instance ID wrapped in a PPtr; this call never dereferences it.
    // Any work on the collision shape is left to SetSharedMesh.
    void MeshCollider_Set_Custom_PropSharedMesh(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_sharedMesh", ColliderSite(__LINE__));
        ColliderOf<MeshCollider>(self).SetSharedMesh(PPtr<Mesh>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }

    // Each row ties a managed name, "Namespace.Class::method", to its native function; the string
    // must match the managed declaration exactly, or the call is not found. The INTERNAL_ names
    // belong to calls that carry structs such as a centre, size, bounds or ray. Get and Set rows
    // take member pointers, and those to virtual members, such as SetEnabled or GetBounds, still
    // reach the subclass's override.
    const ICallEntry kColliderCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::get_enabled", kDynamicsUnit, Get<&Collider::GetEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::set_enabled", kDynamicsUnit, Set<&Collider::SetEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::get_attachedRigidbody", kDynamicsUnit, Get<&Collider::GetRigidbody>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::get_isTrigger", kDynamicsUnit, Get<&Collider::GetIsTrigger>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::set_isTrigger", kDynamicsUnit, Set<&Collider::SetIsTrigger>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::get_contactOffset", kDynamicsUnit, Get<&Collider::GetContactOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::set_contactOffset", kDynamicsUnit, Set<&Collider::SetContactOffset>),
        NORVO_ICALL("NorvoEngine.Collider::get_material", Collider_Get_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Collider::set_material", Collider_Set_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds",
                    Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds),
        NORVO_ICALL("NorvoEngine.Collider::get_sharedMaterial", Collider_Get_Custom_PropSharedMaterial),
        NORVO_ICALL("NorvoEngine.Collider::set_sharedMaterial", Collider_Set_Custom_PropSharedMaterial),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider::INTERNAL_get_bounds", kDynamicsUnit, Get<&Collider::GetBounds>),
        NORVO_ICALL("NorvoEngine.Collider::INTERNAL_CALL_Internal_Raycast",
                    Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast),
        NORVO_ICALL_OF_AT("NorvoEngine.BoxCollider::INTERNAL_get_center", kDynamicsUnit, Get<&BoxCollider::GetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.BoxCollider::INTERNAL_set_center", kDynamicsUnit, Set<&BoxCollider::SetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.BoxCollider::INTERNAL_get_size", kDynamicsUnit, Get<&BoxCollider::GetSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.BoxCollider::INTERNAL_set_size", kDynamicsUnit, Set<&BoxCollider::SetSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.SphereCollider::INTERNAL_get_center", kDynamicsUnit,
                          Get<&SphereCollider::GetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.SphereCollider::INTERNAL_set_center", kDynamicsUnit,
                          Set<&SphereCollider::SetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.SphereCollider::get_radius", kDynamicsUnit, Get<&SphereCollider::GetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.SphereCollider::set_radius", kDynamicsUnit, Set<&SphereCollider::SetRadius>),
        NORVO_ICALL("NorvoEngine.MeshCollider::get_sharedMesh", MeshCollider_Get_Custom_PropSharedMesh),
        NORVO_ICALL("NorvoEngine.MeshCollider::set_sharedMesh", MeshCollider_Set_Custom_PropSharedMesh),
        NORVO_ICALL_OF_AT("NorvoEngine.MeshCollider::get_convex", kDynamicsUnit, Get<&MeshCollider::GetConvex>),
        NORVO_ICALL_OF_AT("NorvoEngine.MeshCollider::set_convex", kDynamicsUnit, Set<&MeshCollider::SetConvex>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::INTERNAL_get_center", kDynamicsUnit,
                          Get<&CapsuleCollider::GetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::INTERNAL_set_center", kDynamicsUnit,
                          Set<&CapsuleCollider::SetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::get_radius", kDynamicsUnit, Get<&CapsuleCollider::GetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::set_radius", kDynamicsUnit, Set<&CapsuleCollider::SetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::get_height", kDynamicsUnit, Get<&CapsuleCollider::GetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::set_height", kDynamicsUnit, Set<&CapsuleCollider::SetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::get_direction", kDynamicsUnit,
                          Get<&CapsuleCollider::GetDirection>),
        NORVO_ICALL_OF_AT("NorvoEngine.CapsuleCollider::set_direction", kDynamicsUnit,
                          Set<&CapsuleCollider::SetDirection>),
    };
}

// The table and its handlers have internal linkage, so this function is the way in from outside.
// It has to run before a script makes one of these calls.
void ExportColliderBindings()
{
    RegisterICalls(kColliderCalls);
}
