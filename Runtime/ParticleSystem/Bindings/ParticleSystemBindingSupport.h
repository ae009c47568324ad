#pragma once
// What every particle internal call shares: the main-thread check with the
// site it reports, the script records of curves, gradients and bursts with
// their conversions, engine-object references, and the shapes of the plain
// module accessors (thread check, silent stop on a missing system, job sync
// and leaving the procedural path on every write).
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <cstddef>
#include <cstdint>

namespace particlebindings
{
    // Where the error entries of the particle calls say they come from.
    inline constexpr char kBindingsUnit[] =
        "artifacts/generated/common/modules/ParticleSystem/ParticleSystemBindings.gen";

    // The script min-max curve: references take 8 bytes here.
    struct MonoMinMaxCurve
    {
        int32_t mode;
        float scalar;
        MonoObject* minCurve;
        MonoObject* maxCurve;
        float minConstant;
        float maxConstant;
    };
    static_assert(sizeof(MonoMinMaxCurve) == 32 && offsetof(MonoMinMaxCurve, minCurve) == 8 &&
                      offsetof(MonoMinMaxCurve, maxCurve) == 16 && offsetof(MonoMinMaxCurve, minConstant) == 24,
                  "the script side lays the curve record out so");

    struct MonoMinMaxGradient
    {
        int32_t mode;
        MonoObject* minGradient;
        MonoObject* maxGradient;
        ColorRGBAf minColor;
        ColorRGBAf maxColor;
    };
    static_assert(sizeof(MonoMinMaxGradient) == 56 && offsetof(MonoMinMaxGradient, minGradient) == 8 &&
                      offsetof(MonoMinMaxGradient, minColor) == 24 && offsetof(MonoMinMaxGradient, maxColor) == 40,
                  "the script side lays the gradient record out so");

    struct MonoBurst
    {
        float time;
        uint16_t minCount;
        uint16_t maxCount;
    };
    static_assert(sizeof(MonoBurst) == 8, "the script side lays the burst record out so");

    // Script record to native parameter and back. A curve or gradient the
    // mode needs that is null or gone leaves the parameter as it was.
    void WriteMinMaxCurve(const MonoMinMaxCurve& record, MinMaxCurve& curve);
    void ReadMinMaxCurve(MonoMinMaxCurve& record, const MinMaxCurve& curve);
    void WriteMinMaxGradient(const MonoMinMaxGradient& record, MinMaxGradient& gradient);
    void ReadMinMaxGradient(MonoMinMaxGradient& record, const MinMaxGradient& gradient);

    // The instance ID a wrapper holds (0 for null), and the wrapper of the
    // object an ID names (null for 0 or when nothing is found).
    int InstanceIDOf(MonoObject* wrapper);
    MonoObject* WrapperForInstanceID(int instanceID);

    inline void MainThread(const char* member, int line)
    {
        bindings::CheckMainThread(member, bindings::BindingSite{kBindingsUnit, line});
    }

    // Before any write: the frame's particle jobs are done.
    inline void Changed(ParticleSystem& system) { system.GetState().invalidateProcedural = true; }

    // Registration rows of each group of calls, in table order.
    struct ICallGroup
    {
        const bindings::ICallEntry* entries;
        int count;
    };
    ICallGroup GetModuleICalls();
    ICallGroup GetMoreModuleICalls();
    ICallGroup GetComponentICalls();
    ICallGroup GetRendererICalls();
    ICallGroup GetCollisionEventICalls();
}

// The module each script module type stands for.
#define PARTICLE_MODULE_OF_EmissionModule(s) (s).GetEmissionModule()
#define PARTICLE_MODULE_OF_ShapeModule(s) (s).GetShapeModule()
#define PARTICLE_MODULE_OF_VelocityOverLifetimeModule(s) (s).GetVelocityModule()
#define PARTICLE_MODULE_OF_LimitVelocityOverLifetimeModule(s) (s).GetClampVelocityModule()
#define PARTICLE_MODULE_OF_InheritVelocityModule(s) (s).GetInheritVelocityModule()
#define PARTICLE_MODULE_OF_ForceOverLifetimeModule(s) (s).GetForceModule()
#define PARTICLE_MODULE_OF_ColorOverLifetimeModule(s) (s).GetColorModule()
#define PARTICLE_MODULE_OF_ColorBySpeedModule(s) (s).GetColorBySpeedModule()
#define PARTICLE_MODULE_OF_SizeOverLifetimeModule(s) (s).GetSizeModule()
#define PARTICLE_MODULE_OF_SizeBySpeedModule(s) (s).GetSizeBySpeedModule()
#define PARTICLE_MODULE_OF_RotationOverLifetimeModule(s) (s).GetRotationModule()
#define PARTICLE_MODULE_OF_RotationBySpeedModule(s) (s).GetRotationBySpeedModule()
#define PARTICLE_MODULE_OF_ExternalForcesModule(s) (s).GetExternalForcesModule()
#define PARTICLE_MODULE_OF_CollisionModule(s) (s).GetCollisionModule()
#define PARTICLE_MODULE_OF_SubEmittersModule(s) (s).GetSubModule()
#define PARTICLE_MODULE_OF_TextureSheetAnimationModule(s) (s).GetUVModule()

// A setter: thread check, silent stop without a system, job sync, the
// write (statement over `module` and `value`), then the procedural flag.
#define PARTICLE_MODULE_SETTER(Group, Name, ValueType, statement)                          \
    void ParticleSystem_##Group##_CUSTOM_Set##Name(MonoObject* self, ValueType value)      \
    {                                                                                       \
        particlebindings::MainThread("Set" #Name, __LINE__);                                \
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);                  \
        if (system == nullptr)                                                              \
            return;                                                                         \
        ParticleSystem::SyncJobs();                                                         \
        auto& module = PARTICLE_MODULE_OF_##Group(*system);                                 \
        statement;                                                                          \
        particlebindings::Changed(*system);                                                 \
    }
// A getter: thread check, the zero value without a system, no job sync.
#define PARTICLE_MODULE_GETTER(Group, Name, ResultType, expression)                        \
    ResultType ParticleSystem_##Group##_CUSTOM_Get##Name(MonoObject* self)                 \
    {                                                                                       \
        particlebindings::MainThread("Get" #Name, __LINE__);                                \
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);                  \
        if (system == nullptr)                                                              \
            return {};                                                                      \
        const auto& module = PARTICLE_MODULE_OF_##Group(*system);                           \
        return expression;                                                                  \
    }

#define PARTICLE_MODULE_VALUE(Group, Name, Type, field)                  \
    PARTICLE_MODULE_SETTER(Group, Name, Type, module.field = value)      \
    PARTICLE_MODULE_GETTER(Group, Name, Type, module.field)
#define PARTICLE_MODULE_BOOL(Group, Name, field)                                      \
    PARTICLE_MODULE_SETTER(Group, Name, unsigned char, module.field = value != 0)     \
    PARTICLE_MODULE_GETTER(Group, Name, unsigned char, bindings::ToBool(module.field))
#define PARTICLE_MODULE_ENABLED(Group) PARTICLE_MODULE_BOOL(Group, Enabled, enabled)

// Curves and gradients cross by reference both ways; a getter without a
// system leaves the caller's record as it was.
#define PARTICLE_MODULE_RECORD(Group, Name, Record, field, write, read)                              \
    PARTICLE_MODULE_SETTER(Group, Name, const particlebindings::Record*, write(*value, module.field)) \
    void ParticleSystem_##Group##_CUSTOM_Get##Name(MonoObject* self, particlebindings::Record* out)  \
    {                                                                                                 \
        particlebindings::MainThread("Get" #Name, __LINE__);                                          \
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);                            \
        if (system == nullptr)                                                                        \
            return;                                                                                   \
        read(*out, PARTICLE_MODULE_OF_##Group(*system).field);                                        \
    }
#define PARTICLE_MODULE_CURVE(Group, Name, field) \
    PARTICLE_MODULE_RECORD(Group, Name, MonoMinMaxCurve, field, particlebindings::WriteMinMaxCurve, particlebindings::ReadMinMaxCurve)
#define PARTICLE_MODULE_GRADIENT(Group, Name, field)                                                       \
    PARTICLE_MODULE_RECORD(Group, Name, MonoMinMaxGradient, field, particlebindings::WriteMinMaxGradient, \
                           particlebindings::ReadMinMaxGradient)

// A vector by reference under the INTERNAL_CALL_ prefix; the zero vector
// without a system.
#define PARTICLE_MODULE_VECTOR(Group, Name, VectorType, store, load)                                       \
    void ParticleSystem_##Group##_CUSTOM_INTERNAL_CALL_Set##Name(MonoObject* self, const VectorType* value) \
    {                                                                                                       \
        particlebindings::MainThread("INTERNAL_CALL_Set" #Name, __LINE__);                                  \
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);                                  \
        if (system == nullptr)                                                                              \
            return;                                                                                         \
        ParticleSystem::SyncJobs();                                                                         \
        auto& module = PARTICLE_MODULE_OF_##Group(*system);                                                 \
        store;                                                                                              \
        particlebindings::Changed(*system);                                                                 \
    }                                                                                                       \
    void ParticleSystem_##Group##_CUSTOM_INTERNAL_CALL_Get##Name(MonoObject* self, VectorType* out)         \
    {                                                                                                       \
        particlebindings::MainThread("INTERNAL_CALL_Get" #Name, __LINE__);                                  \
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);                                  \
        *out = VectorType::zero;                                                                            \
        if (system == nullptr)                                                                              \
            return;                                                                                         \
        const auto& module = PARTICLE_MODULE_OF_##Group(*system);                                           \
        load;                                                                                               \
    }

// An engine object kept as a persistent reference.
#define PARTICLE_MODULE_OBJECT(Group, Name, field)                                                                     \
    PARTICLE_MODULE_SETTER(Group, Name, MonoObject*,                                                                   \
                           module.field.SetInstanceID(particlebindings::InstanceIDOf(value)))                          \
    PARTICLE_MODULE_GETTER(Group, Name, MonoObject*,                                                                   \
                           particlebindings::WrapperForInstanceID(module.field.GetInstanceID()))
