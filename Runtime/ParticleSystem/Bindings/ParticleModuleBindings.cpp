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

    const bindings::ICallEntry kModuleCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::SetEnabled",
                    ParticleSystem_EmissionModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::GetEnabled",
                    ParticleSystem_EmissionModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::SetType", ParticleSystem_EmissionModule_CUSTOM_SetType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::GetType", ParticleSystem_EmissionModule_CUSTOM_GetType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::GetBurstCount",
                    ParticleSystem_EmissionModule_CUSTOM_GetBurstCount),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::SetRate", ParticleSystem_EmissionModule_CUSTOM_SetRate),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::GetRate", ParticleSystem_EmissionModule_CUSTOM_GetRate),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::SetBursts",
                    ParticleSystem_EmissionModule_CUSTOM_SetBursts),
        NORVO_ICALL("NorvoEngine.ParticleSystem/EmissionModule::GetBursts",
                    ParticleSystem_EmissionModule_CUSTOM_GetBursts),

        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetEnabled", ParticleSystem_ShapeModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetEnabled", ParticleSystem_ShapeModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetShapeType",
                    ParticleSystem_ShapeModule_CUSTOM_SetShapeType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetShapeType",
                    ParticleSystem_ShapeModule_CUSTOM_GetShapeType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetRandomDirection",
                    ParticleSystem_ShapeModule_CUSTOM_SetRandomDirection),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetRandomDirection",
                    ParticleSystem_ShapeModule_CUSTOM_GetRandomDirection),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetRadius", ParticleSystem_ShapeModule_CUSTOM_SetRadius),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetRadius", ParticleSystem_ShapeModule_CUSTOM_GetRadius),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetAngle", ParticleSystem_ShapeModule_CUSTOM_SetAngle),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetAngle", ParticleSystem_ShapeModule_CUSTOM_GetAngle),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetLength", ParticleSystem_ShapeModule_CUSTOM_SetLength),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetLength", ParticleSystem_ShapeModule_CUSTOM_GetLength),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_SetBox",
                    ParticleSystem_ShapeModule_CUSTOM_INTERNAL_CALL_SetBox),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_GetBox",
                    ParticleSystem_ShapeModule_CUSTOM_INTERNAL_CALL_GetBox),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetMeshShapeType",
                    ParticleSystem_ShapeModule_CUSTOM_SetMeshShapeType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetMeshShapeType",
                    ParticleSystem_ShapeModule_CUSTOM_GetMeshShapeType),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetMesh", ParticleSystem_ShapeModule_CUSTOM_SetMesh),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetMesh", ParticleSystem_ShapeModule_CUSTOM_GetMesh),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetMeshRenderer",
                    ParticleSystem_ShapeModule_CUSTOM_SetMeshRenderer),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetMeshRenderer",
                    ParticleSystem_ShapeModule_CUSTOM_GetMeshRenderer),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetSkinnedMeshRenderer",
                    ParticleSystem_ShapeModule_CUSTOM_SetSkinnedMeshRenderer),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetSkinnedMeshRenderer",
                    ParticleSystem_ShapeModule_CUSTOM_GetSkinnedMeshRenderer),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetUseMeshMaterialIndex",
                    ParticleSystem_ShapeModule_CUSTOM_SetUseMeshMaterialIndex),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetUseMeshMaterialIndex",
                    ParticleSystem_ShapeModule_CUSTOM_GetUseMeshMaterialIndex),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetMeshMaterialIndex",
                    ParticleSystem_ShapeModule_CUSTOM_SetMeshMaterialIndex),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetMeshMaterialIndex",
                    ParticleSystem_ShapeModule_CUSTOM_GetMeshMaterialIndex),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetUseMeshColors",
                    ParticleSystem_ShapeModule_CUSTOM_SetUseMeshColors),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetUseMeshColors",
                    ParticleSystem_ShapeModule_CUSTOM_GetUseMeshColors),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetNormalOffset",
                    ParticleSystem_ShapeModule_CUSTOM_SetNormalOffset),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetNormalOffset",
                    ParticleSystem_ShapeModule_CUSTOM_GetNormalOffset),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::SetArc", ParticleSystem_ShapeModule_CUSTOM_SetArc),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ShapeModule::GetArc", ParticleSystem_ShapeModule_CUSTOM_GetArc),

        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetEnabled",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetEnabled",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetX",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_SetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetX",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_GetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetY",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_SetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetY",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_GetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetZ",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_SetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetZ",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_GetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::SetWorldSpace",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_SetWorldSpace),
        NORVO_ICALL("NorvoEngine.ParticleSystem/VelocityOverLifetimeModule::GetWorldSpace",
                    ParticleSystem_VelocityOverLifetimeModule_CUSTOM_GetWorldSpace),

        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetEnabled",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetEnabled",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetX",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetX",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetY",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetY",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetZ",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetZ",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetMagnitude",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetMagnitude),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetMagnitude",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetMagnitude),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetDampen",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetDampen),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetDampen",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetDampen),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetSeparateAxes",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetSeparateAxes),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetSeparateAxes",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetSeparateAxes),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::SetWorldSpace",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_SetWorldSpace),
        NORVO_ICALL("NorvoEngine.ParticleSystem/LimitVelocityOverLifetimeModule::GetWorldSpace",
                    ParticleSystem_LimitVelocityOverLifetimeModule_CUSTOM_GetWorldSpace),

        NORVO_ICALL("NorvoEngine.ParticleSystem/InheritVelocityModule::SetEnabled",
                    ParticleSystem_InheritVelocityModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/InheritVelocityModule::GetEnabled",
                    ParticleSystem_InheritVelocityModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/InheritVelocityModule::SetMode",
                    ParticleSystem_InheritVelocityModule_CUSTOM_SetMode),
        NORVO_ICALL("NorvoEngine.ParticleSystem/InheritVelocityModule::GetMode",
                    ParticleSystem_InheritVelocityModule_CUSTOM_GetMode),
        NORVO_ICALL("NorvoEngine.ParticleSystem/InheritVelocityModule::SetCurve",
                    ParticleSystem_InheritVelocityModule_CUSTOM_SetCurve),
        NORVO_ICALL("NorvoEngine.ParticleSystem/InheritVelocityModule::GetCurve",
                    ParticleSystem_InheritVelocityModule_CUSTOM_GetCurve),

        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetEnabled",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetEnabled",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetX",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_SetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetX",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_GetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetY",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_SetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetY",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_GetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetZ",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_SetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetZ",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_GetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetWorldSpace",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_SetWorldSpace),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetWorldSpace",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_GetWorldSpace),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::SetRandomized",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_SetRandomized),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ForceOverLifetimeModule::GetRandomized",
                    ParticleSystem_ForceOverLifetimeModule_CUSTOM_GetRandomized),

        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::SetEnabled",
                    ParticleSystem_ColorOverLifetimeModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::GetEnabled",
                    ParticleSystem_ColorOverLifetimeModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::SetColor",
                    ParticleSystem_ColorOverLifetimeModule_CUSTOM_SetColor),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorOverLifetimeModule::GetColor",
                    ParticleSystem_ColorOverLifetimeModule_CUSTOM_GetColor),

        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorBySpeedModule::SetEnabled",
                    ParticleSystem_ColorBySpeedModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorBySpeedModule::GetEnabled",
                    ParticleSystem_ColorBySpeedModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorBySpeedModule::SetColor",
                    ParticleSystem_ColorBySpeedModule_CUSTOM_SetColor),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorBySpeedModule::GetColor",
                    ParticleSystem_ColorBySpeedModule_CUSTOM_GetColor),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorBySpeedModule::INTERNAL_CALL_SetRange",
                    ParticleSystem_ColorBySpeedModule_CUSTOM_INTERNAL_CALL_SetRange),
        NORVO_ICALL("NorvoEngine.ParticleSystem/ColorBySpeedModule::INTERNAL_CALL_GetRange",
                    ParticleSystem_ColorBySpeedModule_CUSTOM_INTERNAL_CALL_GetRange),

        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::SetEnabled",
                    ParticleSystem_SizeOverLifetimeModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::GetEnabled",
                    ParticleSystem_SizeOverLifetimeModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::SetSize",
                    ParticleSystem_SizeOverLifetimeModule_CUSTOM_SetSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeOverLifetimeModule::GetSize",
                    ParticleSystem_SizeOverLifetimeModule_CUSTOM_GetSize),

        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeBySpeedModule::SetEnabled",
                    ParticleSystem_SizeBySpeedModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeBySpeedModule::GetEnabled",
                    ParticleSystem_SizeBySpeedModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeBySpeedModule::SetSize",
                    ParticleSystem_SizeBySpeedModule_CUSTOM_SetSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeBySpeedModule::GetSize",
                    ParticleSystem_SizeBySpeedModule_CUSTOM_GetSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeBySpeedModule::INTERNAL_CALL_SetRange",
                    ParticleSystem_SizeBySpeedModule_CUSTOM_INTERNAL_CALL_SetRange),
        NORVO_ICALL("NorvoEngine.ParticleSystem/SizeBySpeedModule::INTERNAL_CALL_GetRange",
                    ParticleSystem_SizeBySpeedModule_CUSTOM_INTERNAL_CALL_GetRange),

        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetEnabled",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetEnabled",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetX",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_SetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetX",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_GetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetY",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_SetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetY",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_GetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetZ",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_SetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetZ",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_GetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::SetSeparateAxes",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_SetSeparateAxes),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationOverLifetimeModule::GetSeparateAxes",
                    ParticleSystem_RotationOverLifetimeModule_CUSTOM_GetSeparateAxes),

        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetEnabled",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_SetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetEnabled",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_GetEnabled),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetX",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_SetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetX",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_GetX),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetY",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_SetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetY",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_GetY),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetZ",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_SetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetZ",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_GetZ),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::SetSeparateAxes",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_SetSeparateAxes),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::GetSeparateAxes",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_GetSeparateAxes),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::INTERNAL_CALL_SetRange",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_INTERNAL_CALL_SetRange),
        NORVO_ICALL("NorvoEngine.ParticleSystem/RotationBySpeedModule::INTERNAL_CALL_GetRange",
                    ParticleSystem_RotationBySpeedModule_CUSTOM_INTERNAL_CALL_GetRange),
    };
}

namespace particlebindings
{
    ICallGroup GetModuleICalls() { return {kModuleCalls, int(sizeof(kModuleCalls) / sizeof(kModuleCalls[0]))}; }
}
