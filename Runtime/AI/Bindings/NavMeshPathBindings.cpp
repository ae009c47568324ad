// The path object's internal calls. The script object owns its native path
// through its first field, from the constructor to DestroyNavMeshPath.
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshPath.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/dynamic_array.h"

using namespace bindings;

namespace
{
    BindingSite PathSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("NavMeshPath"), line}; }

#define PATH_MAIN_THREAD(member) CheckMainThread(member, PathSite(__LINE__))

    // Shared by both corner calls. Answers 0 without touching corners when there is no navigation
    // manager or no room; otherwise the manager's count says how many leading entries to use.
    int CornersOf(const NavMeshPath& path, Vector3f* corners, int capacity)
    {
        NavMeshManager* manager = GetNavMeshManagerPtr();
        return manager != nullptr && capacity > 0 ? manager->CalculatePathCorners(corners, capacity, path) : 0;
    }

    void NavMeshPath_CUSTOM_NavMeshPath(MonoObject* self)
    {
        PATH_MAIN_THREAD(".ctor");
        void** slot = Scripting::IntPtrFieldSlot(self);
        // The new path goes into the field before the old one is deleted, so the field never holds
        // a freed pointer, and running the constructor twice leaks nothing.
        NavMeshPath* previous = static_cast<NavMeshPath*>(Scripting::ExchangeIntPtrField(slot, NORVO_NEW(NavMeshPath, kMemAI)()));
        if (previous != nullptr)
            NORVO_DELETE(previous, kMemAI);
        // The cached corner array: writing null needs no barrier.
        slot[1] = nullptr;
    }

    // The one call here without a main-thread check. Taking the pointer also empties the field, so
    // a second call finds null and frees nothing.
    void NavMeshPath_CUSTOM_DestroyNavMeshPath(MonoObject* self)
    {
        if (NavMeshPath* path = TakeIntPtrField<NavMeshPath>(self))
            NORVO_DELETE(path, kMemAI);
    }

    int NavMeshPath_CUSTOM_GetCornersNonAlloc(MonoObject* self, MonoArray* results)
    {
        PATH_MAIN_THREAD("GetCornersNonAlloc");
        const NavMeshPath& path = IntPtrFieldOrRaise<NavMeshPath>(self);
        if (results == nullptr)
            Scripting::RaiseNullException("results");
        const uint32_t length = scripting_array_length(results);
        // Leaves before the address of element 0 is taken, which an empty array does not have.
        if (length == 0)
            return 0;
        // Plain values: written in place, no references for the collector.
        Vector3f* corners = static_cast<Vector3f*>(scripting_array_element_ptr(results, 0, sizeof(Vector3f)));
        // The length is unsigned and the capacity signed. Without the clamp, 0x80000000 would turn
        // negative and CornersOf would answer 0.
        return CornersOf(path, corners, length > 0x7FFFFFFFu ? 0x7FFFFFFF : int(length));
    }

    MonoArray* NavMeshPath_CUSTOM_CalculateCornersInternal(MonoObject* self)
    {
        PATH_MAIN_THREAD("CalculateCornersInternal");
        const NavMeshPath& path = IntPtrFieldOrRaise<NavMeshPath>(self);
        dynamic_array<Vector3f> corners(kMemTempAlloc);
        // Room for two corners more than polygons: 3 polygons give 5 entries, and an empty path
        // still gives 2. The entries can start uninitialised because only the first count of them
        // are read back.
        corners.resize_uninitialized(size_t(path.GetPolygonCount()) + 2);
        const int count = CornersOf(path, corners.data(), int(corners.size()));
        // Sized by the corners found, not by the buffer, so no corners means a request for length
        // zero and not a null result.
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), uint32_t(count));
        for (int i = 0; i < count; ++i)
            *static_cast<Vector3f*>(scripting_array_element_ptr(array, uint32_t(i), sizeof(Vector3f))) = corners[i];
        return array;
    }

    void NavMeshPath_CUSTOM_ClearCornersInternal(MonoObject* self)
    {
        PATH_MAIN_THREAD("ClearCornersInternal");
        // Only the polygon count is reset; the native path stays allocated, and the cached array
        // in the script object is not touched here.
        IntPtrFieldOrRaise<NavMeshPath>(self).SetPolygonCount(0);
    }

    int NavMeshPath_Get_Custom_PropStatus(MonoObject* self)
    {
        PATH_MAIN_THREAD("get_status");
        // Passed as a plain int, so the managed enum has to use the same numbers.
        return int(IntPtrFieldOrRaise<NavMeshPath>(self).GetStatus());
    }

#undef PATH_MAIN_THREAD

    const ICallEntry kNavMeshPathCalls[] = {
        NORVO_ICALL("NorvoEngine.NavMeshPath::.ctor", NavMeshPath_CUSTOM_NavMeshPath),
        NORVO_ICALL("NorvoEngine.NavMeshPath::DestroyNavMeshPath", NavMeshPath_CUSTOM_DestroyNavMeshPath),
        NORVO_ICALL("NorvoEngine.NavMeshPath::GetCornersNonAlloc", NavMeshPath_CUSTOM_GetCornersNonAlloc),
        NORVO_ICALL("NorvoEngine.NavMeshPath::CalculateCornersInternal", NavMeshPath_CUSTOM_CalculateCornersInternal),
        NORVO_ICALL("NorvoEngine.NavMeshPath::ClearCornersInternal", NavMeshPath_CUSTOM_ClearCornersInternal),
        NORVO_ICALL("NorvoEngine.NavMeshPath::get_status", NavMeshPath_Get_Custom_PropStatus),
    };
}

void ExportNavMeshPathBindings()
{
    RegisterICalls(kNavMeshPathCalls);
}
