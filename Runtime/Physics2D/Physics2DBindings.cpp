// The 2D physics module's internal calls: one ordered table of script names
// and engine functions, on the common frame of every binding (main-thread
// check with the member's name, the instance or a NullReferenceException,
// values by reference). A call that only calls one member is a Get, Set or
// Invoke row; the rest are functions named after the script member.
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DEffectorBindings.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

using namespace bindings;

namespace
{
    BindingSite Physics2DSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("Physics2D"), line};
    }

    Physics2DManager& Manager2D() { return *GetPhysicsManager2D(); }

    template<auto Getter>
    using SettingsGet = Get<Getter, &GetPhysics2DSettings>;
    template<auto Setter>
    using SettingsSet = Set<Setter, &GetPhysics2DSettings>;
    template<auto Member>
    using ManagerInvoke = Invoke<Member, &Manager2D>;

    // --- results crossing to scripts ---------------------------------------

    MonoArray* NewColliderArray2D(const dynamic_array<Collider2D*>& colliders)
    {
        MonoClass* klass = GetScriptingManager().ClassIDToScriptingClass(Collider2D::kClassID);
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), uint32_t(colliders.size()));
        for (size_t i = 0; i < colliders.size(); ++i)
            scripting_gc_wbarrier_set_arrayref(array, scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoObject*)),
                                               Scripting::ScriptingWrapperFor(colliders[i]));
        return array;
    }

    // Writes min(count, array length) colliders into the caller's array.
    int FillColliderArray2D(MonoArray* results, const dynamic_array<Collider2D*>& colliders)
    {
        const uint32_t room = scripting_array_length_safe(results);
        const uint32_t count = std::min(room, uint32_t(colliders.size()));
        for (uint32_t i = 0; i < count; ++i)
            scripting_gc_wbarrier_set_arrayref(results, scripting_array_element_ptr(results, i, sizeof(MonoObject*)),
                                               Scripting::ScriptingWrapperFor(colliders[i]));
        return int(count);
    }

    MonoArray* NewHitArray2D(const dynamic_array<RaycastHit2D>& hits)
    {
        const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
        if (classes.raycastHit2D == nullptr)
            return nullptr;
        MonoArray* array = scripting_array_new(classes.raycastHit2D, classes.raycastHit2DSize, uint32_t(hits.size()));
        for (size_t i = 0; i < hits.size(); ++i)
            WriteScriptRaycastHit2D(array, uint32_t(i), hits[i]);
        return array;
    }

    // A "NonAlloc" cast: at most the array's length, through a native buffer
    // so that no engine pointer ever sits in managed memory.
    template<class Run>
    int CastIntoArray2D(MonoArray* results, Run run)
    {
        const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
        const uint32_t room = scripting_array_length_safe(results);
        if (room == 0 || classes.raycastHit2D == nullptr)
            return 0;
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        hits.resize_initialized(room);
        const int count = run(hits.data(), int(room));
        for (int i = 0; i < count; ++i)
            WriteScriptRaycastHit2D(results, uint32_t(i), hits[i]);
        return count;
    }

    // A single cast: the output record changes only when there is a hit.
    template<class Run>
    void CastIntoRecord2D(void* record, Run run)
    {
        RaycastHit2D hit;
        if (record != nullptr && run(&hit, 1) == 1)
            WriteScriptRaycastHit2DRecord(record, hit);
    }

    Vector2f* Vector2ArrayData(MonoArray* array, uint32_t& count)
    {
        count = scripting_array_length_safe(array);
        return count != 0 ? static_cast<Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f))) : nullptr;
    }

    MonoArray* NewVector2Array2D(const Vector2f* points, size_t count)
    {
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), uint32_t(count));
        if (count != 0)
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector2f)), points, count * sizeof(Vector2f));
        return array;
    }

    // --- Physics2D: settings ------------------------------------------------

    // Read without the main-thread check, and refused under the setter's
    // engine name, as scripts have always seen them.
    int Physics2D_Get_Custom_PropVelocityIterations()
    {
        return GetPhysics2DSettings().GetVelocityIterations();
    }

    void Physics2D_Set_Custom_PropVelocityIterations(int value)
    {
        CheckMainThread("SetVelocityIterations", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetVelocityIterations(value);
    }

    // --- Physics2D: queries --------------------------------------------------

    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                                                         float maxDepth, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_Linecast", Physics2DSite(__LINE__));
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().Linecast(start, end, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                                                         float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_LinecastAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager2D().LinecastAll(start, end, layerMask, minDepth, maxDepth, false, hits);
        return NewHitArray2D(hits);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_LinecastNonAlloc(const Vector2f& start, const Vector2f& end, MonoArray* results, int layerMask,
                                                       float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_LinecastNonAlloc", Physics2DSite(__LINE__));
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().Linecast(start, end, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                                        float minDepth, float maxDepth, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_Raycast", Physics2DSite(__LINE__));
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                                        float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_RaycastAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager2D().RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, false, hits);
        return NewHitArray2D(hits);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector2f& origin, const Vector2f& direction, MonoArray* results,
                                                      float distance, int layerMask, float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_RaycastNonAlloc", Physics2DSite(__LINE__));
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast(const Vector2f& origin, float radius, const Vector2f& direction,
                                                           float distance, int layerMask, float minDepth, float maxDepth, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_CircleCast", Physics2DSite(__LINE__));
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction,
                                                           float distance, int layerMask, float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_CircleCastAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager2D().CircleCastAll(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits);
        return NewHitArray2D(hits);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_CircleCastNonAlloc(const Vector2f& origin, float radius, const Vector2f& direction,
                                                         MonoArray* results, float distance, int layerMask, float minDepth,
                                                         float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_CircleCastNonAlloc", Physics2DSite(__LINE__));
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_BoxCast(const Vector2f& origin, const Vector2f& size, float angle,
                                                        const Vector2f& direction, float distance, int layerMask, float minDepth,
                                                        float maxDepth, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_BoxCast", Physics2DSite(__LINE__));
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().BoxCast(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle,
                                                        const Vector2f& direction, float distance, int layerMask, float minDepth,
                                                        float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_BoxCastAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager2D().BoxCastAll(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits);
        return NewHitArray2D(hits);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc(const Vector2f& origin, const Vector2f& size, float angle,
                                                      const Vector2f& direction, MonoArray* results, float distance, int layerMask,
                                                      float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_BoxCastNonAlloc", Physics2DSite(__LINE__));
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().BoxCast(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_GetRayIntersection(const Ray& ray, float distance, int layerMask, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_GetRayIntersection", Physics2DSite(__LINE__));
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, hits, room);
        });
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const Ray& ray, float distance, int layerMask)
    {
        CheckMainThread("INTERNAL_CALL_GetRayIntersectionAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager2D().GetRayIntersectionAll(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, hits);
        return NewHitArray2D(hits);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray& ray, MonoArray* results, float distance, int layerMask)
    {
        CheckMainThread("INTERNAL_CALL_GetRayIntersectionNonAlloc", Physics2DSite(__LINE__));
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, hits, room);
        });
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapPointAll", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapPointAll(point, layerMask, minDepth, maxDepth, found);
        return NewColliderArray2D(found);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc(const Vector2f& point, MonoArray* results, int layerMask, float minDepth,
                                                           float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapPointNonAlloc", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapPointAll(point, layerMask, minDepth, maxDepth, found);
        return FillColliderArray2D(results, found);
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll(const Vector2f& point, float radius, int layerMask, float minDepth,
                                                              float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapCircleAll", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth, found);
        return NewColliderArray2D(found);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc(const Vector2f& point, float radius, MonoArray* results, int layerMask,
                                                            float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapCircleNonAlloc", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth, found);
        return FillColliderArray2D(results, found);
    }

    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth,
                                                            float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapAreaAll", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapAreaAll(a, b, layerMask, minDepth, maxDepth, found);
        return NewColliderArray2D(found);
    }

    int Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2f& a, const Vector2f& b, MonoArray* results, int layerMask,
                                                          float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapAreaNonAlloc", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapAreaAll(a, b, layerMask, minDepth, maxDepth, found);
        return FillColliderArray2D(results, found);
    }

    // --- Rigidbody2D ---------------------------------------------------------

    unsigned char Rigidbody2D_CUSTOM_IsAwake(MonoObject* self)
    {
        CheckMainThread("IsAwake", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return ToBool(!body.IsSleeping());
    }

    void Rigidbody2D_CUSTOM_Sleep(MonoObject* self)
    {
        CheckMainThread("Sleep", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetSleeping(true);
    }

    void Rigidbody2D_CUSTOM_WakeUp(MonoObject* self)
    {
        CheckMainThread("WakeUp", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetSleeping(false);
    }

    unsigned char Rigidbody2D_CUSTOM_IsTouching(MonoObject* self, MonoObject* collider)
    {
        CheckMainThread("IsTouching", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        Collider2D* other = NativeOf<Collider2D>(collider);
        return ToBool(other != nullptr && body.IsTouching(other));
    }

    // --- Collider2D and its shapes -------------------------------------------

    MonoObject* Collider2D_Get_Custom_PropAttachedRigidbody(MonoObject* self)
    {
        CheckMainThread("get_attachedRigidbody", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<Collider2D>(self).GetAttachedRigidbody(true));
    }

    unsigned char Collider2D_CUSTOM_IsTouching(MonoObject* self, MonoObject* other)
    {
        CheckMainThread("IsTouching", Physics2DSite(__LINE__));
        Collider2D& collider = InstanceOrRaise<Collider2D>(self);
        Collider2D* otherCollider = NativeOf<Collider2D>(other);
        return ToBool(otherCollider != nullptr && collider.IsTouching(otherCollider));
    }

    MonoArray* EdgeCollider2D_Get_Custom_PropPoints(MonoObject* self)
    {
        CheckMainThread("get_points", Physics2DSite(__LINE__));
        const dynamic_array<Vector2f>& points = InstanceOrRaise<EdgeCollider2D>(self).GetPoints();
        return NewVector2Array2D(points.data(), points.size());
    }

    void EdgeCollider2D_Set_Custom_PropPoints(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_points", Physics2DSite(__LINE__));
        EdgeCollider2D& edge = InstanceOrRaise<EdgeCollider2D>(self);
        uint32_t count = 0;
        const Vector2f* points = Vector2ArrayData(value, count);
        if (!edge.SetPoints(points, count))
            ErrorString("Invalid points assigned to 2D edge collider.");
    }

    MonoArray* PolygonCollider2D_Get_Custom_PropPoints(MonoObject* self)
    {
        CheckMainThread("get_points", Physics2DSite(__LINE__));
        const Polygon2D& poly = InstanceOrRaise<PolygonCollider2D>(self).GetPoly();
        return NewVector2Array2D(poly.GetPoints(), poly.GetPointCount());
    }

    void PolygonCollider2D_Set_Custom_PropPoints(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_points", Physics2DSite(__LINE__));
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        uint32_t count = 0;
        const Vector2f* points = Vector2ArrayData(value, count);
        polygon.GetPoly().SetPoints(points, count);
        polygon.RefreshPoly();
    }

    MonoArray* PolygonCollider2D_CUSTOM_GetPath(MonoObject* self, int index)
    {
        CheckMainThread("GetPath", Physics2DSite(__LINE__));
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        const Polygon2D& poly = polygon.GetPoly();
        if (index >= poly.GetPathCount())
            Scripting::RaiseArgumentException("Path %d does not exist.", index);
        if (index < 0)
            Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        const Polygon2D::TPath& path = poly.GetPath(index);
        return NewVector2Array2D(path.data(), path.size());
    }

    void PolygonCollider2D_CUSTOM_SetPath(MonoObject* self, int index, MonoArray* points)
    {
        CheckMainThread("SetPath", Physics2DSite(__LINE__));
        if (index < 0)
            Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        uint32_t count = 0;
        const Vector2f* data = Vector2ArrayData(points, count);
        Polygon2D::TPath copy(kMemTempAlloc);
        if (count != 0)
            copy.assign(data, data + count);
        polygon.GetPoly().SetPath(index, copy);
        polygon.RefreshPoly();
    }

    int PolygonCollider2D_Get_Custom_PropPathCount(MonoObject* self)
    {
        CheckMainThread("get_pathCount", Physics2DSite(__LINE__));
        return InstanceOrRaise<PolygonCollider2D>(self).GetPoly().GetPathCount();
    }

    // A negative count is refused like a negative path index, and changes nothing.
    void PolygonCollider2D_Set_Custom_PropPathCount(MonoObject* self, int count)
    {
        CheckMainThread("set_pathCount", Physics2DSite(__LINE__));
        if (count < 0)
            Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", count);
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        polygon.GetPoly().SetPathCount(count);
        polygon.RefreshPoly();
    }

    int PolygonCollider2D_CUSTOM_GetTotalPointCount(MonoObject* self)
    {
        CheckMainThread("GetTotalPointCount", Physics2DSite(__LINE__));
        return int(InstanceOrRaise<PolygonCollider2D>(self).GetPoly().GetTotalPointCount());
    }

    void PolygonCollider2D_CUSTOM_INTERNAL_CALL_CreatePrimitive(MonoObject* self, int sides, const Vector2f& scale, const Vector2f& offset)
    {
        CheckMainThread("INTERNAL_CALL_CreatePrimitive", Physics2DSite(__LINE__));
        if (sides <= 2)
        {
            ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
            return;
        }
        if (!(scale.x > 0.0F) || !(scale.y > 0.0F))
        {
            ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
            return;
        }
        InstanceOrRaise<PolygonCollider2D>(self).CreatePrimitive(sides, scale, offset, true);
    }

    // --- Joints ---------------------------------------------------------------

    void Joint2D_Set_Custom_PropConnectedBody(MonoObject* self, MonoObject* body)
    {
        CheckMainThread("set_connectedBody", Physics2DSite(__LINE__));
        Rigidbody2D* native = NativeOf<Rigidbody2D>(body);
        InstanceOrRaise<Joint2D>(self).SetConnectedBody(PPtr<Rigidbody2D>(native != nullptr ? native->GetInstanceID() : 0));
    }

    // --- PhysicsMaterial2D ---------------------------------------------------

    // No instance to check yet: the script object is bound to a new material.
    void PhysicsMaterial2D_CUSTOM_Internal_Create(MonoObject* mono, MonoString* name)
    {
        CheckMainThread("Internal_Create", Physics2DSite(__LINE__));
        PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>(kAwakeDefault, kMemBaseObject);
        if (material == nullptr)
            return;
        ICallString text(name);
        if (!text.IsNull())
            material->SetName(text.AsUTF8().c_str());
        Scripting::ConnectScriptingWrapperToObject(mono, material);
    }

    // --- ConstantForce2D -----------------------------------------------------

#define PHYSICS2D_ICALL(scriptClass, member, function) \
    Physics2DBindingEntry{NORVO_ICALL("NorvoEngine." scriptClass "::" member, function), #function}
// A plain property call, made by Get or Set; its function name is filled in
// from the naming rule when the table is built.
#define PHYSICS2D_ROW(scriptClass, member, call)                                                                       \
    Physics2DBindingEntry                                                                                              \
    {                                                                                                                  \
        NORVO_ICALL_OF_AT("NorvoEngine." scriptClass "::" member, NORVO_BINDINGS_UNIT("Physics2D"), call), nullptr     \
    }

    const Physics2DBindingEntry kPhysics2DCalls[] = {
        PHYSICS2D_ICALL("Physics2D", "get_velocityIterations", Physics2D_Get_Custom_PropVelocityIterations),
        PHYSICS2D_ICALL("Physics2D", "set_velocityIterations", Physics2D_Set_Custom_PropVelocityIterations),
        PHYSICS2D_ROW("Physics2D", "get_positionIterations", SettingsGet<&Physics2DSettings::GetPositionIterations>),
        PHYSICS2D_ROW("Physics2D", "set_positionIterations", SettingsSet<&Physics2DSettings::SetPositionIterations>),
        PHYSICS2D_ROW("Physics2D", "INTERNAL_get_gravity", SettingsGet<&Physics2DSettings::GetGravity>),
        PHYSICS2D_ROW("Physics2D", "INTERNAL_set_gravity", SettingsSet<&Physics2DSettings::SetGravity>),
        PHYSICS2D_ROW("Physics2D", "get_queriesHitTriggers", SettingsGet<&Physics2DSettings::GetQueriesHitTriggers>),
        PHYSICS2D_ROW("Physics2D", "set_queriesHitTriggers", SettingsSet<&Physics2DSettings::SetQueriesHitTriggers>),
        PHYSICS2D_ROW("Physics2D", "get_queriesStartInColliders", SettingsGet<&Physics2DSettings::GetQueriesStartInColliders>),
        PHYSICS2D_ROW("Physics2D", "set_queriesStartInColliders", SettingsSet<&Physics2DSettings::SetQueriesStartInColliders>),
        PHYSICS2D_ROW("Physics2D", "get_changeStopsCallbacks", SettingsGet<&Physics2DSettings::GetChangeStopsCallbacks>),
        PHYSICS2D_ROW("Physics2D", "set_changeStopsCallbacks", SettingsSet<&Physics2DSettings::SetChangeStopsCallbacks>),
        PHYSICS2D_ROW("Physics2D", "get_velocityThreshold", SettingsGet<&Physics2DSettings::GetVelocityThreshold>),
        PHYSICS2D_ROW("Physics2D", "set_velocityThreshold", SettingsSet<&Physics2DSettings::SetVelocityThreshold>),
        PHYSICS2D_ROW("Physics2D", "get_maxLinearCorrection", SettingsGet<&Physics2DSettings::GetMaxLinearCorrection>),
        PHYSICS2D_ROW("Physics2D", "set_maxLinearCorrection", SettingsSet<&Physics2DSettings::SetMaxLinearCorrection>),
        PHYSICS2D_ROW("Physics2D", "get_maxAngularCorrection", SettingsGet<&Physics2DSettings::GetMaxAngularCorrection>),
        PHYSICS2D_ROW("Physics2D", "set_maxAngularCorrection", SettingsSet<&Physics2DSettings::SetMaxAngularCorrection>),
        PHYSICS2D_ROW("Physics2D", "get_maxTranslationSpeed", SettingsGet<&Physics2DSettings::GetMaxTranslationSpeed>),
        PHYSICS2D_ROW("Physics2D", "set_maxTranslationSpeed", SettingsSet<&Physics2DSettings::SetMaxTranslationSpeed>),
        PHYSICS2D_ROW("Physics2D", "get_maxRotationSpeed", SettingsGet<&Physics2DSettings::GetMaxRotationSpeed>),
        PHYSICS2D_ROW("Physics2D", "set_maxRotationSpeed", SettingsSet<&Physics2DSettings::SetMaxRotationSpeed>),
        PHYSICS2D_ROW("Physics2D", "get_minPenetrationForPenalty", SettingsGet<&Physics2DSettings::GetMinPenetrationForPenalty>),
        PHYSICS2D_ROW("Physics2D", "set_minPenetrationForPenalty", SettingsSet<&Physics2DSettings::SetMinPenetrationForPenalty>),
        PHYSICS2D_ROW("Physics2D", "get_baumgarteScale", SettingsGet<&Physics2DSettings::GetBaumgarteScale>),
        PHYSICS2D_ROW("Physics2D", "set_baumgarteScale", SettingsSet<&Physics2DSettings::SetBaumgarteScale>),
        PHYSICS2D_ROW("Physics2D", "get_baumgarteTOIScale", SettingsGet<&Physics2DSettings::GetBaumgarteTOIScale>),
        PHYSICS2D_ROW("Physics2D", "set_baumgarteTOIScale", SettingsSet<&Physics2DSettings::SetBaumgarteTOIScale>),
        PHYSICS2D_ROW("Physics2D", "get_timeToSleep", SettingsGet<&Physics2DSettings::GetTimeToSleep>),
        PHYSICS2D_ROW("Physics2D", "set_timeToSleep", SettingsSet<&Physics2DSettings::SetTimeToSleep>),
        PHYSICS2D_ROW("Physics2D", "get_linearSleepTolerance", SettingsGet<&Physics2DSettings::GetLinearSleepTolerance>),
        PHYSICS2D_ROW("Physics2D", "set_linearSleepTolerance", SettingsSet<&Physics2DSettings::SetLinearSleepTolerance>),
        PHYSICS2D_ROW("Physics2D", "get_angularSleepTolerance", SettingsGet<&Physics2DSettings::GetAngularSleepTolerance>),
        PHYSICS2D_ROW("Physics2D", "set_angularSleepTolerance", SettingsSet<&Physics2DSettings::SetAngularSleepTolerance>),
        PHYSICS2D_ROW("Physics2D", "IgnoreCollision", ManagerInvoke<&Physics2DManager::IgnoreCollision>),
        PHYSICS2D_ROW("Physics2D", "GetIgnoreCollision", ManagerInvoke<&Physics2DManager::GetIgnoreCollision>),
        PHYSICS2D_ROW("Physics2D", "IgnoreLayerCollision", ManagerInvoke<&Physics2DManager::IgnoreLayerCollision>),
        PHYSICS2D_ROW("Physics2D", "GetIgnoreLayerCollision", ManagerInvoke<&Physics2DManager::GetIgnoreLayerCollision>),
        PHYSICS2D_ROW("Physics2D", "IsTouching", ManagerInvoke<&Physics2DManager::IsTouching>),
        PHYSICS2D_ROW("Physics2D", "IsTouchingLayers", ManagerInvoke<&Physics2DManager::IsTouchingLayers>),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_Internal_Linecast", Physics2D_CUSTOM_INTERNAL_CALL_Internal_Linecast),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_LinecastAll", Physics2D_CUSTOM_INTERNAL_CALL_LinecastAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_LinecastNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_LinecastNonAlloc),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_Internal_Raycast", Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_RaycastAll", Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_RaycastNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_RaycastNonAlloc),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_Internal_CircleCast", Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_CircleCastAll", Physics2D_CUSTOM_INTERNAL_CALL_CircleCastAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_CircleCastNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_CircleCastNonAlloc),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_Internal_BoxCast", Physics2D_CUSTOM_INTERNAL_CALL_Internal_BoxCast),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_BoxCastAll", Physics2D_CUSTOM_INTERNAL_CALL_BoxCastAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_BoxCastNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_Internal_GetRayIntersection", Physics2D_CUSTOM_INTERNAL_CALL_Internal_GetRayIntersection),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_GetRayIntersectionAll", Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_GetRayIntersectionNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc),
        PHYSICS2D_ROW("Physics2D", "INTERNAL_CALL_OverlapPoint", ManagerInvoke<&Physics2DManager::OverlapPoint>),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapPointAll", Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapPointNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc),
        PHYSICS2D_ROW("Physics2D", "INTERNAL_CALL_OverlapCircle", ManagerInvoke<&Physics2DManager::OverlapCircle>),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapCircleAll", Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapCircleNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc),
        PHYSICS2D_ROW("Physics2D", "INTERNAL_CALL_OverlapArea", ManagerInvoke<&Physics2DManager::OverlapArea>),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapAreaAll", Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapAreaNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_get_position", Get<&Rigidbody2D::GetPosition>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_set_position", Set<&Rigidbody2D::SetPosition>),
        PHYSICS2D_ROW("Rigidbody2D", "get_rotation", Get<&Rigidbody2D::GetRotation>),
        PHYSICS2D_ROW("Rigidbody2D", "set_rotation", Set<&Rigidbody2D::SetRotation>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_MovePosition", Invoke<&Rigidbody2D::MovePosition>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_MoveRotation", Invoke<&Rigidbody2D::MoveRotation>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_get_velocity", Get<&Rigidbody2D::GetVelocity>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_set_velocity", Set<&Rigidbody2D::SetVelocity>),
        PHYSICS2D_ROW("Rigidbody2D", "get_angularVelocity", Get<&Rigidbody2D::GetAngularVelocity>),
        PHYSICS2D_ROW("Rigidbody2D", "set_angularVelocity", Set<&Rigidbody2D::SetAngularVelocity>),
        PHYSICS2D_ROW("Rigidbody2D", "get_useAutoMass", Get<&Rigidbody2D::GetUseAutoMass>),
        PHYSICS2D_ROW("Rigidbody2D", "set_useAutoMass", Set<&Rigidbody2D::SetUseAutoMass>),
        PHYSICS2D_ROW("Rigidbody2D", "get_mass", Get<&Rigidbody2D::GetMass>),
        PHYSICS2D_ROW("Rigidbody2D", "set_mass", Set<&Rigidbody2D::SetMass>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_get_centerOfMass", Get<&Rigidbody2D::GetCenterOfMass>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_set_centerOfMass", Set<&Rigidbody2D::SetCenterOfMass>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_get_worldCenterOfMass", Get<&Rigidbody2D::GetWorldCenterOfMass>),
        PHYSICS2D_ROW("Rigidbody2D", "get_inertia", Get<&Rigidbody2D::GetInertia>),
        PHYSICS2D_ROW("Rigidbody2D", "set_inertia", Set<&Rigidbody2D::SetInertia>),
        PHYSICS2D_ROW("Rigidbody2D", "get_drag", Get<&Rigidbody2D::GetDrag>),
        PHYSICS2D_ROW("Rigidbody2D", "set_drag", Set<&Rigidbody2D::SetDrag>),
        PHYSICS2D_ROW("Rigidbody2D", "get_angularDrag", Get<&Rigidbody2D::GetAngularDrag>),
        PHYSICS2D_ROW("Rigidbody2D", "set_angularDrag", Set<&Rigidbody2D::SetAngularDrag>),
        PHYSICS2D_ROW("Rigidbody2D", "get_gravityScale", Get<&Rigidbody2D::GetGravityScale>),
        PHYSICS2D_ROW("Rigidbody2D", "set_gravityScale", Set<&Rigidbody2D::SetGravityScale>),
        PHYSICS2D_ROW("Rigidbody2D", "get_isKinematic", Get<&Rigidbody2D::GetIsKinematic>),
        PHYSICS2D_ROW("Rigidbody2D", "set_isKinematic", Set<&Rigidbody2D::SetIsKinematic>),
        PHYSICS2D_ROW("Rigidbody2D", "get_fixedAngle", Get<&Rigidbody2D::GetFreezeRotation>),
        PHYSICS2D_ROW("Rigidbody2D", "set_fixedAngle", Set<&Rigidbody2D::SetFreezeRotation>),
        PHYSICS2D_ROW("Rigidbody2D", "get_freezeRotation", Get<&Rigidbody2D::GetFreezeRotation>),
        PHYSICS2D_ROW("Rigidbody2D", "set_freezeRotation", Set<&Rigidbody2D::SetFreezeRotation>),
        PHYSICS2D_ROW("Rigidbody2D", "get_constraints", Get<&Rigidbody2D::GetConstraints>),
        PHYSICS2D_ROW("Rigidbody2D", "set_constraints", Set<&Rigidbody2D::SetConstraints>),
        PHYSICS2D_ROW("Rigidbody2D", "IsSleeping", Invoke<&Rigidbody2D::IsSleeping>),
        PHYSICS2D_ICALL("Rigidbody2D", "IsAwake", Rigidbody2D_CUSTOM_IsAwake),
        PHYSICS2D_ICALL("Rigidbody2D", "Sleep", Rigidbody2D_CUSTOM_Sleep),
        PHYSICS2D_ICALL("Rigidbody2D", "WakeUp", Rigidbody2D_CUSTOM_WakeUp),
        PHYSICS2D_ROW("Rigidbody2D", "get_simulated", Get<&Rigidbody2D::GetSimulated>),
        PHYSICS2D_ROW("Rigidbody2D", "set_simulated", Set<&Rigidbody2D::SetSimulated>),
        PHYSICS2D_ROW("Rigidbody2D", "get_interpolation", Get<&Rigidbody2D::GetInterpolation>),
        PHYSICS2D_ROW("Rigidbody2D", "set_interpolation", Set<&Rigidbody2D::SetInterpolation>),
        PHYSICS2D_ROW("Rigidbody2D", "get_sleepMode", Get<&Rigidbody2D::GetSleepMode>),
        PHYSICS2D_ROW("Rigidbody2D", "set_sleepMode", Set<&Rigidbody2D::SetSleepMode>),
        PHYSICS2D_ROW("Rigidbody2D", "get_collisionDetectionMode", Get<&Rigidbody2D::GetCollisionDetectionMode>),
        PHYSICS2D_ROW("Rigidbody2D", "set_collisionDetectionMode", Set<&Rigidbody2D::SetCollisionDetectionMode>),
        PHYSICS2D_ICALL("Rigidbody2D", "IsTouching", Rigidbody2D_CUSTOM_IsTouching),
        PHYSICS2D_ROW("Rigidbody2D", "IsTouchingLayers", Invoke<&Rigidbody2D::IsTouchingLayers>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_AddForce", Invoke<&Rigidbody2D::AddForce>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_AddRelativeForce", Invoke<&Rigidbody2D::AddRelativeForce>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_AddForceAtPosition", Invoke<&Rigidbody2D::AddForceAtPosition>),
        PHYSICS2D_ROW("Rigidbody2D", "AddTorque", Invoke<&Rigidbody2D::AddTorque>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint", Invoke<&Rigidbody2D::GetPoint>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint", Invoke<&Rigidbody2D::GetRelativePoint>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector", Invoke<&Rigidbody2D::GetVector>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector", Invoke<&Rigidbody2D::GetRelativeVector>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity", Invoke<&Rigidbody2D::GetPointVelocity>),
        PHYSICS2D_ROW("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity", Invoke<&Rigidbody2D::GetRelativePointVelocity>),
        PHYSICS2D_ROW("Collider2D", "get_density", Get<&Collider2D::GetDensity>),
        PHYSICS2D_ROW("Collider2D", "set_density", Set<&Collider2D::SetDensity>),
        PHYSICS2D_ROW("Collider2D", "get_isTrigger", Get<&Collider2D::GetIsTrigger>),
        PHYSICS2D_ROW("Collider2D", "set_isTrigger", Set<&Collider2D::SetIsTrigger>),
        PHYSICS2D_ROW("Collider2D", "get_usedByEffector", Get<&Collider2D::GetUsedByEffector>),
        PHYSICS2D_ROW("Collider2D", "set_usedByEffector", Set<&Collider2D::SetUsedByEffector>),
        PHYSICS2D_ROW("Collider2D", "INTERNAL_get_offset", Get<&Collider2D::GetOffset>),
        PHYSICS2D_ROW("Collider2D", "INTERNAL_set_offset", Set<&Collider2D::SetOffset>),
        PHYSICS2D_ICALL("Collider2D", "get_attachedRigidbody", Collider2D_Get_Custom_PropAttachedRigidbody),
        PHYSICS2D_ROW("Collider2D", "get_shapeCount", Get<&Collider2D::GetShapeCount>),
        PHYSICS2D_ROW("Collider2D", "INTERNAL_get_bounds", Get<&Collider2D::GetBounds>),
        PHYSICS2D_ROW("Collider2D", "get_errorState", Get<&Collider2D::GetErrorState>),
        PHYSICS2D_ROW("Collider2D", "INTERNAL_CALL_OverlapPoint", Invoke<&Collider2D::OverlapPoint>),
        PHYSICS2D_ROW("Collider2D", "get_sharedMaterial", Get<&Collider2D::GetMaterial>),
        PHYSICS2D_ROW("Collider2D", "set_sharedMaterial", Set<&Collider2D::SetMaterial>),
        PHYSICS2D_ICALL("Collider2D", "IsTouching", Collider2D_CUSTOM_IsTouching),
        PHYSICS2D_ROW("Collider2D", "IsTouchingLayers", Invoke<&Collider2D::IsTouchingLayers>),
        PHYSICS2D_ROW("CircleCollider2D", "get_radius", Get<&CircleCollider2D::GetRadius>),
        PHYSICS2D_ROW("CircleCollider2D", "set_radius", Set<&CircleCollider2D::SetRadius>),
        PHYSICS2D_ROW("BoxCollider2D", "INTERNAL_get_size", Get<&BoxCollider2D::GetSize>),
        PHYSICS2D_ROW("BoxCollider2D", "INTERNAL_set_size", Set<&BoxCollider2D::SetSize>),
        PHYSICS2D_ROW("EdgeCollider2D", "Reset", Invoke<&EdgeCollider2D::Reset>),
        PHYSICS2D_ROW("EdgeCollider2D", "get_edgeCount", Get<&EdgeCollider2D::GetEdgeCount>),
        PHYSICS2D_ROW("EdgeCollider2D", "get_pointCount", Get<&EdgeCollider2D::GetPointCount>),
        PHYSICS2D_ICALL("EdgeCollider2D", "get_points", EdgeCollider2D_Get_Custom_PropPoints),
        PHYSICS2D_ICALL("EdgeCollider2D", "set_points", EdgeCollider2D_Set_Custom_PropPoints),
        PHYSICS2D_ICALL("PolygonCollider2D", "get_points", PolygonCollider2D_Get_Custom_PropPoints),
        PHYSICS2D_ICALL("PolygonCollider2D", "set_points", PolygonCollider2D_Set_Custom_PropPoints),
        PHYSICS2D_ICALL("PolygonCollider2D", "GetPath", PolygonCollider2D_CUSTOM_GetPath),
        PHYSICS2D_ICALL("PolygonCollider2D", "SetPath", PolygonCollider2D_CUSTOM_SetPath),
        PHYSICS2D_ICALL("PolygonCollider2D", "get_pathCount", PolygonCollider2D_Get_Custom_PropPathCount),
        PHYSICS2D_ICALL("PolygonCollider2D", "set_pathCount", PolygonCollider2D_Set_Custom_PropPathCount),
        PHYSICS2D_ICALL("PolygonCollider2D", "GetTotalPointCount", PolygonCollider2D_CUSTOM_GetTotalPointCount),
        PHYSICS2D_ICALL("PolygonCollider2D", "INTERNAL_CALL_CreatePrimitive", PolygonCollider2D_CUSTOM_INTERNAL_CALL_CreatePrimitive),
        PHYSICS2D_ROW("Joint2D", "get_connectedBody", Get<&Joint2D::GetConnectedBody>),
        PHYSICS2D_ICALL("Joint2D", "set_connectedBody", Joint2D_Set_Custom_PropConnectedBody),
        PHYSICS2D_ROW("Joint2D", "get_enableCollision", Get<&Joint2D::GetEnableCollision>),
        PHYSICS2D_ROW("Joint2D", "set_enableCollision", Set<&Joint2D::SetEnableCollision>),
        PHYSICS2D_ROW("Joint2D", "get_breakForce", Get<&Joint2D::GetBreakForce>),
        PHYSICS2D_ROW("Joint2D", "set_breakForce", Set<&Joint2D::SetBreakForce>),
        PHYSICS2D_ROW("Joint2D", "get_breakTorque", Get<&Joint2D::GetBreakTorque>),
        PHYSICS2D_ROW("Joint2D", "set_breakTorque", Set<&Joint2D::SetBreakTorque>),
        PHYSICS2D_ROW("Joint2D", "Joint2D_CUSTOM_INTERNAL_GetReactionForce", Invoke<&Joint2D::GetReactionForce>),
        PHYSICS2D_ROW("Joint2D", "INTERNAL_CALL_GetReactionTorque", Invoke<&Joint2D::GetReactionTorque>),
        PHYSICS2D_ROW("AnchoredJoint2D", "INTERNAL_get_anchor", Get<&AnchoredJoint2D::GetAnchor>),
        PHYSICS2D_ROW("AnchoredJoint2D", "INTERNAL_set_anchor", Set<&AnchoredJoint2D::SetAnchor>),
        PHYSICS2D_ROW("AnchoredJoint2D", "INTERNAL_get_connectedAnchor", Get<&AnchoredJoint2D::GetConnectedAnchor>),
        PHYSICS2D_ROW("AnchoredJoint2D", "INTERNAL_set_connectedAnchor", Set<&AnchoredJoint2D::SetConnectedAnchor>),
        PHYSICS2D_ROW("AnchoredJoint2D", "get_autoConfigureConnectedAnchor", Get<&AnchoredJoint2D::GetAutoConfigureConnectedAnchor>),
        PHYSICS2D_ROW("AnchoredJoint2D", "set_autoConfigureConnectedAnchor", Set<&AnchoredJoint2D::SetAutoConfigureConnectedAnchor>),
        PHYSICS2D_ROW("SpringJoint2D", "get_autoConfigureDistance", Get<&SpringJoint2D::GetAutoConfigureDistance>),
        PHYSICS2D_ROW("SpringJoint2D", "set_autoConfigureDistance", Set<&SpringJoint2D::SetAutoConfigureDistance>),
        PHYSICS2D_ROW("SpringJoint2D", "get_distance", Get<&SpringJoint2D::GetDistance>),
        PHYSICS2D_ROW("SpringJoint2D", "set_distance", Set<&SpringJoint2D::SetDistance>),
        PHYSICS2D_ROW("SpringJoint2D", "get_dampingRatio", Get<&SpringJoint2D::GetDampingRatio>),
        PHYSICS2D_ROW("SpringJoint2D", "set_dampingRatio", Set<&SpringJoint2D::SetDampingRatio>),
        PHYSICS2D_ROW("SpringJoint2D", "get_frequency", Get<&SpringJoint2D::GetFrequency>),
        PHYSICS2D_ROW("SpringJoint2D", "set_frequency", Set<&SpringJoint2D::SetFrequency>),
        PHYSICS2D_ROW("DistanceJoint2D", "get_autoConfigureDistance", Get<&DistanceJoint2D::GetAutoConfigureDistance>),
        PHYSICS2D_ROW("DistanceJoint2D", "set_autoConfigureDistance", Set<&DistanceJoint2D::SetAutoConfigureDistance>),
        PHYSICS2D_ROW("DistanceJoint2D", "get_distance", Get<&DistanceJoint2D::GetDistance>),
        PHYSICS2D_ROW("DistanceJoint2D", "set_distance", Set<&DistanceJoint2D::SetDistance>),
        PHYSICS2D_ROW("DistanceJoint2D", "get_maxDistanceOnly", Get<&DistanceJoint2D::GetMaxDistanceOnly>),
        PHYSICS2D_ROW("DistanceJoint2D", "set_maxDistanceOnly", Set<&DistanceJoint2D::SetMaxDistanceOnly>),
        PHYSICS2D_ROW("FrictionJoint2D", "get_maxForce", Get<&FrictionJoint2D::GetMaxForce>),
        PHYSICS2D_ROW("FrictionJoint2D", "set_maxForce", Set<&FrictionJoint2D::SetMaxForce>),
        PHYSICS2D_ROW("FrictionJoint2D", "get_maxTorque", Get<&FrictionJoint2D::GetMaxTorque>),
        PHYSICS2D_ROW("FrictionJoint2D", "set_maxTorque", Set<&FrictionJoint2D::SetMaxTorque>),
        PHYSICS2D_ROW("HingeJoint2D", "get_useMotor", Get<&HingeJoint2D::GetUseMotor>),
        PHYSICS2D_ROW("HingeJoint2D", "set_useMotor", Set<&HingeJoint2D::SetUseMotor>),
        PHYSICS2D_ROW("HingeJoint2D", "get_useLimits", Get<&HingeJoint2D::GetUseLimits>),
        PHYSICS2D_ROW("HingeJoint2D", "set_useLimits", Set<&HingeJoint2D::SetUseLimits>),
        PHYSICS2D_ROW("HingeJoint2D", "INTERNAL_get_motor", Get<&HingeJoint2D::GetMotor>),
        PHYSICS2D_ROW("HingeJoint2D", "INTERNAL_set_motor", Set<&HingeJoint2D::SetMotor>),
        PHYSICS2D_ROW("HingeJoint2D", "INTERNAL_get_limits", Get<&HingeJoint2D::GetLimits>),
        PHYSICS2D_ROW("HingeJoint2D", "INTERNAL_set_limits", Set<&HingeJoint2D::SetLimits>),
        PHYSICS2D_ROW("HingeJoint2D", "get_limitState", Get<&HingeJoint2D::GetLimitState>),
        PHYSICS2D_ROW("HingeJoint2D", "get_referenceAngle", Get<&HingeJoint2D::GetReferenceAngle>),
        PHYSICS2D_ROW("HingeJoint2D", "get_jointAngle", Get<&HingeJoint2D::GetJointAngle>),
        PHYSICS2D_ROW("HingeJoint2D", "get_jointSpeed", Get<&HingeJoint2D::GetJointSpeed>),
        PHYSICS2D_ROW("HingeJoint2D", "INTERNAL_CALL_GetMotorTorque", Invoke<&HingeJoint2D::GetMotorTorque>),
        PHYSICS2D_ROW("RelativeJoint2D", "get_maxForce", Get<&RelativeJoint2D::GetMaxForce>),
        PHYSICS2D_ROW("RelativeJoint2D", "set_maxForce", Set<&RelativeJoint2D::SetMaxForce>),
        PHYSICS2D_ROW("RelativeJoint2D", "get_maxTorque", Get<&RelativeJoint2D::GetMaxTorque>),
        PHYSICS2D_ROW("RelativeJoint2D", "set_maxTorque", Set<&RelativeJoint2D::SetMaxTorque>),
        PHYSICS2D_ROW("RelativeJoint2D", "get_correctionScale", Get<&RelativeJoint2D::GetCorrectionScale>),
        PHYSICS2D_ROW("RelativeJoint2D", "set_correctionScale", Set<&RelativeJoint2D::SetCorrectionScale>),
        PHYSICS2D_ROW("RelativeJoint2D", "get_autoConfigureOffset", Get<&RelativeJoint2D::GetAutoConfigureOffset>),
        PHYSICS2D_ROW("RelativeJoint2D", "set_autoConfigureOffset", Set<&RelativeJoint2D::SetAutoConfigureOffset>),
        PHYSICS2D_ROW("RelativeJoint2D", "INTERNAL_get_linearOffset", Get<&RelativeJoint2D::GetLinearOffset>),
        PHYSICS2D_ROW("RelativeJoint2D", "INTERNAL_set_linearOffset", Set<&RelativeJoint2D::SetLinearOffset>),
        PHYSICS2D_ROW("RelativeJoint2D", "get_angularOffset", Get<&RelativeJoint2D::GetAngularOffset>),
        PHYSICS2D_ROW("RelativeJoint2D", "set_angularOffset", Set<&RelativeJoint2D::SetAngularOffset>),
        PHYSICS2D_ROW("RelativeJoint2D", "INTERNAL_get_target", Get<&RelativeJoint2D::GetTarget>),
        PHYSICS2D_ROW("SliderJoint2D", "get_autoConfigureAngle", Get<&SliderJoint2D::GetAutoConfigureAngle>),
        PHYSICS2D_ROW("SliderJoint2D", "set_autoConfigureAngle", Set<&SliderJoint2D::SetAutoConfigureAngle>),
        PHYSICS2D_ROW("SliderJoint2D", "get_angle", Get<&SliderJoint2D::GetAngle>),
        PHYSICS2D_ROW("SliderJoint2D", "set_angle", Set<&SliderJoint2D::SetAngle>),
        PHYSICS2D_ROW("SliderJoint2D", "get_useMotor", Get<&SliderJoint2D::GetUseMotor>),
        PHYSICS2D_ROW("SliderJoint2D", "set_useMotor", Set<&SliderJoint2D::SetUseMotor>),
        PHYSICS2D_ROW("SliderJoint2D", "get_useLimits", Get<&SliderJoint2D::GetUseLimits>),
        PHYSICS2D_ROW("SliderJoint2D", "set_useLimits", Set<&SliderJoint2D::SetUseLimits>),
        PHYSICS2D_ROW("SliderJoint2D", "INTERNAL_get_motor", Get<&SliderJoint2D::GetMotor>),
        PHYSICS2D_ROW("SliderJoint2D", "INTERNAL_set_motor", Set<&SliderJoint2D::SetMotor>),
        PHYSICS2D_ROW("SliderJoint2D", "INTERNAL_get_limits", Get<&SliderJoint2D::GetLimits>),
        PHYSICS2D_ROW("SliderJoint2D", "INTERNAL_set_limits", Set<&SliderJoint2D::SetLimits>),
        PHYSICS2D_ROW("SliderJoint2D", "get_limitState", Get<&SliderJoint2D::GetLimitState>),
        PHYSICS2D_ROW("SliderJoint2D", "get_referenceAngle", Get<&SliderJoint2D::GetReferenceAngle>),
        PHYSICS2D_ROW("SliderJoint2D", "get_jointTranslation", Get<&SliderJoint2D::GetJointTranslation>),
        PHYSICS2D_ROW("SliderJoint2D", "get_jointSpeed", Get<&SliderJoint2D::GetJointSpeed>),
        PHYSICS2D_ROW("SliderJoint2D", "INTERNAL_CALL_GetMotorForce", Invoke<&SliderJoint2D::GetMotorForce>),
        PHYSICS2D_ROW("TargetJoint2D", "INTERNAL_get_anchor", Get<&TargetJoint2D::GetAnchor>),
        PHYSICS2D_ROW("TargetJoint2D", "INTERNAL_set_anchor", Set<&TargetJoint2D::SetAnchor>),
        PHYSICS2D_ROW("TargetJoint2D", "INTERNAL_get_target", Get<&TargetJoint2D::GetTarget>),
        PHYSICS2D_ROW("TargetJoint2D", "INTERNAL_set_target", Set<&TargetJoint2D::SetTarget>),
        PHYSICS2D_ROW("TargetJoint2D", "get_autoConfigureTarget", Get<&TargetJoint2D::GetAutoConfigureTarget>),
        PHYSICS2D_ROW("TargetJoint2D", "set_autoConfigureTarget", Set<&TargetJoint2D::SetAutoConfigureTarget>),
        PHYSICS2D_ROW("TargetJoint2D", "get_maxForce", Get<&TargetJoint2D::GetMaxForce>),
        PHYSICS2D_ROW("TargetJoint2D", "set_maxForce", Set<&TargetJoint2D::SetMaxForce>),
        PHYSICS2D_ROW("TargetJoint2D", "get_dampingRatio", Get<&TargetJoint2D::GetDampingRatio>),
        PHYSICS2D_ROW("TargetJoint2D", "set_dampingRatio", Set<&TargetJoint2D::SetDampingRatio>),
        PHYSICS2D_ROW("TargetJoint2D", "get_frequency", Get<&TargetJoint2D::GetFrequency>),
        PHYSICS2D_ROW("TargetJoint2D", "set_frequency", Set<&TargetJoint2D::SetFrequency>),
        PHYSICS2D_ROW("FixedJoint2D", "get_dampingRatio", Get<&FixedJoint2D::GetDampingRatio>),
        PHYSICS2D_ROW("FixedJoint2D", "set_dampingRatio", Set<&FixedJoint2D::SetDampingRatio>),
        PHYSICS2D_ROW("FixedJoint2D", "get_frequency", Get<&FixedJoint2D::GetFrequency>),
        PHYSICS2D_ROW("FixedJoint2D", "set_frequency", Set<&FixedJoint2D::SetFrequency>),
        PHYSICS2D_ROW("FixedJoint2D", "get_referenceAngle", Get<&FixedJoint2D::GetReferenceAngle>),
        PHYSICS2D_ROW("WheelJoint2D", "INTERNAL_get_suspension", Get<&WheelJoint2D::GetSuspension>),
        PHYSICS2D_ROW("WheelJoint2D", "INTERNAL_set_suspension", Set<&WheelJoint2D::SetSuspension>),
        PHYSICS2D_ROW("WheelJoint2D", "get_useMotor", Get<&WheelJoint2D::GetUseMotor>),
        PHYSICS2D_ROW("WheelJoint2D", "set_useMotor", Set<&WheelJoint2D::SetUseMotor>),
        PHYSICS2D_ROW("WheelJoint2D", "INTERNAL_get_motor", Get<&WheelJoint2D::GetMotor>),
        PHYSICS2D_ROW("WheelJoint2D", "INTERNAL_set_motor", Set<&WheelJoint2D::SetMotor>),
        PHYSICS2D_ROW("WheelJoint2D", "get_jointTranslation", Get<&WheelJoint2D::GetJointTranslation>),
        PHYSICS2D_ROW("WheelJoint2D", "get_jointSpeed", Get<&WheelJoint2D::GetJointSpeed>),
        PHYSICS2D_ROW("WheelJoint2D", "INTERNAL_CALL_GetMotorTorque", Invoke<&WheelJoint2D::GetMotorTorque>),
        PHYSICS2D_ICALL("PhysicsMaterial2D", "Internal_Create", PhysicsMaterial2D_CUSTOM_Internal_Create),
        PHYSICS2D_ROW("PhysicsMaterial2D", "get_bounciness", Get<&PhysicsMaterial2D::GetBounciness>),
        PHYSICS2D_ROW("PhysicsMaterial2D", "set_bounciness", Set<&PhysicsMaterial2D::SetBounciness>),
        PHYSICS2D_ROW("PhysicsMaterial2D", "get_friction", Get<&PhysicsMaterial2D::GetFriction>),
        PHYSICS2D_ROW("PhysicsMaterial2D", "set_friction", Set<&PhysicsMaterial2D::SetFriction>),
        PHYSICS2D_ROW("ConstantForce2D", "INTERNAL_get_force", Get<&ConstantForce2D::GetForce>),
        PHYSICS2D_ROW("ConstantForce2D", "INTERNAL_set_force", Set<&ConstantForce2D::SetForce>),
        PHYSICS2D_ROW("ConstantForce2D", "INTERNAL_get_relativeForce", Get<&ConstantForce2D::GetRelativeForce>),
        PHYSICS2D_ROW("ConstantForce2D", "INTERNAL_set_relativeForce", Set<&ConstantForce2D::SetRelativeForce>),
        PHYSICS2D_ROW("ConstantForce2D", "get_torque", Get<&ConstantForce2D::GetTorque>),
        PHYSICS2D_ROW("ConstantForce2D", "set_torque", Set<&ConstantForce2D::SetTorque>),
    };
#undef PHYSICS2D_ICALL
#undef PHYSICS2D_ROW

    // The name a hand-written call would have: "NorvoEngine.Rigidbody2D::get_mass"
    // is Rigidbody2D_Get_Custom_PropMass, "...::INTERNAL_get_position"
    // Rigidbody2D_CUSTOM_INTERNAL_get_position.
    std::string RuleFunctionName(const std::string& name)
    {
        const size_t classStart = std::strlen("NorvoEngine.");
        const size_t split = name.find("::");
        const std::string scriptClass = name.substr(classStart, split - classStart);
        std::string member = name.substr(split + 2);
        const bool property = member.rfind("get_", 0) == 0 || member.rfind("set_", 0) == 0;
        if (!property)
            return scriptClass + "_CUSTOM_" + member;
        const char* kind = member[0] == 'g' ? "_Get_Custom_Prop" : "_Set_Custom_Prop";
        member = member.substr(4);
        member[0] = char(std::toupper(static_cast<unsigned char>(member[0])));
        return scriptClass + kind + member;
    }

    // The effectors' rows close the table.
    std::vector<Physics2DBindingEntry> AllPhysics2DCalls()
    {
        size_t effectorCount = 0;
        const Physics2DBindingEntry* effectors = GetEffector2DBindings(effectorCount);
        std::vector<Physics2DBindingEntry> calls(std::begin(kPhysics2DCalls), std::end(kPhysics2DCalls));
        calls.insert(calls.end(), effectors, effectors + effectorCount);
        return calls;
    }
}

// Rows are named only for this listing; registering at start-up needs no names.
const Physics2DBindingEntry* GetPhysics2DBindings(size_t& count)
{
    static std::deque<std::string> rowFunctionNames;
    static const std::vector<Physics2DBindingEntry> named = [] {
        std::vector<Physics2DBindingEntry> calls = AllPhysics2DCalls();
        for (Physics2DBindingEntry& entry : calls)
            if (entry.functionName == nullptr)
                entry.functionName = rowFunctionNames.emplace_back(RuleFunctionName(entry.call.name)).c_str();
        return calls;
    }();
    count = named.size();
    return named.data();
}

void ExportPhysics2DBindings()
{
    for (const Physics2DBindingEntry& entry : AllPhysics2DCalls())
        scripting_add_internal_call(entry.call.name, entry.call.function);
}
