// The script properties of the particle renderer: each stores or reads one
// stored field; only the mesh setter rebuilds the renderer's mesh cache. A
// call that only calls one member is a Get or Set row.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

using namespace particlebindings;

namespace
{
    ParticleSystemRenderer& RendererOf(MonoObject* self) { return bindings::InstanceOrRaise<ParticleSystemRenderer>(self); }

    // Getters of the stored record's fields; their setters are rows.
#define RENDERER_FIELD(Prop, name, Type, field)                                                                        \
    Type ParticleSystemRenderer_Get_Custom_Prop##Prop(MonoObject* self)                                                \
    {                                                                                                                  \
        MainThread("get_" name, __LINE__);                                                                             \
        const ParticleSystemRenderer& renderer = RendererOf(self);                                                     \
        return renderer.GetData().field;                                                                               \
    }
    RENDERER_FIELD(LengthScale, "lengthScale", float, lengthScale)
    RENDERER_FIELD(VelocityScale, "velocityScale", float, velocityScale)
    RENDERER_FIELD(CameraVelocityScale, "cameraVelocityScale", float, cameraVelocityScale)
    RENDERER_FIELD(NormalDirection, "normalDirection", float, normalDirection)
    RENDERER_FIELD(Alignment, "alignment", int, renderAlignment)
    RENDERER_FIELD(MinParticleSize, "minParticleSize", float, minParticleSize)
    RENDERER_FIELD(MaxParticleSize, "maxParticleSize", float, maxParticleSize)
#undef RENDERER_FIELD

    MonoObject* ParticleSystemRenderer_Get_Custom_PropMesh(MonoObject* self)
    {
        MainThread("get_mesh", __LINE__);
        const ParticleSystemRenderer& renderer = RendererOf(self);
        return WrapperForInstanceID(renderer.GetMesh(0).GetInstanceID());
    }

    void ParticleSystemRenderer_Set_Custom_PropMesh(MonoObject* self, MonoObject* value)
    {
        MainThread("set_mesh", __LINE__);
        ParticleSystemRenderer& renderer = RendererOf(self);
        renderer.SetMesh(0, PPtr<Mesh>(InstanceIDOf(value)));
        renderer.UpdateCachedMesh();
    }

    void ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot(MonoObject* self, Vector3f* out)
    {
        MainThread("INTERNAL_get_pivot", __LINE__);
        *out = RendererOf(self).GetData().pivot;
    }

#define RENDERER_CALL(method, function) NORVO_ICALL("NorvoEngine.ParticleSystemRenderer::" method, function)
#define RENDERER_ROW(method, call)                                                                                     \
    NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::" method, NORVO_PARTICLE_BINDINGS_UNIT, call)
#define RENDERER_ROWS(name, Prop)                                                                                      \
    RENDERER_ROW("get_" name, bindings::Get<&ParticleSystemRenderer::Get##Prop>),                                      \
        RENDERER_ROW("set_" name, bindings::Set<&ParticleSystemRenderer::Set##Prop>)
#define RENDERER_FIELD_PAIR(name, Prop, Setter)                                                                        \
    RENDERER_CALL("get_" name, ParticleSystemRenderer_Get_Custom_Prop##Prop),                                          \
        RENDERER_ROW("set_" name, bindings::Set<&ParticleSystemRenderer::Setter>)
    const bindings::ICallEntry kRendererCalls[] = {
        // The two modes keep their low 16 bits and read back zero-extended.
        RENDERER_ROWS("renderMode", RenderMode),
        RENDERER_FIELD_PAIR("lengthScale", LengthScale, SetLengthScale),
        RENDERER_FIELD_PAIR("velocityScale", VelocityScale, SetVelocityScale),
        RENDERER_FIELD_PAIR("cameraVelocityScale", CameraVelocityScale, SetCameraVelocityScale),
        RENDERER_FIELD_PAIR("normalDirection", NormalDirection, SetNormalDirection),
        RENDERER_FIELD_PAIR("alignment", Alignment, SetRenderAlignment),
        RENDERER_CALL("INTERNAL_get_pivot", ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot),
        RENDERER_ROW("INTERNAL_set_pivot", bindings::Set<&ParticleSystemRenderer::SetPivot>),
        RENDERER_ROWS("sortMode", SortMode),
        RENDERER_ROWS("sortingFudge", SortingFudge),
        RENDERER_FIELD_PAIR("minParticleSize", MinParticleSize, SetMinParticleSize),
        RENDERER_FIELD_PAIR("maxParticleSize", MaxParticleSize, SetMaxParticleSize),
        RENDERER_CALL("get_mesh", ParticleSystemRenderer_Get_Custom_PropMesh),
        RENDERER_CALL("set_mesh", ParticleSystemRenderer_Set_Custom_PropMesh),
    };
#undef RENDERER_FIELD_PAIR
#undef RENDERER_ROWS
#undef RENDERER_ROW
#undef RENDERER_CALL
}

namespace particlebindings
{
    ICallGroup GetRendererICalls() { return {kRendererCalls, int(sizeof(kRendererCalls) / sizeof(kRendererCalls[0]))}; }
}
