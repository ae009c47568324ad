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
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

using namespace bindings;

namespace
{
    // Pairs a line number with this module's unit, for the main-thread check to report. The line
    // is a parameter because __LINE__ has to be expanded at the call; written in here, it would
    // give this one line for all callers.
    BindingSite Physics2DSite(int line)
    {
        return BindingSite{kPhysics2DUnit, line};
    }

    // Gives the manager as a reference, the form the Invoke rows in the table take as their source
    // of an instance. The pointer is dereferenced without a test, so the manager must exist before
    // a query call arrives.
    Physics2DManager& Manager2D() { return *GetPhysicsManager2D(); }

    // --- results crossing to scripts ---------------------------------------

    MonoArray* NewColliderArray2D(const dynamic_array<Collider2D*>& colliders)
    {
        // The elements are typed as the base Collider2D, so the wrapper of a box, circle, edge or
        // polygon collider fits in the same array.
        MonoClass* klass = GetScriptingManager().ClassIDToScriptingClass(Collider2D::kClassID);
        // Elements are object references, hence the pointer size. When nothing was found this
        // still makes an array, of length 0, so a script can loop over the result without a null
        // test.
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), uint32_t(colliders.size()));
        // References stored into a managed array go through the collector's write barrier. A plain
        // assignment could hide the new reference from the garbage collector. The array index is
        // 32 bits wide, which is why i is converted.
        for (size_t i = 0; i < colliders.size(); ++i)
            scripting_gc_wbarrier_set_arrayref(array, scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoObject*)),
                                               Scripting::ScriptingWrapperFor(colliders[i]));
        return array;
    }

    // Writes min(count, array length) colliders into the caller's array.
    int FillColliderArray2D(MonoArray* results, const dynamic_array<Collider2D*>& colliders)
    {
        // The room comes from the script's array, which is not resized. With room for 2 and 5
        // colliders found, 2 are written; with room for 8 and 3 found, 3 are written and the last
        // 5 elements keep what they held.
        const uint32_t room = scripting_array_length_safe(results);
        // std::min needs both arguments to have one type, so the list's size is converted to the
        // array's 32-bit length type.
        const uint32_t count = std::min(room, uint32_t(colliders.size()));
        // Fills from the front in the order of the list, with the same write barrier as the
        // allocating version.
        for (uint32_t i = 0; i < count; ++i)
            scripting_gc_wbarrier_set_arrayref(results, scripting_array_element_ptr(results, i, sizeof(MonoObject*)),
                                               Scripting::ScriptingWrapperFor(colliders[i]));
        // Reports how many were written, not how many were found. A result equal to the array's
        // length may therefore mean that more colliders were there.
        return int(count);
    }

    // Converts the native hits one by one into a new array of the script's hit struct. With no
    // hits the array has length 0; null comes back only in the case tested below.
    MonoArray* NewHitArray2D(const dynamic_array<RaycastHit2D>& hits)
    {
        const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
        // Without the script class there is neither an element type nor an element size to
        // allocate with, so the result is null and not an empty array.
        if (classes.raycastHit2D == nullptr)
            return nullptr;
        // The elements are structs stored in line, so the element size is that of the script's
        // struct, kept beside the class, and not sizeof(RaycastHit2D). The native and the script
        // layout may differ.
        MonoArray* array = scripting_array_new(classes.raycastHit2D, classes.raycastHit2DSize, uint32_t(hits.size()));
        // Written through the converter and not copied as a block, because a native hit and a
        // script hit are separate layouts.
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
        // Read once up front: the same number sizes the native buffer and is passed to the query
        // as its limit.
        const uint32_t room = scripting_array_length_safe(results);
        // Leaves before the query runs. With no room nothing could be returned, and without the
        // script class no hit could be converted.
        if (room == 0 || classes.raycastHit2D == nullptr)
            return 0;
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        // The elements must really exist, not merely be reserved, because run writes to them
        // through the raw pointer and they are read back below.
        hits.resize_initialized(room);
        // The callable gets the buffer and its size and answers how many hits it wrote. That
        // answer must not exceed room: the loop below uses it to index both the native buffer and
        // the script's array.
        const int count = run(hits.data(), int(room));
        // Only the first count elements are replaced. With an array of 10 and 3 hits, elements 3
        // to 9 keep their earlier contents, so a script has to go by the returned count.
        for (int i = 0; i < count; ++i)
            WriteScriptRaycastHit2D(results, uint32_t(i), hits[i]);
        return count;
    }

    // A single cast: the output record changes only when there is a hit.
    template<class Run>
    void CastIntoRecord2D(void* record, Run run)
    {
        // A native hit on the stack receives the result first, so the script's record is not
        // touched while the query is running.
        RaycastHit2D hit;
        // The null test comes first, so without a record the query is not run at all. The room is
        // 1, so the query answers 0 or 1, and on 0 the record keeps whatever the script put there.
        if (record != nullptr && run(&hit, 1) == 1)
            WriteScriptRaycastHit2DRecord(record, hit);
    }

    // Gives direct access to the points in the script's array, without a copy. The pointer refers
    // to the array's own storage, so callers use it within the same call and do not keep it. The
    // count goes out through the reference.
    Vector2f* Vector2ArrayData(MonoArray* array, uint32_t& count)
    {
        // Set before the return on either path, so the caller's count is valid even when the
        // pointer is null.
        count = scripting_array_length_safe(array);
        // An empty array has no element 0 to point at, so the answer is null with a count of 0.
        // Callers have to look at the count before they read through the pointer.
        return count != 0 ? static_cast<Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f))) : nullptr;
    }

    // Copies points into a new script array. The script gets its own copy, so editing the returned
    // array does not change the collider; the points have to be assigned back for that.
    MonoArray* NewVector2Array2D(const Vector2f* points, size_t count)
    {
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), uint32_t(count));
        // Skipped when empty, as there is no element 0 to take the address of and points may be
        // null. The block copy needs no write barrier because the elements are plain floats and
        // hold no references: 3 points are 3 * sizeof(Vector2f) bytes.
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
        // The check stands before the settings are touched, so a call from another thread does not
        // get as far as changing them.
        CheckMainThread("SetVelocityIterations", Physics2DSite(__LINE__));
        GetPhysics2DSettings().SetVelocityIterations(value);
    }

    // --- Physics2D: queries --------------------------------------------------

    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                                                         float maxDepth, void* hit)
    {
        // Names the member as the script declares it, so the report points to the call that was
        // made. As in the other queries, the check comes before the manager is reached.
        CheckMainThread("INTERNAL_CALL_Internal_Linecast", Physics2DSite(__LINE__));
        // The lambda captures the arguments by reference. That works because CastIntoRecord2D runs
        // it before returning, while the arguments are still alive; it must not be stored for
        // later.
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            // The same Linecast member serves the fixed-array call below; just the room differs,
            // here 1.
            return Manager2D().Linecast(start, end, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    // Returns all hits between the two points in a new array. The number is not known beforehand,
    // so the manager fills a growing list, and the managed array is made afterwards at the exact
    // size.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                                                         float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_LinecastAll", Physics2DSite(__LINE__));
        // Uses the temporary allocator, as the list lives just for this call. NewHitArray2D
        // converts its contents before it is destroyed, and nothing keeps a pointer into it.
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager2D().LinecastAll(start, end, layerMask, minDepth, maxDepth, false, hits);
        return NewHitArray2D(hits);
    }

    // Writes into the array the script passes in and returns the number written. With an array of
    // 4 the engine is told there is room for 4, so the result is at most 4 however many colliders
    // the line crosses.
    int Physics2D_CUSTOM_INTERNAL_CALL_LinecastNonAlloc(const Vector2f& start, const Vector2f& end, MonoArray* results, int layerMask,
                                                       float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_LinecastNonAlloc", Physics2DSite(__LINE__));
        // The array's length reaches the lambda as room. The hits go to the native buffer that
        // CastIntoArray2D owns and not straight into the script's array.
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().Linecast(start, end, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    // Takes a start, a direction and a distance in place of two end points. The direction is
    // handed on as it arrives, with no normalising here, so any treatment of its length is the
    // manager's.
    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                                        float minDepth, float maxDepth, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_Raycast", Physics2DSite(__LINE__));
        // With no hit the script's record is left alone; the call itself returns nothing, so the
        // script has to tell a miss from the contents of the record.
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    // The allocating form of the ray cast. A ray that meets nothing yields an array of length 0,
    // while null means that the script's hit class was not found.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                                        float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_RaycastAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        // RaycastAll appends to the list and takes no limit, unlike Raycast, which gets a buffer
        // and its room.
        Manager2D().RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, false, hits);
        return NewHitArray2D(hits);
    }

    // The results array stands between the direction and the distance. The order of parameters is
    // part of the contract with the script side, since the arguments arrive by position, so it
    // must not be tidied to match the allocating version.
    int Physics2D_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector2f& origin, const Vector2f& direction, MonoArray* results,
                                                      float distance, int layerMask, float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_RaycastNonAlloc", Physics2DSite(__LINE__));
        // An array of length 0 ends in CastIntoArray2D with 0, before the ray is cast.
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, false, hits, room);
        });
    }

    // Sweeps a circle and reports at most one hit. The radius and the distance are both plain
    // floats, as are the two depths, so the compiler would not notice if two of them changed
    // places here or in the script's declaration.
    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast(const Vector2f& origin, float radius, const Vector2f& direction,
                                                           float distance, int layerMask, float minDepth, float maxDepth, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_CircleCast", Physics2DSite(__LINE__));
        // The circle and box casts pass no flag after the depth range, whereas the line and ray
        // casts pass false there. A row copied from one family to the other has to allow for that.
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    // Collects all hits of the swept circle. The list grows as needed, so the size of the managed
    // array follows the number of hits.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction,
                                                           float distance, int layerMask, float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_CircleCastAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        // The list is the last argument, where the limited version takes a buffer and a room.
        Manager2D().CircleCastAll(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits);
        return NewHitArray2D(hits);
    }

    // The swept circle with a caller's array. Reusing one array between calls spares a managed
    // allocation, at the price of dropping the hits that do not fit.
    int Physics2D_CUSTOM_INTERNAL_CALL_CircleCastNonAlloc(const Vector2f& origin, float radius, const Vector2f& direction,
                                                         MonoArray* results, float distance, int layerMask, float minDepth,
                                                         float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_CircleCastNonAlloc", Physics2DSite(__LINE__));
        // The hits written are the first count elements; elements after them may still hold hits
        // from an earlier call with the same array.
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    // Adds a size and an angle to the sweep. The angle is passed on exactly as the script gave it,
    // with no change of unit at this level.
    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_BoxCast(const Vector2f& origin, const Vector2f& size, float angle,
                                                        const Vector2f& direction, float distance, int layerMask, float minDepth,
                                                        float maxDepth, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_BoxCast", Physics2DSite(__LINE__));
        // As with the other single casts, a null record means that the box is not swept at all.
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            return Manager2D().BoxCast(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    // The box sweep with a new array as its result. The size is a vector by reference while the
    // angle is a float by value, following the rule that structs cross from scripts by reference.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle,
                                                        const Vector2f& direction, float distance, int layerMask, float minDepth,
                                                        float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_BoxCastAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        // All arguments go on unchanged. Whatever checking of size or direction there is happens
        // in the manager, not here.
        Manager2D().BoxCastAll(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits);
        return NewHitArray2D(hits);
    }

    // The box sweep with a caller's array. The array comes after the direction, as in the circle
    // version, and before the distance and the filters.
    int Physics2D_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc(const Vector2f& origin, const Vector2f& size, float angle,
                                                      const Vector2f& direction, MonoArray* results, float distance, int layerMask,
                                                      float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_BoxCastNonAlloc", Physics2DSite(__LINE__));
        // Two limits apply in turn: the manager stops at room, and the copying stops at the count
        // it returns.
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().BoxCast(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, hits, room);
        });
    }

    // Takes a three-dimensional ray and has no depth range, unlike the casts above: the ray runs
    // through depth itself, so just a distance and a layer mask limit it.
    void Physics2D_CUSTOM_INTERNAL_CALL_Internal_GetRayIntersection(const Ray& ray, float distance, int layerMask, void* hit)
    {
        CheckMainThread("INTERNAL_CALL_Internal_GetRayIntersection", Physics2DSite(__LINE__));
        CastIntoRecord2D(hit, [&](RaycastHit2D* hits, int room) {
            // The ray is taken apart into origin and direction, because the manager takes the two
            // separately.
            return Manager2D().GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, hits, room);
        });
    }

    // The allocating form for rays. As with the other casts, the list is native until the query is
    // over, and the managed array is allocated after that.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const Ray& ray, float distance, int layerMask)
    {
        CheckMainThread("INTERNAL_CALL_GetRayIntersectionAll", Physics2DSite(__LINE__));
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager2D().GetRayIntersectionAll(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, hits);
        return NewHitArray2D(hits);
    }

    // The caller's array follows directly after the ray, and the returned number tells how many of
    // its elements are fresh.
    int Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray& ray, MonoArray* results, float distance, int layerMask)
    {
        CheckMainThread("INTERNAL_CALL_GetRayIntersectionNonAlloc", Physics2DSite(__LINE__));
        // The same GetRayIntersection member as for the single hit, with the array's length as the
        // limit where that call passes 1.
        return CastIntoArray2D(results, [&](RaycastHit2D* hits, int room) {
            return Manager2D().GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, hits, room);
        });
    }

    // An overlap query gives colliders and not hit records, so it uses the collider array helpers.
    // The single-result form needs no function of its own and is an Invoke row in the table.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapPointAll", Physics2DSite(__LINE__));
        // Holds native pointers that belong to the engine. They are turned into wrappers before
        // this function returns, and the list frees only its own storage.
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapPointAll(point, layerMask, minDepth, maxDepth, found);
        return NewColliderArray2D(found);
    }

    // Differs from the NonAlloc casts: the search collects all matches first and the array's
    // length cuts the result afterwards. Room for 2 and 5 matches gives 2, yet all 5 were gathered
    // in temporary memory.
    int Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc(const Vector2f& point, MonoArray* results, int layerMask, float minDepth,
                                                           float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapPointNonAlloc", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        // Runs even when the array has length 0; the answer is then 0 from FillColliderArray2D.
        Manager2D().OverlapPointAll(point, layerMask, minDepth, maxDepth, found);
        return FillColliderArray2D(results, found);
    }

    // Finds the colliders overlapping a circle. The array is made after the search, so it has
    // exactly one element per collider in the list.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll(const Vector2f& point, float radius, int layerMask, float minDepth,
                                                              float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapCircleAll", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        // The depth range and the layer mask are applied by the manager; no collider is filtered
        // out on the way to the script.
        Manager2D().OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth, found);
        return NewColliderArray2D(found);
    }

    // Shares the search with the allocating version and differs just in where the result goes: the
    // first matches that fit are stored in the script's array.
    int Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc(const Vector2f& point, float radius, MonoArray* results, int layerMask,
                                                            float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapCircleNonAlloc", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth, found);
        // The returned number is the count stored, so a script should loop up to it and not up to
        // the array's length.
        return FillColliderArray2D(results, found);
    }

    // Both points are passed on in the order given, with no sorting of their coordinates here.
    MonoArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth,
                                                            float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapAreaAll", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        Manager2D().OverlapAreaAll(a, b, layerMask, minDepth, maxDepth, found);
        // Converting needs the list to be complete, because a managed array cannot grow once it is
        // made.
        return NewColliderArray2D(found);
    }

    // The area search with a caller's array. Matches beyond its length are dropped silently; a
    // full array is the one sign that there may have been more.
    int Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2f& a, const Vector2f& b, MonoArray* results, int layerMask,
                                                          float minDepth, float maxDepth)
    {
        CheckMainThread("INTERNAL_CALL_OverlapAreaNonAlloc", Physics2DSite(__LINE__));
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        // The allocating member is called on purpose of the shared result list: there is no
        // limited search among the overlap calls here, so the cut is made in the step after it.
        Manager2D().OverlapAreaAll(a, b, layerMask, minDepth, maxDepth, found);
        return FillColliderArray2D(results, found);
    }

    // --- Rigidbody2D ---------------------------------------------------------

    unsigned char Rigidbody2D_CUSTOM_IsAwake(MonoObject* self)
    {
        // The thread check comes before the instance is looked up, so a call from another thread
        // is reported as such and not as a missing object.
        CheckMainThread("IsAwake", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        // The engine stores the opposite question, so the answer is inverted. That is why this is
        // a function, while IsSleeping, which needs no change, is an Invoke row. ToBool gives the
        // one-byte value that scripts expect.
        return ToBool(!body.IsSleeping());
    }

    // Sleep and WakeUp are two script members over one engine setter. An Invoke row passes on just
    // the script's arguments and could not supply the constant, so each has a function.
    void Rigidbody2D_CUSTOM_Sleep(MonoObject* self)
    {
        CheckMainThread("Sleep", Physics2DSite(__LINE__));
        InstanceOrRaise<Rigidbody2D>(self).SetSleeping(true);
    }

    void Rigidbody2D_CUSTOM_WakeUp(MonoObject* self)
    {
        CheckMainThread("WakeUp", Physics2DSite(__LINE__));
        // The counterpart of Sleep: the same setter with false.
        InstanceOrRaise<Rigidbody2D>(self).SetSleeping(false);
    }

    // Treats its two objects differently: a missing body raises an exception, while a missing
    // collider is an ordinary question with the answer false.
    unsigned char Rigidbody2D_CUSTOM_IsTouching(MonoObject* self, MonoObject* collider)
    {
        CheckMainThread("IsTouching", Physics2DSite(__LINE__));
        Rigidbody2D& body = InstanceOrRaise<Rigidbody2D>(self);
        // NativeOf gives null where InstanceOrRaise would raise, which lets the argument be absent
        // without an error.
        Collider2D* other = NativeOf<Collider2D>(collider);
        // The null test must stay on the left: && then skips IsTouching, which would otherwise be
        // handed a null collider.
        return ToBool(other != nullptr && body.IsTouching(other));
    }

    // --- Collider2D and its shapes -------------------------------------------

    MonoObject* Collider2D_Get_Custom_PropAttachedRigidbody(MonoObject* self)
    {
        // Written by hand because the getter takes an argument, which a Get row has no place for.
        // The body found is returned as its script wrapper.
        CheckMainThread("get_attachedRigidbody", Physics2DSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<Collider2D>(self).GetAttachedRigidbody(true));
    }

    // Follows the body's version above: the collider the call is made on must exist, and the other
    // one may be missing, which gives false.
    unsigned char Collider2D_CUSTOM_IsTouching(MonoObject* self, MonoObject* other)
    {
        CheckMainThread("IsTouching", Physics2DSite(__LINE__));
        Collider2D& collider = InstanceOrRaise<Collider2D>(self);
        Collider2D* otherCollider = NativeOf<Collider2D>(other);
        return ToBool(otherCollider != nullptr && collider.IsTouching(otherCollider));
    }

    // Returns a fresh copy on each read, so a script that reads the points inside a loop allocates
    // an array every time round and should keep the first one.
    MonoArray* EdgeCollider2D_Get_Custom_PropPoints(MonoObject* self)
    {
        CheckMainThread("get_points", Physics2DSite(__LINE__));
        // A reference to the collider's own list, not a copy. It is used up on the next line,
        // before anything can change the list.
        const dynamic_array<Vector2f>& points = InstanceOrRaise<EdgeCollider2D>(self).GetPoints();
        return NewVector2Array2D(points.data(), points.size());
    }

    // Replaces the edge's points with those of the script's array. Refused points are logged and
    // not raised, so the script carries on after the assignment.
    void EdgeCollider2D_Set_Custom_PropPoints(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_points", Physics2DSite(__LINE__));
        EdgeCollider2D& edge = InstanceOrRaise<EdgeCollider2D>(self);
        uint32_t count = 0;
        // An empty array arrives here as a null pointer with a count of 0, and both go to
        // SetPoints, which decides whether they are acceptable.
        const Vector2f* points = Vector2ArrayData(value, count);
        // The return value is the sole sign of a refusal, so it must not be dropped.
        if (!edge.SetPoints(points, count))
            ErrorString("Invalid points assigned to 2D edge collider.");
    }

    MonoArray* PolygonCollider2D_Get_Custom_PropPoints(MonoObject* self)
    {
        CheckMainThread("get_points", Physics2DSite(__LINE__));
        // Reads through the polygon the collider holds. Its points and their count come from the
        // same object in one go, so they belong together.
        const Polygon2D& poly = InstanceOrRaise<PolygonCollider2D>(self).GetPoly();
        // This count goes with GetPoints. The total over the polygon is a separate number, which
        // scripts get from GetTotalPointCount.
        return NewVector2Array2D(poly.GetPoints(), poly.GetPointCount());
    }

    // Changes the polygon in place and then refreshes the collider. The paths and the path count
    // are set in the same two steps, and the order matters in each.
    void PolygonCollider2D_Set_Custom_PropPoints(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_points", Physics2DSite(__LINE__));
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        uint32_t count = 0;
        const Vector2f* points = Vector2ArrayData(value, count);
        // Goes through the editable polygon, so the collider itself takes no part in this step.
        polygon.GetPoly().SetPoints(points, count);
        // Must follow the edit. The polygon was changed behind the collider's back, and this is
        // the call that makes the collider take the new points up.
        polygon.RefreshPoly();
    }

    // Returns a copy of one path. Valid indices run from 0 to the path count less one, and the two
    // tests below refuse the rest with different messages.
    MonoArray* PolygonCollider2D_CUSTOM_GetPath(MonoObject* self, int index)
    {
        CheckMainThread("GetPath", Physics2DSite(__LINE__));
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        const Polygon2D& poly = polygon.GetPoly();
        // With 2 paths, index 2 is refused here. Index -1 passes this test, being smaller than 2,
        // and is caught by the next one, which has the fuller message.
        if (index >= poly.GetPathCount())
            Scripting::RaiseArgumentException("Path %d does not exist.", index);
        // Both raises must leave the function; the access below has no test of its own and relies
        // on the index being in range.
        if (index < 0)
            Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        const Polygon2D::TPath& path = poly.GetPath(index);
        // The path belongs to the polygon, so its points are copied out; an empty path gives an
        // array of length 0.
        return NewVector2Array2D(path.data(), path.size());
    }

    // Replaces one path with the script's points, by way of a native copy.
    void PolygonCollider2D_CUSTOM_SetPath(MonoObject* self, int index, MonoArray* points)
    {
        CheckMainThread("SetPath", Physics2DSite(__LINE__));
        // Tested before the instance is looked up, so a negative index is reported as a bad
        // argument even when the object is gone. GetPath looks the instance up first, as it needs
        // the path count for its test.
        if (index < 0)
            Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        uint32_t count = 0;
        const Vector2f* data = Vector2ArrayData(points, count);
        // The polygon takes a path object and not a pointer with a count, so the points are
        // gathered in a temporary one.
        Polygon2D::TPath copy(kMemTempAlloc);
        // For an empty array the pointer is null and is left alone; the copy then stays empty, and
        // an empty path is what gets set.
        if (count != 0)
            copy.assign(data, data + count);
        polygon.GetPoly().SetPath(index, copy);
        // As after setting the points, the collider has to be refreshed once the polygon has
        // changed.
        polygon.RefreshPoly();
    }

    // The count sits on the polygon and not on the collider. A Get row calls one member of the
    // instance and cannot take that extra step, which is why such a short getter is written out.
    int PolygonCollider2D_Get_Custom_PropPathCount(MonoObject* self)
    {
        CheckMainThread("get_pathCount", Physics2DSite(__LINE__));
        // Only reads, so no refresh follows.
        return InstanceOrRaise<PolygonCollider2D>(self).GetPoly().GetPathCount();
    }

    // A negative count is refused like a negative path index, and changes nothing.
    void PolygonCollider2D_Set_Custom_PropPathCount(MonoObject* self, int count)
    {
        CheckMainThread("set_pathCount", Physics2DSite(__LINE__));
        // The message is shared with the path index, with the count in its place: setting -3
        // reports that path -3 does not exist. It is raised before the instance is looked up or
        // the polygon changed. A count of 0 is let through.
        if (count < 0)
            Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", count);
        PolygonCollider2D& polygon = InstanceOrRaise<PolygonCollider2D>(self);
        // Changes the number of paths in the polygon alone; the collider follows with the refresh
        // on the next line.
        polygon.GetPoly().SetPathCount(count);
        polygon.RefreshPoly();
    }

    // Gives the polygon's total in place of the count that goes with the points getter. It is
    // converted because scripts receive a signed int.
    int PolygonCollider2D_CUSTOM_GetTotalPointCount(MonoObject* self)
    {
        CheckMainThread("GetTotalPointCount", Physics2DSite(__LINE__));
        return int(InstanceOrRaise<PolygonCollider2D>(self).GetPoly().GetTotalPointCount());
    }

    // Arguments are tested first and the instance last, so bad arguments are logged even on an
    // object that is gone. A refused call leaves the collider as it was, since nothing has been
    // touched by then.
    void PolygonCollider2D_CUSTOM_INTERNAL_CALL_CreatePrimitive(MonoObject* self, int sides, const Vector2f& scale, const Vector2f& offset)
    {
        CheckMainThread("INTERNAL_CALL_CreatePrimitive", Physics2DSite(__LINE__));
        // 3 is the smallest number that passes; 2, 1, 0 and negative numbers are all refused here.
        if (sides <= 2)
        {
            ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
            return;
        }
        // Written as not greater than zero, and not as less than or equal, so that NaN is refused
        // too: NaN > 0 is false, and so is NaN <= 0. Either axis failing is enough, so a scale of
        // (1, 0) is refused.
        if (!(scale.x > 0.0F) || !(scale.y > 0.0F))
        {
            ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
            return;
        }
        // No RefreshPoly follows here, in contrast to the setters above, which edit the polygon
        // directly; this call goes to the collider itself.
        InstanceOrRaise<PolygonCollider2D>(self).CreatePrimitive(sides, scale, offset, true);
    }

    // --- Joints ---------------------------------------------------------------

    void Joint2D_Set_Custom_PropConnectedBody(MonoObject* self, MonoObject* body)
    {
        // A function and not a Set row, because the setter takes a PPtr and the script passes an
        // object that may be null.
        CheckMainThread("set_connectedBody", Physics2DSite(__LINE__));
        // A null result is a legal value here: it is how a script disconnects the joint from its
        // body.
        Rigidbody2D* native = NativeOf<Rigidbody2D>(body);
        // The body is passed on by instance ID, and no body becomes ID 0, the null reference.
        // Testing native first matters, since asking a null pointer for its ID would crash. The
        // joint itself must exist, or the call raises.
        InstanceOrRaise<Joint2D>(self).SetConnectedBody(PPtr<Rigidbody2D>(native != nullptr ? native->GetInstanceID() : 0));
    }

    // --- PhysicsMaterial2D ---------------------------------------------------

    // No instance to check yet: the script object is bound to a new material.
    void PhysicsMaterial2D_CUSTOM_Internal_Create(MonoObject* mono, MonoString* name)
    {
        // Stands before the creation, so a call from another thread makes no object that would
        // then be left without an owner.
        CheckMainThread("Internal_Create", Physics2DSite(__LINE__));
        // Makes the native material behind a script object that has already been constructed. At
        // this point the two do not know each other.
        PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>(kAwakeDefault, kMemBaseObject);
        // If no material could be made, the script object stays unconnected, and later calls on it
        // find no instance.
        if (material == nullptr)
            return;
        // Wraps the managed string so that it can be tested for null and converted to UTF-8 for
        // the engine.
        ICallString text(name);
        // A script may create a material without a name; the new object then keeps the name it was
        // created with.
        if (!text.IsNull())
            material->SetName(text.AsUTF8().c_str());
        // Comes last, so the script object is tied to a material that already has its name. From
        // here on the instance lookups in the material's other rows can find it.
        Scripting::ConnectScriptingWrapperToObject(mono, material);
    }

    // --- ConstantForce2D -----------------------------------------------------

// A hand-written call's row keeps the function's own name; a Get, Set or
// Invoke row has none, and is named from the naming rule when the table is
// built.
#define PHYSICS2D_ICALL(name, function) Physics2DBindingEntry(NORVO_ICALL(name, function), #function)

    // Binds each script member, by its full name, to the function that serves it. The names have
    // to match the script declarations exactly, since they are the link between the two sides. Two
    // names may share one engine member: fixedAngle and freezeRotation both lead to
    // GetFreezeRotation and SetFreezeRotation. Members with a get row and no set row, such as
    // inertia's neighbour worldCenterOfMass, are read-only for scripts. A row made with
    // PHYSICS2D_ICALL brings its function name; the other rows are named by RuleFunctionName.
    const Physics2DBindingEntry kPhysics2DCalls[] = {
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::get_velocityIterations", Physics2D_Get_Custom_PropVelocityIterations),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::set_velocityIterations", Physics2D_Set_Custom_PropVelocityIterations),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_positionIterations", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetPositionIterations, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_positionIterations", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetPositionIterations, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::INTERNAL_get_gravity", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetGravity, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::INTERNAL_set_gravity", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetGravity, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_queriesHitTriggers", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetQueriesHitTriggers, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_queriesHitTriggers", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetQueriesHitTriggers, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_queriesStartInColliders", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetQueriesStartInColliders, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_queriesStartInColliders", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetQueriesStartInColliders, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_changeStopsCallbacks", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetChangeStopsCallbacks, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_changeStopsCallbacks", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetChangeStopsCallbacks, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_velocityThreshold", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetVelocityThreshold, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_velocityThreshold", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetVelocityThreshold, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_maxLinearCorrection", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetMaxLinearCorrection, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_maxLinearCorrection", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetMaxLinearCorrection, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_maxAngularCorrection", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetMaxAngularCorrection, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_maxAngularCorrection", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetMaxAngularCorrection, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_maxTranslationSpeed", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetMaxTranslationSpeed, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_maxTranslationSpeed", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetMaxTranslationSpeed, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_maxRotationSpeed", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetMaxRotationSpeed, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_maxRotationSpeed", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetMaxRotationSpeed, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_minPenetrationForPenalty", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetMinPenetrationForPenalty, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_minPenetrationForPenalty", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetMinPenetrationForPenalty, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_baumgarteScale", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetBaumgarteScale, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_baumgarteScale", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetBaumgarteScale, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_baumgarteTOIScale", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetBaumgarteTOIScale, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_baumgarteTOIScale", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetBaumgarteTOIScale, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_timeToSleep", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetTimeToSleep, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_timeToSleep", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetTimeToSleep, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_linearSleepTolerance", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetLinearSleepTolerance, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_linearSleepTolerance", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetLinearSleepTolerance, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::get_angularSleepTolerance", kPhysics2DUnit,
                          Get<&Physics2DSettings::GetAngularSleepTolerance, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::set_angularSleepTolerance", kPhysics2DUnit,
                          Set<&Physics2DSettings::SetAngularSleepTolerance, &GetPhysics2DSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::IgnoreCollision", kPhysics2DUnit,
                          Invoke<&Physics2DManager::IgnoreCollision, &Manager2D>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::GetIgnoreCollision", kPhysics2DUnit,
                          Invoke<&Physics2DManager::GetIgnoreCollision, &Manager2D>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::IgnoreLayerCollision", kPhysics2DUnit,
                          Invoke<&Physics2DManager::IgnoreLayerCollision, &Manager2D>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::GetIgnoreLayerCollision", kPhysics2DUnit,
                          Invoke<&Physics2DManager::GetIgnoreLayerCollision, &Manager2D>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::IsTouching", kPhysics2DUnit,
                          Invoke<&Physics2DManager::IsTouching, &Manager2D>),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::IsTouchingLayers", kPhysics2DUnit,
                          Invoke<&Physics2DManager::IsTouchingLayers, &Manager2D>),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_Internal_Linecast",
                        Physics2D_CUSTOM_INTERNAL_CALL_Internal_Linecast),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_LinecastAll", Physics2D_CUSTOM_INTERNAL_CALL_LinecastAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_LinecastNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_LinecastNonAlloc),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                        Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_RaycastAll", Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_RaycastNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_RaycastNonAlloc),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast",
                        Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_CircleCastAll",
                        Physics2D_CUSTOM_INTERNAL_CALL_CircleCastAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_CircleCastNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_CircleCastNonAlloc),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_Internal_BoxCast",
                        Physics2D_CUSTOM_INTERNAL_CALL_Internal_BoxCast),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_BoxCastAll", Physics2D_CUSTOM_INTERNAL_CALL_BoxCastAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_BoxCastNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_Internal_GetRayIntersection",
                        Physics2D_CUSTOM_INTERNAL_CALL_Internal_GetRayIntersection),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll",
                        Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapPoint", kPhysics2DUnit,
                          Invoke<&Physics2DManager::OverlapPoint, &Manager2D>),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapPointAll",
                        Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapPointNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapCircle", kPhysics2DUnit,
                          Invoke<&Physics2DManager::OverlapCircle, &Manager2D>),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll",
                        Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapCircleNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc),
        NORVO_ICALL_OF_AT("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapArea", kPhysics2DUnit,
                          Invoke<&Physics2DManager::OverlapArea, &Manager2D>),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapAreaAll",
                        Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll),
        PHYSICS2D_ICALL("NorvoEngine.Physics2D::INTERNAL_CALL_OverlapAreaNonAlloc",
                        Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_get_position", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_set_position", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_rotation", kPhysics2DUnit, Get<&Rigidbody2D::GetRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_rotation", kPhysics2DUnit, Set<&Rigidbody2D::SetRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_MovePosition", kPhysics2DUnit,
                          Invoke<&Rigidbody2D::MovePosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_MoveRotation", kPhysics2DUnit,
                          Invoke<&Rigidbody2D::MoveRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_get_velocity", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_set_velocity", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_angularVelocity", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_angularVelocity", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_useAutoMass", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetUseAutoMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_useAutoMass", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetUseAutoMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_mass", kPhysics2DUnit, Get<&Rigidbody2D::GetMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_mass", kPhysics2DUnit, Set<&Rigidbody2D::SetMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_get_centerOfMass", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetCenterOfMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_set_centerOfMass", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetCenterOfMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_get_worldCenterOfMass", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetWorldCenterOfMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_inertia", kPhysics2DUnit, Get<&Rigidbody2D::GetInertia>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_inertia", kPhysics2DUnit, Set<&Rigidbody2D::SetInertia>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_drag", kPhysics2DUnit, Get<&Rigidbody2D::GetDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_drag", kPhysics2DUnit, Set<&Rigidbody2D::SetDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_angularDrag", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetAngularDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_angularDrag", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetAngularDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_gravityScale", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetGravityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_gravityScale", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetGravityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_isKinematic", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetIsKinematic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_isKinematic", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetIsKinematic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_fixedAngle", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetFreezeRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_fixedAngle", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetFreezeRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_freezeRotation", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetFreezeRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_freezeRotation", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetFreezeRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_constraints", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetConstraints>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_constraints", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetConstraints>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::IsSleeping", kPhysics2DUnit, Invoke<&Rigidbody2D::IsSleeping>),
        PHYSICS2D_ICALL("NorvoEngine.Rigidbody2D::IsAwake", Rigidbody2D_CUSTOM_IsAwake),
        PHYSICS2D_ICALL("NorvoEngine.Rigidbody2D::Sleep", Rigidbody2D_CUSTOM_Sleep),
        PHYSICS2D_ICALL("NorvoEngine.Rigidbody2D::WakeUp", Rigidbody2D_CUSTOM_WakeUp),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_simulated", kPhysics2DUnit, Get<&Rigidbody2D::GetSimulated>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_simulated", kPhysics2DUnit, Set<&Rigidbody2D::SetSimulated>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_interpolation", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetInterpolation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_interpolation", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetInterpolation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_sleepMode", kPhysics2DUnit, Get<&Rigidbody2D::GetSleepMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_sleepMode", kPhysics2DUnit, Set<&Rigidbody2D::SetSleepMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::get_collisionDetectionMode", kPhysics2DUnit,
                          Get<&Rigidbody2D::GetCollisionDetectionMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::set_collisionDetectionMode", kPhysics2DUnit,
                          Set<&Rigidbody2D::SetCollisionDetectionMode>),
        PHYSICS2D_ICALL("NorvoEngine.Rigidbody2D::IsTouching", Rigidbody2D_CUSTOM_IsTouching),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::IsTouchingLayers", kPhysics2DUnit,
                          Invoke<&Rigidbody2D::IsTouchingLayers>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_AddForce", kPhysics2DUnit,
                          Invoke<&Rigidbody2D::AddForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce", kPhysics2DUnit,
                          Invoke<&Rigidbody2D::AddRelativeForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition", kPhysics2DUnit,
                          Invoke<&Rigidbody2D::AddForceAtPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::AddTorque", kPhysics2DUnit, Invoke<&Rigidbody2D::AddTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint", kPhysics2DUnit,
                          Invoke<&Rigidbody2D::GetPoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint",
                          kPhysics2DUnit, Invoke<&Rigidbody2D::GetRelativePoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector",
                          kPhysics2DUnit, Invoke<&Rigidbody2D::GetVector>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector",
                          kPhysics2DUnit, Invoke<&Rigidbody2D::GetRelativeVector>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity",
                          kPhysics2DUnit, Invoke<&Rigidbody2D::GetPointVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity",
                          kPhysics2DUnit, Invoke<&Rigidbody2D::GetRelativePointVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::get_density", kPhysics2DUnit, Get<&Collider2D::GetDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::set_density", kPhysics2DUnit, Set<&Collider2D::SetDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::get_isTrigger", kPhysics2DUnit, Get<&Collider2D::GetIsTrigger>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::set_isTrigger", kPhysics2DUnit, Set<&Collider2D::SetIsTrigger>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::get_usedByEffector", kPhysics2DUnit,
                          Get<&Collider2D::GetUsedByEffector>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::set_usedByEffector", kPhysics2DUnit,
                          Set<&Collider2D::SetUsedByEffector>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::INTERNAL_get_offset", kPhysics2DUnit, Get<&Collider2D::GetOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::INTERNAL_set_offset", kPhysics2DUnit, Set<&Collider2D::SetOffset>),
        PHYSICS2D_ICALL("NorvoEngine.Collider2D::get_attachedRigidbody", Collider2D_Get_Custom_PropAttachedRigidbody),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::get_shapeCount", kPhysics2DUnit, Get<&Collider2D::GetShapeCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::INTERNAL_get_bounds", kPhysics2DUnit, Get<&Collider2D::GetBounds>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::get_errorState", kPhysics2DUnit, Get<&Collider2D::GetErrorState>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::INTERNAL_CALL_OverlapPoint", kPhysics2DUnit,
                          Invoke<&Collider2D::OverlapPoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::get_sharedMaterial", kPhysics2DUnit, Get<&Collider2D::GetMaterial>),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::set_sharedMaterial", kPhysics2DUnit, Set<&Collider2D::SetMaterial>),
        PHYSICS2D_ICALL("NorvoEngine.Collider2D::IsTouching", Collider2D_CUSTOM_IsTouching),
        NORVO_ICALL_OF_AT("NorvoEngine.Collider2D::IsTouchingLayers", kPhysics2DUnit,
                          Invoke<&Collider2D::IsTouchingLayers>),
        NORVO_ICALL_OF_AT("NorvoEngine.CircleCollider2D::get_radius", kPhysics2DUnit,
                          Get<&CircleCollider2D::GetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.CircleCollider2D::set_radius", kPhysics2DUnit,
                          Set<&CircleCollider2D::SetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.BoxCollider2D::INTERNAL_get_size", kPhysics2DUnit, Get<&BoxCollider2D::GetSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.BoxCollider2D::INTERNAL_set_size", kPhysics2DUnit, Set<&BoxCollider2D::SetSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.EdgeCollider2D::Reset", kPhysics2DUnit, Invoke<&EdgeCollider2D::Reset>),
        NORVO_ICALL_OF_AT("NorvoEngine.EdgeCollider2D::get_edgeCount", kPhysics2DUnit,
                          Get<&EdgeCollider2D::GetEdgeCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.EdgeCollider2D::get_pointCount", kPhysics2DUnit,
                          Get<&EdgeCollider2D::GetPointCount>),
        PHYSICS2D_ICALL("NorvoEngine.EdgeCollider2D::get_points", EdgeCollider2D_Get_Custom_PropPoints),
        PHYSICS2D_ICALL("NorvoEngine.EdgeCollider2D::set_points", EdgeCollider2D_Set_Custom_PropPoints),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::get_points", PolygonCollider2D_Get_Custom_PropPoints),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::set_points", PolygonCollider2D_Set_Custom_PropPoints),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::GetPath", PolygonCollider2D_CUSTOM_GetPath),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::SetPath", PolygonCollider2D_CUSTOM_SetPath),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::get_pathCount", PolygonCollider2D_Get_Custom_PropPathCount),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::set_pathCount", PolygonCollider2D_Set_Custom_PropPathCount),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::GetTotalPointCount",
                        PolygonCollider2D_CUSTOM_GetTotalPointCount),
        PHYSICS2D_ICALL("NorvoEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive",
                        PolygonCollider2D_CUSTOM_INTERNAL_CALL_CreatePrimitive),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::get_connectedBody", kPhysics2DUnit, Get<&Joint2D::GetConnectedBody>),
        PHYSICS2D_ICALL("NorvoEngine.Joint2D::set_connectedBody", Joint2D_Set_Custom_PropConnectedBody),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::get_enableCollision", kPhysics2DUnit,
                          Get<&Joint2D::GetEnableCollision>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::set_enableCollision", kPhysics2DUnit,
                          Set<&Joint2D::SetEnableCollision>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::get_breakForce", kPhysics2DUnit, Get<&Joint2D::GetBreakForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::set_breakForce", kPhysics2DUnit, Set<&Joint2D::SetBreakForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::get_breakTorque", kPhysics2DUnit, Get<&Joint2D::GetBreakTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::set_breakTorque", kPhysics2DUnit, Set<&Joint2D::SetBreakTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::Joint2D_CUSTOM_INTERNAL_GetReactionForce", kPhysics2DUnit,
                          Invoke<&Joint2D::GetReactionForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint2D::INTERNAL_CALL_GetReactionTorque", kPhysics2DUnit,
                          Invoke<&Joint2D::GetReactionTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.AnchoredJoint2D::INTERNAL_get_anchor", kPhysics2DUnit,
                          Get<&AnchoredJoint2D::GetAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.AnchoredJoint2D::INTERNAL_set_anchor", kPhysics2DUnit,
                          Set<&AnchoredJoint2D::SetAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor", kPhysics2DUnit,
                          Get<&AnchoredJoint2D::GetConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor", kPhysics2DUnit,
                          Set<&AnchoredJoint2D::SetConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.AnchoredJoint2D::get_autoConfigureConnectedAnchor", kPhysics2DUnit,
                          Get<&AnchoredJoint2D::GetAutoConfigureConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.AnchoredJoint2D::set_autoConfigureConnectedAnchor", kPhysics2DUnit,
                          Set<&AnchoredJoint2D::SetAutoConfigureConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::get_autoConfigureDistance", kPhysics2DUnit,
                          Get<&SpringJoint2D::GetAutoConfigureDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::set_autoConfigureDistance", kPhysics2DUnit,
                          Set<&SpringJoint2D::SetAutoConfigureDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::get_distance", kPhysics2DUnit, Get<&SpringJoint2D::GetDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::set_distance", kPhysics2DUnit, Set<&SpringJoint2D::SetDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::get_dampingRatio", kPhysics2DUnit,
                          Get<&SpringJoint2D::GetDampingRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::set_dampingRatio", kPhysics2DUnit,
                          Set<&SpringJoint2D::SetDampingRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::get_frequency", kPhysics2DUnit,
                          Get<&SpringJoint2D::GetFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint2D::set_frequency", kPhysics2DUnit,
                          Set<&SpringJoint2D::SetFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.DistanceJoint2D::get_autoConfigureDistance", kPhysics2DUnit,
                          Get<&DistanceJoint2D::GetAutoConfigureDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.DistanceJoint2D::set_autoConfigureDistance", kPhysics2DUnit,
                          Set<&DistanceJoint2D::SetAutoConfigureDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.DistanceJoint2D::get_distance", kPhysics2DUnit,
                          Get<&DistanceJoint2D::GetDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.DistanceJoint2D::set_distance", kPhysics2DUnit,
                          Set<&DistanceJoint2D::SetDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.DistanceJoint2D::get_maxDistanceOnly", kPhysics2DUnit,
                          Get<&DistanceJoint2D::GetMaxDistanceOnly>),
        NORVO_ICALL_OF_AT("NorvoEngine.DistanceJoint2D::set_maxDistanceOnly", kPhysics2DUnit,
                          Set<&DistanceJoint2D::SetMaxDistanceOnly>),
        NORVO_ICALL_OF_AT("NorvoEngine.FrictionJoint2D::get_maxForce", kPhysics2DUnit,
                          Get<&FrictionJoint2D::GetMaxForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.FrictionJoint2D::set_maxForce", kPhysics2DUnit,
                          Set<&FrictionJoint2D::SetMaxForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.FrictionJoint2D::get_maxTorque", kPhysics2DUnit,
                          Get<&FrictionJoint2D::GetMaxTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.FrictionJoint2D::set_maxTorque", kPhysics2DUnit,
                          Set<&FrictionJoint2D::SetMaxTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::get_useMotor", kPhysics2DUnit, Get<&HingeJoint2D::GetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::set_useMotor", kPhysics2DUnit, Set<&HingeJoint2D::SetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::get_useLimits", kPhysics2DUnit, Get<&HingeJoint2D::GetUseLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::set_useLimits", kPhysics2DUnit, Set<&HingeJoint2D::SetUseLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::INTERNAL_get_motor", kPhysics2DUnit, Get<&HingeJoint2D::GetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::INTERNAL_set_motor", kPhysics2DUnit, Set<&HingeJoint2D::SetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::INTERNAL_get_limits", kPhysics2DUnit,
                          Get<&HingeJoint2D::GetLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::INTERNAL_set_limits", kPhysics2DUnit,
                          Set<&HingeJoint2D::SetLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::get_limitState", kPhysics2DUnit,
                          Get<&HingeJoint2D::GetLimitState>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::get_referenceAngle", kPhysics2DUnit,
                          Get<&HingeJoint2D::GetReferenceAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::get_jointAngle", kPhysics2DUnit,
                          Get<&HingeJoint2D::GetJointAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::get_jointSpeed", kPhysics2DUnit,
                          Get<&HingeJoint2D::GetJointSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint2D::INTERNAL_CALL_GetMotorTorque", kPhysics2DUnit,
                          Invoke<&HingeJoint2D::GetMotorTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::get_maxForce", kPhysics2DUnit,
                          Get<&RelativeJoint2D::GetMaxForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::set_maxForce", kPhysics2DUnit,
                          Set<&RelativeJoint2D::SetMaxForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::get_maxTorque", kPhysics2DUnit,
                          Get<&RelativeJoint2D::GetMaxTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::set_maxTorque", kPhysics2DUnit,
                          Set<&RelativeJoint2D::SetMaxTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::get_correctionScale", kPhysics2DUnit,
                          Get<&RelativeJoint2D::GetCorrectionScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::set_correctionScale", kPhysics2DUnit,
                          Set<&RelativeJoint2D::SetCorrectionScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::get_autoConfigureOffset", kPhysics2DUnit,
                          Get<&RelativeJoint2D::GetAutoConfigureOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::set_autoConfigureOffset", kPhysics2DUnit,
                          Set<&RelativeJoint2D::SetAutoConfigureOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::INTERNAL_get_linearOffset", kPhysics2DUnit,
                          Get<&RelativeJoint2D::GetLinearOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::INTERNAL_set_linearOffset", kPhysics2DUnit,
                          Set<&RelativeJoint2D::SetLinearOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::get_angularOffset", kPhysics2DUnit,
                          Get<&RelativeJoint2D::GetAngularOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::set_angularOffset", kPhysics2DUnit,
                          Set<&RelativeJoint2D::SetAngularOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.RelativeJoint2D::INTERNAL_get_target", kPhysics2DUnit,
                          Get<&RelativeJoint2D::GetTarget>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_autoConfigureAngle", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetAutoConfigureAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::set_autoConfigureAngle", kPhysics2DUnit,
                          Set<&SliderJoint2D::SetAutoConfigureAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_angle", kPhysics2DUnit, Get<&SliderJoint2D::GetAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::set_angle", kPhysics2DUnit, Set<&SliderJoint2D::SetAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_useMotor", kPhysics2DUnit, Get<&SliderJoint2D::GetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::set_useMotor", kPhysics2DUnit, Set<&SliderJoint2D::SetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_useLimits", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetUseLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::set_useLimits", kPhysics2DUnit,
                          Set<&SliderJoint2D::SetUseLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::INTERNAL_get_motor", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::INTERNAL_set_motor", kPhysics2DUnit,
                          Set<&SliderJoint2D::SetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::INTERNAL_get_limits", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::INTERNAL_set_limits", kPhysics2DUnit,
                          Set<&SliderJoint2D::SetLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_limitState", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetLimitState>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_referenceAngle", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetReferenceAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_jointTranslation", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetJointTranslation>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::get_jointSpeed", kPhysics2DUnit,
                          Get<&SliderJoint2D::GetJointSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.SliderJoint2D::INTERNAL_CALL_GetMotorForce", kPhysics2DUnit,
                          Invoke<&SliderJoint2D::GetMotorForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::INTERNAL_get_anchor", kPhysics2DUnit,
                          Get<&TargetJoint2D::GetAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::INTERNAL_set_anchor", kPhysics2DUnit,
                          Set<&TargetJoint2D::SetAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::INTERNAL_get_target", kPhysics2DUnit,
                          Get<&TargetJoint2D::GetTarget>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::INTERNAL_set_target", kPhysics2DUnit,
                          Set<&TargetJoint2D::SetTarget>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::get_autoConfigureTarget", kPhysics2DUnit,
                          Get<&TargetJoint2D::GetAutoConfigureTarget>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::set_autoConfigureTarget", kPhysics2DUnit,
                          Set<&TargetJoint2D::SetAutoConfigureTarget>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::get_maxForce", kPhysics2DUnit, Get<&TargetJoint2D::GetMaxForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::set_maxForce", kPhysics2DUnit, Set<&TargetJoint2D::SetMaxForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::get_dampingRatio", kPhysics2DUnit,
                          Get<&TargetJoint2D::GetDampingRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::set_dampingRatio", kPhysics2DUnit,
                          Set<&TargetJoint2D::SetDampingRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::get_frequency", kPhysics2DUnit,
                          Get<&TargetJoint2D::GetFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.TargetJoint2D::set_frequency", kPhysics2DUnit,
                          Set<&TargetJoint2D::SetFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.FixedJoint2D::get_dampingRatio", kPhysics2DUnit,
                          Get<&FixedJoint2D::GetDampingRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.FixedJoint2D::set_dampingRatio", kPhysics2DUnit,
                          Set<&FixedJoint2D::SetDampingRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.FixedJoint2D::get_frequency", kPhysics2DUnit, Get<&FixedJoint2D::GetFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.FixedJoint2D::set_frequency", kPhysics2DUnit, Set<&FixedJoint2D::SetFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.FixedJoint2D::get_referenceAngle", kPhysics2DUnit,
                          Get<&FixedJoint2D::GetReferenceAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::INTERNAL_get_suspension", kPhysics2DUnit,
                          Get<&WheelJoint2D::GetSuspension>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::INTERNAL_set_suspension", kPhysics2DUnit,
                          Set<&WheelJoint2D::SetSuspension>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::get_useMotor", kPhysics2DUnit, Get<&WheelJoint2D::GetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::set_useMotor", kPhysics2DUnit, Set<&WheelJoint2D::SetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::INTERNAL_get_motor", kPhysics2DUnit, Get<&WheelJoint2D::GetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::INTERNAL_set_motor", kPhysics2DUnit, Set<&WheelJoint2D::SetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::get_jointTranslation", kPhysics2DUnit,
                          Get<&WheelJoint2D::GetJointTranslation>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::get_jointSpeed", kPhysics2DUnit,
                          Get<&WheelJoint2D::GetJointSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelJoint2D::INTERNAL_CALL_GetMotorTorque", kPhysics2DUnit,
                          Invoke<&WheelJoint2D::GetMotorTorque>),
        PHYSICS2D_ICALL("NorvoEngine.PhysicsMaterial2D::Internal_Create", PhysicsMaterial2D_CUSTOM_Internal_Create),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicsMaterial2D::get_bounciness", kPhysics2DUnit,
                          Get<&PhysicsMaterial2D::GetBounciness>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicsMaterial2D::set_bounciness", kPhysics2DUnit,
                          Set<&PhysicsMaterial2D::SetBounciness>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicsMaterial2D::get_friction", kPhysics2DUnit,
                          Get<&PhysicsMaterial2D::GetFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.PhysicsMaterial2D::set_friction", kPhysics2DUnit,
                          Set<&PhysicsMaterial2D::SetFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce2D::INTERNAL_get_force", kPhysics2DUnit,
                          Get<&ConstantForce2D::GetForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce2D::INTERNAL_set_force", kPhysics2DUnit,
                          Set<&ConstantForce2D::SetForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce2D::INTERNAL_get_relativeForce", kPhysics2DUnit,
                          Get<&ConstantForce2D::GetRelativeForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce2D::INTERNAL_set_relativeForce", kPhysics2DUnit,
                          Set<&ConstantForce2D::SetRelativeForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce2D::get_torque", kPhysics2DUnit, Get<&ConstantForce2D::GetTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce2D::set_torque", kPhysics2DUnit, Set<&ConstantForce2D::SetTorque>),
    };
#undef PHYSICS2D_ICALL

    // The name a hand-written call would have: "NorvoEngine.Rigidbody2D::get_mass"
    // is Rigidbody2D_Get_Custom_PropMass, "...::INTERNAL_get_position"
    // Rigidbody2D_CUSTOM_INTERNAL_get_position.
    std::string RuleFunctionName(const std::string& name)
    {
        // The prefix is 12 characters long and is skipped without being checked, so the rule holds
        // just for names that begin with it, as those in the table above do.
        const size_t classStart = std::strlen("NorvoEngine.");
        // In "NorvoEngine.Rigidbody2D::get_mass" the separator is at 23, so the class is the 11
        // characters from 12 on and the member starts at 25. A name without the separator would
        // not be split correctly.
        const size_t split = name.find("::");
        const std::string scriptClass = name.substr(classStart, split - classStart);
        std::string member = name.substr(split + 2);
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        // "INTERNAL_get_position" contains get_ but does not begin with it, so it counts as an
        // ordinary call and keeps its member name whole.
        const bool property = member.rfind("get_", 0) == 0 || member.rfind("set_", 0) == 0;
        if (!property)
            return scriptClass + "_CUSTOM_" + member;
        // The first letter is enough to tell the two apart, as the test above has let through
        // nothing but get_ and set_.
        const char* kind = member[0] == 'g' ? "_Get_Custom_Prop" : "_Set_Custom_Prop";
        // Both prefixes are 4 characters long, so one cut serves both: "get_mass" leaves "mass".
        member = member.substr(4);
        // "mass" becomes "Mass". This relies on something standing after the prefix.
        member[0] = ToUpper(member[0]);
        // For the example the parts join to Rigidbody2D, _Get_Custom_Prop and Mass.
        return scriptClass + kind + member;
    }

    // The effectors' rows close the table.
    std::vector<Physics2DBindingEntry> AllPhysics2DCalls()
    {
        // Filled in by the next call through a reference, so it must not be used before that call.
        size_t effectorCount = 0;
        const Physics2DBindingEntry* effectors = GetEffector2DBindings(effectorCount);
        // A new vector on each call, so a caller may change the entries, as the listing does with
        // the names, without touching the constant table.
        std::vector<Physics2DBindingEntry> calls(std::begin(kPhysics2DCalls), std::end(kPhysics2DCalls));
        // Added behind the table's own rows, so the order is the same for the listing and for
        // registering.
        calls.insert(calls.end(), effectors, effectors + effectorCount);
        return calls;
    }
}

// Rows are named only for this listing; registering at start-up needs no names.
const Physics2DBindingEntry* GetPhysics2DBindings(size_t& count)
{
    // Owns the text that the entries point to. A deque does not move its elements when it grows at
    // the end, so a pointer from c_str stays good; in a vector, growing could move the strings and
    // leave earlier pointers dangling. It is static, as the listing hands the pointers out for the
    // rest of the run, and is declared before the listing that fills it.
    static std::deque<std::string> rowFunctionNames;
    // Built on the first call and kept, so later calls return the same entries and add no more
    // names.
    static const std::vector<Physics2DBindingEntry> named = [] {
        std::vector<Physics2DBindingEntry> calls = AllPhysics2DCalls();
        // Goes by reference so that the name is stored in the vector and not in a copy. Entries
        // that already have a function name, those of the hand-written calls, are left alone; only
        // a null one is filled from the rule.
        for (Physics2DBindingEntry& entry : calls)
            if (entry.functionName == nullptr)
                entry.functionName = rowFunctionNames.emplace_back(RuleFunctionName(entry.call.name)).c_str();
        return calls;
    }();
    // The count and the pointer describe one static vector that no longer changes, so the caller
    // may keep both and has nothing to free.
    count = named.size();
    return named.data();
}

// Hands the rows to the bindings layer in table order, the effectors last. It takes the plain list
// and not the named one, so the strings for the listing are not built at start-up.
void ExportPhysics2DBindings()
{
    // The list is a temporary that the range-based for keeps alive until the loop is over; after
    // that the entries are gone.
    for (const Physics2DBindingEntry& entry : AllPhysics2DCalls())
        bindings::RegisterICall(entry.call);
}
