// The script properties of the particle renderer: each stores or reads one
// stored field; only the mesh setter rebuilds the renderer's mesh cache.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

using namespace particlebindings;

namespace
{
    ParticleSystemRenderer& RendererOf(MonoObject* self) { return bindings::InstanceOrRaise<ParticleSystemRenderer>(self); }

#define RENDERER_GET(Prop, name, Type, expression)                       \
    Type ParticleSystemRenderer_Get_Custom_Prop##Prop(MonoObject* self)  \
    {                                                                    \
        MainThread("get_" name, __LINE__);                               \
        const ParticleSystemRenderer& renderer = RendererOf(self);       \
        return expression;                                               \
    }
#define RENDERER_SET(Prop, name, Type, statement)                                 \
    void ParticleSystemRenderer_Set_Custom_Prop##Prop(MonoObject* self, Type value) \
    {                                                                             \
        MainThread("set_" name, __LINE__);                                        \
        ParticleSystemRenderer& renderer = RendererOf(self);                      \
        statement;                                                                \
    }
#define RENDERER_FLOAT(Prop, name, field, Setter) \
    RENDERER_GET(Prop, name, float, renderer.GetData().field) RENDERER_SET(Prop, name, float, renderer.Setter(value))

    // The two modes keep their low 16 bits and read back zero-extended.
    RENDERER_GET(RenderMode, "renderMode", int, renderer.GetRenderMode())
    RENDERER_SET(RenderMode, "renderMode", int, renderer.SetRenderMode(value))
    RENDERER_FLOAT(LengthScale, "lengthScale", lengthScale, SetLengthScale)
    RENDERER_FLOAT(VelocityScale, "velocityScale", velocityScale, SetVelocityScale)
    RENDERER_FLOAT(CameraVelocityScale, "cameraVelocityScale", cameraVelocityScale, SetCameraVelocityScale)
    RENDERER_FLOAT(NormalDirection, "normalDirection", normalDirection, SetNormalDirection)
    RENDERER_GET(Alignment, "alignment", int, renderer.GetData().renderAlignment)
    RENDERER_SET(Alignment, "alignment", int, renderer.SetRenderAlignment(value))
    RENDERER_GET(SortMode, "sortMode", int, renderer.GetSortMode())
    RENDERER_SET(SortMode, "sortMode", int, renderer.SetSortMode(value))
    RENDERER_GET(SortingFudge, "sortingFudge", float, renderer.GetSortingFudge())
    RENDERER_SET(SortingFudge, "sortingFudge", float, renderer.SetSortingFudge(value))
    RENDERER_FLOAT(MinParticleSize, "minParticleSize", minParticleSize, SetMinParticleSize)
    RENDERER_FLOAT(MaxParticleSize, "maxParticleSize", maxParticleSize, SetMaxParticleSize)
    RENDERER_GET(Mesh, "mesh", MonoObject*, WrapperForInstanceID(renderer.GetMesh(0).GetInstanceID()))
    RENDERER_SET(Mesh, "mesh", MonoObject*, (renderer.SetMesh(0, PPtr<Mesh>(InstanceIDOf(value))), renderer.UpdateCachedMesh()))
#undef RENDERER_FLOAT
#undef RENDERER_SET
#undef RENDERER_GET

    void ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot(MonoObject* self, Vector3f* out)
    {
        MainThread("INTERNAL_get_pivot", __LINE__);
        *out = RendererOf(self).GetData().pivot;
    }

    void ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot(MonoObject* self, const Vector3f* value)
    {
        MainThread("INTERNAL_set_pivot", __LINE__);
        RendererOf(self).SetPivot(*value);
    }

#define RENDERER_CALL(method, function) NORVO_ICALL("NorvoEngine.ParticleSystemRenderer::" method, function)
#define RENDERER_PAIR(name, Prop) \
    RENDERER_CALL("get_" name, ParticleSystemRenderer_Get_Custom_Prop##Prop), RENDERER_CALL("set_" name, ParticleSystemRenderer_Set_Custom_Prop##Prop)
    const bindings::ICallEntry kRendererCalls[] = {
        RENDERER_PAIR("renderMode", RenderMode),
        RENDERER_PAIR("lengthScale", LengthScale),
        RENDERER_PAIR("velocityScale", VelocityScale),
        RENDERER_PAIR("cameraVelocityScale", CameraVelocityScale),
        RENDERER_PAIR("normalDirection", NormalDirection),
        RENDERER_PAIR("alignment", Alignment),
        RENDERER_CALL("INTERNAL_get_pivot", ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot),
        RENDERER_CALL("INTERNAL_set_pivot", ParticleSystemRenderer_CUSTOM_INTERNAL_set_pivot),
        RENDERER_PAIR("sortMode", SortMode),
        RENDERER_PAIR("sortingFudge", SortingFudge),
        RENDERER_PAIR("minParticleSize", MinParticleSize),
        RENDERER_PAIR("maxParticleSize", MaxParticleSize),
        RENDERER_PAIR("mesh", Mesh),
    };
#undef RENDERER_PAIR
#undef RENDERER_CALL
}

namespace particlebindings
{
    ICallGroup GetRendererICalls() { return {kRendererCalls, int(sizeof(kRendererCalls) / sizeof(kRendererCalls[0]))}; }
}
