/*
 * Looks up the managed classes that 2D physics results are copied into, checks that their field
 * layout matches the native one, and then writes results straight into managed memory. One cached
 * record holds the classes, sizes and reference offsets; it is built on first use and replaced
 * whenever initialization runs again. The writers get it through the accessor, copy the plain
 * numbers as raw bytes and store object references separately through the garbage collector's
 * write barriers. A value class whose layout does not match stays null in the record.
 */
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstddef>
#include <cstring>

namespace
{
    // Owned here: created by the initializer and deleted by the cleanup. A reference taken from
    // the accessors dangles after the next cleanup, so callers fetch it anew instead of keeping
    // it.
    Physics2DScriptingClasses* s_Physics2DScriptingClasses = nullptr;

    // The plain words in front of a hit's collider, as scripts lay them out.
    const uint32_t kScriptHit2DPlainBytes = uint32_t(offsetof(RaycastHit2D, collider));

    // One expected field of a script value type: its managed name and the byte offset at which the
    // native copy puts it.
    struct ScriptField2D
    {
        const char* name;
        uint32_t offset;
    };

    // Offset of a field inside a value, or -1 when missing.
    int ValueFieldOffset2D(MonoClass* klass, const char* name)
    {
        // With a 16-byte object header, a field Mono reports at 24 lies at 8 inside the raw value,
        // which is how array elements and by-reference records are laid out.
        MonoClassField* field = mono_class_get_field_from_name(klass, name);
        if (field == nullptr)
            return -1;
        // Value-type field offsets count the object header in front of a boxed value.
        return int(mono_field_get_offset(field)) - int(sizeof(MonoObject));
    }

    // True when each listed field exists at its expected offset. A missing field yields -1, which
    // equals no listed offset, so it fails the match as well.
    bool ValueMatches2D(MonoClass* klass, const ScriptField2D* fields, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (ValueFieldOffset2D(klass, fields[i].name) != int(fields[i].offset))
                return false;
        return true;
    }

    // Fills the three hit entries together or not at all: an early return leaves the class null
    // and the size and offset at 0.
    void LookUpHitClass2D(Physics2DScriptingClasses& classes)
    {
        MonoClass* klass = OptionalType("NorvoEngine.dll", "NorvoEngine", "RaycastHit2D");
        if (klass == nullptr)
            return;
        const ScriptField2D plain[] = {{"m_Centroid", 0}, {"m_Point", 8}, {"m_Normal", 16}, {"m_Distance", 24}, {"m_Fraction", 28}};
        const int collider = ValueFieldOffset2D(klass, "m_Collider");
        const uint32_t size = uint32_t(mono_class_value_size(klass, nullptr));
        // The collider reference must start after the bytes that are block-copied, or the copy
        // would overwrite it, and must end within the value: at offset 32 with 8-byte pointers the
        // size has to be 40 or more. The signed comparison runs first, so a missing collider (-1)
        // is rejected before it is cast to unsigned.
        if (!ValueMatches2D(klass, plain, sizeof(plain) / sizeof(plain[0])) || collider < int(kScriptHit2DPlainBytes) ||
            uint32_t(collider) + sizeof(MonoObject*) > size)
            return;
        classes.raycastHit2D = klass;
        classes.raycastHit2DSize = size;
        classes.raycastHit2DColliderOffset = uint32_t(collider);
    }

    void LookUpContactClass2D(Physics2DScriptingClasses& classes)
    {
        MonoClass* klass = OptionalType("NorvoEngine.dll", "NorvoEngine", "ContactPoint2D");
        if (klass == nullptr)
            return;
        const ScriptField2D plain[] = {{"m_Point", 0}, {"m_Normal", 8}};
        const int collider = ValueFieldOffset2D(klass, "m_Collider");
        const int other = ValueFieldOffset2D(klass, "m_OtherCollider");
        const uint32_t size = uint32_t(mono_class_value_size(klass, nullptr));
        // Point and normal fill bytes 0 to 15, so both references must start at 16 or later and
        // end inside the value. With 8-byte pointers, offsets 16 and 24 fit a size of 32.
        if (!ValueMatches2D(klass, plain, 2) || collider < 16 || other < 16 || uint32_t(collider) + sizeof(MonoObject*) > size ||
            uint32_t(other) + sizeof(MonoObject*) > size)
            return;
        classes.contactPoint2D = klass;
        classes.contactPoint2DSize = size;
        classes.contactPoint2DColliderOffset = uint32_t(collider);
        classes.contactPoint2DOtherColliderOffset = uint32_t(other);
    }

    // Where an object's field lies, or null when the class lacks it.
    char* ObjectField2D(MonoObject* object, MonoClass* klass, const char* name)
    {
        // Here the object header stays counted, unlike in ValueFieldOffset2D, because the offset
        // is added to the address of the object itself.
        MonoClassField* field = mono_class_get_field_from_name(klass, name);
        return field != nullptr ? reinterpret_cast<char*>(object) + mono_field_get_offset(field) : nullptr;
    }
}

void InitializePhysics2DScriptingClasses()
{
    // Drops the previous record first, so that running again after an assembly load neither leaks
    // it nor keeps classes of the old assemblies.
    CleanupPhysics2DScriptingClasses();
    Physics2DScriptingClasses* classes = NORVO_NEW(Physics2DScriptingClasses, kMemScriptManager);
    classes->collision2D = RequireType("NorvoEngine.dll", "NorvoEngine", "Collision2D");
    LookUpContactClass2D(*classes);
    LookUpHitClass2D(*classes);
    // Published only once the lookups are done, so the pointer never refers to a half-filled
    // record.
    s_Physics2DScriptingClasses = classes;
}

void CleanupPhysics2DScriptingClasses()
{
    if (s_Physics2DScriptingClasses != nullptr)
        NORVO_DELETE(s_Physics2DScriptingClasses, kMemScriptManager);
    // Null makes the next accessor call build a new record.
    s_Physics2DScriptingClasses = nullptr;
}

Physics2DScriptingClasses* GetPhysics2DScriptingClassesPtr()
{
    if (s_Physics2DScriptingClasses == nullptr)
    {
        // The flag outlives the record: after a cleanup the record is rebuilt here, but the
        // callbacks are not registered a second time.
        static bool registered = false;
        if (!registered)
            SetupModuleScriptingClasses(&InitializePhysics2DScriptingClasses, &CleanupPhysics2DScriptingClasses);
        registered = true;
        InitializePhysics2DScriptingClasses();
    }
    return s_Physics2DScriptingClasses;
}

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    return *GetPhysics2DScriptingClassesPtr();
}

// The array must hold elements of the looked-up hit class, since the cached size is used as the
// stride: with a size of 40, index 2 starts 80 bytes into the elements.
void WriteScriptRaycastHit2D(MonoArray* array, uint32_t index, const RaycastHit2D& hit)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    char* element = static_cast<char*>(scripting_array_element_ptr(array, index, classes.raycastHit2DSize));
    std::memcpy(element, &hit, kScriptHit2DPlainBytes);
    // The collider is a native pointer in the hit but an object reference in the element, so it is
    // converted and stored at its own offset. The barrier tells the collector about a reference
    // written into the heap.
    scripting_gc_wbarrier_set_arrayref(array, element + classes.raycastHit2DColliderOffset, Scripting::ScriptingWrapperFor(hit.collider));
}

void WriteScriptRaycastHit2DRecord(void* record, const RaycastHit2D& hit)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    // Without a matching class there is no known layout, and the script's record is left
    // untouched.
    if (classes.raycastHit2D == nullptr)
        return;
    char* bytes = static_cast<char*>(record);
    std::memcpy(bytes, &hit, kScriptHit2DPlainBytes);
    // The record may live on the managed heap (a field), so the store is barriered.
    mono_gc_wbarrier_generic_store(bytes + classes.raycastHit2DColliderOffset, Scripting::ScriptingWrapperFor(hit.collider));
}

MonoObject* ConvertCollision2DToScript(Collision2D* collision)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    MonoClass* klass = classes.collision2D;
    if (collision == nullptr || klass == nullptr)
        return nullptr;
    // The pair is stored once as A and B but reported to either side. The flag swaps the roles so
    // that the receiver always finds the same meaning in each field.
    const bool flipped = collision->m_ReportFlipped;
    Rigidbody2D* body = flipped ? collision->m_RigidbodyB : collision->m_RigidbodyA;
    Collider2D* collider = flipped ? collision->m_ColliderB : collision->m_ColliderA;
    Collider2D* other = flipped ? collision->m_ColliderA : collision->m_ColliderB;
    MonoObject* object = scripting_object_new(klass);
    // Each field is looked up by name and skipped when the class lacks it, so a missing field
    // costs only its own value.
    if (char* field = ObjectField2D(object, klass, "m_Rigidbody"))
        scripting_gc_wbarrier_set_field(object, field, Scripting::ScriptingWrapperFor(body));
    if (char* field = ObjectField2D(object, klass, "m_Collider"))
        scripting_gc_wbarrier_set_field(object, field, Scripting::ScriptingWrapperFor(collider));
    if (char* field = ObjectField2D(object, klass, "m_RelativeVelocity"))
    {
        // Direction depends on the side reported to: (3, 0) becomes (-3, 0) when flipped. It holds
        // no references, so a plain copy is enough.
        const Vector2f velocity = flipped ? -collision->m_RelativeVelocity : collision->m_RelativeVelocity;
        std::memcpy(field, &velocity, sizeof(velocity));
    }
    // A managed bool field takes one byte; a wider store would spill into its neighbour.
    if (char* field = ObjectField2D(object, klass, "m_Enabled"))
        *reinterpret_cast<unsigned char*>(field) = collision->m_ContactEnabled ? 1 : 0;
    char* contactsField = ObjectField2D(object, klass, "m_Contacts");
    if (classes.contactPoint2D != nullptr && contactsField != nullptr)
    {
        // A manifold holds at most two points, whatever the record says.
        const uint32_t count = collision->m_PointCount < uint32_t(b2_maxManifoldPoints) ? collision->m_PointCount : uint32_t(b2_maxManifoldPoints);
        // A count of 0 still gives an array, of length zero. The field stays null only when the
        // contact class was not accepted.
        MonoArray* points = scripting_array_new(classes.contactPoint2D, classes.contactPoint2DSize, count);
        MonoObject* colliderObject = Scripting::ScriptingWrapperFor(collider);
        MonoObject* otherObject = Scripting::ScriptingWrapperFor(other);
        const b2Vec2 n = collision->m_WorldManifold.normal;
        // Only the normal changes sign with the side, (0, 1) becoming (0, -1); the contact points
        // are world positions and are the same for both.
        const Vector2f normal = flipped ? Vector2f(-n.x, -n.y) : Vector2f(n.x, n.y);
        for (uint32_t i = 0; i < count; ++i)
        {
            char* element = static_cast<char*>(scripting_array_element_ptr(points, i, classes.contactPoint2DSize));
            const Vector2f point(collision->m_WorldManifold.points[i].x, collision->m_WorldManifold.points[i].y);
            std::memcpy(element, &point, sizeof(point));
            std::memcpy(element + 8, &normal, sizeof(normal));
            scripting_gc_wbarrier_set_arrayref(points, element + classes.contactPoint2DColliderOffset, colliderObject);
            scripting_gc_wbarrier_set_arrayref(points, element + classes.contactPoint2DOtherColliderOffset, otherObject);
        }
        scripting_gc_wbarrier_set_field(object, contactsField, reinterpret_cast<MonoObject*>(points));
    }
    return object;
}

MonoObject* Physics2DManager::ConvertCollision2DToScripting(Collision2D* collision)
{
    return ConvertCollision2DToScript(collision);
}
