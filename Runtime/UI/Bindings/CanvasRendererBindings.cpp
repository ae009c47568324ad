// The internal calls of CanvasRenderer: forwards to the renderer, and the
// three static conversions between UI vertex lists and channel lists.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/Bindings/UIVertexStreams.h"
#include "Runtime/UI/CanvasRenderer.h"

using namespace bindings;
using UI::CanvasRenderer;

namespace
{

    CanvasRenderer& RendererOf(MonoObject* self) { return InstanceOrRaise<CanvasRenderer>(self); }

    void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(MonoObject* self, const ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetColor", UISite(__LINE__));
        RendererOf(self).SetColor(*color);
    }
    void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(MonoObject* self, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_GetColor", UISite(__LINE__));
        *color = RendererOf(self).GetColor();
    }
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
    void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(MonoObject* self, const Rectf* rect)
    {
        CheckMainThread("INTERNAL_CALL_EnableRectClipping", UISite(__LINE__));
        RendererOf(self).EnableRectClipping(*rect);
    }
    void CanvasRenderer_CUSTOM_DisableRectClipping(MonoObject* self)
    {
        CheckMainThread("DisableRectClipping", UISite(__LINE__));
        RendererOf(self).DisableRectClipping();
    }
    unsigned char CanvasRenderer_Get_Custom_PropHasRectClipping(MonoObject* self)
    {
        CheckMainThread("get_hasRectClipping", UISite(__LINE__));
        return ToBool(RendererOf(self).GetRectClipping());
    }
    unsigned char CanvasRenderer_Get_Custom_PropHasPopInstruction(MonoObject* self)
    {
        CheckMainThread("get_hasPopInstruction", UISite(__LINE__));
        return ToBool(RendererOf(self).GetHasPopInstruction());
    }
    void CanvasRenderer_Set_Custom_PropHasPopInstruction(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_hasPopInstruction", UISite(__LINE__));
        RendererOf(self).SetHasPopInstruction(value != 0);
    }
    int CanvasRenderer_Get_Custom_PropMaterialCount(MonoObject* self)
    {
        CheckMainThread("get_materialCount", UISite(__LINE__));
        return RendererOf(self).GetMaterialCount();
    }
    void CanvasRenderer_Set_Custom_PropMaterialCount(MonoObject* self, int count)
    {
        CheckMainThread("set_materialCount", UISite(__LINE__));
        RendererOf(self).SetMaterialCount(count);
    }
    void CanvasRenderer_CUSTOM_SetMaterial(MonoObject* self, MonoObject* material, int index)
    {
        CheckMainThread("SetMaterial", UISite(__LINE__));
        CanvasRenderer& renderer = RendererOf(self);
        renderer.SetMaterial(NativeOf<Norvo::Material>(material), index);
    }
    MonoObject* CanvasRenderer_CUSTOM_GetMaterial(MonoObject* self, int index)
    {
        CheckMainThread("GetMaterial", UISite(__LINE__));
        return Scripting::ScriptingWrapperFor(RendererOf(self).GetMaterial(index));
    }
    int CanvasRenderer_Get_Custom_PropPopMaterialCount(MonoObject* self)
    {
        CheckMainThread("get_popMaterialCount", UISite(__LINE__));
        return RendererOf(self).GetPopMaterialCount();
    }
    void CanvasRenderer_Set_Custom_PropPopMaterialCount(MonoObject* self, int count)
    {
        CheckMainThread("set_popMaterialCount", UISite(__LINE__));
        RendererOf(self).SetPopMaterialCount(count);
    }
    void CanvasRenderer_CUSTOM_SetPopMaterial(MonoObject* self, MonoObject* material, int index)
    {
        CheckMainThread("SetPopMaterial", UISite(__LINE__));
        CanvasRenderer& renderer = RendererOf(self);
        renderer.SetPopMaterial(NativeOf<Norvo::Material>(material), index);
    }
    MonoObject* CanvasRenderer_CUSTOM_GetPopMaterial(MonoObject* self, int index)
    {
        CheckMainThread("GetPopMaterial", UISite(__LINE__));
        return Scripting::ScriptingWrapperFor(RendererOf(self).GetPopMaterial(index));
    }
    void CanvasRenderer_CUSTOM_SetTexture(MonoObject* self, MonoObject* texture)
    {
        CheckMainThread("SetTexture", UISite(__LINE__));
        CanvasRenderer& renderer = RendererOf(self);
        renderer.SetTexture(NativeOf<Texture>(texture));
    }
    void CanvasRenderer_CUSTOM_SetMesh(MonoObject* self, MonoObject* mesh)
    {
        CheckMainThread("SetMesh", UISite(__LINE__));
        CanvasRenderer& renderer = RendererOf(self);
        renderer.SetMesh(NativeOf<Mesh>(mesh));
    }
    void CanvasRenderer_CUSTOM_Clear(MonoObject* self)
    {
        CheckMainThread("Clear", UISite(__LINE__));
        RendererOf(self).Clear();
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
    unsigned char CanvasRenderer_Get_Custom_PropCull(MonoObject* self)
    {
        CheckMainThread("get_cull", UISite(__LINE__));
        return ToBool(RendererOf(self).GetShouldCull());
    }
    void CanvasRenderer_Set_Custom_PropCull(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_cull", UISite(__LINE__));
        RendererOf(self).SetShouldCull(value != 0);
    }
    int CanvasRenderer_Get_Custom_PropAbsoluteDepth(MonoObject* self)
    {
        CheckMainThread("get_absoluteDepth", UISite(__LINE__));
        const UI::CanvasHandle& handle = RendererOf(self).GetMainHandle();
        return handle.IsAttached() ? handle.eventIndex : -1;
    }
    unsigned char CanvasRenderer_Get_Custom_PropHasMoved(MonoObject* self)
    {
        CheckMainThread("get_hasMoved", UISite(__LINE__));
        return ToBool(RendererOf(self).HasPendingMovement());
    }

#define NORVO_CR(name, function) NORVO_ICALL("NorvoEngine.CanvasRenderer::" name, function)
    const ICallEntry kCanvasRendererCalls[] = {
        NORVO_CR("INTERNAL_CALL_SetColor", CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor),
        NORVO_CR("INTERNAL_CALL_GetColor", CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor),
        NORVO_CR("GetAlpha", CanvasRenderer_CUSTOM_GetAlpha),
        NORVO_CR("SetAlpha", CanvasRenderer_CUSTOM_SetAlpha),
        NORVO_CR("get_isMask", CanvasRenderer_Get_Custom_PropIsMask),
        NORVO_CR("set_isMask", CanvasRenderer_Set_Custom_PropIsMask),
        NORVO_CR("INTERNAL_CALL_EnableRectClipping", CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping),
        NORVO_CR("DisableRectClipping", CanvasRenderer_CUSTOM_DisableRectClipping),
        NORVO_CR("get_hasRectClipping", CanvasRenderer_Get_Custom_PropHasRectClipping),
        NORVO_CR("get_hasPopInstruction", CanvasRenderer_Get_Custom_PropHasPopInstruction),
        NORVO_CR("set_hasPopInstruction", CanvasRenderer_Set_Custom_PropHasPopInstruction),
        NORVO_CR("get_materialCount", CanvasRenderer_Get_Custom_PropMaterialCount),
        NORVO_CR("set_materialCount", CanvasRenderer_Set_Custom_PropMaterialCount),
        NORVO_CR("SetMaterial", CanvasRenderer_CUSTOM_SetMaterial),
        NORVO_CR("GetMaterial", CanvasRenderer_CUSTOM_GetMaterial),
        NORVO_CR("get_popMaterialCount", CanvasRenderer_Get_Custom_PropPopMaterialCount),
        NORVO_CR("set_popMaterialCount", CanvasRenderer_Set_Custom_PropPopMaterialCount),
        NORVO_CR("SetPopMaterial", CanvasRenderer_CUSTOM_SetPopMaterial),
        NORVO_CR("GetPopMaterial", CanvasRenderer_CUSTOM_GetPopMaterial),
        NORVO_CR("SetTexture", CanvasRenderer_CUSTOM_SetTexture),
        NORVO_CR("SetMesh", CanvasRenderer_CUSTOM_SetMesh),
        NORVO_CR("Clear", CanvasRenderer_CUSTOM_Clear),
        NORVO_CR("SplitUIVertexStreamsInternal", CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal),
        NORVO_CR("SplitIndiciesStreamsInternal", CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal),
        NORVO_CR("CreateUIVertexStreamInternal", CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal),
        NORVO_CR("get_relativeDepth", CanvasRenderer_Get_Custom_PropRelativeDepth),
        NORVO_CR("get_cull", CanvasRenderer_Get_Custom_PropCull),
        NORVO_CR("set_cull", CanvasRenderer_Set_Custom_PropCull),
        NORVO_CR("get_absoluteDepth", CanvasRenderer_Get_Custom_PropAbsoluteDepth),
        NORVO_CR("get_hasMoved", CanvasRenderer_Get_Custom_PropHasMoved),
    };
#undef NORVO_CR
}

void ExportCanvasRendererBindings()
{
    RegisterUICalls(kCanvasRendererCalls);
}
