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

#define NORVO_EMITTER(member, function) NORVO_ICALL("NorvoEngine.ParticleEmitter::" member, function)
#define NORVO_ANIMATOR(member, function) NORVO_ICALL("NorvoEngine.ParticleAnimator::" member, function)
#define NORVO_RENDERER(member, function) NORVO_ICALL("NorvoEngine.ParticleRenderer::" member, function)
#define NORVO_PARTICLES_ROW(name, call) NORVO_ICALL_OF_AT(name, NORVO_BINDINGS_UNIT("ParticlesLegacy"), call)
#define NORVO_EMITTER_ROW(member, call) NORVO_PARTICLES_ROW("NorvoEngine.ParticleEmitter::" member, call)
#define NORVO_ANIMATOR_ROW(member, call) NORVO_PARTICLES_ROW("NorvoEngine.ParticleAnimator::" member, call)
#define NORVO_RENDERER_ROW(member, call) NORVO_PARTICLES_ROW("NorvoEngine.ParticleRenderer::" member, call)
    const ICallEntry kParticlesLegacyCalls[] = {
        NORVO_EMITTER_ROW("get_emit", Get<&ParticleEmitter::IsEmitting>),
        NORVO_EMITTER_ROW("set_emit", Set<&ParticleEmitter::SetEmit>),
        NORVO_EMITTER("get_minSize", Emitter_Get_minSize),
        NORVO_EMITTER("set_minSize", Emitter_Set_minSize),
        NORVO_EMITTER("get_maxSize", Emitter_Get_maxSize),
        NORVO_EMITTER("set_maxSize", Emitter_Set_maxSize),
        NORVO_EMITTER("get_minEnergy", Emitter_Get_minEnergy),
        NORVO_EMITTER("set_minEnergy", Emitter_Set_minEnergy),
        NORVO_EMITTER("get_maxEnergy", Emitter_Get_maxEnergy),
        NORVO_EMITTER("set_maxEnergy", Emitter_Set_maxEnergy),
        NORVO_EMITTER("get_minEmission", Emitter_Get_minEmission),
        NORVO_EMITTER("set_minEmission", Emitter_Set_minEmission),
        NORVO_EMITTER("get_maxEmission", Emitter_Get_maxEmission),
        NORVO_EMITTER("set_maxEmission", Emitter_Set_maxEmission),
        NORVO_EMITTER("get_emitterVelocityScale", Emitter_Get_emitterVelocityScale),
        NORVO_EMITTER("set_emitterVelocityScale", Emitter_Set_emitterVelocityScale),
        NORVO_EMITTER("INTERNAL_get_worldVelocity", Emitter_Get_worldVelocity),
        NORVO_EMITTER("INTERNAL_set_worldVelocity", Emitter_Set_worldVelocity),
        NORVO_EMITTER("INTERNAL_get_localVelocity", Emitter_Get_localVelocity),
        NORVO_EMITTER("INTERNAL_set_localVelocity", Emitter_Set_localVelocity),
        NORVO_EMITTER("INTERNAL_get_rndVelocity", Emitter_Get_rndVelocity),
        NORVO_EMITTER("INTERNAL_set_rndVelocity", Emitter_Set_rndVelocity),
        NORVO_EMITTER("get_useWorldSpace", Emitter_Get_useWorldSpace),
        NORVO_EMITTER("set_useWorldSpace", Emitter_Set_useWorldSpace),
        NORVO_EMITTER("get_rndRotation", Emitter_Get_rndRotation),
        NORVO_EMITTER("set_rndRotation", Emitter_Set_rndRotation),
        NORVO_EMITTER("get_angularVelocity", Emitter_Get_angularVelocity),
        NORVO_EMITTER("set_angularVelocity", Emitter_Set_angularVelocity),
        NORVO_EMITTER("get_rndAngularVelocity", Emitter_Get_rndAngularVelocity),
        NORVO_EMITTER("set_rndAngularVelocity", Emitter_Set_rndAngularVelocity),
        NORVO_EMITTER("get_particles", Emitter_Get_particles),
        NORVO_EMITTER("set_particles", Emitter_Set_particles),
        NORVO_EMITTER_ROW("get_particleCount", Get<&ParticleEmitter::GetParticleCount>),
        NORVO_EMITTER_ROW("INTERNAL_CALL_ClearParticles", Invoke<&ParticleEmitter::ClearParticles>),
        NORVO_EMITTER("Emit2", Emitter_Emit2),
        NORVO_EMITTER("Emit3", Emitter_Emit3),
        NORVO_EMITTER_ROW("Simulate", Invoke<&ParticleEmitter::UpdateParticleSystem>),
        NORVO_EMITTER_ROW("get_enabled", Get<&ParticleEmitter::GetEnabled>),
        NORVO_EMITTER_ROW("set_enabled", Set<&ParticleEmitter::SetEnabled>),
        NORVO_ANIMATOR("get_doesAnimateColor", Animator_Get_doesAnimateColor),
        NORVO_ANIMATOR("set_doesAnimateColor", Animator_Set_doesAnimateColor),
        NORVO_ANIMATOR("INTERNAL_get_worldRotationAxis", Animator_Get_worldRotationAxis),
        NORVO_ANIMATOR("INTERNAL_set_worldRotationAxis", Animator_Set_worldRotationAxis),
        NORVO_ANIMATOR("INTERNAL_get_localRotationAxis", Animator_Get_localRotationAxis),
        NORVO_ANIMATOR("INTERNAL_set_localRotationAxis", Animator_Set_localRotationAxis),
        NORVO_ANIMATOR("get_sizeGrow", Animator_Get_sizeGrow),
        NORVO_ANIMATOR("set_sizeGrow", Animator_Set_sizeGrow),
        NORVO_ANIMATOR("INTERNAL_get_rndForce", Animator_Get_rndForce),
        NORVO_ANIMATOR("INTERNAL_set_rndForce", Animator_Set_rndForce),
        NORVO_ANIMATOR("INTERNAL_get_force", Animator_Get_force),
        NORVO_ANIMATOR("INTERNAL_set_force", Animator_Set_force),
        NORVO_ANIMATOR("get_damping", Animator_Get_damping),
        NORVO_ANIMATOR("set_damping", Animator_Set_damping),
        NORVO_ANIMATOR_ROW("get_autodestruct", Get<&ParticleAnimator::GetAutodestruct>),
        NORVO_ANIMATOR_ROW("set_autodestruct", Set<&ParticleAnimator::SetAutodestruct>),
        NORVO_ANIMATOR("get_colorAnimation", Animator_Get_colorAnimation),
        NORVO_ANIMATOR("set_colorAnimation", Animator_Set_colorAnimation),
        NORVO_RENDERER("get_particleRenderMode", Renderer_Get_particleRenderMode),
        NORVO_RENDERER("set_particleRenderMode", Renderer_Set_particleRenderMode),
        NORVO_RENDERER("get_lengthScale", Renderer_Get_lengthScale),
        NORVO_RENDERER("set_lengthScale", Renderer_Set_lengthScale),
        NORVO_RENDERER("get_velocityScale", Renderer_Get_velocityScale),
        NORVO_RENDERER("set_velocityScale", Renderer_Set_velocityScale),
        NORVO_RENDERER("get_cameraVelocityScale", Renderer_Get_cameraVelocityScale),
        NORVO_RENDERER("set_cameraVelocityScale", Renderer_Set_cameraVelocityScale),
        NORVO_RENDERER("get_maxParticleSize", Renderer_Get_maxParticleSize),
        NORVO_RENDERER("set_maxParticleSize", Renderer_Set_maxParticleSize),
        NORVO_RENDERER_ROW("get_uvAnimationXTile", Get<&ParticleRenderer::GetUVAnimationXTile>),
        NORVO_RENDERER_ROW("set_uvAnimationXTile", Set<&ParticleRenderer::SetUVAnimationXTile>),
        NORVO_RENDERER_ROW("get_uvAnimationYTile", Get<&ParticleRenderer::GetUVAnimationYTile>),
        NORVO_RENDERER_ROW("set_uvAnimationYTile", Set<&ParticleRenderer::SetUVAnimationYTile>),
        NORVO_RENDERER_ROW("get_uvAnimationCycles", Get<&ParticleRenderer::GetUVAnimationCycles>),
        NORVO_RENDERER_ROW("set_uvAnimationCycles", Set<&ParticleRenderer::SetUVAnimationCycles>),
        NORVO_RENDERER("get_uvTiles", Renderer_Get_uvTiles),
        NORVO_RENDERER("set_uvTiles", Renderer_Set_uvTiles),
    };
#undef NORVO_RENDERER_ROW
#undef NORVO_ANIMATOR_ROW
#undef NORVO_EMITTER_ROW
#undef NORVO_PARTICLES_ROW
#undef NORVO_RENDERER
#undef NORVO_ANIMATOR
#undef NORVO_EMITTER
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
