// The internal calls of Collider and the box, sphere, mesh and capsule colliders.
// Getters copy the stored fields; setters go through the components.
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

    unsigned char Collider_Get_Custom_PropEnabled(MonoObject* self)
    {
        CheckMainThread("get_enabled", ColliderSite(__LINE__));
        return ToBool(ColliderOf<Collider>(self).GetEnabled());
    }
    void Collider_Set_Custom_PropEnabled(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_enabled", ColliderSite(__LINE__));
        ColliderOf<Collider>(self).SetEnabled(value != 0);
    }
    MonoObject* Collider_Get_Custom_PropAttachedRigidbody(MonoObject* self)
    {
        CheckMainThread("get_attachedRigidbody", ColliderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(ColliderOf<Collider>(self).GetRigidbody());
    }
    unsigned char Collider_Get_Custom_PropIsTrigger(MonoObject* self)
    {
        CheckMainThread("get_isTrigger", ColliderSite(__LINE__));
        return ToBool(ColliderOf<Collider>(self).GetIsTrigger());
    }
    void Collider_Set_Custom_PropIsTrigger(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_isTrigger", ColliderSite(__LINE__));
        ColliderOf<Collider>(self).SetIsTrigger(value != 0);
    }
    float Collider_Get_Custom_PropContactOffset(MonoObject* self)
    {
        CheckMainThread("get_contactOffset", ColliderSite(__LINE__));
        return ColliderOf<Collider>(self).GetContactOffset();
    }
    void Collider_Set_Custom_PropContactOffset(MonoObject* self, float value)
    {
        CheckMainThread("set_contactOffset", ColliderSite(__LINE__));
        ColliderOf<Collider>(self).SetContactOffset(value);
    }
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
    void Collider_CUSTOM_INTERNAL_get_bounds(MonoObject* self, AABB* value)
    {
        CheckMainThread("INTERNAL_get_bounds", ColliderSite(__LINE__));
        *value = ColliderOf<Collider>(self).GetBounds();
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

#define NORVO_COLLIDER_CENTER(Class)                                                                  \
    void Class##_CUSTOM_INTERNAL_get_center(MonoObject* self, Vector3f* value)                        \
    {                                                                                                 \
        CheckMainThread("INTERNAL_get_center", ColliderSite(__LINE__));                               \
        *value = ColliderOf<Class>(self).GetCenter();                                                 \
    }                                                                                                 \
    void Class##_CUSTOM_INTERNAL_set_center(MonoObject* self, const Vector3f* value)                  \
    {                                                                                                 \
        CheckMainThread("INTERNAL_set_center", ColliderSite(__LINE__));                               \
        ColliderOf<Class>(self).SetCenter(*value);                                                    \
    }
    NORVO_COLLIDER_CENTER(BoxCollider)
    NORVO_COLLIDER_CENTER(SphereCollider)
    NORVO_COLLIDER_CENTER(CapsuleCollider)
#undef NORVO_COLLIDER_CENTER

    void BoxCollider_CUSTOM_INTERNAL_get_size(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_size", ColliderSite(__LINE__));
        *value = ColliderOf<BoxCollider>(self).GetSize();
    }
    void BoxCollider_CUSTOM_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_size", ColliderSite(__LINE__));
        ColliderOf<BoxCollider>(self).SetSize(*value);
    }
    float SphereCollider_Get_Custom_PropRadius(MonoObject* self)
    {
        CheckMainThread("get_radius", ColliderSite(__LINE__));
        return ColliderOf<SphereCollider>(self).GetRadius();
    }
    void SphereCollider_Set_Custom_PropRadius(MonoObject* self, float value)
    {
        CheckMainThread("set_radius", ColliderSite(__LINE__));
        ColliderOf<SphereCollider>(self).SetRadius(value);
    }
    float CapsuleCollider_Get_Custom_PropRadius(MonoObject* self)
    {
        CheckMainThread("get_radius", ColliderSite(__LINE__));
        return ColliderOf<CapsuleCollider>(self).GetRadius();
    }
    void CapsuleCollider_Set_Custom_PropRadius(MonoObject* self, float value)
    {
        CheckMainThread("set_radius", ColliderSite(__LINE__));
        ColliderOf<CapsuleCollider>(self).SetRadius(value);
    }
    float CapsuleCollider_Get_Custom_PropHeight(MonoObject* self)
    {
        CheckMainThread("get_height", ColliderSite(__LINE__));
        return ColliderOf<CapsuleCollider>(self).GetHeight();
    }
    void CapsuleCollider_Set_Custom_PropHeight(MonoObject* self, float value)
    {
        CheckMainThread("set_height", ColliderSite(__LINE__));
        ColliderOf<CapsuleCollider>(self).SetHeight(value);
    }
    int CapsuleCollider_Get_Custom_PropDirection(MonoObject* self)
    {
        CheckMainThread("get_direction", ColliderSite(__LINE__));
        return ColliderOf<CapsuleCollider>(self).GetDirection();
    }
    void CapsuleCollider_Set_Custom_PropDirection(MonoObject* self, int value)
    {
        CheckMainThread("set_direction", ColliderSite(__LINE__));
        ColliderOf<CapsuleCollider>(self).SetDirection(value);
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
    unsigned char MeshCollider_Get_Custom_PropConvex(MonoObject* self)
    {
        CheckMainThread("get_convex", ColliderSite(__LINE__));
        return ToBool(ColliderOf<MeshCollider>(self).GetConvex());
    }
    void MeshCollider_Set_Custom_PropConvex(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_convex", ColliderSite(__LINE__));
        ColliderOf<MeshCollider>(self).SetConvex(value != 0);
    }

    const ICallEntry kColliderCalls[] = {
        NORVO_ICALL("NorvoEngine.Collider::get_enabled", Collider_Get_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.Collider::set_enabled", Collider_Set_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.Collider::get_attachedRigidbody", Collider_Get_Custom_PropAttachedRigidbody),
        NORVO_ICALL("NorvoEngine.Collider::get_isTrigger", Collider_Get_Custom_PropIsTrigger),
        NORVO_ICALL("NorvoEngine.Collider::set_isTrigger", Collider_Set_Custom_PropIsTrigger),
        NORVO_ICALL("NorvoEngine.Collider::get_contactOffset", Collider_Get_Custom_PropContactOffset),
        NORVO_ICALL("NorvoEngine.Collider::set_contactOffset", Collider_Set_Custom_PropContactOffset),
        NORVO_ICALL("NorvoEngine.Collider::get_material", Collider_Get_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Collider::set_material", Collider_Set_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds),
        NORVO_ICALL("NorvoEngine.Collider::get_sharedMaterial", Collider_Get_Custom_PropSharedMaterial),
        NORVO_ICALL("NorvoEngine.Collider::set_sharedMaterial", Collider_Set_Custom_PropSharedMaterial),
        NORVO_ICALL("NorvoEngine.Collider::INTERNAL_get_bounds", Collider_CUSTOM_INTERNAL_get_bounds),
        NORVO_ICALL("NorvoEngine.Collider::INTERNAL_CALL_Internal_Raycast", Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast),
        NORVO_ICALL("NorvoEngine.BoxCollider::INTERNAL_get_center", BoxCollider_CUSTOM_INTERNAL_get_center),
        NORVO_ICALL("NorvoEngine.BoxCollider::INTERNAL_set_center", BoxCollider_CUSTOM_INTERNAL_set_center),
        NORVO_ICALL("NorvoEngine.BoxCollider::INTERNAL_get_size", BoxCollider_CUSTOM_INTERNAL_get_size),
        NORVO_ICALL("NorvoEngine.BoxCollider::INTERNAL_set_size", BoxCollider_CUSTOM_INTERNAL_set_size),
        NORVO_ICALL("NorvoEngine.SphereCollider::INTERNAL_get_center", SphereCollider_CUSTOM_INTERNAL_get_center),
        NORVO_ICALL("NorvoEngine.SphereCollider::INTERNAL_set_center", SphereCollider_CUSTOM_INTERNAL_set_center),
        NORVO_ICALL("NorvoEngine.SphereCollider::get_radius", SphereCollider_Get_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.SphereCollider::set_radius", SphereCollider_Set_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.MeshCollider::get_sharedMesh", MeshCollider_Get_Custom_PropSharedMesh),
        NORVO_ICALL("NorvoEngine.MeshCollider::set_sharedMesh", MeshCollider_Set_Custom_PropSharedMesh),
        NORVO_ICALL("NorvoEngine.MeshCollider::get_convex", MeshCollider_Get_Custom_PropConvex),
        NORVO_ICALL("NorvoEngine.MeshCollider::set_convex", MeshCollider_Set_Custom_PropConvex),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::INTERNAL_get_center", CapsuleCollider_CUSTOM_INTERNAL_get_center),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::INTERNAL_set_center", CapsuleCollider_CUSTOM_INTERNAL_set_center),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::get_radius", CapsuleCollider_Get_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::set_radius", CapsuleCollider_Set_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::get_height", CapsuleCollider_Get_Custom_PropHeight),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::set_height", CapsuleCollider_Set_Custom_PropHeight),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::get_direction", CapsuleCollider_Get_Custom_PropDirection),
        NORVO_ICALL("NorvoEngine.CapsuleCollider::set_direction", CapsuleCollider_Set_Custom_PropDirection),
    };
}

void ExportColliderBindings()
{
    for (const ICallEntry& entry : kColliderCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
