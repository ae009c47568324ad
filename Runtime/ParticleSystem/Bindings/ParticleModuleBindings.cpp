// The script accessors of the emission, shape, velocity, limit, inherit,
// force, colour, size and rotation modules.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <algorithm>

using namespace particlebindings;

namespace
{
    // Emission.
    PARTICLE_MODULE_ENABLED(EmissionModule)
    PARTICLE_MODULE_VALUE(EmissionModule, Type, int, GetEmissionData().type)
    PARTICLE_MODULE_CURVE(EmissionModule, Rate, GetEmissionData().rate)

    int ParticleSystem_EmissionModule_CUSTOM_GetBurstCount(MonoObject* self)
    {
        MainThread("GetBurstCount", __LINE__);
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
        return system != nullptr ? system->GetEmissionModule().GetEmissionData().burstCount : 0;
    }

    void ParticleSystem_EmissionModule_CUSTOM_SetBursts(MonoObject* self, MonoArray* bursts, int count)
    {
        MainThread("SetBursts", __LINE__);
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
        if (system == nullptr)
            return;
        const int length = int(std::min<uint32_t>(scripting_array_length_safe(bursts), INT32_MAX));
        int n = count >= 0 && count <= length ? count : length;
        n = std::min<int>(n, ParticleSystemEmissionData::kMaxNumBursts);
        ParticleSystem::SyncJobs();
        ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
        for (int i = 0; i < n; ++i)
        {
            const MonoBurst& burst = *static_cast<const MonoBurst*>(scripting_array_element_ptr(bursts, uint32_t(i), sizeof(MonoBurst)));
            data.burstTime[i] = burst.time;
            data.burstParticleCount[i] = burst.minCount;
            data.burstParticleMaxCount[i] = burst.maxCount;
        }
        data.burstCount = uint8_t(n);
        Changed(*system);
    }

    int ParticleSystem_EmissionModule_CUSTOM_GetBursts(MonoObject* self, MonoArray* bursts)
    {
        MainThread("GetBursts", __LINE__);
        ParticleSystem* system = bindings::NativeOf<ParticleSystem>(self);
        if (system == nullptr)
            return 0;
        const ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
        // Loaded data is clamped to the four slots; never copy past them.
        const int stored = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
        const int n = int(std::min<uint32_t>(uint32_t(stored), scripting_array_length_safe(bursts)));
        for (int i = 0; i < n; ++i)
        {
            MonoBurst& burst = *static_cast<MonoBurst*>(scripting_array_element_ptr(bursts, uint32_t(i), sizeof(MonoBurst)));
            burst.time = data.burstTime[i];
            burst.minCount = data.burstParticleCount[i];
            burst.maxCount = data.burstParticleMaxCount[i];
        }
        return n;
    }

    // Shape.
    PARTICLE_MODULE_ENABLED(ShapeModule)
    PARTICLE_MODULE_VALUE(ShapeModule, ShapeType, int, type)
    PARTICLE_MODULE_BOOL(ShapeModule, RandomDirection, randomDirection)
    PARTICLE_MODULE_VALUE(ShapeModule, Radius, float, radius)
    PARTICLE_MODULE_VALUE(ShapeModule, Angle, float, angle)
    PARTICLE_MODULE_VALUE(ShapeModule, Length, float, length)
    PARTICLE_MODULE_VECTOR(ShapeModule, Box, Vector3f, (module.boxX = value->x, module.boxY = value->y, module.boxZ = value->z),
                           (*out = Vector3f(module.boxX, module.boxY, module.boxZ)))
    PARTICLE_MODULE_VALUE(ShapeModule, MeshShapeType, int, placementMode)
    PARTICLE_MODULE_OBJECT(ShapeModule, Mesh, m_Mesh)
    PARTICLE_MODULE_OBJECT(ShapeModule, MeshRenderer, m_MeshRenderer)
    PARTICLE_MODULE_OBJECT(ShapeModule, SkinnedMeshRenderer, m_SkinnedMeshRenderer)
    PARTICLE_MODULE_BOOL(ShapeModule, UseMeshMaterialIndex, m_UseMeshMaterialIndex)
    PARTICLE_MODULE_VALUE(ShapeModule, MeshMaterialIndex, int, m_MeshMaterialIndex)
    PARTICLE_MODULE_BOOL(ShapeModule, UseMeshColors, m_UseMeshColors)
    PARTICLE_MODULE_VALUE(ShapeModule, NormalOffset, float, m_MeshNormalOffset)
    PARTICLE_MODULE_VALUE(ShapeModule, Arc, float, arc)

    // Velocity over lifetime.
    PARTICLE_MODULE_ENABLED(VelocityOverLifetimeModule)
    PARTICLE_MODULE_CURVE(VelocityOverLifetimeModule, X, x)
    PARTICLE_MODULE_CURVE(VelocityOverLifetimeModule, Y, y)
    PARTICLE_MODULE_CURVE(VelocityOverLifetimeModule, Z, z)
    PARTICLE_MODULE_BOOL(VelocityOverLifetimeModule, WorldSpace, inWorldSpace)

    // Limit velocity over lifetime.
    PARTICLE_MODULE_ENABLED(LimitVelocityOverLifetimeModule)
    PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, X, x)
    PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, Y, y)
    PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, Z, z)
    PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, Magnitude, magnitude)
    PARTICLE_MODULE_VALUE(LimitVelocityOverLifetimeModule, Dampen, float, dampen)
    PARTICLE_MODULE_BOOL(LimitVelocityOverLifetimeModule, SeparateAxes, separateAxis)
    PARTICLE_MODULE_BOOL(LimitVelocityOverLifetimeModule, WorldSpace, inWorldSpace)

    // Inherit velocity.
    PARTICLE_MODULE_ENABLED(InheritVelocityModule)
    PARTICLE_MODULE_VALUE(InheritVelocityModule, Mode, int, m_Mode)
    PARTICLE_MODULE_CURVE(InheritVelocityModule, Curve, m_Curve)

    // Force over lifetime.
    PARTICLE_MODULE_ENABLED(ForceOverLifetimeModule)
    PARTICLE_MODULE_CURVE(ForceOverLifetimeModule, X, x)
    PARTICLE_MODULE_CURVE(ForceOverLifetimeModule, Y, y)
    PARTICLE_MODULE_CURVE(ForceOverLifetimeModule, Z, z)
    PARTICLE_MODULE_BOOL(ForceOverLifetimeModule, WorldSpace, inWorldSpace)
    PARTICLE_MODULE_BOOL(ForceOverLifetimeModule, Randomized, randomizePerFrame)

    // Colour.
    PARTICLE_MODULE_ENABLED(ColorOverLifetimeModule)
    PARTICLE_MODULE_GRADIENT(ColorOverLifetimeModule, Color, gradient)
    PARTICLE_MODULE_ENABLED(ColorBySpeedModule)
    PARTICLE_MODULE_GRADIENT(ColorBySpeedModule, Color, gradient)
    PARTICLE_MODULE_VECTOR(ColorBySpeedModule, Range, Vector2f, module.range = *value, *out = module.range)

    // Size.
    PARTICLE_MODULE_ENABLED(SizeOverLifetimeModule)
    PARTICLE_MODULE_CURVE(SizeOverLifetimeModule, Size, curve)
    PARTICLE_MODULE_ENABLED(SizeBySpeedModule)
    PARTICLE_MODULE_CURVE(SizeBySpeedModule, Size, curve)
    PARTICLE_MODULE_VECTOR(SizeBySpeedModule, Range, Vector2f, module.range = *value, *out = module.range)

    // Rotation.
    PARTICLE_MODULE_ENABLED(RotationOverLifetimeModule)
    PARTICLE_MODULE_CURVE(RotationOverLifetimeModule, X, x)
    PARTICLE_MODULE_CURVE(RotationOverLifetimeModule, Y, y)
    PARTICLE_MODULE_CURVE(RotationOverLifetimeModule, Z, curve)
    PARTICLE_MODULE_BOOL(RotationOverLifetimeModule, SeparateAxes, separateAxes)
    PARTICLE_MODULE_ENABLED(RotationBySpeedModule)
    PARTICLE_MODULE_CURVE(RotationBySpeedModule, X, x)
    PARTICLE_MODULE_CURVE(RotationBySpeedModule, Y, y)
    PARTICLE_MODULE_CURVE(RotationBySpeedModule, Z, curve)
    PARTICLE_MODULE_BOOL(RotationBySpeedModule, SeparateAxes, separateAxes)
    PARTICLE_MODULE_VECTOR(RotationBySpeedModule, Range, Vector2f, module.range = *value, *out = module.range)

#define VECTOR_PAIR(Group, Name) PARTICLE_MODULE_CALL(Group, INTERNAL_CALL_Set##Name), PARTICLE_MODULE_CALL(Group, INTERNAL_CALL_Get##Name)
    const bindings::ICallEntry kModuleCalls[] = {
        PARTICLE_MODULE_PAIR(EmissionModule, Enabled),
        PARTICLE_MODULE_PAIR(EmissionModule, Type),
        PARTICLE_MODULE_CALL(EmissionModule, GetBurstCount),
        PARTICLE_MODULE_PAIR(EmissionModule, Rate),
        PARTICLE_MODULE_PAIR(EmissionModule, Bursts),

        PARTICLE_MODULE_PAIR(ShapeModule, Enabled),
        PARTICLE_MODULE_PAIR(ShapeModule, ShapeType),
        PARTICLE_MODULE_PAIR(ShapeModule, RandomDirection),
        PARTICLE_MODULE_PAIR(ShapeModule, Radius),
        PARTICLE_MODULE_PAIR(ShapeModule, Angle),
        PARTICLE_MODULE_PAIR(ShapeModule, Length),
        VECTOR_PAIR(ShapeModule, Box),
        PARTICLE_MODULE_PAIR(ShapeModule, MeshShapeType),
        PARTICLE_MODULE_PAIR(ShapeModule, Mesh),
        PARTICLE_MODULE_PAIR(ShapeModule, MeshRenderer),
        PARTICLE_MODULE_PAIR(ShapeModule, SkinnedMeshRenderer),
        PARTICLE_MODULE_PAIR(ShapeModule, UseMeshMaterialIndex),
        PARTICLE_MODULE_PAIR(ShapeModule, MeshMaterialIndex),
        PARTICLE_MODULE_PAIR(ShapeModule, UseMeshColors),
        PARTICLE_MODULE_PAIR(ShapeModule, NormalOffset),
        PARTICLE_MODULE_PAIR(ShapeModule, Arc),

        PARTICLE_MODULE_PAIR(VelocityOverLifetimeModule, Enabled),
        PARTICLE_MODULE_PAIR(VelocityOverLifetimeModule, X),
        PARTICLE_MODULE_PAIR(VelocityOverLifetimeModule, Y),
        PARTICLE_MODULE_PAIR(VelocityOverLifetimeModule, Z),
        PARTICLE_MODULE_PAIR(VelocityOverLifetimeModule, WorldSpace),

        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, Enabled),
        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, X),
        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, Y),
        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, Z),
        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, Magnitude),
        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, Dampen),
        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, SeparateAxes),
        PARTICLE_MODULE_PAIR(LimitVelocityOverLifetimeModule, WorldSpace),

        PARTICLE_MODULE_PAIR(InheritVelocityModule, Enabled),
        PARTICLE_MODULE_PAIR(InheritVelocityModule, Mode),
        PARTICLE_MODULE_PAIR(InheritVelocityModule, Curve),

        PARTICLE_MODULE_PAIR(ForceOverLifetimeModule, Enabled),
        PARTICLE_MODULE_PAIR(ForceOverLifetimeModule, X),
        PARTICLE_MODULE_PAIR(ForceOverLifetimeModule, Y),
        PARTICLE_MODULE_PAIR(ForceOverLifetimeModule, Z),
        PARTICLE_MODULE_PAIR(ForceOverLifetimeModule, WorldSpace),
        PARTICLE_MODULE_PAIR(ForceOverLifetimeModule, Randomized),

        PARTICLE_MODULE_PAIR(ColorOverLifetimeModule, Enabled),
        PARTICLE_MODULE_PAIR(ColorOverLifetimeModule, Color),

        PARTICLE_MODULE_PAIR(ColorBySpeedModule, Enabled),
        PARTICLE_MODULE_PAIR(ColorBySpeedModule, Color),
        VECTOR_PAIR(ColorBySpeedModule, Range),

        PARTICLE_MODULE_PAIR(SizeOverLifetimeModule, Enabled),
        PARTICLE_MODULE_PAIR(SizeOverLifetimeModule, Size),

        PARTICLE_MODULE_PAIR(SizeBySpeedModule, Enabled),
        PARTICLE_MODULE_PAIR(SizeBySpeedModule, Size),
        VECTOR_PAIR(SizeBySpeedModule, Range),

        PARTICLE_MODULE_PAIR(RotationOverLifetimeModule, Enabled),
        PARTICLE_MODULE_PAIR(RotationOverLifetimeModule, X),
        PARTICLE_MODULE_PAIR(RotationOverLifetimeModule, Y),
        PARTICLE_MODULE_PAIR(RotationOverLifetimeModule, Z),
        PARTICLE_MODULE_PAIR(RotationOverLifetimeModule, SeparateAxes),

        PARTICLE_MODULE_PAIR(RotationBySpeedModule, Enabled),
        PARTICLE_MODULE_PAIR(RotationBySpeedModule, X),
        PARTICLE_MODULE_PAIR(RotationBySpeedModule, Y),
        PARTICLE_MODULE_PAIR(RotationBySpeedModule, Z),
        PARTICLE_MODULE_PAIR(RotationBySpeedModule, SeparateAxes),
        VECTOR_PAIR(RotationBySpeedModule, Range),
    };
#undef VECTOR_PAIR
}

namespace particlebindings
{
    ICallGroup GetModuleICalls() { return {kModuleCalls, int(sizeof(kModuleCalls) / sizeof(kModuleCalls[0]))}; }
}
