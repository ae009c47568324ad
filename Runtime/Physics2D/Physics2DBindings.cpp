// The 2D physics module's internal calls: one ordered table of script names
// and engine functions, on the common frame of every binding (main-thread
// check with the member's name, the instance or a NullReferenceException,
// values by reference). Engine functions are named after the script member.
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Geometry/AABB.h"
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
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace bindings;

namespace
{
    BindingSite Physics2DSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("Physics2D"), line};
    }

    const float kPhysics2DBindingsInf = std::numeric_limits<float>::infinity();

    Physics2DManager& Manager2D() { return *GetPhysicsManager2D(); }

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

    // --- Physics2D: settings and collision pairs ---------------------------

    int Physics2D_Get_Custom_PropVelocityIterations()
    {
        return GetPhysics2DSettings().GetVelocityIterations();
    }

    void Physics2D_Set_Custom_PropVelocityIterations(int value)
    {
        CheckMainThread("SetVelocityIterations", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetVelocityIterations(value);
    }

    int Physics2D_Get_Custom_PropPositionIterations()
    {
        CheckMainThread("get_positionIterations", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetPositionIterations();
    }

    void Physics2D_Set_Custom_PropPositionIterations(int value)
    {
        CheckMainThread("set_positionIterations", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetPositionIterations(value);
    }

    void Physics2D_CUSTOM_INTERNAL_get_gravity(Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_gravity", Physics2DSite(__LINE__));
        value = GetPhysics2DSettings().GetGravity();
    }

    void Physics2D_CUSTOM_INTERNAL_set_gravity(const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_gravity", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetGravity(value);
    }

    unsigned char Physics2D_Get_Custom_PropQueriesHitTriggers()
    {
        CheckMainThread("get_queriesHitTriggers", Physics2DSite(__LINE__));
        return ToBool(GetPhysics2DSettings().GetQueriesHitTriggers());
    }

    void Physics2D_Set_Custom_PropQueriesHitTriggers(unsigned char value)
    {
        CheckMainThread("set_queriesHitTriggers", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetQueriesHitTriggers(value != 0);
    }

    unsigned char Physics2D_Get_Custom_PropQueriesStartInColliders()
    {
        CheckMainThread("get_queriesStartInColliders", Physics2DSite(__LINE__));
        return ToBool(GetPhysics2DSettings().GetQueriesStartInColliders());
    }

    void Physics2D_Set_Custom_PropQueriesStartInColliders(unsigned char value)
    {
        CheckMainThread("set_queriesStartInColliders", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetQueriesStartInColliders(value != 0);
    }

    unsigned char Physics2D_Get_Custom_PropChangeStopsCallbacks()
    {
        CheckMainThread("get_changeStopsCallbacks", Physics2DSite(__LINE__));
        return ToBool(GetPhysics2DSettings().GetChangeStopsCallbacks());
    }

    void Physics2D_Set_Custom_PropChangeStopsCallbacks(unsigned char value)
    {
        CheckMainThread("set_changeStopsCallbacks", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetChangeStopsCallbacks(value != 0);
    }

    float Physics2D_Get_Custom_PropVelocityThreshold()
    {
        CheckMainThread("get_velocityThreshold", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetVelocityThreshold();
    }

    void Physics2D_Set_Custom_PropVelocityThreshold(float value)
    {
        CheckMainThread("set_velocityThreshold", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetVelocityThreshold(value);
    }

    float Physics2D_Get_Custom_PropMaxLinearCorrection()
    {
        CheckMainThread("get_maxLinearCorrection", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetMaxLinearCorrection();
    }

    void Physics2D_Set_Custom_PropMaxLinearCorrection(float value)
    {
        CheckMainThread("set_maxLinearCorrection", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetMaxLinearCorrection(value);
    }

    float Physics2D_Get_Custom_PropMaxAngularCorrection()
    {
        CheckMainThread("get_maxAngularCorrection", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetMaxAngularCorrection();
    }

    void Physics2D_Set_Custom_PropMaxAngularCorrection(float value)
    {
        CheckMainThread("set_maxAngularCorrection", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetMaxAngularCorrection(value);
    }

    float Physics2D_Get_Custom_PropMaxTranslationSpeed()
    {
        CheckMainThread("get_maxTranslationSpeed", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetMaxTranslationSpeed();
    }

    void Physics2D_Set_Custom_PropMaxTranslationSpeed(float value)
    {
        CheckMainThread("set_maxTranslationSpeed", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetMaxTranslationSpeed(value);
    }

    float Physics2D_Get_Custom_PropMaxRotationSpeed()
    {
        CheckMainThread("get_maxRotationSpeed", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetMaxRotationSpeed();
    }

    void Physics2D_Set_Custom_PropMaxRotationSpeed(float value)
    {
        CheckMainThread("set_maxRotationSpeed", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetMaxRotationSpeed(value);
    }

    float Physics2D_Get_Custom_PropMinPenetrationForPenalty()
    {
        CheckMainThread("get_minPenetrationForPenalty", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetMinPenetrationForPenalty();
    }

    void Physics2D_Set_Custom_PropMinPenetrationForPenalty(float value)
    {
        CheckMainThread("set_minPenetrationForPenalty", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetMinPenetrationForPenalty(value);
    }

    float Physics2D_Get_Custom_PropBaumgarteScale()
    {
        CheckMainThread("get_baumgarteScale", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetBaumgarteScale();
    }

    void Physics2D_Set_Custom_PropBaumgarteScale(float value)
    {
        CheckMainThread("set_baumgarteScale", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetBaumgarteScale(value);
    }

    float Physics2D_Get_Custom_PropBaumgarteTOIScale()
    {
        CheckMainThread("get_baumgarteTOIScale", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetBaumgarteTOIScale();
    }

    void Physics2D_Set_Custom_PropBaumgarteTOIScale(float value)
    {
        CheckMainThread("set_baumgarteTOIScale", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetBaumgarteTOIScale(value);
    }

    float Physics2D_Get_Custom_PropTimeToSleep()
    {
        CheckMainThread("get_timeToSleep", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetTimeToSleep();
    }

    void Physics2D_Set_Custom_PropTimeToSleep(float value)
    {
        CheckMainThread("set_timeToSleep", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetTimeToSleep(value);
    }

    float Physics2D_Get_Custom_PropLinearSleepTolerance()
    {
        CheckMainThread("get_linearSleepTolerance", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetLinearSleepTolerance();
    }

    void Physics2D_Set_Custom_PropLinearSleepTolerance(float value)
    {
        CheckMainThread("set_linearSleepTolerance", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetLinearSleepTolerance(value);
    }

    float Physics2D_Get_Custom_PropAngularSleepTolerance()
    {
        CheckMainThread("get_angularSleepTolerance", Physics2DSite(__LINE__));
        return GetPhysics2DSettings().GetAngularSleepTolerance();
    }

    void Physics2D_Set_Custom_PropAngularSleepTolerance(float value)
    {
        CheckMainThread("set_angularSleepTolerance", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetAngularSleepTolerance(value);
    }


    void Physics2D_CUSTOM_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, unsigned char ignore)
    {
        CheckMainThread("IgnoreCollision", Physics2DSite(__LINE__));
        Manager2D().IgnoreCollision(NativeOf<Collider2D>(collider1), NativeOf<Collider2D>(collider2), ignore != 0);
    }

    unsigned char Physics2D_CUSTOM_GetIgnoreCollision(MonoObject* collider1, MonoObject* collider2)
    {
        CheckMainThread("GetIgnoreCollision", Physics2DSite(__LINE__));
        return ToBool(Manager2D().GetIgnoreCollision(NativeOf<Collider2D>(collider1), NativeOf<Collider2D>(collider2)));
    }

    void Physics2D_CUSTOM_IgnoreLayerCollision(int layer1, int layer2, unsigned char ignore)
    {
        CheckMainThread("IgnoreLayerCollision", Physics2DSite(__LINE__));
        Manager2D().IgnoreLayerCollision(layer1, layer2, ignore != 0);
    }

    unsigned char Physics2D_CUSTOM_GetIgnoreLayerCollision(int layer1, int layer2)
    {
        CheckMainThread("GetIgnoreLayerCollision", Physics2DSite(__LINE__));
        return ToBool(Manager2D().GetIgnoreLayerCollision(layer1, layer2));
    }

    unsigned char Physics2D_CUSTOM_IsTouching(MonoObject* collider1, MonoObject* collider2)
    {
        CheckMainThread("IsTouching", Physics2DSite(__LINE__));
        return ToBool(Manager2D().IsTouching(NativeOf<Collider2D>(collider1), NativeOf<Collider2D>(collider2)));
    }

    unsigned char Physics2D_CUSTOM_IsTouchingLayers(MonoObject* collider, int layerMask)
    {
        CheckMainThread("IsTouchingLayers", Physics2DSite(__LINE__));
        return ToBool(Manager2D().IsTouchingLayers(NativeOf<Collider2D>(collider), layerMask));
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

    MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapPoint", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(Manager2D().OverlapPoint(point, layerMask, minDepth, maxDepth));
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

    MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircle(const Vector2f& point, float radius, int layerMask, float minDepth,
                                                            float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapCircle", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(Manager2D().OverlapCircle(point, radius, layerMask, minDepth, maxDepth));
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

    MonoObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapArea(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth,
                                                          float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapArea", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(Manager2D().OverlapArea(a, b, layerMask, minDepth, maxDepth));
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

    void Rigidbody2D_CUSTOM_INTERNAL_get_position(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_position", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        value = body.GetPosition();
    }

    void Rigidbody2D_CUSTOM_INTERNAL_set_position(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_position", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetPosition(value);
    }

    float Rigidbody2D_Get_Custom_PropRotation(MonoObject* self)
    {
        CheckMainThread("get_rotation", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return body.GetRotation();
    }

    void Rigidbody2D_Set_Custom_PropRotation(MonoObject* self, float value)
    {
        CheckMainThread("set_rotation", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetRotation(value);
    }

    void Rigidbody2D_CUSTOM_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_CALL_MovePosition", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).MovePosition(value);
    }

    void Rigidbody2D_CUSTOM_INTERNAL_CALL_MoveRotation(MonoObject* self, float value)
    {
        CheckMainThread("INTERNAL_CALL_MoveRotation", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).MoveRotation(value);
    }

    void Rigidbody2D_CUSTOM_INTERNAL_get_velocity(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_velocity", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        value = body.GetVelocity();
    }

    void Rigidbody2D_CUSTOM_INTERNAL_set_velocity(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_velocity", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetVelocity(value);
    }

    float Rigidbody2D_Get_Custom_PropAngularVelocity(MonoObject* self)
    {
        CheckMainThread("get_angularVelocity", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return body.GetAngularVelocity();
    }

    void Rigidbody2D_Set_Custom_PropAngularVelocity(MonoObject* self, float value)
    {
        CheckMainThread("set_angularVelocity", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetAngularVelocity(value);
    }

    unsigned char Rigidbody2D_Get_Custom_PropUseAutoMass(MonoObject* self)
    {
        CheckMainThread("get_useAutoMass", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return ToBool(body.GetUseAutoMass());
    }

    void Rigidbody2D_Set_Custom_PropUseAutoMass(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_useAutoMass", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetUseAutoMass(value != 0);
    }

    float Rigidbody2D_Get_Custom_PropMass(MonoObject* self)
    {
        CheckMainThread("get_mass", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return body.GetMass();
    }

    void Rigidbody2D_Set_Custom_PropMass(MonoObject* self, float value)
    {
        CheckMainThread("set_mass", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetMass(value);
    }

    void Rigidbody2D_CUSTOM_INTERNAL_get_centerOfMass(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_centerOfMass", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        value = body.GetCenterOfMass();
    }

    void Rigidbody2D_CUSTOM_INTERNAL_set_centerOfMass(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_centerOfMass", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetCenterOfMass(value);
    }

    void Rigidbody2D_CUSTOM_INTERNAL_get_worldCenterOfMass(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_worldCenterOfMass", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        value = body.GetWorldCenterOfMass();
    }

    float Rigidbody2D_Get_Custom_PropInertia(MonoObject* self)
    {
        CheckMainThread("get_inertia", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return body.GetInertia();
    }

    void Rigidbody2D_Set_Custom_PropInertia(MonoObject* self, float value)
    {
        CheckMainThread("set_inertia", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetInertia(value);
    }

    float Rigidbody2D_Get_Custom_PropDrag(MonoObject* self)
    {
        CheckMainThread("get_drag", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return body.GetDrag();
    }

    void Rigidbody2D_Set_Custom_PropDrag(MonoObject* self, float value)
    {
        CheckMainThread("set_drag", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetDrag(value);
    }

    float Rigidbody2D_Get_Custom_PropAngularDrag(MonoObject* self)
    {
        CheckMainThread("get_angularDrag", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return body.GetAngularDrag();
    }

    void Rigidbody2D_Set_Custom_PropAngularDrag(MonoObject* self, float value)
    {
        CheckMainThread("set_angularDrag", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetAngularDrag(value);
    }

    float Rigidbody2D_Get_Custom_PropGravityScale(MonoObject* self)
    {
        CheckMainThread("get_gravityScale", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return body.GetGravityScale();
    }

    void Rigidbody2D_Set_Custom_PropGravityScale(MonoObject* self, float value)
    {
        CheckMainThread("set_gravityScale", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetGravityScale(value);
    }

    unsigned char Rigidbody2D_Get_Custom_PropIsKinematic(MonoObject* self)
    {
        CheckMainThread("get_isKinematic", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return ToBool(body.GetIsKinematic());
    }

    void Rigidbody2D_Set_Custom_PropIsKinematic(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_isKinematic", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetIsKinematic(value != 0);
    }

    unsigned char Rigidbody2D_Get_Custom_PropFixedAngle(MonoObject* self)
    {
        CheckMainThread("get_fixedAngle", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return ToBool(body.GetFreezeRotation());
    }

    void Rigidbody2D_Set_Custom_PropFixedAngle(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_fixedAngle", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetFreezeRotation(value != 0);
    }

    unsigned char Rigidbody2D_Get_Custom_PropFreezeRotation(MonoObject* self)
    {
        CheckMainThread("get_freezeRotation", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return ToBool(body.GetFreezeRotation());
    }

    void Rigidbody2D_Set_Custom_PropFreezeRotation(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_freezeRotation", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetFreezeRotation(value != 0);
    }

    int Rigidbody2D_Get_Custom_PropConstraints(MonoObject* self)
    {
        CheckMainThread("get_constraints", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return int(body.GetConstraints());
    }

    void Rigidbody2D_Set_Custom_PropConstraints(MonoObject* self, int value)
    {
        CheckMainThread("set_constraints", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetConstraints(value);
    }

    unsigned char Rigidbody2D_CUSTOM_IsSleeping(MonoObject* self)
    {
        CheckMainThread("IsSleeping", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return ToBool(body.IsSleeping());
    }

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

    unsigned char Rigidbody2D_Get_Custom_PropSimulated(MonoObject* self)
    {
        CheckMainThread("get_simulated", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return ToBool(body.GetSimulated());
    }

    void Rigidbody2D_Set_Custom_PropSimulated(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_simulated", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetSimulated(value != 0);
    }

    int Rigidbody2D_Get_Custom_PropInterpolation(MonoObject* self)
    {
        CheckMainThread("get_interpolation", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return int(body.GetInterpolation());
    }

    void Rigidbody2D_Set_Custom_PropInterpolation(MonoObject* self, int value)
    {
        CheckMainThread("set_interpolation", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetInterpolation(RigidbodyInterpolation2D(value));
    }

    int Rigidbody2D_Get_Custom_PropSleepMode(MonoObject* self)
    {
        CheckMainThread("get_sleepMode", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return int(body.GetSleepMode());
    }

    void Rigidbody2D_Set_Custom_PropSleepMode(MonoObject* self, int value)
    {
        CheckMainThread("set_sleepMode", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetSleepMode(RigidbodySleepMode2D(value));
    }

    int Rigidbody2D_Get_Custom_PropCollisionDetectionMode(MonoObject* self)
    {
        CheckMainThread("get_collisionDetectionMode", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        return int(body.GetCollisionDetectionMode());
    }

    void Rigidbody2D_Set_Custom_PropCollisionDetectionMode(MonoObject* self, int value)
    {
        CheckMainThread("set_collisionDetectionMode", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetCollisionDetectionMode(CollisionDetectionMode2D(value));
    }


    unsigned char Rigidbody2D_CUSTOM_IsTouching(MonoObject* self, MonoObject* collider)
    {
        CheckMainThread("IsTouching", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        Collider2D* other = NativeOf<Collider2D>(collider);
        return ToBool(other != nullptr && body.IsTouching(other));
    }

    unsigned char Rigidbody2D_CUSTOM_IsTouchingLayers(MonoObject* self, int layerMask)
    {
        CheckMainThread("IsTouchingLayers", Physics2DSite(__LINE__));
        return ToBool(InstanceOrRaise<Rigidbody2D>(self).IsTouchingLayers(layerMask));
    }

    void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce(MonoObject* self, const Vector2f& force, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddForce", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).AddForce(force, ForceMode2D(mode));
    }

    void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddRelativeForce(MonoObject* self, const Vector2f& force, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddRelativeForce", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).AddRelativeForce(force, ForceMode2D(mode));
    }

    void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector2f& force, const Vector2f& position, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddForceAtPosition", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).AddForceAtPosition(force, position, ForceMode2D(mode));
    }

    void Rigidbody2D_CUSTOM_AddTorque(MonoObject* self, float torque, int mode)
    {
        CheckMainThread("AddTorque", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).AddTorque(torque, ForceMode2D(mode));
    }

#define PHYSICS2D_BODY_TRANSFORM_CALL(Operation)                                                                                    \
    void Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_##Operation(MonoObject* self, const Vector2f& value,          \
                                                                                    Vector2f& result)                               \
    {                                                                                                                               \
        CheckMainThread("INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_" #Operation, Physics2DSite(__LINE__));                          \
        result = InstanceOrRaise<Rigidbody2D>(self).Operation(value);                                                               \
    }
    PHYSICS2D_BODY_TRANSFORM_CALL(GetPoint)
    PHYSICS2D_BODY_TRANSFORM_CALL(GetRelativePoint)
    PHYSICS2D_BODY_TRANSFORM_CALL(GetVector)
    PHYSICS2D_BODY_TRANSFORM_CALL(GetRelativeVector)
    PHYSICS2D_BODY_TRANSFORM_CALL(GetPointVelocity)
    PHYSICS2D_BODY_TRANSFORM_CALL(GetRelativePointVelocity)
#undef PHYSICS2D_BODY_TRANSFORM_CALL

    // --- Collider2D and its shapes -------------------------------------------

    float Collider2D_Get_Custom_PropDensity(MonoObject* self)
    {
        CheckMainThread("get_density", Physics2DSite(__LINE__));
        return InstanceOrRaise<Collider2D>(self).GetDensity();
    }

    void Collider2D_Set_Custom_PropDensity(MonoObject* self, float value)
    {
        CheckMainThread("set_density", Physics2DSite(__LINE__));
        InstanceOrRaise<Collider2D>(self).SetDensity(value);
    }

    unsigned char Collider2D_Get_Custom_PropIsTrigger(MonoObject* self)
    {
        CheckMainThread("get_isTrigger", Physics2DSite(__LINE__));
        return ToBool(InstanceOrRaise<Collider2D>(self).GetIsTrigger());
    }

    void Collider2D_Set_Custom_PropIsTrigger(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_isTrigger", Physics2DSite(__LINE__));
        InstanceOrRaise<Collider2D>(self).SetIsTrigger(value != 0);
    }

    unsigned char Collider2D_Get_Custom_PropUsedByEffector(MonoObject* self)
    {
        CheckMainThread("get_usedByEffector", Physics2DSite(__LINE__));
        return ToBool(InstanceOrRaise<Collider2D>(self).GetUsedByEffector());
    }

    void Collider2D_Set_Custom_PropUsedByEffector(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_usedByEffector", Physics2DSite(__LINE__));
        InstanceOrRaise<Collider2D>(self).SetUsedByEffector(value != 0);
    }

    void Collider2D_CUSTOM_INTERNAL_get_offset(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_offset", Physics2DSite(__LINE__));
        value = InstanceOrRaise<Collider2D>(self).GetOffset();
    }

    void Collider2D_CUSTOM_INTERNAL_set_offset(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_offset", Physics2DSite(__LINE__));
        InstanceOrRaise<Collider2D>(self).SetOffset(value);
    }

    MonoObject* Collider2D_Get_Custom_PropAttachedRigidbody(MonoObject* self)
    {
        CheckMainThread("get_attachedRigidbody", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<Collider2D>(self).GetAttachedRigidbody(true));
    }

    int Collider2D_Get_Custom_PropShapeCount(MonoObject* self)
    {
        CheckMainThread("get_shapeCount", Physics2DSite(__LINE__));
        return InstanceOrRaise<Collider2D>(self).GetShapeCount();
    }

    void Collider2D_CUSTOM_INTERNAL_get_bounds(MonoObject* self, AABB& value)
    {
        CheckMainThread("INTERNAL_get_bounds", Physics2DSite(__LINE__));
        value = InstanceOrRaise<Collider2D>(self).GetBounds();
    }

    int Collider2D_Get_Custom_PropErrorState(MonoObject* self)
    {
        CheckMainThread("get_errorState", Physics2DSite(__LINE__));
        return InstanceOrRaise<Collider2D>(self).GetErrorState();
    }

    unsigned char Collider2D_CUSTOM_INTERNAL_CALL_OverlapPoint(MonoObject* self, const Vector2f& point)
    {
        CheckMainThread("INTERNAL_CALL_OverlapPoint", Physics2DSite(__LINE__));
        return ToBool(InstanceOrRaise<Collider2D>(self).OverlapPoint(point));
    }

    MonoObject* Collider2D_Get_Custom_PropSharedMaterial(MonoObject* self)
    {
        CheckMainThread("get_sharedMaterial", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<Collider2D>(self).GetMaterial());
    }

    void Collider2D_Set_Custom_PropSharedMaterial(MonoObject* self, MonoObject* material)
    {
        CheckMainThread("set_sharedMaterial", Physics2DSite(__LINE__));
        InstanceOrRaise<Collider2D>(self).SetMaterial(NativeOf<PhysicsMaterial2D>(material));
    }

    unsigned char Collider2D_CUSTOM_IsTouching(MonoObject* self, MonoObject* other)
    {
        CheckMainThread("IsTouching", Physics2DSite(__LINE__));
        Collider2D& collider = InstanceOrRaise<Collider2D>(self);
        Collider2D* otherCollider = NativeOf<Collider2D>(other);
        return ToBool(otherCollider != nullptr && collider.IsTouching(otherCollider));
    }

    unsigned char Collider2D_CUSTOM_IsTouchingLayers(MonoObject* self, int layerMask)
    {
        CheckMainThread("IsTouchingLayers", Physics2DSite(__LINE__));
        return ToBool(InstanceOrRaise<Collider2D>(self).IsTouchingLayers(layerMask));
    }

    float CircleCollider2D_Get_Custom_PropRadius(MonoObject* self)
    {
        CheckMainThread("get_radius", Physics2DSite(__LINE__));
        return InstanceOrRaise<CircleCollider2D>(self).GetRadius();
    }

    void CircleCollider2D_Set_Custom_PropRadius(MonoObject* self, float value)
    {
        CheckMainThread("set_radius", Physics2DSite(__LINE__));
        InstanceOrRaise<CircleCollider2D>(self).SetRadius(value);
    }

    void BoxCollider2D_CUSTOM_INTERNAL_get_size(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_size", Physics2DSite(__LINE__));
        value = InstanceOrRaise<BoxCollider2D>(self).GetSize();
    }

    void BoxCollider2D_CUSTOM_INTERNAL_set_size(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_size", Physics2DSite(__LINE__));
        InstanceOrRaise<BoxCollider2D>(self).SetSize(value);
    }

    void EdgeCollider2D_CUSTOM_Reset(MonoObject* self)
    {
        CheckMainThread("Reset", Physics2DSite(__LINE__));
        InstanceOrRaise<EdgeCollider2D>(self).Reset();
    }

    int EdgeCollider2D_Get_Custom_PropEdgeCount(MonoObject* self)
    {
        CheckMainThread("get_edgeCount", Physics2DSite(__LINE__));
        return InstanceOrRaise<EdgeCollider2D>(self).GetEdgeCount();
    }

    int EdgeCollider2D_Get_Custom_PropPointCount(MonoObject* self)
    {
        CheckMainThread("get_pointCount", Physics2DSite(__LINE__));
        return InstanceOrRaise<EdgeCollider2D>(self).GetPointCount();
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

    MonoObject* Joint2D_Get_Custom_PropConnectedBody(MonoObject* self)
    {
        CheckMainThread("get_connectedBody", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<Joint2D>(self).GetConnectedBody());
    }

    void Joint2D_Set_Custom_PropConnectedBody(MonoObject* self, MonoObject* body)
    {
        CheckMainThread("set_connectedBody", Physics2DSite(__LINE__));
        Rigidbody2D* native = NativeOf<Rigidbody2D>(body);
        InstanceOrRaise<Joint2D>(self).SetConnectedBody(PPtr<Rigidbody2D>(native != nullptr ? native->GetInstanceID() : 0));
    }

    unsigned char Joint2D_Get_Custom_PropEnableCollision(MonoObject* self)
    {
        CheckMainThread("get_enableCollision", Physics2DSite(__LINE__));
        return ToBool(InstanceOrRaise<Joint2D>(self).GetEnableCollision());
    }

    void Joint2D_Set_Custom_PropEnableCollision(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_enableCollision", Physics2DSite(__LINE__));
        InstanceOrRaise<Joint2D>(self).SetEnableCollision(value != 0);
    }

    float Joint2D_Get_Custom_PropBreakForce(MonoObject* self)
    {
        CheckMainThread("get_breakForce", Physics2DSite(__LINE__));
        return InstanceOrRaise<Joint2D>(self).GetBreakForce();
    }

    void Joint2D_Set_Custom_PropBreakForce(MonoObject* self, float value)
    {
        CheckMainThread("set_breakForce", Physics2DSite(__LINE__));
        InstanceOrRaise<Joint2D>(self).SetBreakForce(value);
    }

    float Joint2D_Get_Custom_PropBreakTorque(MonoObject* self)
    {
        CheckMainThread("get_breakTorque", Physics2DSite(__LINE__));
        return InstanceOrRaise<Joint2D>(self).GetBreakTorque();
    }

    void Joint2D_Set_Custom_PropBreakTorque(MonoObject* self, float value)
    {
        CheckMainThread("set_breakTorque", Physics2DSite(__LINE__));
        InstanceOrRaise<Joint2D>(self).SetBreakTorque(value);
    }

    void Joint2D_CUSTOM_Joint2D_CUSTOM_INTERNAL_GetReactionForce(MonoObject* self, float timeStep, Vector2f& value)
    {
        CheckMainThread("Joint2D_CUSTOM_INTERNAL_GetReactionForce", Physics2DSite(__LINE__));
        value = InstanceOrRaise<Joint2D>(self).GetReactionForce(timeStep);
    }

    float Joint2D_CUSTOM_INTERNAL_CALL_GetReactionTorque(MonoObject* self, float timeStep)
    {
        CheckMainThread("INTERNAL_CALL_GetReactionTorque", Physics2DSite(__LINE__));
        return InstanceOrRaise<Joint2D>(self).GetReactionTorque(timeStep);
    }

    void AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_anchor", Physics2DSite(__LINE__));
        value = InstanceOrRaise<AnchoredJoint2D>(self).GetAnchor();
    }

    void AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_anchor", Physics2DSite(__LINE__));
        InstanceOrRaise<AnchoredJoint2D>(self).SetAnchor(value);
    }

    void AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_connectedAnchor", Physics2DSite(__LINE__));
        value = InstanceOrRaise<AnchoredJoint2D>(self).GetConnectedAnchor();
    }

    void AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_connectedAnchor", Physics2DSite(__LINE__));
        InstanceOrRaise<AnchoredJoint2D>(self).SetConnectedAnchor(value);
    }

    unsigned char AnchoredJoint2D_Get_Custom_PropAutoConfigureConnectedAnchor(MonoObject* self)
    {
        CheckMainThread("get_autoConfigureConnectedAnchor", Physics2DSite(__LINE__));
        return ToBool(InstanceOrRaise<AnchoredJoint2D>(self).GetAutoConfigureConnectedAnchor());
    }

    void AnchoredJoint2D_Set_Custom_PropAutoConfigureConnectedAnchor(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_autoConfigureConnectedAnchor", Physics2DSite(__LINE__));
        InstanceOrRaise<AnchoredJoint2D>(self).SetAutoConfigureConnectedAnchor(value != 0);
    }

// A bool, float or value-type property of a joint class: getter and setter.
#define PHYSICS2D_JOINT_BOOL(Class, Prop, member, Getter, Setter)                          \
    unsigned char Class##_Get_Custom_Prop##Prop(MonoObject* self)                          \
    {                                                                                      \
        CheckMainThread("get_" member, Physics2DSite(__LINE__));                           \
        return ToBool(InstanceOrRaise<Class>(self).Getter());                              \
    }                                                                                      \
    void Class##_Set_Custom_Prop##Prop(MonoObject* self, unsigned char value)              \
    {                                                                                      \
        CheckMainThread("set_" member, Physics2DSite(__LINE__));                           \
        InstanceOrRaise<Class>(self).Setter(value != 0);                                   \
    }
#define PHYSICS2D_JOINT_FLOAT(Class, Prop, member, Getter, Setter)                         \
    float Class##_Get_Custom_Prop##Prop(MonoObject* self)                                  \
    {                                                                                      \
        CheckMainThread("get_" member, Physics2DSite(__LINE__));                           \
        return InstanceOrRaise<Class>(self).Getter();                                      \
    }                                                                                      \
    void Class##_Set_Custom_Prop##Prop(MonoObject* self, float value)                      \
    {                                                                                      \
        CheckMainThread("set_" member, Physics2DSite(__LINE__));                           \
        InstanceOrRaise<Class>(self).Setter(value);                                        \
    }
#define PHYSICS2D_JOINT_VALUE(Class, member, Type, Getter, Setter)                         \
    void Class##_CUSTOM_INTERNAL_get_##member(MonoObject* self, Type& value)               \
    {                                                                                      \
        CheckMainThread("INTERNAL_get_" #member, Physics2DSite(__LINE__));                 \
        value = InstanceOrRaise<Class>(self).Getter();                                     \
    }                                                                                      \
    void Class##_CUSTOM_INTERNAL_set_##member(MonoObject* self, const Type& value)         \
    {                                                                                      \
        CheckMainThread("INTERNAL_set_" #member, Physics2DSite(__LINE__));                 \
        InstanceOrRaise<Class>(self).Setter(value);                                        \
    }
#define PHYSICS2D_JOINT_READ(Class, Prop, member, Type, Getter)                            \
    Type Class##_Get_Custom_Prop##Prop(MonoObject* self)                                   \
    {                                                                                      \
        CheckMainThread("get_" member, Physics2DSite(__LINE__));                           \
        return InstanceOrRaise<Class>(self).Getter();                                      \
    }

    PHYSICS2D_JOINT_BOOL(SpringJoint2D, AutoConfigureDistance, "autoConfigureDistance", GetAutoConfigureDistance,
                         SetAutoConfigureDistance)
    PHYSICS2D_JOINT_FLOAT(SpringJoint2D, Distance, "distance", GetDistance, SetDistance)
    PHYSICS2D_JOINT_FLOAT(SpringJoint2D, DampingRatio, "dampingRatio", GetDampingRatio, SetDampingRatio)
    PHYSICS2D_JOINT_FLOAT(SpringJoint2D, Frequency, "frequency", GetFrequency, SetFrequency)

    PHYSICS2D_JOINT_BOOL(DistanceJoint2D, AutoConfigureDistance, "autoConfigureDistance", GetAutoConfigureDistance,
                         SetAutoConfigureDistance)
    PHYSICS2D_JOINT_FLOAT(DistanceJoint2D, Distance, "distance", GetDistance, SetDistance)
    PHYSICS2D_JOINT_BOOL(DistanceJoint2D, MaxDistanceOnly, "maxDistanceOnly", GetMaxDistanceOnly, SetMaxDistanceOnly)

    PHYSICS2D_JOINT_BOOL(HingeJoint2D, UseMotor, "useMotor", GetUseMotor, SetUseMotor)
    PHYSICS2D_JOINT_BOOL(HingeJoint2D, UseLimits, "useLimits", GetUseLimits, SetUseLimits)
    PHYSICS2D_JOINT_VALUE(HingeJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
    PHYSICS2D_JOINT_VALUE(HingeJoint2D, limits, JointAngleLimits2D, GetLimits, SetLimits)
    PHYSICS2D_JOINT_READ(HingeJoint2D, LimitState, "limitState", int, GetLimitState)
    PHYSICS2D_JOINT_READ(HingeJoint2D, ReferenceAngle, "referenceAngle", float, GetReferenceAngle)
    PHYSICS2D_JOINT_READ(HingeJoint2D, JointAngle, "jointAngle", float, GetJointAngle)
    PHYSICS2D_JOINT_READ(HingeJoint2D, JointSpeed, "jointSpeed", float, GetJointSpeed)

    float HingeJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque(MonoObject* self, float timeStep)
    {
        CheckMainThread("INTERNAL_CALL_GetMotorTorque", Physics2DSite(__LINE__));
        return InstanceOrRaise<HingeJoint2D>(self).GetMotorTorque(timeStep);
    }

    PHYSICS2D_JOINT_BOOL(SliderJoint2D, AutoConfigureAngle, "autoConfigureAngle", GetAutoConfigureAngle, SetAutoConfigureAngle)
    PHYSICS2D_JOINT_FLOAT(SliderJoint2D, Angle, "angle", GetAngle, SetAngle)
    PHYSICS2D_JOINT_BOOL(SliderJoint2D, UseMotor, "useMotor", GetUseMotor, SetUseMotor)
    PHYSICS2D_JOINT_BOOL(SliderJoint2D, UseLimits, "useLimits", GetUseLimits, SetUseLimits)
    PHYSICS2D_JOINT_VALUE(SliderJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
    PHYSICS2D_JOINT_VALUE(SliderJoint2D, limits, JointTranslationLimits2D, GetLimits, SetLimits)
    PHYSICS2D_JOINT_READ(SliderJoint2D, LimitState, "limitState", int, GetLimitState)
    PHYSICS2D_JOINT_READ(SliderJoint2D, ReferenceAngle, "referenceAngle", float, GetReferenceAngle)
    PHYSICS2D_JOINT_READ(SliderJoint2D, JointTranslation, "jointTranslation", float, GetJointTranslation)
    PHYSICS2D_JOINT_READ(SliderJoint2D, JointSpeed, "jointSpeed", float, GetJointSpeed)

    float SliderJoint2D_CUSTOM_INTERNAL_CALL_GetMotorForce(MonoObject* self, float timeStep)
    {
        CheckMainThread("INTERNAL_CALL_GetMotorForce", Physics2DSite(__LINE__));
        return InstanceOrRaise<SliderJoint2D>(self).GetMotorForce(timeStep);
    }

    PHYSICS2D_JOINT_FLOAT(FrictionJoint2D, MaxForce, "maxForce", GetMaxForce, SetMaxForce)
    PHYSICS2D_JOINT_FLOAT(FrictionJoint2D, MaxTorque, "maxTorque", GetMaxTorque, SetMaxTorque)

    PHYSICS2D_JOINT_FLOAT(RelativeJoint2D, MaxForce, "maxForce", GetMaxForce, SetMaxForce)
    PHYSICS2D_JOINT_FLOAT(RelativeJoint2D, MaxTorque, "maxTorque", GetMaxTorque, SetMaxTorque)
    PHYSICS2D_JOINT_FLOAT(RelativeJoint2D, CorrectionScale, "correctionScale", GetCorrectionScale, SetCorrectionScale)
    PHYSICS2D_JOINT_BOOL(RelativeJoint2D, AutoConfigureOffset, "autoConfigureOffset", GetAutoConfigureOffset,
                         SetAutoConfigureOffset)
    PHYSICS2D_JOINT_VALUE(RelativeJoint2D, linearOffset, Vector2f, GetLinearOffset, SetLinearOffset)
    PHYSICS2D_JOINT_FLOAT(RelativeJoint2D, AngularOffset, "angularOffset", GetAngularOffset, SetAngularOffset)

    void RelativeJoint2D_CUSTOM_INTERNAL_get_target(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_target", Physics2DSite(__LINE__));
        value = InstanceOrRaise<RelativeJoint2D>(self).GetTarget();
    }

    PHYSICS2D_JOINT_VALUE(TargetJoint2D, anchor, Vector2f, GetAnchor, SetAnchor)
    PHYSICS2D_JOINT_VALUE(TargetJoint2D, target, Vector2f, GetTarget, SetTarget)
    PHYSICS2D_JOINT_BOOL(TargetJoint2D, AutoConfigureTarget, "autoConfigureTarget", GetAutoConfigureTarget,
                         SetAutoConfigureTarget)
    PHYSICS2D_JOINT_FLOAT(TargetJoint2D, MaxForce, "maxForce", GetMaxForce, SetMaxForce)
    PHYSICS2D_JOINT_FLOAT(TargetJoint2D, DampingRatio, "dampingRatio", GetDampingRatio, SetDampingRatio)
    PHYSICS2D_JOINT_FLOAT(TargetJoint2D, Frequency, "frequency", GetFrequency, SetFrequency)

    PHYSICS2D_JOINT_FLOAT(FixedJoint2D, DampingRatio, "dampingRatio", GetDampingRatio, SetDampingRatio)
    PHYSICS2D_JOINT_FLOAT(FixedJoint2D, Frequency, "frequency", GetFrequency, SetFrequency)
    PHYSICS2D_JOINT_READ(FixedJoint2D, ReferenceAngle, "referenceAngle", float, GetReferenceAngle)

    PHYSICS2D_JOINT_VALUE(WheelJoint2D, suspension, JointSuspension2D, GetSuspension, SetSuspension)
    PHYSICS2D_JOINT_BOOL(WheelJoint2D, UseMotor, "useMotor", GetUseMotor, SetUseMotor)
    PHYSICS2D_JOINT_VALUE(WheelJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
    PHYSICS2D_JOINT_READ(WheelJoint2D, JointTranslation, "jointTranslation", float, GetJointTranslation)
    PHYSICS2D_JOINT_READ(WheelJoint2D, JointSpeed, "jointSpeed", float, GetJointSpeed)

    float WheelJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque(MonoObject* self, float timeStep)
    {
        CheckMainThread("INTERNAL_CALL_GetMotorTorque", Physics2DSite(__LINE__));
        return InstanceOrRaise<WheelJoint2D>(self).GetMotorTorque(timeStep);
    }

#undef PHYSICS2D_JOINT_BOOL
#undef PHYSICS2D_JOINT_FLOAT
#undef PHYSICS2D_JOINT_VALUE
#undef PHYSICS2D_JOINT_READ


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

    float PhysicsMaterial2D_Get_Custom_PropBounciness(MonoObject* self)
    {
        CheckMainThread("get_bounciness", Physics2DSite(__LINE__));
        return InstanceOrRaise<PhysicsMaterial2D>(self).GetBounciness();
    }

    void PhysicsMaterial2D_Set_Custom_PropBounciness(MonoObject* self, float value)
    {
        CheckMainThread("set_bounciness", Physics2DSite(__LINE__));
        InstanceOrRaise<PhysicsMaterial2D>(self).SetBounciness(value);
    }

    float PhysicsMaterial2D_Get_Custom_PropFriction(MonoObject* self)
    {
        CheckMainThread("get_friction", Physics2DSite(__LINE__));
        return InstanceOrRaise<PhysicsMaterial2D>(self).GetFriction();
    }

    void PhysicsMaterial2D_Set_Custom_PropFriction(MonoObject* self, float value)
    {
        CheckMainThread("set_friction", Physics2DSite(__LINE__));
        InstanceOrRaise<PhysicsMaterial2D>(self).SetFriction(value);
    }

    // --- ConstantForce2D -----------------------------------------------------

    void ConstantForce2D_CUSTOM_INTERNAL_get_force(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_force", Physics2DSite(__LINE__));
        value = InstanceOrRaise<ConstantForce2D>(self).GetForce();
    }

    void ConstantForce2D_CUSTOM_INTERNAL_set_force(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_force", Physics2DSite(__LINE__));
        InstanceOrRaise<ConstantForce2D>(self).SetForce(value);
    }

    void ConstantForce2D_CUSTOM_INTERNAL_get_relativeForce(MonoObject* self, Vector2f& value)
    {
        CheckMainThread("INTERNAL_get_relativeForce", Physics2DSite(__LINE__));
        value = InstanceOrRaise<ConstantForce2D>(self).GetRelativeForce();
    }

    void ConstantForce2D_CUSTOM_INTERNAL_set_relativeForce(MonoObject* self, const Vector2f& value)
    {
        CheckMainThread("INTERNAL_set_relativeForce", Physics2DSite(__LINE__));
        InstanceOrRaise<ConstantForce2D>(self).SetRelativeForce(value);
    }

    float ConstantForce2D_Get_Custom_PropTorque(MonoObject* self)
    {
        CheckMainThread("get_torque", Physics2DSite(__LINE__));
        return InstanceOrRaise<ConstantForce2D>(self).GetTorque();
    }

    void ConstantForce2D_Set_Custom_PropTorque(MonoObject* self, float value)
    {
        CheckMainThread("set_torque", Physics2DSite(__LINE__));
        InstanceOrRaise<ConstantForce2D>(self).SetTorque(value);
    }

#define PHYSICS2D_ICALL(scriptClass, member, function) \
    Physics2DBindingEntry{NORVO_ICALL("NorvoEngine." scriptClass "::" member, function), #function}

    const Physics2DBindingEntry kPhysics2DCalls[] = {
        PHYSICS2D_ICALL("Physics2D", "get_velocityIterations", Physics2D_Get_Custom_PropVelocityIterations),
        PHYSICS2D_ICALL("Physics2D", "set_velocityIterations", Physics2D_Set_Custom_PropVelocityIterations),
        PHYSICS2D_ICALL("Physics2D", "get_positionIterations", Physics2D_Get_Custom_PropPositionIterations),
        PHYSICS2D_ICALL("Physics2D", "set_positionIterations", Physics2D_Set_Custom_PropPositionIterations),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_get_gravity", Physics2D_CUSTOM_INTERNAL_get_gravity),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_set_gravity", Physics2D_CUSTOM_INTERNAL_set_gravity),
        PHYSICS2D_ICALL("Physics2D", "get_queriesHitTriggers", Physics2D_Get_Custom_PropQueriesHitTriggers),
        PHYSICS2D_ICALL("Physics2D", "set_queriesHitTriggers", Physics2D_Set_Custom_PropQueriesHitTriggers),
        PHYSICS2D_ICALL("Physics2D", "get_queriesStartInColliders", Physics2D_Get_Custom_PropQueriesStartInColliders),
        PHYSICS2D_ICALL("Physics2D", "set_queriesStartInColliders", Physics2D_Set_Custom_PropQueriesStartInColliders),
        PHYSICS2D_ICALL("Physics2D", "get_changeStopsCallbacks", Physics2D_Get_Custom_PropChangeStopsCallbacks),
        PHYSICS2D_ICALL("Physics2D", "set_changeStopsCallbacks", Physics2D_Set_Custom_PropChangeStopsCallbacks),
        PHYSICS2D_ICALL("Physics2D", "get_velocityThreshold", Physics2D_Get_Custom_PropVelocityThreshold),
        PHYSICS2D_ICALL("Physics2D", "set_velocityThreshold", Physics2D_Set_Custom_PropVelocityThreshold),
        PHYSICS2D_ICALL("Physics2D", "get_maxLinearCorrection", Physics2D_Get_Custom_PropMaxLinearCorrection),
        PHYSICS2D_ICALL("Physics2D", "set_maxLinearCorrection", Physics2D_Set_Custom_PropMaxLinearCorrection),
        PHYSICS2D_ICALL("Physics2D", "get_maxAngularCorrection", Physics2D_Get_Custom_PropMaxAngularCorrection),
        PHYSICS2D_ICALL("Physics2D", "set_maxAngularCorrection", Physics2D_Set_Custom_PropMaxAngularCorrection),
        PHYSICS2D_ICALL("Physics2D", "get_maxTranslationSpeed", Physics2D_Get_Custom_PropMaxTranslationSpeed),
        PHYSICS2D_ICALL("Physics2D", "set_maxTranslationSpeed", Physics2D_Set_Custom_PropMaxTranslationSpeed),
        PHYSICS2D_ICALL("Physics2D", "get_maxRotationSpeed", Physics2D_Get_Custom_PropMaxRotationSpeed),
        PHYSICS2D_ICALL("Physics2D", "set_maxRotationSpeed", Physics2D_Set_Custom_PropMaxRotationSpeed),
        PHYSICS2D_ICALL("Physics2D", "get_minPenetrationForPenalty", Physics2D_Get_Custom_PropMinPenetrationForPenalty),
        PHYSICS2D_ICALL("Physics2D", "set_minPenetrationForPenalty", Physics2D_Set_Custom_PropMinPenetrationForPenalty),
        PHYSICS2D_ICALL("Physics2D", "get_baumgarteScale", Physics2D_Get_Custom_PropBaumgarteScale),
        PHYSICS2D_ICALL("Physics2D", "set_baumgarteScale", Physics2D_Set_Custom_PropBaumgarteScale),
        PHYSICS2D_ICALL("Physics2D", "get_baumgarteTOIScale", Physics2D_Get_Custom_PropBaumgarteTOIScale),
        PHYSICS2D_ICALL("Physics2D", "set_baumgarteTOIScale", Physics2D_Set_Custom_PropBaumgarteTOIScale),
        PHYSICS2D_ICALL("Physics2D", "get_timeToSleep", Physics2D_Get_Custom_PropTimeToSleep),
        PHYSICS2D_ICALL("Physics2D", "set_timeToSleep", Physics2D_Set_Custom_PropTimeToSleep),
        PHYSICS2D_ICALL("Physics2D", "get_linearSleepTolerance", Physics2D_Get_Custom_PropLinearSleepTolerance),
        PHYSICS2D_ICALL("Physics2D", "set_linearSleepTolerance", Physics2D_Set_Custom_PropLinearSleepTolerance),
        PHYSICS2D_ICALL("Physics2D", "get_angularSleepTolerance", Physics2D_Get_Custom_PropAngularSleepTolerance),
        PHYSICS2D_ICALL("Physics2D", "set_angularSleepTolerance", Physics2D_Set_Custom_PropAngularSleepTolerance),
        PHYSICS2D_ICALL("Physics2D", "IgnoreCollision", Physics2D_CUSTOM_IgnoreCollision),
        PHYSICS2D_ICALL("Physics2D", "GetIgnoreCollision", Physics2D_CUSTOM_GetIgnoreCollision),
        PHYSICS2D_ICALL("Physics2D", "IgnoreLayerCollision", Physics2D_CUSTOM_IgnoreLayerCollision),
        PHYSICS2D_ICALL("Physics2D", "GetIgnoreLayerCollision", Physics2D_CUSTOM_GetIgnoreLayerCollision),
        PHYSICS2D_ICALL("Physics2D", "IsTouching", Physics2D_CUSTOM_IsTouching),
        PHYSICS2D_ICALL("Physics2D", "IsTouchingLayers", Physics2D_CUSTOM_IsTouchingLayers),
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
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapPoint", Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapPointAll", Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapPointNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapCircle", Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircle),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapCircleAll", Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapCircleNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapArea", Physics2D_CUSTOM_INTERNAL_CALL_OverlapArea),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapAreaAll", Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll),
        PHYSICS2D_ICALL("Physics2D", "INTERNAL_CALL_OverlapAreaNonAlloc", Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_get_position", Rigidbody2D_CUSTOM_INTERNAL_get_position),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_set_position", Rigidbody2D_CUSTOM_INTERNAL_set_position),
        PHYSICS2D_ICALL("Rigidbody2D", "get_rotation", Rigidbody2D_Get_Custom_PropRotation),
        PHYSICS2D_ICALL("Rigidbody2D", "set_rotation", Rigidbody2D_Set_Custom_PropRotation),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_MovePosition", Rigidbody2D_CUSTOM_INTERNAL_CALL_MovePosition),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_MoveRotation", Rigidbody2D_CUSTOM_INTERNAL_CALL_MoveRotation),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_get_velocity", Rigidbody2D_CUSTOM_INTERNAL_get_velocity),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_set_velocity", Rigidbody2D_CUSTOM_INTERNAL_set_velocity),
        PHYSICS2D_ICALL("Rigidbody2D", "get_angularVelocity", Rigidbody2D_Get_Custom_PropAngularVelocity),
        PHYSICS2D_ICALL("Rigidbody2D", "set_angularVelocity", Rigidbody2D_Set_Custom_PropAngularVelocity),
        PHYSICS2D_ICALL("Rigidbody2D", "get_useAutoMass", Rigidbody2D_Get_Custom_PropUseAutoMass),
        PHYSICS2D_ICALL("Rigidbody2D", "set_useAutoMass", Rigidbody2D_Set_Custom_PropUseAutoMass),
        PHYSICS2D_ICALL("Rigidbody2D", "get_mass", Rigidbody2D_Get_Custom_PropMass),
        PHYSICS2D_ICALL("Rigidbody2D", "set_mass", Rigidbody2D_Set_Custom_PropMass),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_get_centerOfMass", Rigidbody2D_CUSTOM_INTERNAL_get_centerOfMass),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_set_centerOfMass", Rigidbody2D_CUSTOM_INTERNAL_set_centerOfMass),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_get_worldCenterOfMass", Rigidbody2D_CUSTOM_INTERNAL_get_worldCenterOfMass),
        PHYSICS2D_ICALL("Rigidbody2D", "get_inertia", Rigidbody2D_Get_Custom_PropInertia),
        PHYSICS2D_ICALL("Rigidbody2D", "set_inertia", Rigidbody2D_Set_Custom_PropInertia),
        PHYSICS2D_ICALL("Rigidbody2D", "get_drag", Rigidbody2D_Get_Custom_PropDrag),
        PHYSICS2D_ICALL("Rigidbody2D", "set_drag", Rigidbody2D_Set_Custom_PropDrag),
        PHYSICS2D_ICALL("Rigidbody2D", "get_angularDrag", Rigidbody2D_Get_Custom_PropAngularDrag),
        PHYSICS2D_ICALL("Rigidbody2D", "set_angularDrag", Rigidbody2D_Set_Custom_PropAngularDrag),
        PHYSICS2D_ICALL("Rigidbody2D", "get_gravityScale", Rigidbody2D_Get_Custom_PropGravityScale),
        PHYSICS2D_ICALL("Rigidbody2D", "set_gravityScale", Rigidbody2D_Set_Custom_PropGravityScale),
        PHYSICS2D_ICALL("Rigidbody2D", "get_isKinematic", Rigidbody2D_Get_Custom_PropIsKinematic),
        PHYSICS2D_ICALL("Rigidbody2D", "set_isKinematic", Rigidbody2D_Set_Custom_PropIsKinematic),
        PHYSICS2D_ICALL("Rigidbody2D", "get_fixedAngle", Rigidbody2D_Get_Custom_PropFixedAngle),
        PHYSICS2D_ICALL("Rigidbody2D", "set_fixedAngle", Rigidbody2D_Set_Custom_PropFixedAngle),
        PHYSICS2D_ICALL("Rigidbody2D", "get_freezeRotation", Rigidbody2D_Get_Custom_PropFreezeRotation),
        PHYSICS2D_ICALL("Rigidbody2D", "set_freezeRotation", Rigidbody2D_Set_Custom_PropFreezeRotation),
        PHYSICS2D_ICALL("Rigidbody2D", "get_constraints", Rigidbody2D_Get_Custom_PropConstraints),
        PHYSICS2D_ICALL("Rigidbody2D", "set_constraints", Rigidbody2D_Set_Custom_PropConstraints),
        PHYSICS2D_ICALL("Rigidbody2D", "IsSleeping", Rigidbody2D_CUSTOM_IsSleeping),
        PHYSICS2D_ICALL("Rigidbody2D", "IsAwake", Rigidbody2D_CUSTOM_IsAwake),
        PHYSICS2D_ICALL("Rigidbody2D", "Sleep", Rigidbody2D_CUSTOM_Sleep),
        PHYSICS2D_ICALL("Rigidbody2D", "WakeUp", Rigidbody2D_CUSTOM_WakeUp),
        PHYSICS2D_ICALL("Rigidbody2D", "get_simulated", Rigidbody2D_Get_Custom_PropSimulated),
        PHYSICS2D_ICALL("Rigidbody2D", "set_simulated", Rigidbody2D_Set_Custom_PropSimulated),
        PHYSICS2D_ICALL("Rigidbody2D", "get_interpolation", Rigidbody2D_Get_Custom_PropInterpolation),
        PHYSICS2D_ICALL("Rigidbody2D", "set_interpolation", Rigidbody2D_Set_Custom_PropInterpolation),
        PHYSICS2D_ICALL("Rigidbody2D", "get_sleepMode", Rigidbody2D_Get_Custom_PropSleepMode),
        PHYSICS2D_ICALL("Rigidbody2D", "set_sleepMode", Rigidbody2D_Set_Custom_PropSleepMode),
        PHYSICS2D_ICALL("Rigidbody2D", "get_collisionDetectionMode", Rigidbody2D_Get_Custom_PropCollisionDetectionMode),
        PHYSICS2D_ICALL("Rigidbody2D", "set_collisionDetectionMode", Rigidbody2D_Set_Custom_PropCollisionDetectionMode),
        PHYSICS2D_ICALL("Rigidbody2D", "IsTouching", Rigidbody2D_CUSTOM_IsTouching),
        PHYSICS2D_ICALL("Rigidbody2D", "IsTouchingLayers", Rigidbody2D_CUSTOM_IsTouchingLayers),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_AddForce", Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_AddRelativeForce", Rigidbody2D_CUSTOM_INTERNAL_CALL_AddRelativeForce),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_AddForceAtPosition", Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForceAtPosition),
        PHYSICS2D_ICALL("Rigidbody2D", "AddTorque", Rigidbody2D_CUSTOM_AddTorque),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint", Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint", Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector", Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector", Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity", Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity),
        PHYSICS2D_ICALL("Rigidbody2D", "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity", Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity),
        PHYSICS2D_ICALL("Collider2D", "get_density", Collider2D_Get_Custom_PropDensity),
        PHYSICS2D_ICALL("Collider2D", "set_density", Collider2D_Set_Custom_PropDensity),
        PHYSICS2D_ICALL("Collider2D", "get_isTrigger", Collider2D_Get_Custom_PropIsTrigger),
        PHYSICS2D_ICALL("Collider2D", "set_isTrigger", Collider2D_Set_Custom_PropIsTrigger),
        PHYSICS2D_ICALL("Collider2D", "get_usedByEffector", Collider2D_Get_Custom_PropUsedByEffector),
        PHYSICS2D_ICALL("Collider2D", "set_usedByEffector", Collider2D_Set_Custom_PropUsedByEffector),
        PHYSICS2D_ICALL("Collider2D", "INTERNAL_get_offset", Collider2D_CUSTOM_INTERNAL_get_offset),
        PHYSICS2D_ICALL("Collider2D", "INTERNAL_set_offset", Collider2D_CUSTOM_INTERNAL_set_offset),
        PHYSICS2D_ICALL("Collider2D", "get_attachedRigidbody", Collider2D_Get_Custom_PropAttachedRigidbody),
        PHYSICS2D_ICALL("Collider2D", "get_shapeCount", Collider2D_Get_Custom_PropShapeCount),
        PHYSICS2D_ICALL("Collider2D", "INTERNAL_get_bounds", Collider2D_CUSTOM_INTERNAL_get_bounds),
        PHYSICS2D_ICALL("Collider2D", "get_errorState", Collider2D_Get_Custom_PropErrorState),
        PHYSICS2D_ICALL("Collider2D", "INTERNAL_CALL_OverlapPoint", Collider2D_CUSTOM_INTERNAL_CALL_OverlapPoint),
        PHYSICS2D_ICALL("Collider2D", "get_sharedMaterial", Collider2D_Get_Custom_PropSharedMaterial),
        PHYSICS2D_ICALL("Collider2D", "set_sharedMaterial", Collider2D_Set_Custom_PropSharedMaterial),
        PHYSICS2D_ICALL("Collider2D", "IsTouching", Collider2D_CUSTOM_IsTouching),
        PHYSICS2D_ICALL("Collider2D", "IsTouchingLayers", Collider2D_CUSTOM_IsTouchingLayers),
        PHYSICS2D_ICALL("CircleCollider2D", "get_radius", CircleCollider2D_Get_Custom_PropRadius),
        PHYSICS2D_ICALL("CircleCollider2D", "set_radius", CircleCollider2D_Set_Custom_PropRadius),
        PHYSICS2D_ICALL("BoxCollider2D", "INTERNAL_get_size", BoxCollider2D_CUSTOM_INTERNAL_get_size),
        PHYSICS2D_ICALL("BoxCollider2D", "INTERNAL_set_size", BoxCollider2D_CUSTOM_INTERNAL_set_size),
        PHYSICS2D_ICALL("EdgeCollider2D", "Reset", EdgeCollider2D_CUSTOM_Reset),
        PHYSICS2D_ICALL("EdgeCollider2D", "get_edgeCount", EdgeCollider2D_Get_Custom_PropEdgeCount),
        PHYSICS2D_ICALL("EdgeCollider2D", "get_pointCount", EdgeCollider2D_Get_Custom_PropPointCount),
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
        PHYSICS2D_ICALL("Joint2D", "get_connectedBody", Joint2D_Get_Custom_PropConnectedBody),
        PHYSICS2D_ICALL("Joint2D", "set_connectedBody", Joint2D_Set_Custom_PropConnectedBody),
        PHYSICS2D_ICALL("Joint2D", "get_enableCollision", Joint2D_Get_Custom_PropEnableCollision),
        PHYSICS2D_ICALL("Joint2D", "set_enableCollision", Joint2D_Set_Custom_PropEnableCollision),
        PHYSICS2D_ICALL("Joint2D", "get_breakForce", Joint2D_Get_Custom_PropBreakForce),
        PHYSICS2D_ICALL("Joint2D", "set_breakForce", Joint2D_Set_Custom_PropBreakForce),
        PHYSICS2D_ICALL("Joint2D", "get_breakTorque", Joint2D_Get_Custom_PropBreakTorque),
        PHYSICS2D_ICALL("Joint2D", "set_breakTorque", Joint2D_Set_Custom_PropBreakTorque),
        PHYSICS2D_ICALL("Joint2D", "Joint2D_CUSTOM_INTERNAL_GetReactionForce", Joint2D_CUSTOM_Joint2D_CUSTOM_INTERNAL_GetReactionForce),
        PHYSICS2D_ICALL("Joint2D", "INTERNAL_CALL_GetReactionTorque", Joint2D_CUSTOM_INTERNAL_CALL_GetReactionTorque),
        PHYSICS2D_ICALL("AnchoredJoint2D", "INTERNAL_get_anchor", AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor),
        PHYSICS2D_ICALL("AnchoredJoint2D", "INTERNAL_set_anchor", AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor),
        PHYSICS2D_ICALL("AnchoredJoint2D", "INTERNAL_get_connectedAnchor", AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor),
        PHYSICS2D_ICALL("AnchoredJoint2D", "INTERNAL_set_connectedAnchor", AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor),
        PHYSICS2D_ICALL("AnchoredJoint2D", "get_autoConfigureConnectedAnchor", AnchoredJoint2D_Get_Custom_PropAutoConfigureConnectedAnchor),
        PHYSICS2D_ICALL("AnchoredJoint2D", "set_autoConfigureConnectedAnchor", AnchoredJoint2D_Set_Custom_PropAutoConfigureConnectedAnchor),
        PHYSICS2D_ICALL("SpringJoint2D", "get_autoConfigureDistance", SpringJoint2D_Get_Custom_PropAutoConfigureDistance),
        PHYSICS2D_ICALL("SpringJoint2D", "set_autoConfigureDistance", SpringJoint2D_Set_Custom_PropAutoConfigureDistance),
        PHYSICS2D_ICALL("SpringJoint2D", "get_distance", SpringJoint2D_Get_Custom_PropDistance),
        PHYSICS2D_ICALL("SpringJoint2D", "set_distance", SpringJoint2D_Set_Custom_PropDistance),
        PHYSICS2D_ICALL("SpringJoint2D", "get_dampingRatio", SpringJoint2D_Get_Custom_PropDampingRatio),
        PHYSICS2D_ICALL("SpringJoint2D", "set_dampingRatio", SpringJoint2D_Set_Custom_PropDampingRatio),
        PHYSICS2D_ICALL("SpringJoint2D", "get_frequency", SpringJoint2D_Get_Custom_PropFrequency),
        PHYSICS2D_ICALL("SpringJoint2D", "set_frequency", SpringJoint2D_Set_Custom_PropFrequency),
        PHYSICS2D_ICALL("DistanceJoint2D", "get_autoConfigureDistance", DistanceJoint2D_Get_Custom_PropAutoConfigureDistance),
        PHYSICS2D_ICALL("DistanceJoint2D", "set_autoConfigureDistance", DistanceJoint2D_Set_Custom_PropAutoConfigureDistance),
        PHYSICS2D_ICALL("DistanceJoint2D", "get_distance", DistanceJoint2D_Get_Custom_PropDistance),
        PHYSICS2D_ICALL("DistanceJoint2D", "set_distance", DistanceJoint2D_Set_Custom_PropDistance),
        PHYSICS2D_ICALL("DistanceJoint2D", "get_maxDistanceOnly", DistanceJoint2D_Get_Custom_PropMaxDistanceOnly),
        PHYSICS2D_ICALL("DistanceJoint2D", "set_maxDistanceOnly", DistanceJoint2D_Set_Custom_PropMaxDistanceOnly),
        PHYSICS2D_ICALL("FrictionJoint2D", "get_maxForce", FrictionJoint2D_Get_Custom_PropMaxForce),
        PHYSICS2D_ICALL("FrictionJoint2D", "set_maxForce", FrictionJoint2D_Set_Custom_PropMaxForce),
        PHYSICS2D_ICALL("FrictionJoint2D", "get_maxTorque", FrictionJoint2D_Get_Custom_PropMaxTorque),
        PHYSICS2D_ICALL("FrictionJoint2D", "set_maxTorque", FrictionJoint2D_Set_Custom_PropMaxTorque),
        PHYSICS2D_ICALL("HingeJoint2D", "get_useMotor", HingeJoint2D_Get_Custom_PropUseMotor),
        PHYSICS2D_ICALL("HingeJoint2D", "set_useMotor", HingeJoint2D_Set_Custom_PropUseMotor),
        PHYSICS2D_ICALL("HingeJoint2D", "get_useLimits", HingeJoint2D_Get_Custom_PropUseLimits),
        PHYSICS2D_ICALL("HingeJoint2D", "set_useLimits", HingeJoint2D_Set_Custom_PropUseLimits),
        PHYSICS2D_ICALL("HingeJoint2D", "INTERNAL_get_motor", HingeJoint2D_CUSTOM_INTERNAL_get_motor),
        PHYSICS2D_ICALL("HingeJoint2D", "INTERNAL_set_motor", HingeJoint2D_CUSTOM_INTERNAL_set_motor),
        PHYSICS2D_ICALL("HingeJoint2D", "INTERNAL_get_limits", HingeJoint2D_CUSTOM_INTERNAL_get_limits),
        PHYSICS2D_ICALL("HingeJoint2D", "INTERNAL_set_limits", HingeJoint2D_CUSTOM_INTERNAL_set_limits),
        PHYSICS2D_ICALL("HingeJoint2D", "get_limitState", HingeJoint2D_Get_Custom_PropLimitState),
        PHYSICS2D_ICALL("HingeJoint2D", "get_referenceAngle", HingeJoint2D_Get_Custom_PropReferenceAngle),
        PHYSICS2D_ICALL("HingeJoint2D", "get_jointAngle", HingeJoint2D_Get_Custom_PropJointAngle),
        PHYSICS2D_ICALL("HingeJoint2D", "get_jointSpeed", HingeJoint2D_Get_Custom_PropJointSpeed),
        PHYSICS2D_ICALL("HingeJoint2D", "INTERNAL_CALL_GetMotorTorque", HingeJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque),
        PHYSICS2D_ICALL("RelativeJoint2D", "get_maxForce", RelativeJoint2D_Get_Custom_PropMaxForce),
        PHYSICS2D_ICALL("RelativeJoint2D", "set_maxForce", RelativeJoint2D_Set_Custom_PropMaxForce),
        PHYSICS2D_ICALL("RelativeJoint2D", "get_maxTorque", RelativeJoint2D_Get_Custom_PropMaxTorque),
        PHYSICS2D_ICALL("RelativeJoint2D", "set_maxTorque", RelativeJoint2D_Set_Custom_PropMaxTorque),
        PHYSICS2D_ICALL("RelativeJoint2D", "get_correctionScale", RelativeJoint2D_Get_Custom_PropCorrectionScale),
        PHYSICS2D_ICALL("RelativeJoint2D", "set_correctionScale", RelativeJoint2D_Set_Custom_PropCorrectionScale),
        PHYSICS2D_ICALL("RelativeJoint2D", "get_autoConfigureOffset", RelativeJoint2D_Get_Custom_PropAutoConfigureOffset),
        PHYSICS2D_ICALL("RelativeJoint2D", "set_autoConfigureOffset", RelativeJoint2D_Set_Custom_PropAutoConfigureOffset),
        PHYSICS2D_ICALL("RelativeJoint2D", "INTERNAL_get_linearOffset", RelativeJoint2D_CUSTOM_INTERNAL_get_linearOffset),
        PHYSICS2D_ICALL("RelativeJoint2D", "INTERNAL_set_linearOffset", RelativeJoint2D_CUSTOM_INTERNAL_set_linearOffset),
        PHYSICS2D_ICALL("RelativeJoint2D", "get_angularOffset", RelativeJoint2D_Get_Custom_PropAngularOffset),
        PHYSICS2D_ICALL("RelativeJoint2D", "set_angularOffset", RelativeJoint2D_Set_Custom_PropAngularOffset),
        PHYSICS2D_ICALL("RelativeJoint2D", "INTERNAL_get_target", RelativeJoint2D_CUSTOM_INTERNAL_get_target),
        PHYSICS2D_ICALL("SliderJoint2D", "get_autoConfigureAngle", SliderJoint2D_Get_Custom_PropAutoConfigureAngle),
        PHYSICS2D_ICALL("SliderJoint2D", "set_autoConfigureAngle", SliderJoint2D_Set_Custom_PropAutoConfigureAngle),
        PHYSICS2D_ICALL("SliderJoint2D", "get_angle", SliderJoint2D_Get_Custom_PropAngle),
        PHYSICS2D_ICALL("SliderJoint2D", "set_angle", SliderJoint2D_Set_Custom_PropAngle),
        PHYSICS2D_ICALL("SliderJoint2D", "get_useMotor", SliderJoint2D_Get_Custom_PropUseMotor),
        PHYSICS2D_ICALL("SliderJoint2D", "set_useMotor", SliderJoint2D_Set_Custom_PropUseMotor),
        PHYSICS2D_ICALL("SliderJoint2D", "get_useLimits", SliderJoint2D_Get_Custom_PropUseLimits),
        PHYSICS2D_ICALL("SliderJoint2D", "set_useLimits", SliderJoint2D_Set_Custom_PropUseLimits),
        PHYSICS2D_ICALL("SliderJoint2D", "INTERNAL_get_motor", SliderJoint2D_CUSTOM_INTERNAL_get_motor),
        PHYSICS2D_ICALL("SliderJoint2D", "INTERNAL_set_motor", SliderJoint2D_CUSTOM_INTERNAL_set_motor),
        PHYSICS2D_ICALL("SliderJoint2D", "INTERNAL_get_limits", SliderJoint2D_CUSTOM_INTERNAL_get_limits),
        PHYSICS2D_ICALL("SliderJoint2D", "INTERNAL_set_limits", SliderJoint2D_CUSTOM_INTERNAL_set_limits),
        PHYSICS2D_ICALL("SliderJoint2D", "get_limitState", SliderJoint2D_Get_Custom_PropLimitState),
        PHYSICS2D_ICALL("SliderJoint2D", "get_referenceAngle", SliderJoint2D_Get_Custom_PropReferenceAngle),
        PHYSICS2D_ICALL("SliderJoint2D", "get_jointTranslation", SliderJoint2D_Get_Custom_PropJointTranslation),
        PHYSICS2D_ICALL("SliderJoint2D", "get_jointSpeed", SliderJoint2D_Get_Custom_PropJointSpeed),
        PHYSICS2D_ICALL("SliderJoint2D", "INTERNAL_CALL_GetMotorForce", SliderJoint2D_CUSTOM_INTERNAL_CALL_GetMotorForce),
        PHYSICS2D_ICALL("TargetJoint2D", "INTERNAL_get_anchor", TargetJoint2D_CUSTOM_INTERNAL_get_anchor),
        PHYSICS2D_ICALL("TargetJoint2D", "INTERNAL_set_anchor", TargetJoint2D_CUSTOM_INTERNAL_set_anchor),
        PHYSICS2D_ICALL("TargetJoint2D", "INTERNAL_get_target", TargetJoint2D_CUSTOM_INTERNAL_get_target),
        PHYSICS2D_ICALL("TargetJoint2D", "INTERNAL_set_target", TargetJoint2D_CUSTOM_INTERNAL_set_target),
        PHYSICS2D_ICALL("TargetJoint2D", "get_autoConfigureTarget", TargetJoint2D_Get_Custom_PropAutoConfigureTarget),
        PHYSICS2D_ICALL("TargetJoint2D", "set_autoConfigureTarget", TargetJoint2D_Set_Custom_PropAutoConfigureTarget),
        PHYSICS2D_ICALL("TargetJoint2D", "get_maxForce", TargetJoint2D_Get_Custom_PropMaxForce),
        PHYSICS2D_ICALL("TargetJoint2D", "set_maxForce", TargetJoint2D_Set_Custom_PropMaxForce),
        PHYSICS2D_ICALL("TargetJoint2D", "get_dampingRatio", TargetJoint2D_Get_Custom_PropDampingRatio),
        PHYSICS2D_ICALL("TargetJoint2D", "set_dampingRatio", TargetJoint2D_Set_Custom_PropDampingRatio),
        PHYSICS2D_ICALL("TargetJoint2D", "get_frequency", TargetJoint2D_Get_Custom_PropFrequency),
        PHYSICS2D_ICALL("TargetJoint2D", "set_frequency", TargetJoint2D_Set_Custom_PropFrequency),
        PHYSICS2D_ICALL("FixedJoint2D", "get_dampingRatio", FixedJoint2D_Get_Custom_PropDampingRatio),
        PHYSICS2D_ICALL("FixedJoint2D", "set_dampingRatio", FixedJoint2D_Set_Custom_PropDampingRatio),
        PHYSICS2D_ICALL("FixedJoint2D", "get_frequency", FixedJoint2D_Get_Custom_PropFrequency),
        PHYSICS2D_ICALL("FixedJoint2D", "set_frequency", FixedJoint2D_Set_Custom_PropFrequency),
        PHYSICS2D_ICALL("FixedJoint2D", "get_referenceAngle", FixedJoint2D_Get_Custom_PropReferenceAngle),
        PHYSICS2D_ICALL("WheelJoint2D", "INTERNAL_get_suspension", WheelJoint2D_CUSTOM_INTERNAL_get_suspension),
        PHYSICS2D_ICALL("WheelJoint2D", "INTERNAL_set_suspension", WheelJoint2D_CUSTOM_INTERNAL_set_suspension),
        PHYSICS2D_ICALL("WheelJoint2D", "get_useMotor", WheelJoint2D_Get_Custom_PropUseMotor),
        PHYSICS2D_ICALL("WheelJoint2D", "set_useMotor", WheelJoint2D_Set_Custom_PropUseMotor),
        PHYSICS2D_ICALL("WheelJoint2D", "INTERNAL_get_motor", WheelJoint2D_CUSTOM_INTERNAL_get_motor),
        PHYSICS2D_ICALL("WheelJoint2D", "INTERNAL_set_motor", WheelJoint2D_CUSTOM_INTERNAL_set_motor),
        PHYSICS2D_ICALL("WheelJoint2D", "get_jointTranslation", WheelJoint2D_Get_Custom_PropJointTranslation),
        PHYSICS2D_ICALL("WheelJoint2D", "get_jointSpeed", WheelJoint2D_Get_Custom_PropJointSpeed),
        PHYSICS2D_ICALL("WheelJoint2D", "INTERNAL_CALL_GetMotorTorque", WheelJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque),
        PHYSICS2D_ICALL("PhysicsMaterial2D", "Internal_Create", PhysicsMaterial2D_CUSTOM_Internal_Create),
        PHYSICS2D_ICALL("PhysicsMaterial2D", "get_bounciness", PhysicsMaterial2D_Get_Custom_PropBounciness),
        PHYSICS2D_ICALL("PhysicsMaterial2D", "set_bounciness", PhysicsMaterial2D_Set_Custom_PropBounciness),
        PHYSICS2D_ICALL("PhysicsMaterial2D", "get_friction", PhysicsMaterial2D_Get_Custom_PropFriction),
        PHYSICS2D_ICALL("PhysicsMaterial2D", "set_friction", PhysicsMaterial2D_Set_Custom_PropFriction),
        PHYSICS2D_ICALL("ConstantForce2D", "INTERNAL_get_force", ConstantForce2D_CUSTOM_INTERNAL_get_force),
        PHYSICS2D_ICALL("ConstantForce2D", "INTERNAL_set_force", ConstantForce2D_CUSTOM_INTERNAL_set_force),
        PHYSICS2D_ICALL("ConstantForce2D", "INTERNAL_get_relativeForce", ConstantForce2D_CUSTOM_INTERNAL_get_relativeForce),
        PHYSICS2D_ICALL("ConstantForce2D", "INTERNAL_set_relativeForce", ConstantForce2D_CUSTOM_INTERNAL_set_relativeForce),
        PHYSICS2D_ICALL("ConstantForce2D", "get_torque", ConstantForce2D_Get_Custom_PropTorque),
        PHYSICS2D_ICALL("ConstantForce2D", "set_torque", ConstantForce2D_Set_Custom_PropTorque),
    };
#undef PHYSICS2D_ICALL

    // The effectors' rows close the table.
    const std::vector<Physics2DBindingEntry>& AllPhysics2DCalls()
    {
        static const std::vector<Physics2DBindingEntry> all = [] {
            size_t effectorCount = 0;
            const Physics2DBindingEntry* effectors = GetEffector2DBindings(effectorCount);
            std::vector<Physics2DBindingEntry> calls(std::begin(kPhysics2DCalls), std::end(kPhysics2DCalls));
            calls.insert(calls.end(), effectors, effectors + effectorCount);
            return calls;
        }();
        return all;
    }
}

const Physics2DBindingEntry* GetPhysics2DBindings(size_t& count)
{
    count = AllPhysics2DCalls().size();
    return AllPhysics2DCalls().data();
}

void ExportPhysics2DBindings()
{
    for (const Physics2DBindingEntry& entry : AllPhysics2DCalls())
        scripting_add_internal_call(entry.call.name, entry.call.function);
}
