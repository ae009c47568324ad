// The internal calls of ParticleEmitter, ParticleAnimator and
// ParticleRenderer. Every call checks its thread first, then its array
// argument, then its object. A call that only calls one member is a Get, Set
// or Invoke row.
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
    ParticlesLegacyScriptingClasses* s_Classes = nullptr;
    bool s_Registered = false;

    // The script side passes these by reference to "Emit3".
    struct MonoInternalEmitParticleArguments
    {
        Vector3f position;
        Vector3f velocity;
        float size;
        float energy;
        ColorRGBAf color;
        float rotation;
        float angularVelocity;
    };
    static_assert(sizeof(MonoInternalEmitParticleArguments) == 56 && offsetof(MonoInternalEmitParticleArguments, size) == 24 &&
                      offsetof(MonoInternalEmitParticleArguments, color) == 32 &&
                      offsetof(MonoInternalEmitParticleArguments, rotation) == 48,
                  "the script's emission arguments have this layout");

    inline BindingSite Site(int line) { return BindingSite{NORVO_BINDINGS_UNIT("ParticlesLegacy"), line}; }

    ParticleEmitter& EmitterOf(MonoObject* self) { return InstanceOrRaise<ParticleEmitter>(self); }
    ParticleAnimator& AnimatorOf(MonoObject* self) { return InstanceOrRaise<ParticleAnimator>(self); }
    ParticleRenderer& RendererOf(MonoObject* self) { return InstanceOrRaise<ParticleRenderer>(self); }

    float NotNegative(float value) { return std::max(0.0F, value); }
    float Raw(float value) { return value; }

#define NORVO_PARTICLE_FLOAT(Prefix, Owner, member, field, Store)            \
    float Prefix##_Get_##member(MonoObject* self)                            \
    {                                                                        \
        CheckMainThread("get_" #member, Site(__LINE__));                     \
        return Owner(self).field;                                            \
    }                                                                        \
    void Prefix##_Set_##member(MonoObject* self, float value)                \
    {                                                                        \
        CheckMainThread("set_" #member, Site(__LINE__));                     \
        Owner(self).field = Store(value);                                    \
    }
#define NORVO_PARTICLE_BOOL(Prefix, Owner, member, field)                    \
    unsigned char Prefix##_Get_##member(MonoObject* self)                    \
    {                                                                        \
        CheckMainThread("get_" #member, Site(__LINE__));                     \
        return ToBool(Owner(self).field);                                    \
    }                                                                        \
    void Prefix##_Set_##member(MonoObject* self, unsigned char value)        \
    {                                                                        \
        CheckMainThread("set_" #member, Site(__LINE__));                     \
        Owner(self).field = value != 0;                                      \
    }
#define NORVO_PARTICLE_VECTOR(Prefix, Owner, member, field)                  \
    void Prefix##_Get_##member(MonoObject* self, Vector3f* value)            \
    {                                                                        \
        CheckMainThread("INTERNAL_get_" #member, Site(__LINE__));            \
        *value = Owner(self).field;                                          \
    }                                                                        \
    void Prefix##_Set_##member(MonoObject* self, const Vector3f* value)      \
    {                                                                        \
        CheckMainThread("INTERNAL_set_" #member, Site(__LINE__));            \
        Owner(self).field = *value;                                          \
    }

    // ParticleEmitter.
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, minSize, GetSettings().minSize, NotNegative)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, maxSize, GetSettings().maxSize, NotNegative)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, minEnergy, GetSettings().minEnergy, NotNegative)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, maxEnergy, GetSettings().maxEnergy, NotNegative)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, minEmission, GetSettings().minEmission, NotNegative)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, maxEmission, GetSettings().maxEmission, NotNegative)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, emitterVelocityScale, GetSettings().emitterVelocityScale, Raw)
    NORVO_PARTICLE_VECTOR(Emitter, EmitterOf, worldVelocity, GetSettings().worldVelocity)
    NORVO_PARTICLE_VECTOR(Emitter, EmitterOf, localVelocity, GetSettings().localVelocity)
    NORVO_PARTICLE_VECTOR(Emitter, EmitterOf, rndVelocity, GetSettings().rndVelocity)
    NORVO_PARTICLE_BOOL(Emitter, EmitterOf, useWorldSpace, GetSettings().useWorldSpace)
    NORVO_PARTICLE_BOOL(Emitter, EmitterOf, rndRotation, GetSettings().rndRotation)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, angularVelocity, GetSettings().angularVelocity, Raw)
    NORVO_PARTICLE_FLOAT(Emitter, EmitterOf, rndAngularVelocity, GetSettings().rndAngularVelocity, NotNegative)

    MonoArray* Emitter_Get_particles(MonoObject* self)
    {
        CheckMainThread("get_particles", Site(__LINE__));
        ParticleEmitter& emitter = EmitterOf(self);
        const ParticlesLegacyScriptingClasses* classes = GetParticlesLegacyScriptingClasses();
        if (classes == nullptr || classes->particle == nullptr)
            return nullptr;
        const int count = emitter.GetParticleCount();
        MonoArray* array = scripting_array_new(classes->particle, sizeof(SimpleParticle), uint32_t(count));
        if (count > 0)
            emitter.ReadParticles(static_cast<SimpleParticle*>(scripting_array_element_ptr(array, 0, sizeof(SimpleParticle))), 0, count);
        return array;
    }
    void Emitter_Set_particles(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_particles", Site(__LINE__));
        ParticleEmitter& emitter = EmitterOf(self);
        const uint32_t length = scripting_array_length_safe(value);
        const int count = int(std::min<uint32_t>(length, 0x7FFFFFFFu));
        const SimpleParticle* elements =
            count > 0 ? static_cast<const SimpleParticle*>(scripting_array_element_ptr(value, 0, sizeof(SimpleParticle))) : nullptr;
        emitter.WriteParticles(elements, count);
    }
    void Emitter_Emit2(MonoObject* self, int count)
    {
        CheckMainThread("Emit2", Site(__LINE__));
        ParticleEmitter& emitter = EmitterOf(self);
        emitter.ResetEmitterPos();
        emitter.Emit(unsigned(count), 0.0F);
    }
    void Emitter_Emit3(MonoObject* self, const MonoInternalEmitParticleArguments* arguments)
    {
        CheckMainThread("Emit3", Site(__LINE__));
        ParticleEmitter& emitter = EmitterOf(self);
        const ColorRGBAf& c = arguments->color;
        const ColorRGBA32 color(UnitToColorByte(c.r), UnitToColorByte(c.g), UnitToColorByte(c.b), UnitToColorByte(c.a));
        emitter.Emit(arguments->position, arguments->velocity, arguments->size, arguments->energy, color, arguments->rotation,
                     arguments->angularVelocity);
    }

    // ParticleAnimator.
    NORVO_PARTICLE_BOOL(Animator, AnimatorOf, doesAnimateColor, doesAnimateColor)
    NORVO_PARTICLE_VECTOR(Animator, AnimatorOf, worldRotationAxis, worldRotationAxis)
    NORVO_PARTICLE_VECTOR(Animator, AnimatorOf, localRotationAxis, localRotationAxis)
    NORVO_PARTICLE_FLOAT(Animator, AnimatorOf, sizeGrow, sizeGrow, Raw)
    NORVO_PARTICLE_VECTOR(Animator, AnimatorOf, rndForce, rndForce)
    NORVO_PARTICLE_VECTOR(Animator, AnimatorOf, force, force)
    NORVO_PARTICLE_FLOAT(Animator, AnimatorOf, damping, damping, Raw)
    MonoArray* Animator_Get_colorAnimation(MonoObject* self)
    {
        CheckMainThread("get_colorAnimation", Site(__LINE__));
        ParticleAnimator& animator = AnimatorOf(self);
        ColorRGBAf colors[5];
        animator.GetColorAnimation(colors);
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), 5);
        std::copy(colors, colors + 5, static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
        return array;
    }
    void Animator_Set_colorAnimation(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_colorAnimation", Site(__LINE__));
        if (value == nullptr)
            Scripting::RaiseNullException("(null)");
        if (scripting_array_length_safe(value) != 5)
            Scripting::RaiseMonoException(" Array needs to contain exactly 5 Colors for colorAnimation.");
        ParticleAnimator& animator = AnimatorOf(self);
        animator.SetColorAnimation(static_cast<const ColorRGBAf*>(scripting_array_element_ptr(value, 0, sizeof(ColorRGBAf))));
    }

    // ParticleRenderer.
    int Renderer_Get_particleRenderMode(MonoObject* self)
    {
        CheckMainThread("get_particleRenderMode", Site(__LINE__));
        return RendererOf(self).renderMode;
    }
    void Renderer_Set_particleRenderMode(MonoObject* self, int value)
    {
        CheckMainThread("set_particleRenderMode", Site(__LINE__));
        RendererOf(self).renderMode = value;
    }
    NORVO_PARTICLE_FLOAT(Renderer, RendererOf, lengthScale, lengthScale, Raw)
    NORVO_PARTICLE_FLOAT(Renderer, RendererOf, velocityScale, velocityScale, Raw)
    NORVO_PARTICLE_FLOAT(Renderer, RendererOf, cameraVelocityScale, cameraVelocityScale, Raw)
    NORVO_PARTICLE_FLOAT(Renderer, RendererOf, maxParticleSize, maxParticleSize, Raw)
    MonoArray* Renderer_Get_uvTiles(MonoObject* self)
    {
        CheckMainThread("get_uvTiles", Site(__LINE__));
        ParticleRenderer& renderer = RendererOf(self);
        const int count = renderer.GetUVFrameCount();
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().rect, sizeof(Rectf), uint32_t(count));
        if (count > 0)
            std::copy(renderer.GetUVFrames(), renderer.GetUVFrames() + count,
                      static_cast<Rectf*>(scripting_array_element_ptr(array, 0, sizeof(Rectf))));
        return array;
    }
    void Renderer_Set_uvTiles(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_uvTiles", Site(__LINE__));
        if (value == nullptr)
            Scripting::RaiseNullException("(null)");
        ParticleRenderer& renderer = RendererOf(self);
        const uint32_t length = scripting_array_length_safe(value);
        const int count = int(std::min<uint32_t>(length, 0x7FFFFFFFu));
        renderer.SetUVFrames(count > 0 ? static_cast<const Rectf*>(scripting_array_element_ptr(value, 0, sizeof(Rectf))) : nullptr, count);
    }

#undef NORVO_PARTICLE_VECTOR
#undef NORVO_PARTICLE_BOOL
#undef NORVO_PARTICLE_FLOAT

    constexpr char kParticlesLegacyUnit[] = NORVO_BINDINGS_UNIT("ParticlesLegacy");
    const ICallEntry kParticlesLegacyCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::get_emit", kParticlesLegacyUnit,
                          Get<&ParticleEmitter::IsEmitting>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleEmitter::set_emit", kParticlesLegacyUnit,
                          Set<&ParticleEmitter::SetEmit>),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_minSize", Emitter_Get_minSize),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_minSize", Emitter_Set_minSize),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_maxSize", Emitter_Get_maxSize),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_maxSize", Emitter_Set_maxSize),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_minEnergy", Emitter_Get_minEnergy),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_minEnergy", Emitter_Set_minEnergy),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_maxEnergy", Emitter_Get_maxEnergy),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_maxEnergy", Emitter_Set_maxEnergy),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_minEmission", Emitter_Get_minEmission),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_minEmission", Emitter_Set_minEmission),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_maxEmission", Emitter_Get_maxEmission),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_maxEmission", Emitter_Set_maxEmission),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_emitterVelocityScale", Emitter_Get_emitterVelocityScale),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_emitterVelocityScale", Emitter_Set_emitterVelocityScale),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::INTERNAL_get_worldVelocity", Emitter_Get_worldVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::INTERNAL_set_worldVelocity", Emitter_Set_worldVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::INTERNAL_get_localVelocity", Emitter_Get_localVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::INTERNAL_set_localVelocity", Emitter_Set_localVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::INTERNAL_get_rndVelocity", Emitter_Get_rndVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::INTERNAL_set_rndVelocity", Emitter_Set_rndVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_useWorldSpace", Emitter_Get_useWorldSpace),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_useWorldSpace", Emitter_Set_useWorldSpace),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_rndRotation", Emitter_Get_rndRotation),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_rndRotation", Emitter_Set_rndRotation),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_angularVelocity", Emitter_Get_angularVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_angularVelocity", Emitter_Set_angularVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::get_rndAngularVelocity", Emitter_Get_rndAngularVelocity),
        NORVO_ICALL("NorvoEngine.ParticleEmitter::set_rndAngularVelocity", Emitter_Set_rndAngularVelocity),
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
        NORVO_ICALL("NorvoEngine.ParticleAnimator::get_doesAnimateColor", Animator_Get_doesAnimateColor),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::set_doesAnimateColor", Animator_Set_doesAnimateColor),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_get_worldRotationAxis", Animator_Get_worldRotationAxis),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_set_worldRotationAxis", Animator_Set_worldRotationAxis),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_get_localRotationAxis", Animator_Get_localRotationAxis),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_set_localRotationAxis", Animator_Set_localRotationAxis),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::get_sizeGrow", Animator_Get_sizeGrow),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::set_sizeGrow", Animator_Set_sizeGrow),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_get_rndForce", Animator_Get_rndForce),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_set_rndForce", Animator_Set_rndForce),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_get_force", Animator_Get_force),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::INTERNAL_set_force", Animator_Set_force),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::get_damping", Animator_Get_damping),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::set_damping", Animator_Set_damping),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::get_autodestruct", kParticlesLegacyUnit,
                          Get<&ParticleAnimator::GetAutodestruct>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleAnimator::set_autodestruct", kParticlesLegacyUnit,
                          Set<&ParticleAnimator::SetAutodestruct>),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::get_colorAnimation", Animator_Get_colorAnimation),
        NORVO_ICALL("NorvoEngine.ParticleAnimator::set_colorAnimation", Animator_Set_colorAnimation),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::get_particleRenderMode", Renderer_Get_particleRenderMode),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::set_particleRenderMode", Renderer_Set_particleRenderMode),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::get_lengthScale", Renderer_Get_lengthScale),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::set_lengthScale", Renderer_Set_lengthScale),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::get_velocityScale", Renderer_Get_velocityScale),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::set_velocityScale", Renderer_Set_velocityScale),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::get_cameraVelocityScale", Renderer_Get_cameraVelocityScale),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::set_cameraVelocityScale", Renderer_Set_cameraVelocityScale),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::get_maxParticleSize", Renderer_Get_maxParticleSize),
        NORVO_ICALL("NorvoEngine.ParticleRenderer::set_maxParticleSize", Renderer_Set_maxParticleSize),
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
    static_assert(sizeof(kParticlesLegacyCalls) / sizeof(kParticlesLegacyCalls[0]) == 75, "every call of the three classes");
}

void ExportParticlesLegacyBindings()
{
    RegisterICalls(kParticlesLegacyCalls);
}

void InitializeParticlesLegacyScriptingClasses()
{
    CleanupParticlesLegacyScriptingClasses();
    ParticlesLegacyScriptingClasses* classes = NORVO_NEW(ParticlesLegacyScriptingClasses, kMemScriptManager)();
    classes->particle = OptionalType("NorvoEngine.dll", "NorvoEngine", "Particle");
    s_Classes = classes;
}

void CleanupParticlesLegacyScriptingClasses() { NORVO_DELETE(s_Classes, kMemScriptManager); }

const ParticlesLegacyScriptingClasses* GetParticlesLegacyScriptingClasses()
{
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (s_Classes == nullptr)
        InitializeParticlesLegacyScriptingClasses();
    if (!s_Registered)
    {
        s_Registered = true;
        SetupModuleScriptingClasses(&InitializeParticlesLegacyScriptingClasses, &CleanupParticlesLegacyScriptingClasses);
    }
    return s_Classes;
}
