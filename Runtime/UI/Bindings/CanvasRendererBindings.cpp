// The internal calls of CanvasRenderer: forwards to the renderer, and the
// three static conversions between UI vertex lists and channel lists.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/Bindings/UIVertexStreams.h"
#include "Runtime/UI/CanvasRenderer.h"

using namespace bindings;
using UI::CanvasRenderer;

namespace
{

    // The renderer counterpart of CanvasOf: a destroyed renderer raises a null reference exception
    // here. The mask calls avoid this function, which is why they still answer for a destroyed
    // object.
    CanvasRenderer& RendererOf(MonoObject* self) { return InstanceOrRaise<CanvasRenderer>(self); }

    float CanvasRenderer_CUSTOM_GetAlpha(MonoObject* self)
    {
        CheckMainThread("GetAlpha", UISite(__LINE__));
        // Alpha has no storage of its own; it is the fourth component of the renderer's colour, so
        // SetColor changes it as well.
        return RendererOf(self).GetColor().a;
    }
    void CanvasRenderer_CUSTOM_SetAlpha(MonoObject* self, float alpha)
    {
        CheckMainThread("SetAlpha", UISite(__LINE__));
        CanvasRenderer& renderer = RendererOf(self);
        // Works on a copy of the whole colour, so red, green and blue survive: red at full alpha
        // given 0.5 becomes (1, 0, 0, 0.5). The value is not clamped here.
        ColorRGBAf color = renderer.GetColor();
        color.a = alpha;
        // Written back through SetColor rather than in place, because that call also marks the
        // colour for syncing to the canvas. Without the mark the new alpha would stay on the
        // renderer alone.
        renderer.SetColor(color);
    }
    // Masking is the script side's: the native flags stay unset.
    unsigned char CanvasRenderer_Get_Custom_PropIsMask(MonoObject*)
    {
        // The object parameter is unnamed because it is never resolved: the answer is 0 for a
        // live, destroyed or missing renderer alike. The thread rule still holds.
        CheckMainThread("get_isMask", UISite(__LINE__));
        return 0;
    }
    // Accepts the value and drops it, so a script that sets true reads false afterwards. The
    // function exists so that the script's setter still resolves.
    void CanvasRenderer_Set_Custom_PropIsMask(MonoObject*, unsigned char)
    {
        CheckMainThread("set_isMask", UISite(__LINE__));
    }
    // Takes one list of UI vertices apart into six channel lists. The lists arrive as plain script
    // objects; checking and filling them is left to the stream helper.
    void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(MonoObject* vertices, MonoObject* positions, MonoObject* colors,
                                                            MonoObject* uv0S, MonoObject* uv1S, MonoObject* normals,
                                                            MonoObject* tangents)
    {
        CheckMainThread("SplitUIVertexStreamsInternal", UISite(__LINE__));
        // The aggregate is filled by position, so this order must follow the fields of
        // UIVertexStreamLists. All six have the same type, and the compiler would accept two
        // swapped lists without a word.
        UI::SplitUIVertexStreams(vertices, UI::UIVertexStreamLists{positions, colors, uv0S, uv1S, normals, tangents});
    }
    // Handles the index list apart from the six channels, so a script that wants both makes two
    // calls. The spelling Indicies is part of the registered script name and has to stay as it is
    // in the table.
    void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(MonoObject* vertices, MonoObject* indices)
    {
        CheckMainThread("SplitIndiciesStreamsInternal", UISite(__LINE__));
        UI::SplitIndicesStreams(vertices, indices);
    }
    // The way back: builds the vertex list from the channel lists and the indices in one call,
    // where splitting takes two. The vertex list comes first in both directions, as the source
    // when splitting and as the destination here.
    void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(MonoObject* vertices, MonoObject* positions, MonoObject* colors,
                                                            MonoObject* uv0S, MonoObject* uv1S, MonoObject* normals,
                                                            MonoObject* tangents, MonoObject* indices)
    {
        CheckMainThread("CreateUIVertexStreamInternal", UISite(__LINE__));
        // The indices travel outside the aggregate because the split call shares that type and has
        // no use for them. The tests expect an index past the end of a stream to raise: a stream
        // of 1 element admits index 0 and refuses 1.
        UI::CreateUIVertexStream(vertices, UI::UIVertexStreamLists{positions, colors, uv0S, uv1S, normals, tangents}, indices);
    }
    // Reads the instruction index from the handle that ties the renderer to its canvas. The index
    // is only used while the handle is attached; otherwise the answer is -1, which cannot be
    // mistaken for a first position of 0.
    int CanvasRenderer_Get_Custom_PropRelativeDepth(MonoObject* self)
    {
        CheckMainThread("get_relativeDepth", UISite(__LINE__));
        const UI::CanvasHandle& handle = RendererOf(self).GetMainHandle();
        return handle.IsAttached() ? handle.instructionIndex : -1;
    }
    // Follows the same attachment rule as the relative depth but reads the event index, so the two
    // can differ for one renderer. Both are -1 together when it has no canvas.
    int CanvasRenderer_Get_Custom_PropAbsoluteDepth(MonoObject* self)
    {
        CheckMainThread("get_absoluteDepth", UISite(__LINE__));
        const UI::CanvasHandle& handle = RendererOf(self).GetMainHandle();
        return handle.IsAttached() ? handle.eventIndex : -1;
    }

    // Properties use Get and Set, methods use Invoke, and the functions above fill in where no
    // single renderer method fits. Some script names differ from the native ones: hasRectClipping
    // reads GetRectClipping, cull maps to ShouldCull, and hasMoved asks HasPendingMovement. The
    // left side must follow the script declaration and the right side the native class. The tests
    // expect 30 rows.
    const ICallEntry kCanvasRendererCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::INTERNAL_CALL_SetColor", kUIUnit,
                          Invoke<&CanvasRenderer::SetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::INTERNAL_CALL_GetColor", kUIUnit,
                          Invoke<&CanvasRenderer::GetColor>),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::GetAlpha", CanvasRenderer_CUSTOM_GetAlpha),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::SetAlpha", CanvasRenderer_CUSTOM_SetAlpha),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::get_isMask", CanvasRenderer_Get_Custom_PropIsMask),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::set_isMask", CanvasRenderer_Set_Custom_PropIsMask),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", kUIUnit,
                          Invoke<&CanvasRenderer::EnableRectClipping>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::DisableRectClipping", kUIUnit,
                          Invoke<&CanvasRenderer::DisableRectClipping>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::get_hasRectClipping", kUIUnit,
                          Get<&CanvasRenderer::GetRectClipping>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::get_hasPopInstruction", kUIUnit,
                          Get<&CanvasRenderer::GetHasPopInstruction>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::set_hasPopInstruction", kUIUnit,
                          Set<&CanvasRenderer::SetHasPopInstruction>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::get_materialCount", kUIUnit,
                          Get<&CanvasRenderer::GetMaterialCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::set_materialCount", kUIUnit,
                          Set<&CanvasRenderer::SetMaterialCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::SetMaterial", kUIUnit, Invoke<&CanvasRenderer::SetMaterial>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::GetMaterial", kUIUnit, Invoke<&CanvasRenderer::GetMaterial>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::get_popMaterialCount", kUIUnit,
                          Get<&CanvasRenderer::GetPopMaterialCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::set_popMaterialCount", kUIUnit,
                          Set<&CanvasRenderer::SetPopMaterialCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::SetPopMaterial", kUIUnit,
                          Invoke<&CanvasRenderer::SetPopMaterial>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::GetPopMaterial", kUIUnit,
                          Invoke<&CanvasRenderer::GetPopMaterial>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::SetTexture", kUIUnit, Invoke<&CanvasRenderer::SetTexture>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::SetMesh", kUIUnit, Invoke<&CanvasRenderer::SetMesh>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::Clear", kUIUnit, Invoke<&CanvasRenderer::Clear>),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
                    CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::SplitIndiciesStreamsInternal",
                    CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::CreateUIVertexStreamInternal",
                    CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::get_relativeDepth", CanvasRenderer_Get_Custom_PropRelativeDepth),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::get_cull", kUIUnit, Get<&CanvasRenderer::GetShouldCull>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::set_cull", kUIUnit, Set<&CanvasRenderer::SetShouldCull>),
        NORVO_ICALL("NorvoEngine.CanvasRenderer::get_absoluteDepth", CanvasRenderer_Get_Custom_PropAbsoluteDepth),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::get_hasMoved", kUIUnit,
                          Get<&CanvasRenderer::HasPendingMovement>),
    };
}

// Covers the static stream conversions as well as the renderer's own members, as they share one
// table.
void ExportCanvasRendererBindings()
{
    RegisterICalls(kCanvasRendererCalls);
}
