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
    BindingSite ColliderSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }

    template<class T>
    T& ColliderOf(MonoObject* self) { return InstanceOrRaise<T>(self); }

    // The collider's own instance of its material, made and assigned on first use.
    MonoObject* Collider_Get_Custom_PropMaterial(MonoObject* self)
    {
        CheckMainThread("get_material", ColliderSite(__LINE__));
        Collider& collider = ColliderOf<Collider>(self);
        PhysicMaterial* shared = PPtr<PhysicMaterial>(collider.GetMaterial());
        PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(shared, collider);
        if (own != shared)
            collider.SetMaterial(PPtr<PhysicMaterial>(own));
        return Scripting::ScriptingWrapperFor(own);
    }
    void Collider_Set_Custom_PropMaterial(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_material", ColliderSite(__LINE__));
        ColliderOf<Collider>(self).SetMaterial(PPtr<PhysicMaterial>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }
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
    void Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_ClosestPointOnBounds", ColliderSite(__LINE__));
        float sqrDistance = 0.0F;
        ColliderOf<Collider>(self).ClosestPointOnBounds(*position, *value, sqrDistance);
    }
    unsigned char Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(MonoObject* self, const Ray* ray, RaycastHit* outHit, float maxDistance)
    {
        CheckMainThread("INTERNAL_CALL_Internal_Raycast", ColliderSite(__LINE__));
        mono_gc_wbarrier_generic_store(&outHit->collider, nullptr);
        RaycastHit hit;
        if (!ColliderOf<Collider>(self).Raycast(*ray, maxDistance, hit))
            return 0;
        std::memcpy(static_cast<void*>(outHit), &hit, offsetof(RaycastHit, collider));
        mono_gc_wbarrier_generic_store(&outHit->collider, self);
        return 1;
    }

    MonoObject* MeshCollider_Get_Custom_PropSharedMesh(MonoObject* self)
    {
        CheckMainThread("get_sharedMesh", ColliderSite(__LINE__));
        Mesh* mesh = PPtr<Mesh>(ColliderOf<MeshCollider>(self).GetSharedMesh());
        return Scripting::ScriptingWrapperFor(mesh);
    }
    void MeshCollider_Set_Custom_PropSharedMesh(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_sharedMesh", ColliderSite(__LINE__));
        ColliderOf<MeshCollider>(self).SetSharedMesh(PPtr<Mesh>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }

    const ICallEntry kColliderCalls[] = {
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::get_enabled", Get<&Collider::GetEnabled>),
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::set_enabled", Set<&Collider::SetEnabled>),
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::get_attachedRigidbody", Get<&Collider::GetRigidbody>),
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::get_isTrigger", Get<&Collider::GetIsTrigger>),
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::set_isTrigger", Set<&Collider::SetIsTrigger>),
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::get_contactOffset", Get<&Collider::GetContactOffset>),
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::set_contactOffset", Set<&Collider::SetContactOffset>),
        NORVO_ICALL("NorvoEngine.Collider::get_material", Collider_Get_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Collider::set_material", Collider_Set_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds",
                    Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds),
        NORVO_ICALL("NorvoEngine.Collider::get_sharedMaterial", Collider_Get_Custom_PropSharedMaterial),
        NORVO_ICALL("NorvoEngine.Collider::set_sharedMaterial", Collider_Set_Custom_PropSharedMaterial),
        NORVO_DYNAMICS_ROW("NorvoEngine.Collider::INTERNAL_get_bounds", Get<&Collider::GetBounds>),
        NORVO_ICALL("NorvoEngine.Collider::INTERNAL_CALL_Internal_Raycast",
                    Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast),
        NORVO_DYNAMICS_ROW("NorvoEngine.BoxCollider::INTERNAL_get_center", Get<&BoxCollider::GetCenter>),
        NORVO_DYNAMICS_ROW("NorvoEngine.BoxCollider::INTERNAL_set_center", Set<&BoxCollider::SetCenter>),
        NORVO_DYNAMICS_ROW("NorvoEngine.BoxCollider::INTERNAL_get_size", Get<&BoxCollider::GetSize>),
        NORVO_DYNAMICS_ROW("NorvoEngine.BoxCollider::INTERNAL_set_size", Set<&BoxCollider::SetSize>),
        NORVO_DYNAMICS_ROW("NorvoEngine.SphereCollider::INTERNAL_get_center", Get<&SphereCollider::GetCenter>),
        NORVO_DYNAMICS_ROW("NorvoEngine.SphereCollider::INTERNAL_set_center", Set<&SphereCollider::SetCenter>),
        NORVO_DYNAMICS_ROW("NorvoEngine.SphereCollider::get_radius", Get<&SphereCollider::GetRadius>),
        NORVO_DYNAMICS_ROW("NorvoEngine.SphereCollider::set_radius", Set<&SphereCollider::SetRadius>),
        NORVO_ICALL("NorvoEngine.MeshCollider::get_sharedMesh", MeshCollider_Get_Custom_PropSharedMesh),
        NORVO_ICALL("NorvoEngine.MeshCollider::set_sharedMesh", MeshCollider_Set_Custom_PropSharedMesh),
        NORVO_DYNAMICS_ROW("NorvoEngine.MeshCollider::get_convex", Get<&MeshCollider::GetConvex>),
        NORVO_DYNAMICS_ROW("NorvoEngine.MeshCollider::set_convex", Set<&MeshCollider::SetConvex>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::INTERNAL_get_center", Get<&CapsuleCollider::GetCenter>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::INTERNAL_set_center", Set<&CapsuleCollider::SetCenter>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::get_radius", Get<&CapsuleCollider::GetRadius>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::set_radius", Set<&CapsuleCollider::SetRadius>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::get_height", Get<&CapsuleCollider::GetHeight>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::set_height", Set<&CapsuleCollider::SetHeight>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::get_direction", Get<&CapsuleCollider::GetDirection>),
        NORVO_DYNAMICS_ROW("NorvoEngine.CapsuleCollider::set_direction", Set<&CapsuleCollider::SetDirection>),
    };
}

void ExportColliderBindings()
{
    RegisterICalls(kColliderCalls);
}
