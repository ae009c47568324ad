// The internal calls of Cloth. Getters answer the stored settings; setters go
// through the component, which corrects and explains.
#include "Runtime/Dynamics/PhysicsQueryBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/object.h>

#include <cstring>

using namespace bindings;

namespace
{
    BindingSite ClothSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }

    Cloth& ClothOf(MonoObject* self) { return InstanceOrRaise<Cloth>(self); }

    struct ClothScriptClasses
    {
        MonoClass* coefficient = nullptr;
        MonoClass* spherePair = nullptr;
        MonoClass* capsule = nullptr;
    };
    ClothScriptClasses gClothClasses;

    void FillClothScriptClasses()
    {
        gClothClasses.coefficient = OptionalType("NorvoEngine.dll", "NorvoEngine", "ClothSkinningCoefficient");
        gClothClasses.spherePair = OptionalType("NorvoEngine.dll", "NorvoEngine", "ClothSphereColliderPair");
        gClothClasses.capsule = OptionalType("NorvoEngine.dll", "NorvoEngine", "CapsuleCollider");
    }
    void ClearClothScriptClasses() { gClothClasses = ClothScriptClasses(); }

    // Two references, first and second, as scripts lay the pair out.
    struct MonoSpherePair
    {
        MonoObject* first;
        MonoObject* second;
    };
    static_assert(sizeof(MonoSpherePair) == 2 * sizeof(void*), "a sphere pair is two references");
    static_assert(sizeof(Cloth::ClothConstrainCoefficients) == 8, "a skinning coefficient is two floats");

    MonoArray* Vector3Array(const dynamic_array<Vector3f>& values)
    {
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), uint32_t(values.size()));
        if (!values.empty())
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector3f)), values.data(), sizeof(Vector3f) * values.size());
        return array;
    }

    int InstanceIDOfScriptObject(MonoObject* object)
    {
        Object* native = NativeOf<Object>(object);
        return native != nullptr ? native->GetInstanceID() : 0;
    }

#define NORVO_CLOTH_FLOAT(Prop, prop, Getter, Setter)                                          \
    float Cloth_Get_Custom_Prop##Prop(MonoObject* self)                                        \
    {                                                                                          \
        CheckMainThread("get_" #prop, ClothSite(__LINE__));                                    \
        return ClothOf(self).Getter();                                                         \
    }                                                                                          \
    void Cloth_Set_Custom_Prop##Prop(MonoObject* self, float value)                            \
    {                                                                                          \
        CheckMainThread("set_" #prop, ClothSite(__LINE__));                                    \
        ClothOf(self).Setter(value);                                                           \
    }
    NORVO_CLOTH_FLOAT(SleepThreshold, sleepThreshold, GetSleepThreshold, SetSleepThreshold)
    NORVO_CLOTH_FLOAT(BendingStiffness, bendingStiffness, GetBendingStiffness, SetBendingStiffness)
    NORVO_CLOTH_FLOAT(StretchingStiffness, stretchingStiffness, GetStretchingStiffness, SetStretchingStiffness)
    NORVO_CLOTH_FLOAT(Damping, damping, GetDamping, SetDamping)
    NORVO_CLOTH_FLOAT(Friction, friction, GetFriction, SetFriction)
    NORVO_CLOTH_FLOAT(CollisionMassScale, collisionMassScale, GetCollisionMassScale, SetCollisionMassScale)
    NORVO_CLOTH_FLOAT(WorldVelocityScale, worldVelocityScale, GetWorldVelocityScale, SetWorldVelocityScale)
    NORVO_CLOTH_FLOAT(WorldAccelerationScale, worldAccelerationScale, GetWorldAccelerationScale, SetWorldAccelerationScale)
#undef NORVO_CLOTH_FLOAT

    // Settings scripts see as floats: 1 on, 0 off.
#define NORVO_CLOTH_SWITCH(Prop, prop, Getter, Setter)                                         \
    float Cloth_Get_Custom_Prop##Prop(MonoObject* self)                                        \
    {                                                                                          \
        CheckMainThread("get_" #prop, ClothSite(__LINE__));                                    \
        return ClothOf(self).Getter() ? 1.0F : 0.0F;                                           \
    }                                                                                          \
    void Cloth_Set_Custom_Prop##Prop(MonoObject* self, float value)                            \
    {                                                                                          \
        CheckMainThread("set_" #prop, ClothSite(__LINE__));                                    \
        ClothOf(self).Setter(value != 0.0F);                                                   \
    }
    NORVO_CLOTH_SWITCH(UseContinuousCollision, useContinuousCollision, GetUseContinuousCollision, SetUseContinuousCollision)
    NORVO_CLOTH_SWITCH(UseVirtualParticles, useVirtualParticles, GetUseVirtualParticles, SetUseVirtualParticles)
#undef NORVO_CLOTH_SWITCH

    void Cloth_CUSTOM_INTERNAL_get_externalAcceleration(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_externalAcceleration", ClothSite(__LINE__));
        *value = ClothOf(self).GetExternalAcceleration();
    }
    void Cloth_CUSTOM_INTERNAL_set_externalAcceleration(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_externalAcceleration", ClothSite(__LINE__));
        ClothOf(self).SetExternalAcceleration(*value);
    }
    void Cloth_CUSTOM_INTERNAL_get_randomAcceleration(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_randomAcceleration", ClothSite(__LINE__));
        *value = ClothOf(self).GetRandomAcceleration();
    }
    void Cloth_CUSTOM_INTERNAL_set_randomAcceleration(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_randomAcceleration", ClothSite(__LINE__));
        ClothOf(self).SetRandomAcceleration(*value);
    }
    unsigned char Cloth_Get_Custom_PropUseGravity(MonoObject* self)
    {
        CheckMainThread("get_useGravity", ClothSite(__LINE__));
        return ToBool(ClothOf(self).GetUseGravity());
    }
    void Cloth_Set_Custom_PropUseGravity(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_useGravity", ClothSite(__LINE__));
        ClothOf(self).SetUseGravity(value != 0);
    }
    // Self collision is not simulated: always off, whatever the object.
    unsigned char Cloth_Get_Custom_PropSelfCollision(MonoObject*)
    {
        CheckMainThread("get_selfCollision", ClothSite(__LINE__));
        return 0;
    }
    void Cloth_Set_Custom_PropSelfCollision(MonoObject*, unsigned char)
    {
        CheckMainThread("set_selfCollision", ClothSite(__LINE__));
    }
    unsigned char Cloth_Get_Custom_PropEnabled(MonoObject* self)
    {
        CheckMainThread("get_enabled", ClothSite(__LINE__));
        return ToBool(ClothOf(self).GetEnabled());
    }
    void Cloth_Set_Custom_PropEnabled(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_enabled", ClothSite(__LINE__));
        ClothOf(self).SetEnabled(value != 0);
    }
    MonoArray* Cloth_Get_Custom_PropVertices(MonoObject* self)
    {
        CheckMainThread("get_vertices", ClothSite(__LINE__));
        return Vector3Array(ClothOf(self).GetParticlePositions());
    }
    MonoArray* Cloth_Get_Custom_PropNormals(MonoObject* self)
    {
        CheckMainThread("get_normals", ClothSite(__LINE__));
        return Vector3Array(ClothOf(self).GetParticleNormals());
    }
    void Cloth_CUSTOM_INTERNAL_CALL_ClearTransformMotion(MonoObject* self)
    {
        CheckMainThread("INTERNAL_CALL_ClearTransformMotion", ClothSite(__LINE__));
        ClothOf(self).ClearTransformMotion();
    }
    MonoArray* Cloth_Get_Custom_PropCoefficients(MonoObject* self)
    {
        CheckMainThread("get_coefficients", ClothSite(__LINE__));
        const dynamic_array<Cloth::ClothConstrainCoefficients>& coefficients = ClothOf(self).GetCoefficients();
        const size_t size = sizeof(Cloth::ClothConstrainCoefficients);
        MonoArray* array = scripting_array_new(gClothClasses.coefficient, size, uint32_t(coefficients.size()));
        if (!coefficients.empty())
            std::memcpy(scripting_array_element_ptr(array, 0, size), coefficients.data(), size * coefficients.size());
        return array;
    }
    void Cloth_Set_Custom_PropCoefficients(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_coefficients", ClothSite(__LINE__));
        Cloth& cloth = ClothOf(self);
        const uint32_t length = value != nullptr ? scripting_array_length(value) : 0u;
        if (length != cloth.GetCoefficients().size())
        {
            ErrorString("Number of coefficients must match number of vertices!");
            return;
        }
        if (length != 0)
            cloth.SetCoefficients(static_cast<const Cloth::ClothConstrainCoefficients*>(
                scripting_array_element_ptr(value, 0, sizeof(Cloth::ClothConstrainCoefficients))));
    }
    void Cloth_CUSTOM_SetEnabledFading(MonoObject* self, unsigned char enabled, float interpolationTime)
    {
        CheckMainThread("SetEnabledFading", ClothSite(__LINE__));
        ClothOf(self).SetEnabledFading(enabled != 0, interpolationTime);
    }
    uint32_t Cloth_Get_Custom_PropSolverFrequency(MonoObject* self)
    {
        CheckMainThread("get_solverFrequency", ClothSite(__LINE__));
        return ClothOf(self).GetSolverFrequency();
    }
    // Only the low byte crosses.
    void Cloth_Set_Custom_PropSolverFrequency(MonoObject* self, uint32_t value)
    {
        CheckMainThread("set_solverFrequency", ClothSite(__LINE__));
        ClothOf(self).SetSolverFrequency(value & 0xFFu);
    }
    MonoArray* Cloth_Get_Custom_PropCapsuleColliders(MonoObject* self)
    {
        CheckMainThread("get_capsuleColliders", ClothSite(__LINE__));
        std::vector<PPtr<CapsuleCollider> >& colliders = ClothOf(self).GetCapsuleColliders();
        std::vector<PPtr<CapsuleCollider> > copy(colliders);
        MonoArray* array = scripting_array_new(gClothClasses.capsule, sizeof(MonoObject*), uint32_t(copy.size()));
        for (size_t i = 0; i < copy.size(); ++i)
        {
            CapsuleCollider* collider = copy[i];
            scripting_gc_wbarrier_set_arrayref(array, scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoObject*)),
                                              Scripting::ScriptingWrapperFor(collider));
        }
        return array;
    }
    void Cloth_Set_Custom_PropCapsuleColliders(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_capsuleColliders", ClothSite(__LINE__));
        if (value == nullptr)
            Scripting::RaiseNullException("capsuleColliders array is null");
        Cloth& cloth = ClothOf(self);
        const uint32_t length = scripting_array_length(value);
        std::vector<PPtr<CapsuleCollider> >& colliders = cloth.GetCapsuleColliders();
        colliders.assign(length, PPtr<CapsuleCollider>());
        for (uint32_t i = 0; i < length; ++i)
        {
            MonoObject* element = *static_cast<MonoObject**>(scripting_array_element_ptr(value, i, sizeof(MonoObject*)));
            colliders[i].SetInstanceID(InstanceIDOfScriptObject(element));
        }
        cloth.SetupColliders();
    }
    MonoArray* Cloth_Get_Custom_PropSphereColliders(MonoObject* self)
    {
        CheckMainThread("get_sphereColliders", ClothSite(__LINE__));
        std::vector<Cloth::SphereColliderPair> copy(ClothOf(self).GetSphereColliders());
        MonoArray* array = scripting_array_new(gClothClasses.spherePair, sizeof(MonoSpherePair), uint32_t(copy.size()));
        for (size_t i = 0; i < copy.size(); ++i)
        {
            MonoSpherePair* element = static_cast<MonoSpherePair*>(scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoSpherePair)));
            SphereCollider* first = copy[i].first;
            SphereCollider* second = copy[i].second;
            scripting_gc_wbarrier_set_arrayref(array, &element->first, Scripting::ScriptingWrapperFor(first));
            scripting_gc_wbarrier_set_arrayref(array, &element->second, Scripting::ScriptingWrapperFor(second));
        }
        return array;
    }
    void Cloth_Set_Custom_PropSphereColliders(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_sphereColliders", ClothSite(__LINE__));
        if (value == nullptr)
            Scripting::RaiseNullException("sphereColliders array is null");
        Cloth& cloth = ClothOf(self);
        const uint32_t length = scripting_array_length(value);
        std::vector<Cloth::SphereColliderPair>& pairs = cloth.GetSphereColliders();
        pairs.assign(length, Cloth::SphereColliderPair());
        for (uint32_t i = 0; i < length; ++i)
        {
            const MonoSpherePair* element = static_cast<const MonoSpherePair*>(scripting_array_element_ptr(value, i, sizeof(MonoSpherePair)));
            pairs[i].first.SetInstanceID(InstanceIDOfScriptObject(element->first));
            pairs[i].second.SetInstanceID(InstanceIDOfScriptObject(element->second));
        }
        cloth.SetupColliders();
    }

#define NORVO_CLOTH_CALL(name, function) NORVO_ICALL("NorvoEngine.Cloth::" name, function)
    const ICallEntry kClothCalls[] = {
        NORVO_CLOTH_CALL("get_sleepThreshold", Cloth_Get_Custom_PropSleepThreshold),
        NORVO_CLOTH_CALL("set_sleepThreshold", Cloth_Set_Custom_PropSleepThreshold),
        NORVO_CLOTH_CALL("get_bendingStiffness", Cloth_Get_Custom_PropBendingStiffness),
        NORVO_CLOTH_CALL("set_bendingStiffness", Cloth_Set_Custom_PropBendingStiffness),
        NORVO_CLOTH_CALL("get_stretchingStiffness", Cloth_Get_Custom_PropStretchingStiffness),
        NORVO_CLOTH_CALL("set_stretchingStiffness", Cloth_Set_Custom_PropStretchingStiffness),
        NORVO_CLOTH_CALL("get_damping", Cloth_Get_Custom_PropDamping),
        NORVO_CLOTH_CALL("set_damping", Cloth_Set_Custom_PropDamping),
        NORVO_CLOTH_CALL("INTERNAL_get_externalAcceleration", Cloth_CUSTOM_INTERNAL_get_externalAcceleration),
        NORVO_CLOTH_CALL("INTERNAL_set_externalAcceleration", Cloth_CUSTOM_INTERNAL_set_externalAcceleration),
        NORVO_CLOTH_CALL("INTERNAL_get_randomAcceleration", Cloth_CUSTOM_INTERNAL_get_randomAcceleration),
        NORVO_CLOTH_CALL("INTERNAL_set_randomAcceleration", Cloth_CUSTOM_INTERNAL_set_randomAcceleration),
        NORVO_CLOTH_CALL("get_useGravity", Cloth_Get_Custom_PropUseGravity),
        NORVO_CLOTH_CALL("set_useGravity", Cloth_Set_Custom_PropUseGravity),
        NORVO_CLOTH_CALL("get_selfCollision", Cloth_Get_Custom_PropSelfCollision),
        NORVO_CLOTH_CALL("set_selfCollision", Cloth_Set_Custom_PropSelfCollision),
        NORVO_CLOTH_CALL("get_enabled", Cloth_Get_Custom_PropEnabled),
        NORVO_CLOTH_CALL("set_enabled", Cloth_Set_Custom_PropEnabled),
        NORVO_CLOTH_CALL("get_vertices", Cloth_Get_Custom_PropVertices),
        NORVO_CLOTH_CALL("get_normals", Cloth_Get_Custom_PropNormals),
        NORVO_CLOTH_CALL("get_friction", Cloth_Get_Custom_PropFriction),
        NORVO_CLOTH_CALL("set_friction", Cloth_Set_Custom_PropFriction),
        NORVO_CLOTH_CALL("get_collisionMassScale", Cloth_Get_Custom_PropCollisionMassScale),
        NORVO_CLOTH_CALL("set_collisionMassScale", Cloth_Set_Custom_PropCollisionMassScale),
        NORVO_CLOTH_CALL("get_useContinuousCollision", Cloth_Get_Custom_PropUseContinuousCollision),
        NORVO_CLOTH_CALL("set_useContinuousCollision", Cloth_Set_Custom_PropUseContinuousCollision),
        NORVO_CLOTH_CALL("get_useVirtualParticles", Cloth_Get_Custom_PropUseVirtualParticles),
        NORVO_CLOTH_CALL("set_useVirtualParticles", Cloth_Set_Custom_PropUseVirtualParticles),
        NORVO_CLOTH_CALL("INTERNAL_CALL_ClearTransformMotion", Cloth_CUSTOM_INTERNAL_CALL_ClearTransformMotion),
        NORVO_CLOTH_CALL("get_coefficients", Cloth_Get_Custom_PropCoefficients),
        NORVO_CLOTH_CALL("set_coefficients", Cloth_Set_Custom_PropCoefficients),
        NORVO_CLOTH_CALL("get_worldVelocityScale", Cloth_Get_Custom_PropWorldVelocityScale),
        NORVO_CLOTH_CALL("set_worldVelocityScale", Cloth_Set_Custom_PropWorldVelocityScale),
        NORVO_CLOTH_CALL("get_worldAccelerationScale", Cloth_Get_Custom_PropWorldAccelerationScale),
        NORVO_CLOTH_CALL("set_worldAccelerationScale", Cloth_Set_Custom_PropWorldAccelerationScale),
        NORVO_CLOTH_CALL("SetEnabledFading", Cloth_CUSTOM_SetEnabledFading),
        NORVO_CLOTH_CALL("get_solverFrequency", Cloth_Get_Custom_PropSolverFrequency),
        NORVO_CLOTH_CALL("set_solverFrequency", Cloth_Set_Custom_PropSolverFrequency),
        NORVO_CLOTH_CALL("get_capsuleColliders", Cloth_Get_Custom_PropCapsuleColliders),
        NORVO_CLOTH_CALL("set_capsuleColliders", Cloth_Set_Custom_PropCapsuleColliders),
        NORVO_CLOTH_CALL("get_sphereColliders", Cloth_Get_Custom_PropSphereColliders),
        NORVO_CLOTH_CALL("set_sphereColliders", Cloth_Set_Custom_PropSphereColliders),
    };
#undef NORVO_CLOTH_CALL
    static_assert(sizeof(kClothCalls) / sizeof(kClothCalls[0]) == 42, "the cloth has 42 calls");
}

void ExportClothBindings()
{
    static bool registered = false;
    if (!registered)
        SetupModuleScriptingClasses(&FillClothScriptClasses, &ClearClothScriptClasses);
    registered = true;
    for (const ICallEntry& entry : kClothCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
