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
    BindingSite ObstacleSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("NavMeshObstacle"), line}; }

#define OBSTACLE_MAIN_THREAD(member) CheckMainThread(member, ObstacleSite(__LINE__))

    NavMeshObstacle& ObstacleOf(MonoObject* self) { return InstanceOrRaise<NavMeshObstacle>(self); }

    // Scripts see the full height and the radius of the half extents.
    float NavMeshObstacle_Get_Custom_PropHeight(MonoObject* self)
    {
        OBSTACLE_MAIN_THREAD("get_height");
        return 2.0F * ObstacleOf(self).GetExtents().y;
    }
    float NavMeshObstacle_Get_Custom_PropRadius(MonoObject* self)
    {
        OBSTACLE_MAIN_THREAD("get_radius");
        return ObstacleOf(self).GetExtents().x;
    }

    void NavMeshObstacle_CUSTOM_INTERNAL_get_size(MonoObject* self, Vector3f* value)
    {
        OBSTACLE_MAIN_THREAD("INTERNAL_get_size");
        *value = ObstacleOf(self).GetExtents() * 2.0F;
    }
    void NavMeshObstacle_CUSTOM_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
    {
        OBSTACLE_MAIN_THREAD("INTERNAL_set_size");
        ObstacleOf(self).SetExtents(*value * 0.5F);
    }

#undef OBSTACLE_MAIN_THREAD

#define OBSTACLE_CALL(name, function) NORVO_ICALL("NorvoEngine.NavMeshObstacle::" name, function)
#define OBSTACLE_ROW(name, call)                                                                                       \
    NORVO_ICALL_OF_AT("NorvoEngine.NavMeshObstacle::" name, NORVO_BINDINGS_UNIT("NavMeshObstacle"), call)
#define OBSTACLE_ROW_PROP(prop, Getter, Setter)                                                                        \
    OBSTACLE_ROW("get_" #prop, Get<&NavMeshObstacle::Getter>), OBSTACLE_ROW("set_" #prop, Set<&NavMeshObstacle::Setter>)
    const ICallEntry kNavMeshObstacleCalls[] = {
        OBSTACLE_CALL("get_height", NavMeshObstacle_Get_Custom_PropHeight),
        OBSTACLE_ROW("set_height", Set<&NavMeshObstacle::SetHeight>),
        OBSTACLE_CALL("get_radius", NavMeshObstacle_Get_Custom_PropRadius),
        OBSTACLE_ROW("set_radius", Set<&NavMeshObstacle::SetRadius>),
        OBSTACLE_ROW("INTERNAL_get_velocity", Get<&NavMeshObstacle::GetVelocity>),
        OBSTACLE_ROW("INTERNAL_set_velocity", Set<&NavMeshObstacle::SetVelocity>),
        OBSTACLE_ROW_PROP(carving, GetCarving, SetCarving),
        OBSTACLE_ROW_PROP(carveOnlyStationary, GetCarveOnlyStationary, SetCarveOnlyStationary),
        OBSTACLE_ROW_PROP(carvingMoveThreshold, GetMoveThreshold, SetMoveThreshold),
        OBSTACLE_ROW_PROP(carvingTimeToStationary, GetTimeToStationary, SetTimeToStationary),
        OBSTACLE_ROW_PROP(shape, GetShape, SetShape),
        OBSTACLE_ROW("INTERNAL_get_center", Get<&NavMeshObstacle::GetCenter>),
        OBSTACLE_ROW("INTERNAL_set_center", Set<&NavMeshObstacle::SetCenter>),
        OBSTACLE_CALL("INTERNAL_get_size", NavMeshObstacle_CUSTOM_INTERNAL_get_size),
        OBSTACLE_CALL("INTERNAL_set_size", NavMeshObstacle_CUSTOM_INTERNAL_set_size),
        OBSTACLE_ROW("FitExtents", Invoke<&NavMeshObstacle::FitExtents>),
    };
#undef OBSTACLE_ROW_PROP
#undef OBSTACLE_ROW
#undef OBSTACLE_CALL
}

void ExportNavMeshObstacleBindings()
{
    RegisterICalls(kNavMeshObstacleCalls);
}
