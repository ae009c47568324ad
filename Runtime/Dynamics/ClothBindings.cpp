// The internal calls of Cloth. Getters answer the stored settings; setters go
// through the component, which corrects and explains. A call that only calls
// one member is a Get, Set or Invoke row.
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
    // Takes the line from its caller, because __LINE__ written here would give every check the
    // same place. Each hand-written call passes its own __LINE__ to CheckMainThread and does so
    // before it touches the component or its arguments.
    BindingSite ClothSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }

    // Resolves the script object to its native component and raises a script exception when there
    // is none, for example after the cloth was destroyed. Callers can therefore use the reference
    // without a null test. The calls that must work without a live cloth leave this step out.
    Cloth& ClothOf(MonoObject* self) { return InstanceOrRaise<Cloth>(self); }

    // Script classes the array-returning calls need as element types. They stay null until
    // FillClothScriptClasses has run and go back to null through ClearClothScriptClasses, so no
    // handle is kept past a clear.
    struct ClothScriptClasses
    {
        MonoClass* coefficient = nullptr;
        MonoClass* spherePair = nullptr;
        MonoClass* capsule = nullptr;
    };
    ClothScriptClasses gClothClasses;

    // One of the two callbacks ExportClothBindings hands over. A getter that builds an array of a
    // new script type needs its class looked up here, next to a field in the struct above.
    void FillClothScriptClasses()
    {
        gClothClasses.coefficient = OptionalType("NorvoEngine.dll", "NorvoEngine", "ClothSkinningCoefficient");
        gClothClasses.spherePair = OptionalType("NorvoEngine.dll", "NorvoEngine", "ClothSphereColliderPair");
        gClothClasses.capsule = OptionalType("NorvoEngine.dll", "NorvoEngine", "CapsuleCollider");
    }
    // Assigning a default-constructed struct resets all the fields at once, so a field added later
    // with a null initializer is cleared without a change here.
    void ClearClothScriptClasses() { gClothClasses = ClothScriptClasses(); }

    // Two references, first and second, as scripts lay the pair out.
    struct MonoSpherePair
    {
        // The script array holds these pairs inline, not as references to boxed objects, so this
        // struct is laid straight over the element memory. The field order must stay that of the
        // script struct, or first and second swap in both directions.
        MonoObject* first;
        MonoObject* second;
    };
    // The size is also the element stride. On a 64-bit platform it is 16 bytes, and padding or an
    // extra field would shift each element after the first.
    static_assert(sizeof(MonoSpherePair) == 2 * sizeof(void*), "a sphere pair is two references");
    // Coefficients cross as raw memory in both directions, with no conversion per field. Five of
    // them are one block of 40 bytes, so a new field in the native struct needs the same field in
    // the script struct.
    static_assert(sizeof(Cloth::ClothConstrainCoefficients) == 8, "a skinning coefficient is two floats");

    // Builds a new script array on each call and copies the vectors as one block. They hold no
    // object references, so no write barrier is needed. Scripts get a snapshot: writing to the
    // array does not move the cloth.
    MonoArray* Vector3Array(const dynamic_array<Vector3f>& values)
    {
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), uint32_t(values.size()));
        // An empty array has no element 0 whose address could be taken, so the copy is skipped and
        // the script receives an array of length 0 and not null.
        if (!values.empty())
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector3f)), values.data(), sizeof(Vector3f) * values.size());
        return array;
    }

    // Gives the ID that a PPtr stores, or 0 when no native object stands behind the script object.
    // The collider setters write that 0 into the list, so an empty entry keeps its place and later
    // entries keep their index.
    int InstanceIDOfScriptObject(MonoObject* object)
    {
        Object* native = NativeOf<Object>(object);
        return native != nullptr ? native->GetInstanceID() : 0;
    }

    // Settings scripts see as floats: 1 on, 0 off.
    float Cloth_Get_Custom_PropUseContinuousCollision(MonoObject* self)
    {
        CheckMainThread("get_useContinuousCollision", ClothSite(__LINE__));
        // The stored setting is a bool, so a script that wrote 0.5 reads back 1.
        return ClothOf(self).GetUseContinuousCollision() ? 1.0F : 0.0F;
    }
    void Cloth_Set_Custom_PropUseContinuousCollision(MonoObject* self, float value)
    {
        CheckMainThread("set_useContinuousCollision", ClothSite(__LINE__));
        // Any value other than zero switches the setting on, negative numbers and NaN included;
        // both 0 and -0 switch it off.
        ClothOf(self).SetUseContinuousCollision(value != 0.0F);
    }
    float Cloth_Get_Custom_PropUseVirtualParticles(MonoObject* self)
    {
        CheckMainThread("get_useVirtualParticles", ClothSite(__LINE__));
        return ClothOf(self).GetUseVirtualParticles() ? 1.0F : 0.0F;
    }
    void Cloth_Set_Custom_PropUseVirtualParticles(MonoObject* self, float value)
    {
        CheckMainThread("set_useVirtualParticles", ClothSite(__LINE__));
        ClothOf(self).SetUseVirtualParticles(value != 0.0F);
    }

    // Self collision is not simulated: always off, whatever the object.
    unsigned char Cloth_Get_Custom_PropSelfCollision(MonoObject*)
    {
        // The object is deliberately not resolved, so this answers for a destroyed cloth too,
        // where the other getters raise. The thread check still applies.
        CheckMainThread("get_selfCollision", ClothSite(__LINE__));
        return 0;
    }
    // Accepts the value and drops it, again without resolving the object. A script that sets true
    // still reads false afterwards.
    void Cloth_Set_Custom_PropSelfCollision(MonoObject*, unsigned char)
    {
        CheckMainThread("set_selfCollision", ClothSite(__LINE__));
    }
    MonoArray* Cloth_Get_Custom_PropVertices(MonoObject* self)
    {
        CheckMainThread("get_vertices", ClothSite(__LINE__));
        // There is one entry per particle and not per mesh vertex. Welded vertices share a
        // particle, so the array can be shorter than the vertex list of the mesh and must not be
        // indexed with mesh vertex numbers.
        return Vector3Array(ClothOf(self).GetParticlePositions());
    }
    MonoArray* Cloth_Get_Custom_PropNormals(MonoObject* self)
    {
        CheckMainThread("get_normals", ClothSite(__LINE__));
        return Vector3Array(ClothOf(self).GetParticleNormals());
    }
    MonoArray* Cloth_Get_Custom_PropCoefficients(MonoObject* self)
    {
        CheckMainThread("get_coefficients", ClothSite(__LINE__));
        const dynamic_array<Cloth::ClothConstrainCoefficients>& coefficients = ClothOf(self).GetCoefficients();
        const size_t size = sizeof(Cloth::ClothConstrainCoefficients);
        // The length is that of the stored coefficients, which is also the length the setter
        // demands. A script can thus read the array, change entries and assign it back.
        MonoArray* array = scripting_array_new(gClothClasses.coefficient, size, uint32_t(coefficients.size()));
        if (!coefficients.empty())
            std::memcpy(scripting_array_element_ptr(array, 0, size), coefficients.data(), size * coefficients.size());
        return array;
    }
    void Cloth_Set_Custom_PropCoefficients(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_coefficients", ClothSite(__LINE__));
        Cloth& cloth = ClothOf(self);
        // A null array counts as length 0. It is accepted without effect while the cloth has no
        // coefficients, and otherwise fails the length test below.
        const uint32_t length = value != nullptr ? scripting_array_length(value) : 0u;
        // SetCoefficients receives a bare pointer and reads as many entries as the cloth has, so a
        // shorter array would be read past its end. With 4 coefficients and an array of 3, the
        // mismatch is logged as an error, the old values stay and no exception reaches the script.
        if (length != cloth.GetCoefficients().size())
        {
            ErrorString("Number of coefficients must match number of vertices!");
            return;
        }
        // With length 0 there is nothing to copy and no first element to point at.
        if (length != 0)
            cloth.SetCoefficients(static_cast<const Cloth::ClothConstrainCoefficients*>(
                scripting_array_element_ptr(value, 0, sizeof(Cloth::ClothConstrainCoefficients))));
    }
    // Only the low byte crosses.
    void Cloth_Set_Custom_PropSolverFrequency(MonoObject* self, uint32_t value)
    {
        CheckMainThread("set_solverFrequency", ClothSite(__LINE__));
        // The mask is applied before the component sees the value, so 300 arrives as 44 and 256 as
        // 0.
        ClothOf(self).SetSolverFrequency(value & 0xFFu);
    }
    MonoArray* Cloth_Get_Custom_PropCapsuleColliders(MonoObject* self)
    {
        CheckMainThread("get_capsuleColliders", ClothSite(__LINE__));
        std::vector<PPtr<CapsuleCollider> >& colliders = ClothOf(self).GetCapsuleColliders();
        // The loop runs over a copy, so resolving colliders and making script wrappers cannot
        // disturb the iteration even if the component's own list changes meanwhile.
        std::vector<PPtr<CapsuleCollider> > copy(colliders);
        MonoArray* array = scripting_array_new(gClothClasses.capsule, sizeof(MonoObject*), uint32_t(copy.size()));
        for (size_t i = 0; i < copy.size(); ++i)
        {
            CapsuleCollider* collider = copy[i];
            // A reference stored in a script array must go through the write barrier, or the
            // garbage collector may miss it. No entry is skipped, so the result has the length and
            // order of the component's list.
            scripting_gc_wbarrier_set_arrayref(array, scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoObject*)),
                                              Scripting::ScriptingWrapperFor(collider));
        }
        return array;
    }
    void Cloth_Set_Custom_PropCapsuleColliders(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_capsuleColliders", ClothSite(__LINE__));
        // The null test comes before the cloth is resolved, so a null array is reported as such
        // even for a destroyed cloth. The raise must leave this function, since the array is read
        // below.
        if (value == nullptr)
            Scripting::RaiseNullException("capsuleColliders array is null");
        Cloth& cloth = ClothOf(self);
        const uint32_t length = scripting_array_length(value);
        std::vector<PPtr<CapsuleCollider> >& colliders = cloth.GetCapsuleColliders();
        // The old list is replaced, not extended: it is filled with blank entries first and then
        // written by index. Duplicates are kept as given.
        colliders.assign(length, PPtr<CapsuleCollider>());
        for (uint32_t i = 0; i < length; ++i)
        {
            MonoObject* element = *static_cast<MonoObject**>(scripting_array_element_ptr(value, i, sizeof(MonoObject*)));
            colliders[i].SetInstanceID(InstanceIDOfScriptObject(element));
        }
        // Runs once, after the whole list is in place. Without it the cloth would go on colliding
        // with the shapes of the previous list; called inside the loop, it would build from
        // half-filled entries.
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
            // Each half of the pair is stored through the barrier separately, because a plain
            // struct copy would bypass it. The slot address lies inside the element: on a 64-bit
            // platform the second reference of element 1 is at 16 + 8 = 24 bytes from the start of
            // the data.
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
            // Both halves are converted on their own, so a pair with only one collider is stored
            // with 0 in the other half and is not rejected.
            pairs[i].first.SetInstanceID(InstanceIDOfScriptObject(element->first));
            pairs[i].second.SetInstanceID(InstanceIDOfScriptObject(element->second));
        }
        // As with the capsules, the collision shapes are rebuilt only when all pairs are stored.
        cloth.SetupColliders();
    }

    // The strings are the keys by which Mono finds the native side of a script method, so they
    // must match the script declarations exactly, the INTERNAL_ prefixes included. The
    // hand-written functions serve the calls that convert a value, build or read an array, or
    // ignore the object.
    const ICallEntry kClothCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_sleepThreshold", kDynamicsUnit, Get<&Cloth::GetSleepThreshold>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_sleepThreshold", kDynamicsUnit, Set<&Cloth::SetSleepThreshold>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_bendingStiffness", kDynamicsUnit, Get<&Cloth::GetBendingStiffness>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_bendingStiffness", kDynamicsUnit, Set<&Cloth::SetBendingStiffness>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_stretchingStiffness", kDynamicsUnit,
                          Get<&Cloth::GetStretchingStiffness>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_stretchingStiffness", kDynamicsUnit,
                          Set<&Cloth::SetStretchingStiffness>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_damping", kDynamicsUnit, Get<&Cloth::GetDamping>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_damping", kDynamicsUnit, Set<&Cloth::SetDamping>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::INTERNAL_get_externalAcceleration", kDynamicsUnit,
                          Get<&Cloth::GetExternalAcceleration>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::INTERNAL_set_externalAcceleration", kDynamicsUnit,
                          Set<&Cloth::SetExternalAcceleration>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::INTERNAL_get_randomAcceleration", kDynamicsUnit,
                          Get<&Cloth::GetRandomAcceleration>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::INTERNAL_set_randomAcceleration", kDynamicsUnit,
                          Set<&Cloth::SetRandomAcceleration>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_useGravity", kDynamicsUnit, Get<&Cloth::GetUseGravity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_useGravity", kDynamicsUnit, Set<&Cloth::SetUseGravity>),
        NORVO_ICALL("NorvoEngine.Cloth::get_selfCollision", Cloth_Get_Custom_PropSelfCollision),
        NORVO_ICALL("NorvoEngine.Cloth::set_selfCollision", Cloth_Set_Custom_PropSelfCollision),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_enabled", kDynamicsUnit, Get<&Cloth::GetEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_enabled", kDynamicsUnit, Set<&Cloth::SetEnabled>),
        NORVO_ICALL("NorvoEngine.Cloth::get_vertices", Cloth_Get_Custom_PropVertices),
        NORVO_ICALL("NorvoEngine.Cloth::get_normals", Cloth_Get_Custom_PropNormals),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_friction", kDynamicsUnit, Get<&Cloth::GetFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_friction", kDynamicsUnit, Set<&Cloth::SetFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_collisionMassScale", kDynamicsUnit,
                          Get<&Cloth::GetCollisionMassScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_collisionMassScale", kDynamicsUnit,
                          Set<&Cloth::SetCollisionMassScale>),
        NORVO_ICALL("NorvoEngine.Cloth::get_useContinuousCollision", Cloth_Get_Custom_PropUseContinuousCollision),
        NORVO_ICALL("NorvoEngine.Cloth::set_useContinuousCollision", Cloth_Set_Custom_PropUseContinuousCollision),
        NORVO_ICALL("NorvoEngine.Cloth::get_useVirtualParticles", Cloth_Get_Custom_PropUseVirtualParticles),
        NORVO_ICALL("NorvoEngine.Cloth::set_useVirtualParticles", Cloth_Set_Custom_PropUseVirtualParticles),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::INTERNAL_CALL_ClearTransformMotion", kDynamicsUnit,
                          Invoke<&Cloth::ClearTransformMotion>),
        NORVO_ICALL("NorvoEngine.Cloth::get_coefficients", Cloth_Get_Custom_PropCoefficients),
        NORVO_ICALL("NorvoEngine.Cloth::set_coefficients", Cloth_Set_Custom_PropCoefficients),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_worldVelocityScale", kDynamicsUnit,
                          Get<&Cloth::GetWorldVelocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_worldVelocityScale", kDynamicsUnit,
                          Set<&Cloth::SetWorldVelocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_worldAccelerationScale", kDynamicsUnit,
                          Get<&Cloth::GetWorldAccelerationScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::set_worldAccelerationScale", kDynamicsUnit,
                          Set<&Cloth::SetWorldAccelerationScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::SetEnabledFading", kDynamicsUnit, Invoke<&Cloth::SetEnabledFading>),
        NORVO_ICALL_OF_AT("NorvoEngine.Cloth::get_solverFrequency", kDynamicsUnit, Get<&Cloth::GetSolverFrequency>),
        NORVO_ICALL("NorvoEngine.Cloth::set_solverFrequency", Cloth_Set_Custom_PropSolverFrequency),
        NORVO_ICALL("NorvoEngine.Cloth::get_capsuleColliders", Cloth_Get_Custom_PropCapsuleColliders),
        NORVO_ICALL("NorvoEngine.Cloth::set_capsuleColliders", Cloth_Set_Custom_PropCapsuleColliders),
        NORVO_ICALL("NorvoEngine.Cloth::get_sphereColliders", Cloth_Get_Custom_PropSphereColliders),
        NORVO_ICALL("NorvoEngine.Cloth::set_sphereColliders", Cloth_Set_Custom_PropSphereColliders),
    };
    // A row added or removed must change this number too, which catches a row lost by accident at
    // compile time.
    static_assert(sizeof(kClothCalls) / sizeof(kClothCalls[0]) == 42, "the cloth has 42 calls");
}

void ExportClothBindings()
{
    // The function may be called repeatedly. The flag lets the class callbacks be handed over only
    // the first time, while the table is registered on each call.
    static bool registered = false;
    if (!registered)
        SetupModuleScriptingClasses(&FillClothScriptClasses, &ClearClothScriptClasses);
    registered = true;
    RegisterICalls(kClothCalls);
}
