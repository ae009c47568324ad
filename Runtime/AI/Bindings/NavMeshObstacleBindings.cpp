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

    float NavMeshObstacle_Get_Custom_PropHeight(MonoObject* self)
    {
        OBSTACLE_MAIN_THREAD("get_height");
        return 2.0F * ObstacleOf(self).GetExtents().y;
    }
    void NavMeshObstacle_Set_Custom_PropHeight(MonoObject* self, float value)
    {
        OBSTACLE_MAIN_THREAD("set_height");
        ObstacleOf(self).SetHeight(value);
    }
    float NavMeshObstacle_Get_Custom_PropRadius(MonoObject* self)
    {
        OBSTACLE_MAIN_THREAD("get_radius");
        return ObstacleOf(self).GetExtents().x;
    }
    void NavMeshObstacle_Set_Custom_PropRadius(MonoObject* self, float value)
    {
        OBSTACLE_MAIN_THREAD("set_radius");
        ObstacleOf(self).SetRadius(value);
    }

#define OBSTACLE_VALUE(Type, Prop, prop, Getter, Setter)                       \
    Type NavMeshObstacle_Get_Custom_Prop##Prop(MonoObject* self)                 \
    {                                                                            \
        OBSTACLE_MAIN_THREAD("get_" #prop);                                      \
        return ObstacleOf(self).Getter();                                        \
    }                                                                            \
    void NavMeshObstacle_Set_Custom_Prop##Prop(MonoObject* self, Type value)     \
    {                                                                            \
        OBSTACLE_MAIN_THREAD("set_" #prop);                                      \
        ObstacleOf(self).Setter(value);                                          \
    }
    OBSTACLE_VALUE(float, CarvingMoveThreshold, carvingMoveThreshold, GetMoveThreshold, SetMoveThreshold)
    OBSTACLE_VALUE(float, CarvingTimeToStationary, carvingTimeToStationary, GetTimeToStationary, SetTimeToStationary)
    OBSTACLE_VALUE(int, Shape, shape, GetShape, SetShape)
#undef OBSTACLE_VALUE

#define OBSTACLE_BOOL(Prop, prop, Getter, Setter)                                  \
    unsigned char NavMeshObstacle_Get_Custom_Prop##Prop(MonoObject* self)          \
    {                                                                              \
        OBSTACLE_MAIN_THREAD("get_" #prop);                                        \
        return ToBool(ObstacleOf(self).Getter());                                  \
    }                                                                              \
    void NavMeshObstacle_Set_Custom_Prop##Prop(MonoObject* self, unsigned char on) \
    {                                                                              \
        OBSTACLE_MAIN_THREAD("set_" #prop);                                        \
        ObstacleOf(self).Setter(on != 0);                                          \
    }
    OBSTACLE_BOOL(Carving, carving, GetCarving, SetCarving)
    OBSTACLE_BOOL(CarveOnlyStationary, carveOnlyStationary, GetCarveOnlyStationary, SetCarveOnlyStationary)
#undef OBSTACLE_BOOL

#define OBSTACLE_VECTOR(prop, Getter, Setter)                                                  \
    void NavMeshObstacle_CUSTOM_INTERNAL_get_##prop(MonoObject* self, Vector3f* value)         \
    {                                                                                          \
        OBSTACLE_MAIN_THREAD("INTERNAL_get_" #prop);                                           \
        *value = ObstacleOf(self).Getter();                                                    \
    }                                                                                          \
    void NavMeshObstacle_CUSTOM_INTERNAL_set_##prop(MonoObject* self, const Vector3f* value)   \
    {                                                                                          \
        OBSTACLE_MAIN_THREAD("INTERNAL_set_" #prop);                                           \
        ObstacleOf(self).Setter(*value);                                                       \
    }
    OBSTACLE_VECTOR(velocity, GetVelocity, SetVelocity)
    OBSTACLE_VECTOR(center, GetCenter, SetCenter)
#undef OBSTACLE_VECTOR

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
    void NavMeshObstacle_CUSTOM_FitExtents(MonoObject* self)
    {
        OBSTACLE_MAIN_THREAD("FitExtents");
        ObstacleOf(self).FitExtents();
    }

#undef OBSTACLE_MAIN_THREAD

#define OBSTACLE_CALL(name, function) NORVO_ICALL("NorvoEngine.NavMeshObstacle::" name, function)
    const ICallEntry kNavMeshObstacleCalls[] = {
        OBSTACLE_CALL("get_height", NavMeshObstacle_Get_Custom_PropHeight),
        OBSTACLE_CALL("set_height", NavMeshObstacle_Set_Custom_PropHeight),
        OBSTACLE_CALL("get_radius", NavMeshObstacle_Get_Custom_PropRadius),
        OBSTACLE_CALL("set_radius", NavMeshObstacle_Set_Custom_PropRadius),
        OBSTACLE_CALL("INTERNAL_get_velocity", NavMeshObstacle_CUSTOM_INTERNAL_get_velocity),
        OBSTACLE_CALL("INTERNAL_set_velocity", NavMeshObstacle_CUSTOM_INTERNAL_set_velocity),
        OBSTACLE_CALL("get_carving", NavMeshObstacle_Get_Custom_PropCarving),
        OBSTACLE_CALL("set_carving", NavMeshObstacle_Set_Custom_PropCarving),
        OBSTACLE_CALL("get_carveOnlyStationary", NavMeshObstacle_Get_Custom_PropCarveOnlyStationary),
        OBSTACLE_CALL("set_carveOnlyStationary", NavMeshObstacle_Set_Custom_PropCarveOnlyStationary),
        OBSTACLE_CALL("get_carvingMoveThreshold", NavMeshObstacle_Get_Custom_PropCarvingMoveThreshold),
        OBSTACLE_CALL("set_carvingMoveThreshold", NavMeshObstacle_Set_Custom_PropCarvingMoveThreshold),
        OBSTACLE_CALL("get_carvingTimeToStationary", NavMeshObstacle_Get_Custom_PropCarvingTimeToStationary),
        OBSTACLE_CALL("set_carvingTimeToStationary", NavMeshObstacle_Set_Custom_PropCarvingTimeToStationary),
        OBSTACLE_CALL("get_shape", NavMeshObstacle_Get_Custom_PropShape),
        OBSTACLE_CALL("set_shape", NavMeshObstacle_Set_Custom_PropShape),
        OBSTACLE_CALL("INTERNAL_get_center", NavMeshObstacle_CUSTOM_INTERNAL_get_center),
        OBSTACLE_CALL("INTERNAL_set_center", NavMeshObstacle_CUSTOM_INTERNAL_set_center),
        OBSTACLE_CALL("INTERNAL_get_size", NavMeshObstacle_CUSTOM_INTERNAL_get_size),
        OBSTACLE_CALL("INTERNAL_set_size", NavMeshObstacle_CUSTOM_INTERNAL_set_size),
        OBSTACLE_CALL("FitExtents", NavMeshObstacle_CUSTOM_FitExtents),
    };
#undef OBSTACLE_CALL
}

void ExportNavMeshObstacleBindings()
{
    for (const ICallEntry& entry : kNavMeshObstacleCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
