// The script calls of the component itself, of the particle value type, of
// collision events and of the collision-event extensions. Component calls
// raise for a missing receiver and wait for the particle jobs first, reads
// as well as writes; a call that only calls one member of that receiver is a
// Get, Set or Invoke row.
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

    // Calls that only call one member of the waited-for receiver.
    template<auto Getter>
    using ReceiverGet = bindings::Get<Getter, &Receiver>;
    template<auto Setter>
    using ReceiverSet = bindings::Set<Setter, &Receiver>;
    template<auto Member>
    using ReceiverInvoke = bindings::Invoke<Member, &Receiver>;

    int ArrayLength(MonoArray* array) { return int(std::min<uint32_t>(scripting_array_length_safe(array), INT_MAX)); }

    ParticleSystemParticle* FirstParticle(MonoArray* array)
    {
        return ArrayLength(array) > 0 ? static_cast<ParticleSystemParticle*>(scripting_array_element_ptr(array, 0, sizeof(ParticleSystemParticle)))
                                      : nullptr;
    }

    // The system's count, capped to what an int holds.
    int ParticleSystem_Get_Custom_PropParticleCount(MonoObject* self)
    {
        MainThread("get_particleCount", __LINE__);
        return int(std::min<size_t>(Receiver(self).GetParticleCount(), INT_MAX));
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

    void ParticleSystem_CUSTOM_Internal_Play(MonoObject* self)
    {
        MainThread("Internal_Play", __LINE__);
        Receiver(self).Play(true);
    }

    void ParticleSystem_CUSTOM_Internal_Clear(MonoObject* self)
    {
        MainThread("Internal_Clear", __LINE__);
        Receiver(self).Clear(true, false);
    }

    void ParticleSystem_CUSTOM_Internal_EmitOld(MonoObject* self, ParticleSystemParticle* particle)
    {
        MainThread("Internal_EmitOld", __LINE__);
        Receiver(self).EmitParticleExternal(*particle);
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
#define COMPONENT_ROW(method, call)                                                                                    \
    NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::" method, NORVO_PARTICLE_BINDINGS_UNIT, call)
#define COMPONENT_ROWS(name, Getter, Setter)                                                                           \
    COMPONENT_ROW("get_" name, ReceiverGet<&ParticleSystem::Getter>),                                                  \
        COMPONENT_ROW("set_" name, ReceiverSet<&ParticleSystem::Setter>)
#define METHOD_CALL(method) COMPONENT_CALL(#method, ParticleSystem_CUSTOM_##method)
    const bindings::ICallEntry kComponentCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleSystem/Particle::GetCurrentSize",
                    ParticleSystem_Particle_CUSTOM_GetCurrentSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/Particle::INTERNAL_CALL_GetCurrentColor",
                    ParticleSystem_Particle_CUSTOM_INTERNAL_CALL_GetCurrentColor),
        COMPONENT_ROWS("startDelay", GetStartDelay, SetStartDelay),
        COMPONENT_ROW("get_isPlaying", ReceiverGet<&ParticleSystem::IsPlaying>),
        COMPONENT_ROW("get_isStopped", ReceiverGet<&ParticleSystem::IsStopped>),
        COMPONENT_ROW("get_isPaused", ReceiverGet<&ParticleSystem::IsPaused>),
        COMPONENT_ROWS("loop", GetLoop, SetLoop),
        COMPONENT_ROWS("playOnAwake", GetPlayOnAwake, SetPlayOnAwake),
        COMPONENT_ROWS("time", GetSecPosition, SetSecPosition),
        COMPONENT_ROW("get_duration", ReceiverGet<&ParticleSystem::GetLengthInSec>),
        COMPONENT_ROWS("playbackSpeed", GetPlaybackSpeed, SetPlaybackSpeed),
        COMPONENT_CALL("get_particleCount", ParticleSystem_Get_Custom_PropParticleCount),
        COMPONENT_ROWS("enableEmission", GetEnableEmission, SetEnableEmission),
        COMPONENT_ROWS("emissionRate", GetEmissionRate, SetEmissionRate),
        COMPONENT_ROWS("startSpeed", GetStartSpeed, SetStartSpeed),
        COMPONENT_ROWS("startSize", GetStartSize, SetStartSize),
        COMPONENT_ROW("INTERNAL_get_startColor", ReceiverGet<&ParticleSystem::GetStartColor>),
        COMPONENT_ROW("INTERNAL_set_startColor", ReceiverSet<&ParticleSystem::SetStartColor>),
        COMPONENT_ROWS("startRotation", GetStartRotation, SetStartRotation),
        COMPONENT_ROW("INTERNAL_get_startRotation3D", ReceiverGet<&ParticleSystem::GetStartRotation3D>),
        COMPONENT_ROW("INTERNAL_set_startRotation3D", ReceiverSet<&ParticleSystem::SetStartRotation3D>),
        COMPONENT_ROWS("startLifetime", GetStartLifeTime, SetStartLifeTime),
        COMPONENT_ROWS("gravityModifier", GetGravityModifier, SetGravityModifier),
        COMPONENT_ROWS("maxParticles", GetMaxNumParticles, SetMaxNumParticles),
        COMPONENT_ROWS("simulationSpace", GetSimulationSpace, SetSimulationSpace),
        COMPONENT_ROWS("scalingMode", GetScalingMode, SetScalingMode),
        COMPONENT_ROWS("randomSeed", GetRandomSeed, SetRandomSeed),
        METHOD_CALL(SetParticles),
        METHOD_CALL(GetParticles),
        COMPONENT_ROW("Internal_Simulate", ReceiverInvoke<&ParticleSystem::Simulate>),
        METHOD_CALL(Internal_Play),
        COMPONENT_ROW("Internal_Stop", ReceiverInvoke<&ParticleSystem::Stop>),
        COMPONENT_ROW("Internal_Pause", ReceiverInvoke<&ParticleSystem::Pause>),
        METHOD_CALL(Internal_Clear),
        COMPONENT_ROW("Internal_IsAlive", ReceiverInvoke<&ParticleSystem::IsAlive>),
        COMPONENT_ROW("INTERNAL_CALL_Emit", ReceiverInvoke<&ParticleSystem::Emit>),
        METHOD_CALL(Internal_EmitOld),
        COMPONENT_ROW("Internal_Emit", ReceiverInvoke<&ParticleSystem::EmitParticlesExternal>),
    };
    const bindings::ICallEntry kCollisionEventCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleCollisionEvent::InstanceIDToCollider",
                    ParticleCollisionEvent_CUSTOM_InstanceIDToCollider),
        NORVO_ICALL("NorvoEngine.ParticleCollisionEvent::InstanceIDToColliderComponent",
                    ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemExtensionsImpl::GetSafeCollisionEventSize",
                          NORVO_PARTICLE_BINDINGS_UNIT, bindings::Invoke<&ParticleSystem::GetSafeCollisionEventSize>),
        NORVO_ICALL("NorvoEngine.ParticleSystemExtensionsImpl::GetCollisionEvents",
                    ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents),
    };
#undef METHOD_CALL
#undef COMPONENT_ROWS
#undef COMPONENT_ROW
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
