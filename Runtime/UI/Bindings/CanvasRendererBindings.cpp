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

    CanvasRenderer& RendererOf(MonoObject* self) { return InstanceOrRaise<CanvasRenderer>(self); }

    float CanvasRenderer_CUSTOM_GetAlpha(MonoObject* self)
    {
        CheckMainThread("GetAlpha", UISite(__LINE__));
        return RendererOf(self).GetColor().a;
    }
    void CanvasRenderer_CUSTOM_SetAlpha(MonoObject* self, float alpha)
    {
        CheckMainThread("SetAlpha", UISite(__LINE__));
        CanvasRenderer& renderer = RendererOf(self);
        ColorRGBAf color = renderer.GetColor();
        color.a = alpha;
        renderer.SetColor(color);
    }
    // Masking is the script side's: the native flags stay unset.
    unsigned char CanvasRenderer_Get_Custom_PropIsMask(MonoObject*)
    {
        CheckMainThread("get_isMask", UISite(__LINE__));
        return 0;
    }
    void CanvasRenderer_Set_Custom_PropIsMask(MonoObject*, unsigned char)
    {
        CheckMainThread("set_isMask", UISite(__LINE__));
    }
    void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(MonoObject* vertices, MonoObject* positions, MonoObject* colors,
                                                            MonoObject* uv0S, MonoObject* uv1S, MonoObject* normals,
                                                            MonoObject* tangents)
    {
        CheckMainThread("SplitUIVertexStreamsInternal", UISite(__LINE__));
        UI::SplitUIVertexStreams(vertices, UI::UIVertexStreamLists{positions, colors, uv0S, uv1S, normals, tangents});
    }
    void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(MonoObject* vertices, MonoObject* indices)
    {
        CheckMainThread("SplitIndiciesStreamsInternal", UISite(__LINE__));
        UI::SplitIndicesStreams(vertices, indices);
    }
    void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(MonoObject* vertices, MonoObject* positions, MonoObject* colors,
                                                            MonoObject* uv0S, MonoObject* uv1S, MonoObject* normals,
                                                            MonoObject* tangents, MonoObject* indices)
    {
        CheckMainThread("CreateUIVertexStreamInternal", UISite(__LINE__));
        UI::CreateUIVertexStream(vertices, UI::UIVertexStreamLists{positions, colors, uv0S, uv1S, normals, tangents}, indices);
    }
    int CanvasRenderer_Get_Custom_PropRelativeDepth(MonoObject* self)
    {
        CheckMainThread("get_relativeDepth", UISite(__LINE__));
        const UI::CanvasHandle& handle = RendererOf(self).GetMainHandle();
        return handle.IsAttached() ? handle.instructionIndex : -1;
    }
    int CanvasRenderer_Get_Custom_PropAbsoluteDepth(MonoObject* self)
    {
        CheckMainThread("get_absoluteDepth", UISite(__LINE__));
        const UI::CanvasHandle& handle = RendererOf(self).GetMainHandle();
        return handle.IsAttached() ? handle.eventIndex : -1;
    }

#define NORVO_CR(name, function) NORVO_ICALL("NorvoEngine.CanvasRenderer::" name, function)
#define CR_ROW(name, call) NORVO_ICALL_OF_AT("NorvoEngine.CanvasRenderer::" name, NORVO_BINDINGS_UNIT("UI"), call)
    const ICallEntry kCanvasRendererCalls[] = {
        CR_ROW("INTERNAL_CALL_SetColor", Invoke<&CanvasRenderer::SetColor>),
        CR_ROW("INTERNAL_CALL_GetColor", Invoke<&CanvasRenderer::GetColor>),
        NORVO_CR("GetAlpha", CanvasRenderer_CUSTOM_GetAlpha),
        NORVO_CR("SetAlpha", CanvasRenderer_CUSTOM_SetAlpha),
        NORVO_CR("get_isMask", CanvasRenderer_Get_Custom_PropIsMask),
        NORVO_CR("set_isMask", CanvasRenderer_Set_Custom_PropIsMask),
        CR_ROW("INTERNAL_CALL_EnableRectClipping", Invoke<&CanvasRenderer::EnableRectClipping>),
        CR_ROW("DisableRectClipping", Invoke<&CanvasRenderer::DisableRectClipping>),
        CR_ROW("get_hasRectClipping", Get<&CanvasRenderer::GetRectClipping>),
        CR_ROW("get_hasPopInstruction", Get<&CanvasRenderer::GetHasPopInstruction>),
        CR_ROW("set_hasPopInstruction", Set<&CanvasRenderer::SetHasPopInstruction>),
        CR_ROW("get_materialCount", Get<&CanvasRenderer::GetMaterialCount>),
        CR_ROW("set_materialCount", Set<&CanvasRenderer::SetMaterialCount>),
        CR_ROW("SetMaterial", Invoke<&CanvasRenderer::SetMaterial>),
        CR_ROW("GetMaterial", Invoke<&CanvasRenderer::GetMaterial>),
        CR_ROW("get_popMaterialCount", Get<&CanvasRenderer::GetPopMaterialCount>),
        CR_ROW("set_popMaterialCount", Set<&CanvasRenderer::SetPopMaterialCount>),
        CR_ROW("SetPopMaterial", Invoke<&CanvasRenderer::SetPopMaterial>),
        CR_ROW("GetPopMaterial", Invoke<&CanvasRenderer::GetPopMaterial>),
        CR_ROW("SetTexture", Invoke<&CanvasRenderer::SetTexture>),
        CR_ROW("SetMesh", Invoke<&CanvasRenderer::SetMesh>),
        CR_ROW("Clear", Invoke<&CanvasRenderer::Clear>),
        NORVO_CR("SplitUIVertexStreamsInternal", CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal),
        NORVO_CR("SplitIndiciesStreamsInternal", CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal),
        NORVO_CR("CreateUIVertexStreamInternal", CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal),
        NORVO_CR("get_relativeDepth", CanvasRenderer_Get_Custom_PropRelativeDepth),
        CR_ROW("get_cull", Get<&CanvasRenderer::GetShouldCull>),
        CR_ROW("set_cull", Set<&CanvasRenderer::SetShouldCull>),
        NORVO_CR("get_absoluteDepth", CanvasRenderer_Get_Custom_PropAbsoluteDepth),
        CR_ROW("get_hasMoved", Get<&CanvasRenderer::HasPendingMovement>),
    };
#undef NORVO_CR
#undef CR_ROW
}

void ExportCanvasRendererBindings()
{
    RegisterICalls(kCanvasRendererCalls);
}
