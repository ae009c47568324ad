// The script properties of the particle renderer: each stores or reads one
// stored field; only the mesh setter rebuilds the renderer's mesh cache. A
// call that only calls one member is a Get or Set row.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

using namespace particlebindings;

namespace
{
    // Raises for a missing renderer, so callers can use the reference without a test. Unlike the
    // component's Receiver, it does not call SyncJobs.
    ParticleSystemRenderer& RendererOf(MonoObject* self) { return bindings::InstanceOrRaise<ParticleSystemRenderer>(self); }

    // The stored record, whose fields the getters read; the setters are
    // rows over the renderer's own.
    const ParticleSystemRendererData& RendererDataOf(MonoObject* self)
    {
        // Handed out as const, so a row built on this can read a field but not write it; writes
        // have to go through the renderer's setters.
        return RendererOf(self).GetData();
    }

    // The script sees a single mesh, the one in slot 0; other slots are not reachable through this
    // property.
    MonoObject* ParticleSystemRenderer_Get_Custom_PropMesh(MonoObject* self)
    {
        MainThread("get_mesh", __LINE__);
        const ParticleSystemRenderer& renderer = RendererOf(self);
        // The stored reference is turned into a script object by way of its instance ID, so this
        // code never handles a Mesh pointer itself.
        return WrapperForInstanceID(renderer.GetMesh(0).GetInstanceID());
    }

    // Needs two calls on the renderer, a store and a rebuild, and therefore cannot be a Set row.
    void ParticleSystemRenderer_Set_Custom_PropMesh(MonoObject* self, MonoObject* value)
    {
        MainThread("set_mesh", __LINE__);
        ParticleSystemRenderer& renderer = RendererOf(self);
        // The script object is reduced to its instance ID, and the renderer stores a reference
        // built from that ID, not a pointer to the mesh. Slot 0 is the one get_mesh reads, so a
        // script reads back what it set.
        renderer.SetMesh(0, PPtr<Mesh>(InstanceIDOf(value)));
        // Has to follow SetMesh: run before it, the rebuild would use the previous mesh and the
        // cache would stay behind the stored reference until the next update.
        renderer.UpdateCachedMesh();
    }

    // The vector goes back through a pointer to the script's variable. If the renderer is missing,
    // the raise comes before the store and that variable is left as it was.
    void ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot(MonoObject* self, Vector3f* out)
    {
        MainThread("INTERNAL_get_pivot", __LINE__);
        *out = RendererOf(self).GetData().pivot;
    }

    // GetField rows name a field of the record and fetch it through RendererDataOf; Get and Set
    // rows name a member of the renderer and use the default receiver. A GetField row depends on
    // the field's type, so changing that type in the record also changes what the script call
    // returns. For a mode kept in 16 bits, setting 65537 reads back as 1, and setting -1 reads
    // back as 65535.
    const bindings::ICallEntry kRendererCalls[] = {
        // The two modes keep their low 16 bits and read back zero-extended.
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_renderMode", kBindingsUnit,
                          bindings::Get<&ParticleSystemRenderer::GetRenderMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_renderMode", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetRenderMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_lengthScale", kBindingsUnit,
                          bindings::GetField<&ParticleSystemRendererData::lengthScale, &RendererDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_lengthScale", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetLengthScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_velocityScale", kBindingsUnit,
                          bindings::GetField<&ParticleSystemRendererData::velocityScale, &RendererDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_velocityScale", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetVelocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_cameraVelocityScale", kBindingsUnit,
                          bindings::GetField<&ParticleSystemRendererData::cameraVelocityScale, &RendererDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_cameraVelocityScale", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetCameraVelocityScale>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_normalDirection", kBindingsUnit,
                          bindings::GetField<&ParticleSystemRendererData::normalDirection, &RendererDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_normalDirection", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetNormalDirection>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_alignment", kBindingsUnit,
                          bindings::GetField<&ParticleSystemRendererData::renderAlignment, &RendererDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_alignment", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetRenderAlignment>),
        NORVO_ICALL("NorvoEngine.ParticleSystemRenderer::INTERNAL_get_pivot",
                    ParticleSystemRenderer_CUSTOM_INTERNAL_get_pivot),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::INTERNAL_set_pivot", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetPivot>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_sortMode", kBindingsUnit,
                          bindings::Get<&ParticleSystemRenderer::GetSortMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_sortMode", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetSortMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_sortingFudge", kBindingsUnit,
                          bindings::Get<&ParticleSystemRenderer::GetSortingFudge>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_sortingFudge", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetSortingFudge>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_minParticleSize", kBindingsUnit,
                          bindings::GetField<&ParticleSystemRendererData::minParticleSize, &RendererDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_minParticleSize", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetMinParticleSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::get_maxParticleSize", kBindingsUnit,
                          bindings::GetField<&ParticleSystemRendererData::maxParticleSize, &RendererDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.ParticleSystemRenderer::set_maxParticleSize", kBindingsUnit,
                          bindings::Set<&ParticleSystemRenderer::SetMaxParticleSize>),
        NORVO_ICALL("NorvoEngine.ParticleSystemRenderer::get_mesh", ParticleSystemRenderer_Get_Custom_PropMesh),
        NORVO_ICALL("NorvoEngine.ParticleSystemRenderer::set_mesh", ParticleSystemRenderer_Set_Custom_PropMesh),
    };
}

namespace particlebindings
{
    // Gives the registering code the table with its row count, which follows the table by itself
    // when rows are added. The table is static, so the pointer outlives the call.
    ICallGroup GetRendererICalls() { return {kRendererCalls, int(sizeof(kRendererCalls) / sizeof(kRendererCalls[0]))}; }
}
