// The internal calls of ParticleEmitter, ParticleAnimator and
// ParticleRenderer. Every call checks its thread first, then its array
// argument, then its object. A call that only calls one member is a Get, Set
// or Invoke row; one that only reads or writes a field a GetField or SetField
// row.
#include "Runtime/ParticlesLegacy/ParticlesLegacyBindings.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleColorBytes.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include <algorithm>
#include <cstddef>

using namespace bindings;

namespace
{
    // Owned by this file: InitializeParticlesLegacyScriptingClasses replaces the record and the
    // cleanup deletes it. Take the pointer through GetParticlesLegacyScriptingClasses each time
    // and never keep it across an assembly reload, because the old record is gone by then.
    ParticlesLegacyScriptingClasses* s_Classes = nullptr;
    // Set once and not cleared in this file, unlike the record, which can be deleted and rebuilt
    // many times. It keeps the two callbacks from being handed over again on a later call.
    bool s_Registered = false;

    // The script side passes these by reference to "Emit3".
    struct MonoInternalEmitParticleArguments
    {
        // The field order is the script's memory order. The two vectors take 12 bytes each, which
        // puts size at 24, energy at 28, color at 32, rotation at 48 and angularVelocity at 52.
        Vector3f position;
        Vector3f velocity;
        float size;
        float energy;
        // Four floats here, 16 bytes, while a live particle stores a packed byte colour.
        // Emitter_Emit3 converts it.
        ColorRGBAf color;
        // Passed on to the emitter as it arrives. No conversion between degrees and radians
        // happens in this unit, for this field or the next.
        float rotation;
        float angularVelocity;
    };
    // The total is 12 + 12 + 4 + 4 + 16 + 4 + 4 = 56 bytes. A field added, removed or resized on
    // one side alone would make Emitter_Emit3 read the wrong bytes, so change the script struct
    // and this one together. Position and velocity are equally large, so their order has to be
    // kept by hand.
    static_assert(sizeof(MonoInternalEmitParticleArguments) == 56 && offsetof(MonoInternalEmitParticleArguments, size) == 24 &&
                      offsetof(MonoInternalEmitParticleArguments, color) == 32 &&
                      offsetof(MonoInternalEmitParticleArguments, rotation) == 48,
                  "the script's emission arguments have this layout");

    // Shared by the template rows of the table and, through Site, by the handwritten calls, so
    // that errors from either kind are logged from the same unit.
    constexpr char kParticlesLegacyUnit[] = NORVO_BINDINGS_UNIT("ParticlesLegacy");
    inline BindingSite Site(int line)
    {
        // The line comes in as an argument because __LINE__ has to expand in the calling function.
        // Expanded here, it would give the same number for every call.
        return BindingSite{kParticlesLegacyUnit, line};
    }

    // Raises a script exception when no native object stands behind the wrapper, as after the
    // component was destroyed, so callers use the reference without a check. Call it after
    // CheckMainThread: off the main thread the thread error has to come first, whatever state the
    // object is in.
    ParticleEmitter& EmitterOf(MonoObject* self) { return InstanceOrRaise<ParticleEmitter>(self); }
    ParticleAnimator& AnimatorOf(MonoObject* self) { return InstanceOrRaise<ParticleAnimator>(self); }
    ParticleRenderer& RendererOf(MonoObject* self) { return InstanceOrRaise<ParticleRenderer>(self); }

    // The emitter's plain fields are rows over its settings record.
    ParticleEmitterSettings& EmitterSettingsOf(MonoObject* self)
    {
        // Given to the GetField and SetField rows as the way from a script object to the record
        // holding the field. It goes through EmitterOf, so a row on a destroyed emitter raises
        // just as a handwritten call does.
        return EmitterOf(self).GetSettings();
    }
    // Extra argument of those SetField rows whose value must not go below zero. Rows without it
    // store the value as it comes.
    void StoreNotNegative(float& field, float value)
    {
        // A value of -2 is stored as 0 and 3 stays 3. The argument order matters for NaN: std::max
        // returns its first argument when the comparison is false, so NaN ends up as 0 too.
        // Minimum and maximum are not compared with each other, so a minSize above maxSize is
        // kept.
        field = std::max(0.0F, value);
    }

    // ParticleEmitter.

    MonoArray* Emitter_Get_particles(MonoObject* self)
    {
        // The name given here begins the error text a script sees from another thread, so it has
        // to be the script member's name and not the C++ function's. This comes before any look at
        // the object.
        CheckMainThread("get_particles", Site(__LINE__));
        // Resolved before the class lookup, so a destroyed emitter raises even when the particle
        // class is missing.
        ParticleEmitter& emitter = EmitterOf(self);
        // May build the class record, as the first call that needs it does.
        const ParticlesLegacyScriptingClasses* classes = GetParticlesLegacyScriptingClasses();
        // Two separate cases: there is no record without a Mono manager, and the record's class is
        // null when the engine assembly lacks the type. Either way the script receives null, which
        // differs from the empty array it gets for an emitter without particles.
        if (classes == nullptr || classes->particle == nullptr)
            return nullptr;
        // Read once and used for both the array length and the copy, so the two cannot disagree.
        const int count = emitter.GetParticleCount();
        // The native element size must equal that of the script's struct, 60 bytes, since the
        // particles are written as raw memory. Three particles need 180 bytes of elements.
        MonoArray* array = scripting_array_new(classes->particle, sizeof(SimpleParticle), uint32_t(count));
        // Fills the managed array in place without a temporary buffer. An empty array has no
        // element 0 to take the address of, hence the test.
        if (count > 0)
            emitter.ReadParticles(static_cast<SimpleParticle*>(scripting_array_element_ptr(array, 0, sizeof(SimpleParticle))), 0, count);
        return array;
    }
    void Emitter_Set_particles(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_particles", Site(__LINE__));
        // Here the object is resolved before the array is looked at, and there is no null test
        // that raises as in the setters for colours and tiles. The length alone decides what
        // happens next.
        ParticleEmitter& emitter = EmitterOf(self);
        const uint32_t length = scripting_array_length_safe(value);
        // Lengths are unsigned and WriteParticles takes an int. Without the limit a length of
        // 0x80000000 would turn negative; with it the count stops at 2147483647.
        const int count = int(std::min<uint32_t>(length, 0x7FFFFFFFu));
        // The element address is taken just when there is an element, so an empty array arrives as
        // a null pointer with a count of 0.
        const SimpleParticle* elements =
            count > 0 ? static_cast<const SimpleParticle*>(scripting_array_element_ptr(value, 0, sizeof(SimpleParticle))) : nullptr;
        // Elements go over as the script wrote them. Nothing is filtered, limited or converted at
        // this level.
        emitter.WriteParticles(elements, count);
    }
    void Emitter_Emit2(MonoObject* self, int count)
    {
        CheckMainThread("Emit2", Site(__LINE__));
        ParticleEmitter& emitter = EmitterOf(self);
        // Must come before Emit. It brings the emitter's remembered positions up to its transform:
        // if the object was moved from x = 0 to x = 4 since the last step, current and previous
        // position both become 4. Without it the emission would work from the place where the
        // emitter used to be.
        emitter.ResetEmitterPos();
        emitter.Emit(unsigned(count), 0.0F);
    }
    // Emits one particle whose values all come from the script. The emitter's position is
    // deliberately not reset as in Emitter_Emit2, because the particle brings its own; a moved
    // emitter still remembers the old place afterwards.
    void Emitter_Emit3(MonoObject* self, const MonoInternalEmitParticleArguments* arguments)
    {
        CheckMainThread("Emit3", Site(__LINE__));
        ParticleEmitter& emitter = EmitterOf(self);
        const ColorRGBAf& c = arguments->color;
        // Particles hold one byte per channel, so each float is converted on its own, alpha
        // included. Opaque red (1, 0, 0, 1) becomes (255, 0, 0, 255).
        const ColorRGBA32 color(UnitToColorByte(c.r), UnitToColorByte(c.g), UnitToColorByte(c.b), UnitToColorByte(c.a));
        // Picks the Emit overload for a single particle. Size, energy, rotation and angular
        // velocity are all floats, so a swapped pair would still compile; keep them in the order
        // of the struct.
        emitter.Emit(arguments->position, arguments->velocity, arguments->size, arguments->energy, color, arguments->rotation,
                     arguments->angularVelocity);
    }

    // ParticleAnimator.
    MonoArray* Animator_Get_colorAnimation(MonoObject* self)
    {
        CheckMainThread("get_colorAnimation", Site(__LINE__));
        ParticleAnimator& animator = AnimatorOf(self);
        // The animator always has five colours and GetColorAnimation gets no length, so this
        // buffer must hold exactly as many as the setter demands.
        ColorRGBAf colors[5];
        animator.GetColorAnimation(colors);
        // The colour class comes from the core record, not from this module's, so this getter
        // works without NorvoEngine.Particle being found.
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), 5);
        std::copy(colors, colors + 5, static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
        return array;
    }
    void Animator_Set_colorAnimation(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_colorAnimation", Site(__LINE__));
        // The array is tested before the object, so a null array on a destroyed animator is
        // reported as the array's error. The lines below rely on the raise not returning.
        if (value == nullptr)
            Scripting::RaiseNullException("(null)");
        // Four colours and six are both refused, as nothing is padded or cut. The leading space
        // belongs to the message, and the tests compare the whole text.
        if (scripting_array_length_safe(value) != 5)
            Scripting::RaiseMonoException(" Array needs to contain exactly 5 Colors for colorAnimation.");
        ParticleAnimator& animator = AnimatorOf(self);
        // No length travels with the pointer. The check for five above is what makes reading five
        // elements valid.
        animator.SetColorAnimation(static_cast<const ColorRGBAf*>(scripting_array_element_ptr(value, 0, sizeof(ColorRGBAf))));
    }

    // ParticleRenderer.
    MonoArray* Renderer_Get_uvTiles(MonoObject* self)
    {
        CheckMainThread("get_uvTiles", Site(__LINE__));
        ParticleRenderer& renderer = RendererOf(self);
        const int count = renderer.GetUVFrameCount();
        // Made even for a count of 0, so a renderer without tiles answers with an empty array and
        // not with null.
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().rect, sizeof(Rectf), uint32_t(count));
        // Both ranges hold count rectangles: the array was allocated from the same number.
        if (count > 0)
            std::copy(renderer.GetUVFrames(), renderer.GetUVFrames() + count,
                      static_cast<Rectf*>(scripting_array_element_ptr(array, 0, sizeof(Rectf))));
        return array;
    }
    void Renderer_Set_uvTiles(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_uvTiles", Site(__LINE__));
        // A null array is an error here, while an empty one is accepted and reaches SetUVFrames as
        // a null pointer with a count of 0. To clear the tiles a script passes an empty array.
        if (value == nullptr)
            Scripting::RaiseNullException("(null)");
        ParticleRenderer& renderer = RendererOf(self);
        const uint32_t length = scripting_array_length_safe(value);
        // The same limit as in Emitter_Set_particles, for the same conversion to int.
        const int count = int(std::min<uint32_t>(length, 0x7FFFFFFFu));
        // The pointer leads straight into the script's array, so it is good for the duration of
        // this call and must not be kept.
        renderer.SetUVFrames(count > 0 ? static_cast<const Rectf*>(scripting_array_element_ptr(value, 0, sizeof(Rectf))) : nullptr, count);
    }

    // Each row ties a script method's full name to its function, and the name must match the
    // script declaration exactly. Template rows are given the unit; handwritten functions bring it
    // through Site. Sizes, energies, emissions and rndAngularVelocity are kept from going
    // negative, while fields such as damping and sizeGrow are stored raw. Autodestruct and the
    // uvAnimation values go through member setters instead of field rows, so whatever those
    // setters do besides storing still happens; for autodestruct that includes putting its state
    // back to armed.
    const ICallEntry kParticlesLegacyCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_emit", kParticlesLegacyUnit,
                          Get<&ParticleEmitter::IsEmitting>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_emit", kParticlesLegacyUnit,
                          Set<&ParticleEmitter::SetEmit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_minSize", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::minSize, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_minSize", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::minSize, &EmitterSettingsOf, &StoreNotNegative>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_maxSize", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::maxSize, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_maxSize", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::maxSize, &EmitterSettingsOf, &StoreNotNegative>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_minEnergy", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::minEnergy, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_minEnergy", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::minEnergy, &EmitterSettingsOf, &StoreNotNegative>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_maxEnergy", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::maxEnergy, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_maxEnergy", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::maxEnergy, &EmitterSettingsOf, &StoreNotNegative>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_minEmission", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::minEmission, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_minEmission", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::minEmission, &EmitterSettingsOf, &StoreNotNegative>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_maxEmission", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::maxEmission, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_maxEmission", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::maxEmission, &EmitterSettingsOf, &StoreNotNegative>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_emitterVelocityScale", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::emitterVelocityScale, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_emitterVelocityScale", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::emitterVelocityScale, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::INTERNAL_get_worldVelocity", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::worldVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::INTERNAL_set_worldVelocity", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::worldVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::INTERNAL_get_localVelocity", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::localVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::INTERNAL_set_localVelocity", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::localVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::INTERNAL_get_rndVelocity", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::rndVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::INTERNAL_set_rndVelocity", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::rndVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_useWorldSpace", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::useWorldSpace, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_useWorldSpace", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::useWorldSpace, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_rndRotation", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::rndRotation, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_rndRotation", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::rndRotation, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_angularVelocity", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::angularVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_angularVelocity", kParticlesLegacyUnit,
                          SetField<&ParticleEmitterSettings::angularVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_rndAngularVelocity", kParticlesLegacyUnit,
                          GetField<&ParticleEmitterSettings::rndAngularVelocity, &EmitterSettingsOf>),
        NORVO_ICALL_OF_AT(
            "NorvoEngine.ParticleEmitter::set_rndAngularVelocity", kParticlesLegacyUnit,
            SetField<&ParticleEmitterSettings::rndAngularVelocity, &EmitterSettingsOf, &StoreNotNegative>),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_particles", Emitter_Get_particles),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_particles", Emitter_Set_particles),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_particleCount", kParticlesLegacyUnit,
                          Get<&ParticleEmitter::GetParticleCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles", kParticlesLegacyUnit,
                          Invoke<&ParticleEmitter::ClearParticles>),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::Emit2", Emitter_Emit2),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::Emit3", Emitter_Emit3),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::Simulate", kParticlesLegacyUnit,
                          Invoke<&ParticleEmitter::UpdateParticleSystem>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_enabled", kParticlesLegacyUnit,
                          Get<&ParticleEmitter::GetEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_enabled", kParticlesLegacyUnit,
                          Set<&ParticleEmitter::SetEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::get_doesAnimateColor", kParticlesLegacyUnit,
                          GetField<&ParticleAnimator::doesAnimateColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::set_doesAnimateColor", kParticlesLegacyUnit,
                          SetField<&ParticleAnimator::doesAnimateColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_get_worldRotationAxis", kParticlesLegacyUnit,
                          GetField<&ParticleAnimator::worldRotationAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_set_worldRotationAxis", kParticlesLegacyUnit,
                          SetField<&ParticleAnimator::worldRotationAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_get_localRotationAxis", kParticlesLegacyUnit,
                          GetField<&ParticleAnimator::localRotationAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_set_localRotationAxis", kParticlesLegacyUnit,
                          SetField<&ParticleAnimator::localRotationAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::get_sizeGrow", kParticlesLegacyUnit,
                          GetField<&ParticleAnimator::sizeGrow>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::set_sizeGrow", kParticlesLegacyUnit,
                          SetField<&ParticleAnimator::sizeGrow>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_get_rndForce", kParticlesLegacyUnit,
                          GetField<&ParticleAnimator::rndForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_set_rndForce", kParticlesLegacyUnit,
                          SetField<&ParticleAnimator::rndForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_get_force", kParticlesLegacyUnit,
                          GetField<&ParticleAnimator::force>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::INTERNAL_set_force", kParticlesLegacyUnit,
                          SetField<&ParticleAnimator::force>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::get_damping", kParticlesLegacyUnit,
                          GetField<&ParticleAnimator::damping>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::set_damping", kParticlesLegacyUnit,
                          SetField<&ParticleAnimator::damping>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::get_autodestruct", kParticlesLegacyUnit,
                          Get<&ParticleAnimator::GetAutodestruct>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::set_autodestruct", kParticlesLegacyUnit,
                          Set<&ParticleAnimator::SetAutodestruct>),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::get_colorAnimation", Animator_Get_colorAnimation),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::set_colorAnimation", Animator_Set_colorAnimation),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_particleRenderMode", kParticlesLegacyUnit,
                          GetField<&ParticleRenderer::renderMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_particleRenderMode", kParticlesLegacyUnit,
                          SetField<&ParticleRenderer::renderMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_lengthScale", kParticlesLegacyUnit,
                          GetField<&ParticleRenderer::lengthScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_lengthScale", kParticlesLegacyUnit,
                          SetField<&ParticleRenderer::lengthScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_velocityScale", kParticlesLegacyUnit,
                          GetField<&ParticleRenderer::velocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_velocityScale", kParticlesLegacyUnit,
                          SetField<&ParticleRenderer::velocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_cameraVelocityScale", kParticlesLegacyUnit,
                          GetField<&ParticleRenderer::cameraVelocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_cameraVelocityScale", kParticlesLegacyUnit,
                          SetField<&ParticleRenderer::cameraVelocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_maxParticleSize", kParticlesLegacyUnit,
                          GetField<&ParticleRenderer::maxParticleSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_maxParticleSize", kParticlesLegacyUnit,
                          SetField<&ParticleRenderer::maxParticleSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_uvAnimationXTile", kParticlesLegacyUnit,
                          Get<&ParticleRenderer::GetUVAnimationXTile>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_uvAnimationXTile", kParticlesLegacyUnit,
                          Set<&ParticleRenderer::SetUVAnimationXTile>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_uvAnimationYTile", kParticlesLegacyUnit,
                          Get<&ParticleRenderer::GetUVAnimationYTile>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_uvAnimationYTile", kParticlesLegacyUnit,
                          Set<&ParticleRenderer::SetUVAnimationYTile>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::get_uvAnimationCycles", kParticlesLegacyUnit,
                          Get<&ParticleRenderer::GetUVAnimationCycles>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleRenderer::set_uvAnimationCycles", kParticlesLegacyUnit,
                          Set<&ParticleRenderer::SetUVAnimationCycles>),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::get_uvTiles", Renderer_Get_uvTiles),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::set_uvTiles", Renderer_Set_uvTiles),
    };
    // 39 calls for the emitter, 18 for the animator and 18 for the renderer. Adding or removing a
    // row means changing this number and the counts in the tests.
    static_assert(sizeof(kParticlesLegacyCalls) / sizeof(kParticlesLegacyCalls[0]) == 75, "every call of the three classes");
}

void ExportParticlesLegacyBindings()
{
    // Only the calls are registered here. The class record is left for the first call that needs
    // it.
    RegisterICalls(kParticlesLegacyCalls);
}

void InitializeParticlesLegacyScriptingClasses()
{
    // Drops the earlier record first. This function runs both on first use and as the reload
    // callback, and without this line each further run would leak a record and leave classes of
    // the old assemblies behind it.
    CleanupParticlesLegacyScriptingClasses();
    ParticlesLegacyScriptingClasses* classes = NORVO_NEW(ParticlesLegacyScriptingClasses, kMemScriptManager)();
    // The lookup is allowed to fail: a null class is stored as it is, and Emitter_Get_particles
    // tests for it.
    classes->particle = OptionalType("NorvoEngine.dll", "NorvoEngine", "Particle");
    s_Classes = classes;
}

// Runs at the start of each initialization and is also handed over as the module's cleanup
// callback. Pointers obtained from the getter before this are dead afterwards.
void CleanupParticlesLegacyScriptingClasses() { NORVO_DELETE(s_Classes, kMemScriptManager); }

const ParticlesLegacyScriptingClasses* GetParticlesLegacyScriptingClasses()
{
    // Without a Mono manager there are no assemblies to search. Returning first leaves both
    // statics untouched, so a later call, once the manager exists, still creates the record and
    // registers the callbacks.
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (s_Classes == nullptr)
        InitializeParticlesLegacyScriptingClasses();
    // Kept apart from the test for the record, because a missing record can occur more than once
    // and the registration should not.
    if (!s_Registered)
    {
        // Set before the call below, so that a nested call to this getter from within the
        // registration would not register a second time.
        s_Registered = true;
        SetupModuleScriptingClasses(&InitializeParticlesLegacyScriptingClasses, &CleanupParticlesLegacyScriptingClasses);
    }
    // Reads the static at the end and not a copy taken earlier, so the caller gets whichever
    // record is current after the registration.
    return s_Classes;
}
