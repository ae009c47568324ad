// The physics module's internal calls, on the common frame of every physics
// binding: main-thread check with the member's name, the instance or a
// NullReferenceException, values by reference. A call that only calls one
// member is a Get or Set row. Also the script form of a contact record.
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQueryBindings.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstddef>
#include <cstring>

using namespace bindings;

namespace
{
    // The line comes in as a parameter because __LINE__ expands where it is written. Inside this
    // function it would give the same number for every caller.
    BindingSite DynamicsSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line};
    }

    // The script classes of the module, looked up after every assembly load.
    struct PhysicsScriptingClasses
    {
        MonoClass* collision = nullptr;
        MonoClass* contactPoint = nullptr;
        // A null collision or controllerColliderHit makes its conversion return null. A null
        // contactPoint costs a Collision just its contact array.
        MonoClass* controllerColliderHit = nullptr;
    };
    // Shared by both conversions below. The pointers change only through the fill and clear
    // callbacks, so a conversion reads them afresh on each call and keeps no copy.
    PhysicsScriptingClasses gPhysicsScriptingClasses;

    void FillPhysicsScriptingClasses()
    {
        gPhysicsScriptingClasses.collision = RequireType("NorvoEngine.dll", "NorvoEngine", "Collision");
        // Looked up as optional because ConvertCollisionToScript can do without it; the two
        // required classes have no such fallback.
        gPhysicsScriptingClasses.contactPoint = OptionalType("NorvoEngine.dll", "NorvoEngine", "ContactPoint");
        gPhysicsScriptingClasses.controllerColliderHit = RequireType("NorvoEngine.dll", "NorvoEngine", "ControllerColliderHit");
    }

    void ClearPhysicsScriptingClasses()
    {
        // Assigning a fresh struct nulls all three pointers at once, so a conversion that runs
        // before the next fill returns null instead of using a stale class.
        gPhysicsScriptingClasses = PhysicsScriptingClasses();
    }

    // The fields of the script Collision behind its object header, in order.
    struct MonoCollision
    {
        // The member order is a contract with the script class, and CollisionFieldBase compares it
        // by name and offset. The two vectors take 12 bytes each, so rigidbody starts at 24; with
        // 8-byte pointers collider follows at 32 and contacts at 40.
        Vector3f impulse;
        Vector3f relativeVelocity;
        MonoObject* rigidbody;
        MonoObject* collider;
        MonoArray* contacts;
    };

    struct MonoContactPoint
    {
        // Two vectors of 12 bytes and two 4-byte ints make the 32 bytes asserted below. Whole
        // elements are copied into a script array, so size and order must agree with the script
        // struct. The colliders travel as instance IDs, which leaves no object references in the
        // element.
        Vector3f point;
        Vector3f normal;
        int thisColliderInstanceID;
        int otherColliderInstanceID;
    };
    static_assert(sizeof(MonoContactPoint) == 32, "scripts read contact points as 32-byte values");

    // Offset of the fields in a Collision object, or -1 when the class does
    // not match the mirror (then nothing is written).
    int CollisionFieldBase(MonoClass* klass)
    {
        // A field added to MonoCollision needs a row here too, or its offset goes unchecked.
        const struct
        {
            const char* name;
            size_t offset;
        } kFields[] = {{"m_Impulse", offsetof(MonoCollision, impulse)},
                       {"m_RelativeVelocity", offsetof(MonoCollision, relativeVelocity)},
                       {"m_Rigidbody", offsetof(MonoCollision, rigidbody)},
                       {"m_Collider", offsetof(MonoCollision, collider)},
                       {"m_Contacts", offsetof(MonoCollision, contacts)}};
        MonoClassField* first = mono_class_get_field_from_name(klass, "m_Impulse");
        if (first == nullptr)
            return -1;
        // Mono counts this offset from the start of the object, header included. With a base of
        // 16, for example, m_Collider must lie at 16 + 32 = 48 on a 64-bit build; any other offset
        // rejects the whole class.
        const int base = int(mono_field_get_offset(first));
        for (const auto& field : kFields)
        {
            MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
            if (managed == nullptr || int(mono_field_get_offset(managed)) != base + int(field.offset))
                return -1;
        }
        return base;
    }

    // Writes one named field of a script object; a missing field stays as it is.
    void SetControllerHitField(MonoObject* object, const char* name, void* value)
    {
        // Mono expects the address of the data for a value-type field, but the object pointer
        // itself for a reference field. Callers must pass value accordingly.
        if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name))
            mono_field_set_value(object, field, value);
    }

    // Installed as the controller-hit hook. The record is built first and then sent as a message
    // to the controller's own game object.
    void SendControllerHitToScript(CharacterController& controller, const CharacterController::ColliderHitRecord& hit)
    {
        MessageData data;
        data.type = kMessageParamScriptObject;
        data.scriptObject = ControllerColliderHitToScript(controller, hit);
        controller.GetGameObjectPtr()->SendMessageAny(kControllerColliderHit, data);
    }

    // Builds the script Collision for the side the record is being delivered to. It returns null
    // when the class is not loaded or its layout differs, and both checks come before any script
    // object is created.
    MonoObject* ConvertCollisionToScript(Collision* collision)
    {
        MonoClass* klass = gPhysicsScriptingClasses.collision;
        if (klass == nullptr)
            return nullptr;
        const int base = CollisionFieldBase(klass);
        if (base < 0)
        {
            ErrorString("Collision does not match the engine's layout");
            return nullptr;
        }
        // The view has already swapped bodies and signs for the receiving side, so the code below
        // copies it without looking at deliveredToSecond.
        CollisionSideView view;
        ViewCollisionFromSide(*collision, view);
        MonoObject* object = scripting_object_new(klass);
        char* fields = reinterpret_cast<char*>(object) + base;
        MonoCollision values{view.impulse, view.relativeVelocity, nullptr, nullptr, nullptr};
        // Copies just the two vectors, the first 24 bytes. The null references in values never
        // reach the object, because reference fields must be stored through the write barrier for
        // the garbage collector to see them.
        std::memcpy(fields, &values, offsetof(MonoCollision, rigidbody));
        scripting_gc_wbarrier_set_field(object, fields + offsetof(MonoCollision, rigidbody),
                                        Scripting::ScriptingWrapperFor(view.rigidbody));
        scripting_gc_wbarrier_set_field(object, fields + offsetof(MonoCollision, collider),
                                        Scripting::ScriptingWrapperFor(view.collider));
        // Without the contact point class m_Contacts is left untouched and the rest of the
        // Collision is still delivered.
        if (MonoClass* pointClass = gPhysicsScriptingClasses.contactPoint)
        {
            // A record without contacts still gets an array, of length zero, so scripts can loop
            // over it without a null test.
            MonoArray* points = scripting_array_new(pointClass, sizeof(MonoContactPoint), uint32_t(view.contacts.size()));
            for (size_t i = 0; i < view.contacts.size(); ++i)
            {
                const CollisionSideView::Point& source = view.contacts[i];
                MonoContactPoint point{source.point, source.normal, source.thisColliderInstanceID, source.otherColliderInstanceID};
                // A plain memory copy is enough here, since the element holds floats and ints but
                // no references that would need a barrier.
                std::memcpy(scripting_array_element_ptr(points, uint32_t(i), sizeof(MonoContactPoint)), &point, sizeof(point));
            }
            scripting_gc_wbarrier_set_field(object, fields + offsetof(MonoCollision, contacts), reinterpret_cast<MonoObject*>(points));
        }
        return object;
    }

    // Creates the native material behind a script object that already exists: self is the new
    // script instance, and it is tied to the material once that has been created.
    void PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial(MonoObject* self, MonoString* name)
    {
        CheckMainThread("Internal_CreateDynamicsMaterial", DynamicsSite(__LINE__));
        ICallString text(name);
        // A null script string gives the material an empty name.
        const std::string materialName = text.IsNull() ? std::string() : text.AsUTF8();
        PhysicMaterial* material = CreateObjectFromCode<PhysicMaterial>(
            kAwakeCreatedByCode, kMemBaseObject, [&materialName](PhysicMaterial& created) { created.SetName(materialName.c_str()); });
        // When creation fails, self stays unconnected.
        if (material != nullptr)
            Scripting::ConnectScriptingWrapperToObject(self, material);
    }

    // Kept for old scripts: after the thread check they do nothing.
    float PhysicMaterial_Get_Custom_PropDynamicFriction2(MonoObject*)
    {
        CheckMainThread("get_dynamicFriction2", DynamicsSite(__LINE__));
        return 0.0f;
    }

    // The value is dropped, so the getter above still answers 0 after a set.
    void PhysicMaterial_Set_Custom_PropDynamicFriction2(MonoObject*, float)
    {
        CheckMainThread("set_dynamicFriction2", DynamicsSite(__LINE__));
    }

    float PhysicMaterial_Get_Custom_PropStaticFriction2(MonoObject*)
    {
        CheckMainThread("get_staticFriction2", DynamicsSite(__LINE__));
        return 0.0f;
    }

    void PhysicMaterial_Set_Custom_PropStaticFriction2(MonoObject*, float)
    {
        CheckMainThread("set_staticFriction2", DynamicsSite(__LINE__));
    }

    // Takes a number and no instance, because a contact point stores its colliders as IDs. The
    // lookup and the collider test are in the global function of the same name.
    MonoObject* ContactPoint_CUSTOM_ColliderFromInstanceId(int instanceID)
    {
        CheckMainThread("ColliderFromInstanceId", DynamicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(ColliderFromInstanceId(instanceID));
    }

    // Each string must match the script declaration exactly, as the call is found by that name.
    // Get and Set rows pass the unit for their log site, while the handwritten functions supply
    // theirs through DynamicsSite. The 15 PhysicMaterial rows and the single ContactPoint row are
    // counted by the tests, so a new row changes those numbers as well.
    const ICallEntry kDynamicsCalls[] = {
        NORVO_ICALL("NorvoEngine.PhysicMaterial::Internal_CreateDynamicsMaterial",
                    PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::get_dynamicFriction", kDynamicsUnit,
                          Get<&PhysicMaterial::GetDynamicFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::set_dynamicFriction", kDynamicsUnit,
                          Set<&PhysicMaterial::SetDynamicFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::get_staticFriction", kDynamicsUnit,
                          Get<&PhysicMaterial::GetStaticFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::set_staticFriction", kDynamicsUnit,
                          Set<&PhysicMaterial::SetStaticFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::get_bounciness", kDynamicsUnit,
                          Get<&PhysicMaterial::GetBounciness>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::set_bounciness", kDynamicsUnit,
                          Set<&PhysicMaterial::SetBounciness>),
        NORVO_ICALL("NorvoEngine.PhysicMaterial::get_dynamicFriction2", PhysicMaterial_Get_Custom_PropDynamicFriction2),
        NORVO_ICALL("NorvoEngine.PhysicMaterial::set_dynamicFriction2", PhysicMaterial_Set_Custom_PropDynamicFriction2),
        NORVO_ICALL("NorvoEngine.PhysicMaterial::get_staticFriction2", PhysicMaterial_Get_Custom_PropStaticFriction2),
        NORVO_ICALL("NorvoEngine.PhysicMaterial::set_staticFriction2", PhysicMaterial_Set_Custom_PropStaticFriction2),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::get_frictionCombine", kDynamicsUnit,
                          Get<&PhysicMaterial::GetFrictionCombine>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::set_frictionCombine", kDynamicsUnit,
                          Set<&PhysicMaterial::SetFrictionCombine>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::get_bounceCombine", kDynamicsUnit,
                          Get<&PhysicMaterial::GetBounceCombine>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicMaterial::set_bounceCombine", kDynamicsUnit,
                          Set<&PhysicMaterial::SetBounceCombine>),
        NORVO_ICALL("NorvoEngine.ContactPoint::ColliderFromInstanceId", ContactPoint_CUSTOM_ColliderFromInstanceId),
    };
}

Object* ColliderFromInstanceId(int instanceID)
{
    // Zero stands for no object, so it is answered without a lookup.
    if (instanceID == 0)
        return nullptr;
    Object* object = InstanceIDToObject(instanceID);
    // Any object may carry the number; only colliders answer.
    return object != nullptr && object->IsDerivedFrom(56) ? object : nullptr;
}

// Fills the record field by field through names, so a script class lacking one of them still gets
// the others. ConvertCollisionToScript instead copies by offset and must reject a class that
// differs.
MonoObject* ControllerColliderHitToScript(CharacterController& controller, const CharacterController::ColliderHitRecord& hit)
{
    MonoClass* klass = gPhysicsScriptingClasses.controllerColliderHit;
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = scripting_object_new(klass);
    // Copies are needed because the setter takes a non-const pointer and hit is const.
    Vector3f point = hit.point, normal = hit.normal, direction = hit.moveDirection;
    float length = hit.moveLength;
    int push = 0;
    // Fields in the record's order.
    SetControllerHitField(object, "m_Controller", Scripting::ScriptingWrapperFor(&controller));
    // Wrappers are passed as they are, whereas the values below are passed by address.
    SetControllerHitField(object, "m_Collider", Scripting::ScriptingWrapperFor(hit.collider));
    SetControllerHitField(object, "m_Point", &point);
    SetControllerHitField(object, "m_Normal", &normal);
    SetControllerHitField(object, "m_MoveDirection", &direction);
    SetControllerHitField(object, "m_MoveLength", &length);
    SetControllerHitField(object, "m_Push", &push);
    return object;
}

// Registers this unit's table and then those of the other physics units. A group left out here
// would leave its script members without a native function.
void ExportDynamicsBindings()
{
    RegisterICalls(kDynamicsCalls);
    ExportJointBindings();
    ExportPhysicsQueryBindings();
    ExportRigidbodyBindings();
    ExportColliderBindings();
    ExportCharacterControllerBindings();
    ExportWheelColliderBindings();
    ExportClothBindings();
}

void InstallDynamicsScriptSupport()
{
    // Guards against adding the class callbacks twice when support is installed again, as each
    // test fixture does. The hooks below are set on every call, because uninstalling clears them.
    static bool classesRegistered = false;
    if (!classesRegistered)
        SetupModuleScriptingClasses(&FillPhysicsScriptingClasses, &ClearPhysicsScriptingClasses);
    classesRegistered = true;
    InstallPhysicsQueryScriptClasses();
    gConvertContactToMonoHook.Install(&ConvertCollisionToScript);
    gControllerHitSenderHook.Install(&SendControllerHitToScript);
}

// Takes back the two hooks only. The class callbacks stay registered, which is why the flag in the
// install function is not reset.
void UninstallDynamicsScriptSupport()
{
    gConvertContactToMonoHook.Install(nullptr);
    gControllerHitSenderHook.Install(nullptr);
}
