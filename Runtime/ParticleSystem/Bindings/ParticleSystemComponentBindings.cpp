// The script calls of the component itself, of the particle value type, of
// collision events and of the collision-event extensions. Component calls
// raise for a missing receiver and wait for the particle jobs first, reads
// as well as writes.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystemEmitParams.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <climits>

using namespace particlebindings;

namespace
{
    const int kColliderClassID = 56;

    ParticleSystem& Receiver(MonoObject* self)
    {
        ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(self);
        ParticleSystem::SyncJobs();
        return system;
    }

    int ArrayLength(MonoArray* array) { return int(std::min<uint32_t>(scripting_array_length_safe(array), INT_MAX)); }

    ParticleSystemParticle* FirstParticle(MonoArray* array)
    {
        return ArrayLength(array) > 0 ? static_cast<ParticleSystemParticle*>(scripting_array_element_ptr(array, 0, sizeof(ParticleSystemParticle)))
                                      : nullptr;
    }

// Plain properties: the getter returns the native value, the setter stores.
#define PROPERTY_GET(Prop, name, Type, expression)                 \
    Type ParticleSystem_Get_Custom_Prop##Prop(MonoObject* self)    \
    {                                                              \
        MainThread("get_" name, __LINE__);                         \
        ParticleSystem& system = Receiver(self);                   \
        return expression;                                         \
    }
#define PROPERTY_SET(Prop, name, Type, statement)                         \
    void ParticleSystem_Set_Custom_Prop##Prop(MonoObject* self, Type value) \
    {                                                                     \
        MainThread("set_" name, __LINE__);                                \
        ParticleSystem& system = Receiver(self);                          \
        statement;                                                        \
    }
#define PROPERTY(Prop, name, Type, Getter, Setter)           \
    PROPERTY_GET(Prop, name, Type, system.Getter())          \
    PROPERTY_SET(Prop, name, Type, system.Setter(value))
#define BOOL_PROPERTY(Prop, name, Getter, Setter)                              \
    PROPERTY_GET(Prop, name, unsigned char, bindings::ToBool(system.Getter())) \
    PROPERTY_SET(Prop, name, unsigned char, system.Setter(value != 0))

    PROPERTY(StartDelay, "startDelay", float, GetStartDelay, SetStartDelay)
    PROPERTY_GET(IsPlaying, "isPlaying", unsigned char, bindings::ToBool(system.IsPlaying()))
    PROPERTY_GET(IsStopped, "isStopped", unsigned char, bindings::ToBool(system.IsStopped()))
    PROPERTY_GET(IsPaused, "isPaused", unsigned char, bindings::ToBool(system.IsPaused()))
    BOOL_PROPERTY(Loop, "loop", GetLoop, SetLoop)
    BOOL_PROPERTY(PlayOnAwake, "playOnAwake", GetPlayOnAwake, SetPlayOnAwake)
    PROPERTY(Time, "time", float, GetSecPosition, SetSecPosition)
    PROPERTY_GET(Duration, "duration", float, system.GetLengthInSec())
    PROPERTY(PlaybackSpeed, "playbackSpeed", float, GetPlaybackSpeed, SetPlaybackSpeed)
    PROPERTY_GET(ParticleCount, "particleCount", int, int(std::min<size_t>(system.GetParticleCount(), INT_MAX)))
    BOOL_PROPERTY(EnableEmission, "enableEmission", GetEnableEmission, SetEnableEmission)
    PROPERTY(EmissionRate, "emissionRate", float, GetEmissionRate, SetEmissionRate)
    PROPERTY(StartSpeed, "startSpeed", float, GetStartSpeed, SetStartSpeed)
    PROPERTY(StartSize, "startSize", float, GetStartSize, SetStartSize)
    PROPERTY(StartRotation, "startRotation", float, GetStartRotation, SetStartRotation)
    PROPERTY(StartLifetime, "startLifetime", float, GetStartLifeTime, SetStartLifeTime)
    PROPERTY(GravityModifier, "gravityModifier", float, GetGravityModifier, SetGravityModifier)
    PROPERTY(MaxParticles, "maxParticles", int, GetMaxNumParticles, SetMaxNumParticles)
    PROPERTY(SimulationSpace, "simulationSpace", int, GetSimulationSpace, SetSimulationSpace)
    PROPERTY(ScalingMode, "scalingMode", int, GetScalingMode, SetScalingMode)
    PROPERTY(RandomSeed, "randomSeed", uint32_t, GetRandomSeed, SetRandomSeed)
#undef PROPERTY
#undef BOOL_PROPERTY
#undef PROPERTY_SET
#undef PROPERTY_GET

    void ParticleSystem_CUSTOM_INTERNAL_get_startColor(MonoObject* self, ColorRGBAf* out)
    {
        MainThread("INTERNAL_get_startColor", __LINE__);
        *out = Receiver(self).GetStartColor();
    }

    void ParticleSystem_CUSTOM_INTERNAL_set_startColor(MonoObject* self, const ColorRGBAf* value)
    {
        MainThread("INTERNAL_set_startColor", __LINE__);
        Receiver(self).SetStartColor(*value);
    }

    void ParticleSystem_CUSTOM_INTERNAL_get_startRotation3D(MonoObject* self, Vector3f* out)
    {
        MainThread("INTERNAL_get_startRotation3D", __LINE__);
        *out = Receiver(self).GetStartRotation3D();
    }

    void ParticleSystem_CUSTOM_INTERNAL_set_startRotation3D(MonoObject* self, const Vector3f* value)
    {
        MainThread("INTERNAL_set_startRotation3D", __LINE__);
        Receiver(self).SetStartRotation3D(*value);
    }

    void ParticleSystem_CUSTOM_SetParticles(MonoObject* self, MonoArray* particles, int count)
    {
        MainThread("SetParticles", __LINE__);
        ParticleSystem& system = Receiver(self);
        const int length = ArrayLength(particles);
        const int n = count < 0 ? length : std::min(count, length);
        system.SetParticlesExternal(FirstParticle(particles), n);
    }

    int ParticleSystem_CUSTOM_GetParticles(MonoObject* self, MonoArray* particles)
    {
        MainThread("GetParticles", __LINE__);
        ParticleSystem& system = Receiver(self);
        const int n = int(std::min<size_t>(system.GetParticleCount(), size_t(ArrayLength(particles))));
        system.GetParticlesExternal(FirstParticle(particles), n);
        return n;
    }

    void ParticleSystem_CUSTOM_Internal_Simulate(MonoObject* self, float t, unsigned char restart)
    {
        MainThread("Internal_Simulate", __LINE__);
        Receiver(self).Simulate(t, restart != 0);
    }

    void ParticleSystem_CUSTOM_Internal_Play(MonoObject* self)
    {
        MainThread("Internal_Play", __LINE__);
        Receiver(self).Play(true);
    }

    void ParticleSystem_CUSTOM_Internal_Stop(MonoObject* self)
    {
        MainThread("Internal_Stop", __LINE__);
        Receiver(self).Stop();
    }

    void ParticleSystem_CUSTOM_Internal_Pause(MonoObject* self)
    {
        MainThread("Internal_Pause", __LINE__);
        Receiver(self).Pause();
    }

    void ParticleSystem_CUSTOM_Internal_Clear(MonoObject* self)
    {
        MainThread("Internal_Clear", __LINE__);
        Receiver(self).Clear(true, false);
    }

    unsigned char ParticleSystem_CUSTOM_Internal_IsAlive(MonoObject* self)
    {
        MainThread("Internal_IsAlive", __LINE__);
        return bindings::ToBool(Receiver(self).IsAlive());
    }

    void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(MonoObject* self, int count)
    {
        MainThread("INTERNAL_CALL_Emit", __LINE__);
        Receiver(self).Emit(count);
    }

    void ParticleSystem_CUSTOM_Internal_EmitOld(MonoObject* self, ParticleSystemParticle* particle)
    {
        MainThread("Internal_EmitOld", __LINE__);
        Receiver(self).EmitParticleExternal(*particle);
    }

    void ParticleSystem_CUSTOM_Internal_Emit(MonoObject* self, const ParticleSystemEmitParams* params, int count)
    {
        MainThread("Internal_Emit", __LINE__);
        Receiver(self).EmitParticlesExternal(*params, count);
    }

    // The particle value type: the system's size and colour modules for one
    // particle, without waiting for the jobs.
    float ParticleSystem_Particle_CUSTOM_GetCurrentSize(MonoObject* systemObject, const ParticleSystemParticle* particle)
    {
        MainThread("GetCurrentSize", __LINE__);
        float size = particle->size;
        const ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(systemObject);
        if (system.GetSizeModule().enabled)
            system.GetSizeModule().UpdateSingle(*particle, size);
        if (system.GetSizeBySpeedModule().enabled)
            system.GetSizeBySpeedModule().UpdateSingle(*particle, size);
        return size;
    }

    void ParticleSystem_Particle_CUSTOM_INTERNAL_CALL_GetCurrentColor(MonoObject* systemObject, const ParticleSystemParticle* particle,
                                                                      ColorRGBA32* out)
    {
        MainThread("INTERNAL_CALL_GetCurrentColor", __LINE__);
        ColorRGBA32 color = particle->color;
        const ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(systemObject);
        if (system.GetColorModule().enabled)
            system.GetColorModule().UpdateSingle(*particle, color);
        if (system.GetColorBySpeedModule().enabled)
            system.GetColorBySpeedModule().UpdateSingle(*particle, color);
        *out = color;
    }

    // Collision events.
    MonoObject* ObjectWrapper(int instanceID, bool colliderOnly)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr || (colliderOnly && !object->IsDerivedFrom(kColliderClassID)))
            return nullptr;
        return Scripting::ScriptingWrapperFor(object);
    }

    MonoObject* ParticleCollisionEvent_CUSTOM_InstanceIDToCollider(int instanceID)
    {
        MainThread("InstanceIDToCollider", __LINE__);
        return ObjectWrapper(instanceID, true);
    }

    MonoObject* ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent(int instanceID)
    {
        MainThread("InstanceIDToColliderComponent", __LINE__);
        return ObjectWrapper(instanceID, false);
    }

    int ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents(MonoObject* systemObject, MonoObject* gameObjectWrapper, MonoArray* events)
    {
        MainThread("GetCollisionEvents", __LINE__);
        const ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(systemObject);
        const Norvo::GameObject& gameObject = bindings::InstanceOrRaise<Norvo::GameObject>(gameObjectWrapper);
        const int length = ArrayLength(events);
        MonoParticleCollisionEvent* first =
            length > 0 ? static_cast<MonoParticleCollisionEvent*>(scripting_array_element_ptr(events, 0, sizeof(MonoParticleCollisionEvent)))
                       : nullptr;
        return system.GetCollisionEventsExternal(gameObject.GetInstanceID(), first, length);
    }

#define COMPONENT_CALL(method, function) NORVO_ICALL("NorvoEngine.ParticleSystem::" method, function)
#define PROPERTY_CALLS(name, Prop) \
    COMPONENT_CALL("get_" name, ParticleSystem_Get_Custom_Prop##Prop), COMPONENT_CALL("set_" name, ParticleSystem_Set_Custom_Prop##Prop)
#define METHOD_CALL(method) COMPONENT_CALL(#method, ParticleSystem_CUSTOM_##method)
    const bindings::ICallEntry kComponentCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleSystem/Particle::GetCurrentSize", ParticleSystem_Particle_CUSTOM_GetCurrentSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/Particle::INTERNAL_CALL_GetCurrentColor",
                    ParticleSystem_Particle_CUSTOM_INTERNAL_CALL_GetCurrentColor),
        PROPERTY_CALLS("startDelay", StartDelay),
        COMPONENT_CALL("get_isPlaying", ParticleSystem_Get_Custom_PropIsPlaying),
        COMPONENT_CALL("get_isStopped", ParticleSystem_Get_Custom_PropIsStopped),
        COMPONENT_CALL("get_isPaused", ParticleSystem_Get_Custom_PropIsPaused),
        PROPERTY_CALLS("loop", Loop),
        PROPERTY_CALLS("playOnAwake", PlayOnAwake),
        PROPERTY_CALLS("time", Time),
        COMPONENT_CALL("get_duration", ParticleSystem_Get_Custom_PropDuration),
        PROPERTY_CALLS("playbackSpeed", PlaybackSpeed),
        COMPONENT_CALL("get_particleCount", ParticleSystem_Get_Custom_PropParticleCount),
        PROPERTY_CALLS("enableEmission", EnableEmission),
        PROPERTY_CALLS("emissionRate", EmissionRate),
        PROPERTY_CALLS("startSpeed", StartSpeed),
        PROPERTY_CALLS("startSize", StartSize),
        METHOD_CALL(INTERNAL_get_startColor),
        METHOD_CALL(INTERNAL_set_startColor),
        PROPERTY_CALLS("startRotation", StartRotation),
        METHOD_CALL(INTERNAL_get_startRotation3D),
        METHOD_CALL(INTERNAL_set_startRotation3D),
        PROPERTY_CALLS("startLifetime", StartLifetime),
        PROPERTY_CALLS("gravityModifier", GravityModifier),
        PROPERTY_CALLS("maxParticles", MaxParticles),
        PROPERTY_CALLS("simulationSpace", SimulationSpace),
        PROPERTY_CALLS("scalingMode", ScalingMode),
        PROPERTY_CALLS("randomSeed", RandomSeed),
        METHOD_CALL(SetParticles),
        METHOD_CALL(GetParticles),
        METHOD_CALL(Internal_Simulate),
        METHOD_CALL(Internal_Play),
        METHOD_CALL(Internal_Stop),
        METHOD_CALL(Internal_Pause),
        METHOD_CALL(Internal_Clear),
        METHOD_CALL(Internal_IsAlive),
        METHOD_CALL(INTERNAL_CALL_Emit),
        METHOD_CALL(Internal_EmitOld),
        METHOD_CALL(Internal_Emit),
    };
    const bindings::ICallEntry kCollisionEventCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleCollisionEvent::InstanceIDToCollider",
                    ParticleCollisionEvent_CUSTOM_InstanceIDToCollider),
        NORVO_ICALL("NorvoEngine.ParticleCollisionEvent::InstanceIDToColliderComponent",
                    ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemExtensionsImpl::GetSafeCollisionEventSize",
                          bindings::Invoke<&ParticleSystem::GetSafeCollisionEventSize>, NORVO_PARTICLE_BINDINGS_UNIT),
        NORVO_ICALL("NorvoEngine.ParticleSystemExtensionsImpl::GetCollisionEvents",
                    ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents),
    };
#undef METHOD_CALL
#undef PROPERTY_CALLS
#undef COMPONENT_CALL
}

namespace particlebindings
{
    ICallGroup GetComponentICalls() { return {kComponentCalls, int(sizeof(kComponentCalls) / sizeof(kComponentCalls[0]))}; }
    ICallGroup GetCollisionEventICalls()
    {
        return {kCollisionEventCalls, int(sizeof(kCollisionEventCalls) / sizeof(kCollisionEventCalls[0]))};
    }
}
