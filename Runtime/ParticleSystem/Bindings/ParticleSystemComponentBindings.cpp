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
    // ObjectWrapper passes this to IsDerivedFrom, so an object of a class derived from the
    // collider class passes too. It must stay equal to the ID under which the engine registers
    // that class.
    const int kColliderClassID = 56;

    // The instance, once the particle jobs that may touch it have finished.
    ParticleSystem& Receiver(MonoObject* self)
    {
        // The instance is resolved before the wait, so a call on a missing receiver raises without
        // waiting for the jobs. SyncJobs takes no instance: the wait is not narrowed to this
        // receiver.
        ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(self);
        ParticleSystem::SyncJobs();
        return system;
    }

    // The instance as it would be had it gone on while out of every view:
    // for what a script reads of its particles, time and state, and for the
    // calls that go on from them.
    ParticleSystem& CurrentReceiver(MonoObject* self)
    {
        // Receiver comes first because catching up changes the system's particles, which a running
        // job might still be using.
        ParticleSystem& system = Receiver(self);
        system.CatchUpWhileCulled();
        return system;
    }

    // The instance brought to now and back into the frame loop, for the
    // calls that give it particles of the script's.
    ParticleSystem& ListedReceiver(MonoObject* self)
    {
        // Takes the instance from Receiver and not from CurrentReceiver: LeaveCulling does the
        // catching up itself, besides putting the system back among those that are updated.
        ParticleSystem& system = Receiver(self);
        system.LeaveCulling();
        return system;
    }

    // The length is unsigned, so it is capped before the cast: 3000000000 elements would count as
    // 2147483647 and not turn negative. Callers can rely on a result from 0 to INT_MAX.
    int ArrayLength(MonoArray* array) { return int(std::min<uint32_t>(scripting_array_length_safe(array), INT_MAX)); }

    // Script elements are used in place as an array of ParticleSystemParticle, so that struct's
    // size and field order must match the script's particle struct. An empty array has no element
    // 0 to take the address of and gives null, which both callers pair with a count of 0.
    ParticleSystemParticle* FirstParticle(MonoArray* array)
    {
        return ArrayLength(array) > 0 ? static_cast<ParticleSystemParticle*>(scripting_array_element_ptr(array, 0, sizeof(ParticleSystemParticle)))
                                      : nullptr;
    }

    // The system's count, capped to what an int holds.
    int ParticleSystem_Get_Custom_PropParticleCount(MonoObject* self)
    {
        // MainThread is the first statement of each written-out call, ahead of resolving the
        // receiver, and is given the name the script side knows the call by.
        MainThread("get_particleCount", __LINE__);
        // Goes through CurrentReceiver because particles can be born or die in the stretch that is
        // caught up, which would change the count.
        return int(std::min<size_t>(CurrentReceiver(self).GetParticleCount(), INT_MAX));
    }

    // Hands the system the leading elements of the script's array. A negative count stands for the
    // whole array, and a count beyond its end is cut to its length.
    void ParticleSystem_CUSTOM_SetParticles(MonoObject* self, MonoArray* particles, int count)
    {
        MainThread("SetParticles", __LINE__);
        // The system is brought to now before it takes the new particles. Otherwise a later
        // catch-up could age them by time that had passed before the script supplied them.
        ParticleSystem& system = ListedReceiver(self);
        const int length = ArrayLength(particles);
        // With 10 elements, a count of -1 gives 10, 25 gives 10, 4 gives 4 and 0 gives 0, so n is
        // never negative nor larger than the array.
        const int n = count < 0 ? length : std::min(count, length);
        // For an empty array this passes a null pointer with a count of 0, a pair
        // SetParticlesExternal has to accept.
        system.SetParticlesExternal(FirstParticle(particles), n);
    }

    // Fills the script's array from its start and returns how many elements were asked for. The
    // array is never resized: 500 particles and 200 elements give 200, while 50 particles and 200
    // elements give 50, and the script should look no further than that.
    int ParticleSystem_CUSTOM_GetParticles(MonoObject* self, MonoArray* particles)
    {
        MainThread("GetParticles", __LINE__);
        ParticleSystem& system = CurrentReceiver(self);
        // The comparison is made in size_t so that the particle count is not narrowed before it is
        // capped. ArrayLength is never negative, so its cast cannot wrap, and the smaller of the
        // two fits an int.
        const int n = int(std::min<size_t>(system.GetParticleCount(), size_t(ArrayLength(particles))));
        // Nothing advances the system between the count above and this copy, so n still fits the
        // particles present.
        system.GetParticlesExternal(FirstParticle(particles), n);
        return n;
    }

    // Written out rather than made an Invoke row because Play takes an argument that the script
    // does not send; it is fixed to true here.
    void ParticleSystem_CUSTOM_Internal_Play(MonoObject* self)
    {
        MainThread("Internal_Play", __LINE__);
        Receiver(self).Play(true);
    }

    // Both arguments of Clear are fixed here, so the script call carries none. Plain Receiver is
    // enough: catching up first would only simulate particles that are about to be dropped.
    void ParticleSystem_CUSTOM_Internal_Clear(MonoObject* self)
    {
        MainThread("Internal_Clear", __LINE__);
        Receiver(self).Clear(true, false);
    }

    // Emits one particle whose fields the script has already filled in. The argument is the
    // address of the script's struct and is dereferenced directly, so it must point to a particle
    // for the length of the call.
    void ParticleSystem_CUSTOM_Internal_EmitOld(MonoObject* self, ParticleSystemParticle* particle)
    {
        MainThread("Internal_EmitOld", __LINE__);
        ListedReceiver(self).EmitParticleExternal(*particle);
    }

    // A restart makes its particles afresh; a step goes on from those of now.
    void ParticleSystem_CUSTOM_Internal_Simulate(MonoObject* self, float t, unsigned char restart)
    {
        // The restart flag arrives as one byte, and a value other than 0 counts as true, both for
        // choosing the receiver and for the argument to Simulate.
        MainThread("Internal_Simulate", __LINE__);
        // Catching up before a restart would be wasted work, since its result is thrown away. A
        // step needs it: for a system two seconds out of view, a step of 0.5 has to start from
        // where those two seconds leave it, not from the state in which it was last seen.
        ParticleSystem& system = restart != 0 ? Receiver(self) : CurrentReceiver(self);
        system.Simulate(t, restart != 0);
    }

    // The particle value type: the system's size and colour modules for one
    // particle, without waiting for the jobs.
    float ParticleSystem_Particle_CUSTOM_GetCurrentSize(MonoObject* systemObject, const ParticleSystemParticle* particle)
    {
        // Only module settings are read from the system, through a const reference. The particle
        // is the script's own value and is not changed, so the result is handed back instead of
        // being stored in it.
        MainThread("GetCurrentSize", __LINE__);
        float size = particle->size;
        const ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(systemObject);
        // Both modules work on the same local variable, so the by-speed module starts from what
        // this one leaves, and swapping them could change the result. With both disabled the
        // particle's own size comes back unchanged.
        if (system.GetSizeModule().enabled)
            system.GetSizeModule().UpdateSingle(*particle, size);
        if (system.GetSizeBySpeedModule().enabled)
            system.GetSizeBySpeedModule().UpdateSingle(*particle, size);
        return size;
    }

    // The colour counterpart of GetCurrentSize, except that the result goes back through a pointer
    // instead of as a return value.
    void ParticleSystem_Particle_CUSTOM_INTERNAL_CALL_GetCurrentColor(MonoObject* systemObject, const ParticleSystemParticle* particle,
                                                                      ColorRGBA32* out)
    {
        MainThread("INTERNAL_CALL_GetCurrentColor", __LINE__);
        // Worked out in a local and stored to the script's variable once, at the end. If the
        // system is missing, the call raises before that store and the variable keeps its old
        // value.
        ColorRGBA32 color = particle->color;
        const ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(systemObject);
        // The order matters as it does for size: the by-speed module receives the colour already
        // changed by this one.
        if (system.GetColorModule().enabled)
            system.GetColorModule().UpdateSingle(*particle, color);
        if (system.GetColorBySpeedModule().enabled)
            system.GetColorBySpeedModule().UpdateSingle(*particle, color);
        *out = color;
    }

    // Collision events.
    MonoObject* ObjectWrapper(int instanceID, bool colliderOnly)
    {
        // An ID of 0 stands for no object, so it is answered with null without a lookup.
        if (instanceID == 0)
            return nullptr;
        // An event holds an ID and not a pointer, so the object may be gone by the time a script
        // asks for it. The lookup then finds nothing and the script gets null, not an error.
        Object* object = InstanceIDToObject(instanceID);
        // The null test must stay first, because IsDerivedFrom is called on the object. With
        // colliderOnly false the class is not looked at.
        if (object == nullptr || (colliderOnly && !object->IsDerivedFrom(kColliderClassID)))
            return nullptr;
        return Scripting::ScriptingWrapperFor(object);
    }

    // For script code that expects a collider: the ID of a live object of another kind gives null
    // here, so the script never receives a wrapper of the wrong type.
    MonoObject* ParticleCollisionEvent_CUSTOM_InstanceIDToCollider(int instanceID)
    {
        MainThread("InstanceIDToCollider", __LINE__);
        return ObjectWrapper(instanceID, true);
    }

    // Accepts the same IDs without the class test, so an object that InstanceIDToCollider turns
    // down is still returned here.
    MonoObject* ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent(int instanceID)
    {
        MainThread("InstanceIDToColliderComponent", __LINE__);
        return ObjectWrapper(instanceID, false);
    }

    // Collects the events this system has for one game object. Like the particle value calls, it
    // resolves the system directly, with neither the wait for jobs nor the catch-up of the
    // component calls.
    int ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents(MonoObject* systemObject, MonoObject* gameObjectWrapper, MonoArray* events)
    {
        MainThread("GetCollisionEvents", __LINE__);
        // The system is resolved before the game object, so when both are missing the raise is for
        // the system.
        const ParticleSystem& system = bindings::InstanceOrRaise<ParticleSystem>(systemObject);
        const Norvo::GameObject& gameObject = bindings::InstanceOrRaise<Norvo::GameObject>(gameObjectWrapper);
        const int length = ArrayLength(events);
        MonoParticleCollisionEvent* first =
            length > 0 ? static_cast<MonoParticleCollisionEvent*>(scripting_array_element_ptr(events, 0, sizeof(MonoParticleCollisionEvent)))
                       : nullptr;
        // Events are looked up by the game object's instance ID and written into the script's
        // array in place. The length is the limit on how many fit; for an empty array it is 0 and
        // goes with a null pointer.
        return system.GetCollisionEventsExternal(gameObject.GetInstanceID(), first, length);
    }

    // Each name must match the script method exactly, with a slash before a nested type. The
    // receiver is part of a row's meaning: settings use Receiver, time and state use
    // CurrentReceiver, and emitting uses ListedReceiver. set_time catches up although it writes,
    // so that time spent out of view is settled before the new position is stored; Pause does so
    // to hold the state the system should have reached by now. A row binds the member itself, so
    // changing that member's signature changes the script call too.
    const bindings::ICallEntry kComponentCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleSystem/Particle::GetCurrentSize",
                    ParticleSystem_Particle_CUSTOM_GetCurrentSize),
        NORVO_ICALL("NorvoEngine.ParticleSystem/Particle::INTERNAL_CALL_GetCurrentColor",
                    ParticleSystem_Particle_CUSTOM_INTERNAL_CALL_GetCurrentColor),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_startDelay", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetStartDelay, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_startDelay", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetStartDelay, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_isPlaying", kBindingsUnit,
                          bindings::Get<&ParticleSystem::IsPlaying, &CurrentReceiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_isStopped", kBindingsUnit,
                          bindings::Get<&ParticleSystem::IsStopped, &CurrentReceiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_isPaused", kBindingsUnit,
                          bindings::Get<&ParticleSystem::IsPaused, &CurrentReceiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_loop", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetLoop, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_loop", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetLoop, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_playOnAwake", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetPlayOnAwake, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_playOnAwake", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetPlayOnAwake, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_time", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetSecPosition, &CurrentReceiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_time", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetSecPosition, &CurrentReceiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_duration", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetLengthInSec, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_playbackSpeed", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetPlaybackSpeed, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_playbackSpeed", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetPlaybackSpeed, &Receiver>),
        NORVO_ICALL("NorvoEngine.ParticleSystem::get_particleCount", ParticleSystem_Get_Custom_PropParticleCount),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_enableEmission", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetEnableEmission, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_enableEmission", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetEnableEmission, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_emissionRate", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetEmissionRate, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_emissionRate", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetEmissionRate, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_startSpeed", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetStartSpeed, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_startSpeed", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetStartSpeed, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_startSize", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetStartSize, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_startSize", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetStartSize, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::INTERNAL_get_startColor", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetStartColor, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::INTERNAL_set_startColor", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetStartColor, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_startRotation", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetStartRotation, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_startRotation", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetStartRotation, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::INTERNAL_get_startRotation3D", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetStartRotation3D, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::INTERNAL_set_startRotation3D", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetStartRotation3D, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_startLifetime", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetStartLifeTime, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_startLifetime", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetStartLifeTime, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_gravityModifier", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetGravityModifier, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_gravityModifier", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetGravityModifier, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_maxParticles", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetMaxNumParticles, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_maxParticles", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetMaxNumParticles, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_simulationSpace", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetSimulationSpace, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_simulationSpace", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetSimulationSpace, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_scalingMode", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetScalingMode, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_scalingMode", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetScalingMode, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::get_randomSeed", kBindingsUnit,
                          bindings::Get<&ParticleSystem::GetRandomSeed, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::set_randomSeed", kBindingsUnit,
                          bindings::Set<&ParticleSystem::SetRandomSeed, &Receiver>),
        NORVO_ICALL("NorvoEngine.ParticleSystem::SetParticles", ParticleSystem_CUSTOM_SetParticles),
        NORVO_ICALL("NorvoEngine.ParticleSystem::GetParticles", ParticleSystem_CUSTOM_GetParticles),
        NORVO_ICALL("NorvoEngine.ParticleSystem::Internal_Simulate", ParticleSystem_CUSTOM_Internal_Simulate),
        NORVO_ICALL("NorvoEngine.ParticleSystem::Internal_Play", ParticleSystem_CUSTOM_Internal_Play),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::Internal_Stop", kBindingsUnit,
                          bindings::Invoke<&ParticleSystem::Stop, &Receiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::Internal_Pause", kBindingsUnit,
                          bindings::Invoke<&ParticleSystem::Pause, &CurrentReceiver>),
        NORVO_ICALL("NorvoEngine.ParticleSystem::Internal_Clear", ParticleSystem_CUSTOM_Internal_Clear),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::Internal_IsAlive", kBindingsUnit,
                          bindings::Invoke<&ParticleSystem::IsAlive, &CurrentReceiver>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::INTERNAL_CALL_Emit", kBindingsUnit,
                          bindings::Invoke<&ParticleSystem::Emit, &ListedReceiver>),
        NORVO_ICALL("NorvoEngine.ParticleSystem::Internal_EmitOld", ParticleSystem_CUSTOM_Internal_EmitOld),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystem::Internal_Emit", kBindingsUnit,
                          bindings::Invoke<&ParticleSystem::EmitParticlesExternal, &ListedReceiver>),
    };
    // The GetSafeCollisionEventSize row names no receiver function and so takes Invoke's default,
    // not the Receiver of this file with its wait for jobs.
    const bindings::ICallEntry kCollisionEventCalls[] = {
        NORVO_ICALL("NorvoEngine.ParticleCollisionEvent::InstanceIDToCollider",
                    ParticleCollisionEvent_CUSTOM_InstanceIDToCollider),
        NORVO_ICALL("NorvoEngine.ParticleCollisionEvent::InstanceIDToColliderComponent",
                    ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemExtensionsImpl::GetSafeCollisionEventSize", kBindingsUnit,
                          bindings::Invoke<&ParticleSystem::GetSafeCollisionEventSize>),
        NORVO_ICALL("NorvoEngine.ParticleSystemExtensionsImpl::GetCollisionEvents",
                    ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents),
    };
}

namespace particlebindings
{
    // The count is computed from the table, so a new row needs no change here. The group points
    // into the table instead of copying it, which is fine because the table has static storage.
    ICallGroup GetComponentICalls() { return {kComponentCalls, int(sizeof(kComponentCalls) / sizeof(kComponentCalls[0]))}; }
    // The tables are local to this file, and these two functions are the way to reach them from
    // outside. Pointer and count must come from the same table.
    ICallGroup GetCollisionEventICalls()
    {
        return {kCollisionEventCalls, int(sizeof(kCollisionEventCalls) / sizeof(kCollisionEventCalls[0]))};
    }
}
