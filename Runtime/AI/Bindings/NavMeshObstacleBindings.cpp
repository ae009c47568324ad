// The obstacle's internal calls. Scripts see full sizes where the obstacle
// keeps half extents; setters go through the component, which clamps and
// marks carving dirty.
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    // Shared by ObstacleSite and the table, so handwritten and templated entries name one unit.
    constexpr char kNavMeshObstacleUnit[] = NORVO_BINDINGS_UNIT("NavMeshObstacle");
    BindingSite ObstacleSite(int line)
    {
        return BindingSite{kNavMeshObstacleUnit, line};
    }

// Expands at the place of use, so that __LINE__ gives the line of the check itself.
#define OBSTACLE_MAIN_THREAD(member) CheckMainThread(member, ObstacleSite(__LINE__))

    // Raises when self has no native obstacle, so the handlers below use the reference without a
    // test.
    NavMeshObstacle& ObstacleOf(MonoObject* self) { return InstanceOrRaise<NavMeshObstacle>(self); }

    // Scripts see the full height and the radius of the half extents.
    float NavMeshObstacle_Get_Custom_PropHeight(MonoObject* self)
    {
        OBSTACLE_MAIN_THREAD("get_height");
        // A half extent of 1.5 along y reads as a height of 3. The way back is not written here:
        // the table hands set_height directly to SetHeight, so any halving is that member's work.
        return 2.0F * ObstacleOf(self).GetExtents().y;
    }
    float NavMeshObstacle_Get_Custom_PropRadius(MonoObject* self)
    {
        OBSTACLE_MAIN_THREAD("get_radius");
        // Not doubled, because half the width is already the radius: an x extent of 0.5 answers
        // 0.5, while INTERNAL_get_size gives 1 for the same axis. Only x is read, so z has no say
        // in the answer.
        return ObstacleOf(self).GetExtents().x;
    }

    // The vector goes back through value, which the caller provides. The obstacle is resolved
    // before the store, so when that raises the caller's vector is left as it was.
    void NavMeshObstacle_CUSTOM_INTERNAL_get_size(MonoObject* self, Vector3f* value)
    {
        OBSTACLE_MAIN_THREAD("INTERNAL_get_size");
        *value = ObstacleOf(self).GetExtents() * 2.0F;
    }
    void NavMeshObstacle_CUSTOM_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
    {
        OBSTACLE_MAIN_THREAD("INTERNAL_set_size");
        // The inverse of the getter on all three axes: a size of (2, 4, 6) is passed on as half
        // extents of (1, 2, 3). Keep the two factors reciprocal, or a size that is read and
        // written back would grow or shrink each time.
        ObstacleOf(self).SetExtents(*value * 0.5F);
    }

#undef OBSTACLE_MAIN_THREAD

    // The four handwritten entries are those where full sizes and half extents meet; the others
    // are bound straight to members, with no conversion written here.
    const ICallEntry kNavMeshObstacleCalls[] = {
        NORVO_ICALL("NorvoEngine.NavMeshObstacle::get_height", NavMeshObstacle_Get_Custom_PropHeight),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::set_height", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetHeight>),
        NORVO_ICALL("NorvoEngine.NavMeshObstacle::get_radius", NavMeshObstacle_Get_Custom_PropRadius),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::set_radius", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::INTERNAL_get_velocity", kNavMeshObstacleUnit,
                          Get<&NavMeshObstacle::GetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::INTERNAL_set_velocity", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::get_carving", kNavMeshObstacleUnit,
                          Get<&NavMeshObstacle::GetCarving>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::set_carving", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetCarving>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::get_carveOnlyStationary", kNavMeshObstacleUnit,
                          Get<&NavMeshObstacle::GetCarveOnlyStationary>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::set_carveOnlyStationary", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetCarveOnlyStationary>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::get_carvingMoveThreshold", kNavMeshObstacleUnit,
                          Get<&NavMeshObstacle::GetMoveThreshold>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::set_carvingMoveThreshold", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetMoveThreshold>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::get_carvingTimeToStationary", kNavMeshObstacleUnit,
                          Get<&NavMeshObstacle::GetTimeToStationary>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::set_carvingTimeToStationary", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetTimeToStationary>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::get_shape", kNavMeshObstacleUnit,
                          Get<&NavMeshObstacle::GetShape>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::set_shape", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetShape>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::INTERNAL_get_center", kNavMeshObstacleUnit,
                          Get<&NavMeshObstacle::GetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::INTERNAL_set_center", kNavMeshObstacleUnit,
                          Set<&NavMeshObstacle::SetCenter>),
        NORVO_ICALL("NorvoEngine.NavMeshObstacle::INTERNAL_get_size", NavMeshObstacle_CUSTOM_INTERNAL_get_size),
        NORVO_ICALL("NorvoEngine.NavMeshObstacle::INTERNAL_set_size", NavMeshObstacle_CUSTOM_INTERNAL_set_size),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::FitExtents", kNavMeshObstacleUnit,
                          Invoke<&NavMeshObstacle::FitExtents>),
    };
}

// Reached through RegisterModuleICalls_AI. The table has static storage, so its entries outlive
// the call.
void ExportNavMeshObstacleBindings()
{
    RegisterICalls(kNavMeshObstacleCalls);
}
