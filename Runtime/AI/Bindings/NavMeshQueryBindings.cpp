// The static navigation calls: point queries, path calculation, area costs,
// the mesh as triangles and the manager's crowd settings. Without a manager
// every query answers as on an empty mesh.
#include "Runtime/AI/Bindings/AIScriptingClasses.h"
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMeshAreas.h"
#include "Runtime/AI/Internal/NavMeshHit.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshPath.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/Backend/ScriptingReferenceStore.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <cstring>
#include <vector>

using namespace bindings;

namespace
{
    BindingSite NavMeshSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("NavMesh"), line}; }

#define NAVMESH_MAIN_THREAD(member) CheckMainThread(member, NavMeshSite(__LINE__))

    dtQueryFilter UnitCostFilter(int areaMask)
    {
        dtQueryFilter filter;
        for (int area = 0; area < 32; ++area)
            filter.setAreaCost(area, 1.0F);
        filter.setIncludeFlags(uint32_t(areaMask));
        return filter;
    }

    dtQueryFilter AreaTableFilter(int areaMask)
    {
        dtQueryFilter filter;
        const NavMeshAreas* areas = GetNavMeshAreasPtr();
        for (int area = 0; area < 32; ++area)
            filter.setAreaCost(area, areas != nullptr ? areas->GetAreaCost(unsigned(area)) : 1.0F);
        filter.setIncludeFlags(uint32_t(areaMask));
        return filter;
    }

    unsigned char NavMesh_CUSTOM_INTERNAL_CALL_Raycast(const Vector3f& source, const Vector3f& target, NavMeshHit* hit, int areaMask)
    {
        NAVMESH_MAIN_THREAD("INTERNAL_CALL_Raycast");
        NavMeshManager* manager = GetNavMeshManagerPtr();
        if (manager == nullptr)
        {
            InvalidateNavMeshHit(*hit);
            return 0;
        }
        return ToBool(manager->Raycast(*hit, source, target, UnitCostFilter(areaMask)));
    }

    unsigned char NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal(const Vector3f& source, const Vector3f& target, int areaMask, MonoObject* path)
    {
        NAVMESH_MAIN_THREAD("INTERNAL_CALL_CalculatePathInternal");
        NavMeshPath& native = IntPtrFieldOrRaise<NavMeshPath>(path);
        NavMeshManager* manager = GetNavMeshManagerPtr();
        if (manager == nullptr)
            return 0;
        return ToBool(manager->CalculatePolygonPath(native, source, target, AreaTableFilter(areaMask)) > 0);
    }

    unsigned char NavMesh_CUSTOM_INTERNAL_CALL_FindClosestEdge(const Vector3f& position, NavMeshHit* hit, int areaMask)
    {
        NAVMESH_MAIN_THREAD("INTERNAL_CALL_FindClosestEdge");
        NavMeshManager* manager = GetNavMeshManagerPtr();
        if (manager == nullptr)
        {
            InvalidateNavMeshHit(*hit);
            return 0;
        }
        return ToBool(manager->DistanceToEdge(*hit, position, UnitCostFilter(areaMask)));
    }

    unsigned char NavMesh_CUSTOM_INTERNAL_CALL_SamplePosition(const Vector3f& position, NavMeshHit* hit, float maxDistance, int areaMask)
    {
        NAVMESH_MAIN_THREAD("INTERNAL_CALL_SamplePosition");
        NavMeshManager* manager = GetNavMeshManagerPtr();
        if (manager == nullptr)
        {
            InvalidateNavMeshHit(*hit);
            return 0;
        }
        return ToBool(manager->SamplePosition(*hit, position, UnitCostFilter(areaMask), maxDistance));
    }

    void SetCostOfArea(int area, float cost)
    {
        if (NavMeshAreas* areas = GetNavMeshAreasPtr())
            areas->SetAreaCost(unsigned(area), cost);
    }
    float CostOfArea(int area)
    {
        const NavMeshAreas* areas = GetNavMeshAreasPtr();
        return areas != nullptr ? areas->GetAreaCost(unsigned(area)) : 0.0F;
    }
    int AreaNamed(MonoString* name)
    {
        const NavMeshAreas* areas = GetNavMeshAreasPtr();
        if (areas == nullptr || name == nullptr)
            return -1;
        return areas->GetAreaFromName(NorvoStr(scripting_cpp_string_for(name)));
    }

    // The older names and the newer ones share the one table.
    void NavMesh_CUSTOM_SetLayerCost(int area, float cost)
    {
        NAVMESH_MAIN_THREAD("SetLayerCost");
        SetCostOfArea(area, cost);
    }
    float NavMesh_CUSTOM_GetLayerCost(int area)
    {
        NAVMESH_MAIN_THREAD("GetLayerCost");
        return CostOfArea(area);
    }
    int NavMesh_CUSTOM_GetNavMeshLayerFromName(MonoString* name)
    {
        NAVMESH_MAIN_THREAD("GetNavMeshLayerFromName");
        return AreaNamed(name);
    }
    void NavMesh_CUSTOM_SetAreaCost(int area, float cost)
    {
        NAVMESH_MAIN_THREAD("SetAreaCost");
        SetCostOfArea(area, cost);
    }
    float NavMesh_CUSTOM_GetAreaCost(int area)
    {
        NAVMESH_MAIN_THREAD("GetAreaCost");
        return CostOfArea(area);
    }
    int NavMesh_CUSTOM_GetAreaFromName(MonoString* name)
    {
        NAVMESH_MAIN_THREAD("GetAreaFromName");
        return AreaNamed(name);
    }

    // A managed copy of exactly the native elements; null when the runtime
    // cannot make it.
    template<class T>
    MonoArray* NewArrayOf(MonoClass* elementClass, const dynamic_array<T>& items)
    {
        if (elementClass == nullptr || items.size() > 0x7FFFFFFFu)
            return nullptr;
        MonoArray* array = scripting_array_new(elementClass, sizeof(T), uint32_t(items.size()));
        if (array != nullptr && !items.empty())
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(T)), items.data(), items.size() * sizeof(T));
        return array;
    }

    // The managed arrays of the loaded mesh. The native triangulation is
    // gone before anything may raise; the arrays are held by this frame's
    // stack, which the collector scans.
    struct ManagedTriangulation
    {
        MonoArray* vertices = nullptr;
        MonoArray* indices = nullptr;
        MonoArray* areas = nullptr;
    };

    ManagedTriangulation TriangulateIntoArrays(bool withAreas)
    {
        ManagedTriangulation managed;
        NavMeshManager::Triangulation triangulation;
        if (const NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->Triangulate(triangulation);
        MonoClass* int32Class = GetScriptingManager().GetCommonClasses().int32Class;
        managed.vertices = NewArrayOf(GetCoreScriptingClasses().vector3, triangulation.vertices);
        managed.indices = NewArrayOf(int32Class, triangulation.indices);
        if (withAreas)
            managed.areas = NewArrayOf(int32Class, triangulation.areas);
        return managed;
    }

    void RaiseIfMissing(const ManagedTriangulation& managed, bool withAreas)
    {
        if (managed.vertices == nullptr || managed.indices == nullptr || (withAreas && managed.areas == nullptr))
            Scripting::RaiseMonoException("The navigation mesh's triangulation could not be copied.");
    }

    // The offsets of the class's first three instance fields, when they are
    // arrays as the engine's class declares them; false for a class of
    // another shape, which is then never filled.
    bool TriangulationFields(MonoClass* klass, uint32_t (&offsets)[3])
    {
        const uint32_t kFieldStatic = 0x10;  // the runtime's field attribute
        const int kSingleDimensionArray = 0x1d; // the runtime's type code
        std::vector<MonoClassField*> declared;
        scripting_class_get_fields(klass, declared);
        int found = 0;
        for (MonoClassField* field : declared)
        {
            if ((scripting_field_get_flags(field) & kFieldStatic) != 0)
                continue;
            if (scripting_type_get_type(scripting_field_get_type(field)) != kSingleDimensionArray)
                return false;
            offsets[found++] = scripting_field_get_offset(field);
            if (found == 3)
                return true;
        }
        return false;
    }

    MonoObject* NavMesh_CUSTOM_TriangulateInternal()
    {
        NAVMESH_MAIN_THREAD("TriangulateInternal");
        const AIScriptingClasses* classes = GetAIScriptingClasses();
        MonoClass* klass = classes != nullptr ? classes->navMeshTriangulation : nullptr;
        uint32_t offsets[3];
        if (klass == nullptr || !TriangulationFields(klass, offsets))
            return nullptr;
        const ManagedTriangulation managed = TriangulateIntoArrays(true);
        RaiseIfMissing(managed, true);
        MonoObject* object = scripting_object_new(klass);
        if (object == nullptr)
            Scripting::RaiseMonoException("The navigation mesh's triangulation could not be copied.");
        char* base = reinterpret_cast<char*>(object);
        scripting_gc_wbarrier_set_field(object, base + offsets[0], reinterpret_cast<MonoObject*>(managed.vertices));
        scripting_gc_wbarrier_set_field(object, base + offsets[1], reinterpret_cast<MonoObject*>(managed.indices));
        scripting_gc_wbarrier_set_field(object, base + offsets[2], reinterpret_cast<MonoObject*>(managed.areas));
        return object;
    }

    // Either reference may be absent; a given one may name a stack slot or a
    // managed field, so both stores go through the collector's barrier.
    void NavMesh_CUSTOM_Triangulate(MonoArray** vertices, MonoArray** indices)
    {
        NAVMESH_MAIN_THREAD("Triangulate");
        const ManagedTriangulation managed = TriangulateIntoArrays(false);
        RaiseIfMissing(managed, false);
        if (vertices != nullptr)
            scripting_gc_wbarrier_generic_store(vertices, reinterpret_cast<MonoObject*>(managed.vertices));
        if (indices != nullptr)
            scripting_gc_wbarrier_generic_store(indices, reinterpret_cast<MonoObject*>(managed.indices));
    }

    void NavMesh_CUSTOM_AddOffMeshLinks() { NAVMESH_MAIN_THREAD("AddOffMeshLinks"); }
    void NavMesh_CUSTOM_RestoreNavMesh() { NAVMESH_MAIN_THREAD("RestoreNavMesh"); }

    void NavMesh_CUSTOM_SetAvoidancePredictionTime(float seconds)
    {
        NAVMESH_MAIN_THREAD("SetAvoidancePredictionTime");
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->SetAvoidancePredictionTime(seconds);
    }
    float NavMesh_CUSTOM_GetAvoidancePredictionTime()
    {
        NAVMESH_MAIN_THREAD("GetAvoidancePredictionTime");
        const NavMeshManager* manager = GetNavMeshManagerPtr();
        return manager != nullptr ? manager->GetAvoidancePredictionTime() : 0.0F;
    }
    void NavMesh_CUSTOM_SetPathfindingIterationsPerFrame(int iterations)
    {
        NAVMESH_MAIN_THREAD("SetPathfindingIterationsPerFrame");
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->SetPathfindingIterationsPerFrame(iterations);
    }
    int NavMesh_CUSTOM_GetPathfindingIterationsPerFrame()
    {
        NAVMESH_MAIN_THREAD("GetPathfindingIterationsPerFrame");
        const NavMeshManager* manager = GetNavMeshManagerPtr();
        return manager != nullptr ? manager->GetPathfindingIterationsPerFrame() : 0;
    }

#undef NAVMESH_MAIN_THREAD

    const ICallEntry kNavMeshCalls[] = {
        NORVO_ICALL("NorvoEngine.NavMesh::INTERNAL_CALL_Raycast", NavMesh_CUSTOM_INTERNAL_CALL_Raycast),
        NORVO_ICALL("NorvoEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal",
                    NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal),
        NORVO_ICALL("NorvoEngine.NavMesh::INTERNAL_CALL_FindClosestEdge", NavMesh_CUSTOM_INTERNAL_CALL_FindClosestEdge),
        NORVO_ICALL("NorvoEngine.NavMesh::INTERNAL_CALL_SamplePosition", NavMesh_CUSTOM_INTERNAL_CALL_SamplePosition),
        NORVO_ICALL("NorvoEngine.NavMesh::SetLayerCost", NavMesh_CUSTOM_SetLayerCost),
        NORVO_ICALL("NorvoEngine.NavMesh::GetLayerCost", NavMesh_CUSTOM_GetLayerCost),
        NORVO_ICALL("NorvoEngine.NavMesh::GetNavMeshLayerFromName", NavMesh_CUSTOM_GetNavMeshLayerFromName),
        NORVO_ICALL("NorvoEngine.NavMesh::SetAreaCost", NavMesh_CUSTOM_SetAreaCost),
        NORVO_ICALL("NorvoEngine.NavMesh::GetAreaCost", NavMesh_CUSTOM_GetAreaCost),
        NORVO_ICALL("NorvoEngine.NavMesh::GetAreaFromName", NavMesh_CUSTOM_GetAreaFromName),
        NORVO_ICALL("NorvoEngine.NavMesh::TriangulateInternal", NavMesh_CUSTOM_TriangulateInternal),
        NORVO_ICALL("NorvoEngine.NavMesh::Triangulate", NavMesh_CUSTOM_Triangulate),
        NORVO_ICALL("NorvoEngine.NavMesh::AddOffMeshLinks", NavMesh_CUSTOM_AddOffMeshLinks),
        NORVO_ICALL("NorvoEngine.NavMesh::RestoreNavMesh", NavMesh_CUSTOM_RestoreNavMesh),
        NORVO_ICALL("NorvoEngine.NavMesh::SetAvoidancePredictionTime", NavMesh_CUSTOM_SetAvoidancePredictionTime),
        NORVO_ICALL("NorvoEngine.NavMesh::GetAvoidancePredictionTime", NavMesh_CUSTOM_GetAvoidancePredictionTime),
        NORVO_ICALL("NorvoEngine.NavMesh::SetPathfindingIterationsPerFrame",
                    NavMesh_CUSTOM_SetPathfindingIterationsPerFrame),
        NORVO_ICALL("NorvoEngine.NavMesh::GetPathfindingIterationsPerFrame",
                    NavMesh_CUSTOM_GetPathfindingIterationsPerFrame),
    };
}

void ExportNavMeshBindings()
{
    RegisterICalls(kNavMeshCalls);
}
