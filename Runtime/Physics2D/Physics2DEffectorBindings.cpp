// The effectors' internal calls: each property is listed once and makes its
// engine functions and its table rows, on the common frame of the module's
// calls (main-thread check with the member's name, the instance or a
// NullReferenceException).
#include "Runtime/Physics2D/Physics2DEffectorBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include <type_traits>

using namespace bindings;

namespace
{
    // Names the place that a failed thread check reports. The calls below come out of a single
    // macro use, and __LINE__ takes the line of that use, so they share one line number; the
    // member's name is what tells them apart.
    BindingSite EffectorSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Physics2D"), line}; }

    // How a native value crosses: bools as one byte, enumerations as int.
    template<class T, class Enable = void>
    struct EffectorScriptValue
    {
        // The general case, used here for float and int: the script type is the native type and
        // the value passes unchanged both ways.
        typedef T Script;
        static Script Out(T value) { return value; }
        static T In(Script value) { return value; }
    };

    template<>
    struct EffectorScriptValue<bool>
    {
        // A bool crosses as one byte, so the generated functions return and take an unsigned char
        // in place of a C++ bool.
        typedef unsigned char Script;
        static Script Out(bool value) { return ToBool(value); }
        // Any byte other than 0 counts as true, not just 1.
        static bool In(Script value) { return value != 0; }
    };

    template<class T>
    struct EffectorScriptValue<T, typename std::enable_if<std::is_enum<T>::value>::type>
    {
        // This form is chosen for enumerations only: enable_if yields void for them and so matches
        // the default second parameter, while for other types it drops out. EffectorSelection2D
        // and EffectorForceMode2D need no specialization of their own.
        typedef int Script;
        static Script Out(T value) { return int(value); }
        // The cast makes no range check, so the setter receives whatever number the script passed.
        static T In(Script value) { return T(value); }
    };

// PROP(class, Prop, member, native type, getter, setter), READ(class, Prop, member, native type, getter)
#define EFFECTOR2D_CALLS(PROP, READ)                                                                                 \
    PROP(Effector2D, UseColliderMask, useColliderMask, bool, GetUseColliderMask, SetUseColliderMask)                 \
    PROP(Effector2D, ColliderMask, colliderMask, int, GetColliderMask, SetColliderMask)                              \
    READ(Effector2D, RequiresCollider, requiresCollider, bool, RequiresCollider)                                     \
    READ(Effector2D, DesignedForTrigger, designedForTrigger, bool, DesignedForTrigger)                               \
    READ(Effector2D, DesignedForNonTrigger, designedForNonTrigger, bool, DesignedForNonTrigger)                      \
    PROP(AreaEffector2D, ForceAngle, forceAngle, float, GetForceAngle, SetForceAngle)                                \
    PROP(AreaEffector2D, UseGlobalAngle, useGlobalAngle, bool, GetUseGlobalAngle, SetUseGlobalAngle)                 \
    PROP(AreaEffector2D, ForceMagnitude, forceMagnitude, float, GetForceMagnitude, SetForceMagnitude)                \
    PROP(AreaEffector2D, ForceVariation, forceVariation, float, GetForceVariation, SetForceVariation)                \
    PROP(AreaEffector2D, Drag, drag, float, GetDrag, SetDrag)                                                        \
    PROP(AreaEffector2D, AngularDrag, angularDrag, float, GetAngularDrag, SetAngularDrag)                            \
    PROP(AreaEffector2D, ForceTarget, forceTarget, EffectorSelection2D, GetForceTarget, SetForceTarget)              \
    PROP(BuoyancyEffector2D, SurfaceLevel, surfaceLevel, float, GetSurfaceLevel, SetSurfaceLevel)                    \
    PROP(BuoyancyEffector2D, Density, density, float, GetDensity, SetDensity)                                        \
    PROP(BuoyancyEffector2D, LinearDrag, linearDrag, float, GetLinearDrag, SetLinearDrag)                            \
    PROP(BuoyancyEffector2D, AngularDrag, angularDrag, float, GetAngularDrag, SetAngularDrag)                        \
    PROP(BuoyancyEffector2D, FlowAngle, flowAngle, float, GetFlowAngle, SetFlowAngle)                                \
    PROP(BuoyancyEffector2D, FlowMagnitude, flowMagnitude, float, GetFlowMagnitude, SetFlowMagnitude)                \
    PROP(BuoyancyEffector2D, FlowVariation, flowVariation, float, GetFlowVariation, SetFlowVariation)                \
    PROP(PointEffector2D, ForceMagnitude, forceMagnitude, float, GetForceMagnitude, SetForceMagnitude)               \
    PROP(PointEffector2D, ForceVariation, forceVariation, float, GetForceVariation, SetForceVariation)               \
    PROP(PointEffector2D, DistanceScale, distanceScale, float, GetDistanceScale, SetDistanceScale)                   \
    PROP(PointEffector2D, Drag, drag, float, GetDrag, SetDrag)                                                       \
    PROP(PointEffector2D, AngularDrag, angularDrag, float, GetAngularDrag, SetAngularDrag)                           \
    PROP(PointEffector2D, ForceSource, forceSource, EffectorSelection2D, GetForceSource, SetForceSource)             \
    PROP(PointEffector2D, ForceTarget, forceTarget, EffectorSelection2D, GetForceTarget, SetForceTarget)             \
    PROP(PointEffector2D, ForceMode, forceMode, EffectorForceMode2D, GetForceMode, SetForceMode)                     \
    PROP(PlatformEffector2D, UseOneWay, useOneWay, bool, GetUseOneWay, SetUseOneWay)                                 \
    PROP(PlatformEffector2D, UseOneWayGrouping, useOneWayGrouping, bool, GetUseOneWayGrouping, SetUseOneWayGrouping) \
    PROP(PlatformEffector2D, UseSideFriction, useSideFriction, bool, GetUseSideFriction, SetUseSideFriction)         \
    PROP(PlatformEffector2D, UseSideBounce, useSideBounce, bool, GetUseSideBounce, SetUseSideBounce)                 \
    PROP(PlatformEffector2D, SurfaceArc, surfaceArc, float, GetSurfaceArc, SetSurfaceArc)                            \
    PROP(PlatformEffector2D, SideArc, sideArc, float, GetSideArc, SetSideArc)                                        \
    PROP(SurfaceEffector2D, Speed, speed, float, GetSpeed, SetSpeed)                                                 \
    PROP(SurfaceEffector2D, SpeedVariation, speedVariation, float, GetSpeedVariation, SetSpeedVariation)             \
    PROP(SurfaceEffector2D, ForceScale, forceScale, float, GetForceScale, SetForceScale)                             \
    PROP(SurfaceEffector2D, UseContactForce, useContactForce, bool, GetUseContactForce, SetUseContactForce)          \
    PROP(SurfaceEffector2D, UseFriction, useFriction, bool, GetUseFriction, SetUseFriction)                          \
    PROP(SurfaceEffector2D, UseBounce, useBounce, bool, GetUseBounce, SetUseBounce)

// Makes one getter. ForceAngle of AreaEffector2D becomes AreaEffector2D_Get_Custom_PropForceAngle,
// which returns a float and calls GetForceAngle. The thread check comes first, so a call from a
// worker is refused before the instance is looked up, and a stale wrapper raises its exception
// before a native getter runs. The result then goes through Out, so a bool property returns a byte
// and an enumeration an int.
#define EFFECTOR2D_GETTER(Class, Prop, member, Type, Getter)                                                         \
    EffectorScriptValue<Type>::Script Class##_Get_Custom_Prop##Prop(MonoObject* self)                               \
    {                                                                                                                \
        CheckMainThread("get_" #member, EffectorSite(__LINE__));                                                     \
        return EffectorScriptValue<Type>::Out(InstanceOrRaise<Class>(self).Getter());                                \
    }
// Makes the getter above and a matching setter with the same order of checks. The script's value
// is converted by In just before the native setter gets it; no clamping is done here, so limits
// are up to that setter. The class name at the front keeps functions apart where classes share a
// property, as with AngularDrag in the area, buoyancy and point effectors.
#define EFFECTOR2D_PROPERTY(Class, Prop, member, Type, Getter, Setter)                                               \
    EFFECTOR2D_GETTER(Class, Prop, member, Type, Getter)                                                             \
    void Class##_Set_Custom_Prop##Prop(MonoObject* self, EffectorScriptValue<Type>::Script value)                   \
    {                                                                                                                \
        CheckMainThread("set_" #member, EffectorSite(__LINE__));                                                     \
        InstanceOrRaise<Class>(self).Setter(EffectorScriptValue<Type>::In(value));                                   \
    }

    // Expands the list into functions: 36 PROP lines give a getter and a setter each and 3 READ
    // lines a getter alone, 75 in total. This has to stand before the table, whose rows refer to
    // these functions. The table expands the same list with the row macros, so functions and rows
    // cannot drift apart. A getter's row comes just before its setter's: get_useColliderMask,
    // set_useColliderMask, get_colliderMask and so on. The list's order is therefore the
    // registration order, which the table test checks class by class; a new property needs one
    // line here and new counts there.
    EFFECTOR2D_CALLS(EFFECTOR2D_PROPERTY, EFFECTOR2D_GETTER)

#define EFFECTOR2D_GET_ROW(Class, Prop, member, Type, Getter)                                                        \
    Physics2DBindingEntry{NORVO_ICALL("NorvoEngine." #Class "::get_" #member, Class##_Get_Custom_Prop##Prop),        \
                          #Class "_Get_Custom_Prop" #Prop},
#define EFFECTOR2D_ROWS(Class, Prop, member, Type, Getter, Setter)                                                   \
    EFFECTOR2D_GET_ROW(Class, Prop, member, Type, Getter)                                                            \
    Physics2DBindingEntry{NORVO_ICALL("NorvoEngine." #Class "::set_" #member, Class##_Set_Custom_Prop##Prop),        \
                          #Class "_Set_Custom_Prop" #Prop},

    const Physics2DBindingEntry kEffector2DCalls[] = {EFFECTOR2D_CALLS(EFFECTOR2D_ROWS, EFFECTOR2D_GET_ROW)};

#undef EFFECTOR2D_ROWS
#undef EFFECTOR2D_GET_ROW
#undef EFFECTOR2D_PROPERTY
#undef EFFECTOR2D_GETTER
#undef EFFECTOR2D_CALLS
}

// Hands out the table itself, not a copy. It is constant and lives as long as the program, so the
// caller may keep the pointer and has nothing to free. The old value of count is ignored and
// overwritten.
const Physics2DBindingEntry* GetEffector2DBindings(size_t& count)
{
    // The division works because kEffector2DCalls is a real array here and not a pointer. It gives
    // 75: 7 rows for Effector2D, 14 each for the area and buoyancy effectors, 16 for the point
    // effector and 12 each for the platform and surface effectors.
    count = sizeof(kEffector2DCalls) / sizeof(kEffector2DCalls[0]);
    return kEffector2DCalls;
}
