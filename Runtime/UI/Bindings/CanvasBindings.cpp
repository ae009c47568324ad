// The internal calls of Canvas. Root-wide values (mode, camera, scale,
// pixels per unit, display) come from the root; sorting from the canvas
// that decides the order; the rest is the canvas's own.
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIDefaultMaterial.h"

using namespace bindings;
using UI::Canvas;

namespace
{
    Canvas& CanvasOf(MonoObject* self) { return InstanceOrRaise<Canvas>(self); }

#define NORVO_CANVAS_GETTER(Prop, name, Type, expression)                                                              \
    Type Canvas_Get_Custom_Prop##Prop(MonoObject* self)                                                                \
    {                                                                                                                  \
        CheckMainThread("get_" name, UISite(__LINE__));                                                                \
        Canvas& canvas = CanvasOf(self);                                                                               \
        return static_cast<Type>(expression);                                                                          \
    }

    NORVO_CANVAS_GETTER(RenderOrder, "renderOrder", int,
                        UI::GetCanvasManager() != nullptr ? UI::GetCanvasManager()->GetRenderOrder(&canvas) : -1)
    NORVO_CANVAS_GETTER(SortingOrder, "sortingOrder", int, canvas.GetSortingOrder())
    NORVO_CANVAS_GETTER(CachedSortingLayerValue, "cachedSortingLayerValue", int, int(canvas.GetCachedSortingLayerValue()))
#undef NORVO_CANVAS_GETTER

    // Stored in 16 bits: 70000 keeps 4464.
    void Canvas_Set_Custom_PropSortingOrder(MonoObject* self, int value)
    {
        CheckMainThread("set_sortingOrder", UISite(__LINE__));
        Canvas& canvas = CanvasOf(self);
        canvas.SetSortingOrder(int16_t(uint16_t(uint32_t(value) & 0xFFFFu)));
    }
    MonoString* Canvas_Get_Custom_PropSortingLayerName(MonoObject* self)
    {
        CheckMainThread("get_sortingLayerName", UISite(__LINE__));
        const std::string name = CanvasOf(self).GetSortingLayerName();
        return scripting_string_new(name.c_str());
    }
    void Canvas_Set_Custom_PropSortingLayerName(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_sortingLayerName", UISite(__LINE__));
        Canvas& canvas = CanvasOf(self);
        canvas.SetSortingLayerName(Utf8(value));
    }
    MonoObject* Canvas_CUSTOM_GetDefaultCanvasMaterial()
    {
        CheckMainThread("GetDefaultCanvasMaterial", UISite(__LINE__));
        return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
    }
    MonoObject* Canvas_CUSTOM_GetDefaultCanvasTextMaterial()
    {
        CheckMainThread("GetDefaultCanvasTextMaterial", UISite(__LINE__));
        return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
    }

#define CANVAS_ROW(name, call) NORVO_ICALL_OF_AT("NorvoEngine.Canvas::" name, NORVO_BINDINGS_UNIT("UI"), call)
    const ICallEntry kCanvasCalls[] = {
        CANVAS_ROW("get_renderMode", Get<&Canvas::GetRenderMode>),
        CANVAS_ROW("set_renderMode", Set<&Canvas::SetRenderMode>),
        CANVAS_ROW("get_isRootCanvas", Get<&Canvas::IsRootCanvas>),
        CANVAS_ROW("get_worldCamera", Get<&Canvas::GetCamera>),
        CANVAS_ROW("set_worldCamera", Set<&Canvas::SetCamera>),
        CANVAS_ROW("INTERNAL_get_pixelRect", Get<&Canvas::GetPixelRect>),
        CANVAS_ROW("get_scaleFactor", Get<&Canvas::GetScaleFactor>),
        CANVAS_ROW("set_scaleFactor", Set<&Canvas::SetScaleFactor>),
        CANVAS_ROW("get_referencePixelsPerUnit", Get<&Canvas::GetReferencePixelsPerUnit>),
        CANVAS_ROW("set_referencePixelsPerUnit", Set<&Canvas::SetReferencePixelsPerUnit>),
        CANVAS_ROW("get_overridePixelPerfect", Get<&Canvas::GetOverridePixelPerfect>),
        CANVAS_ROW("set_overridePixelPerfect", Set<&Canvas::SetOverridePixelPerfect>),
        CANVAS_ROW("get_pixelPerfect", Get<&Canvas::GetPixelPerfect>),
        CANVAS_ROW("set_pixelPerfect", Set<&Canvas::SetPixelPerfect>),
        CANVAS_ROW("get_planeDistance", Get<&Canvas::GetPlaneDistance>),
        CANVAS_ROW("set_planeDistance", Set<&Canvas::SetPlaneDistance>),
        NORVO_ICALL("NorvoEngine.Canvas::get_renderOrder", Canvas_Get_Custom_PropRenderOrder),
        CANVAS_ROW("get_overrideSorting", Get<&Canvas::GetOverrideSorting>),
        CANVAS_ROW("set_overrideSorting", Set<&Canvas::SetOverrideSorting>),
        NORVO_ICALL("NorvoEngine.Canvas::get_sortingOrder", Canvas_Get_Custom_PropSortingOrder),
        NORVO_ICALL("NorvoEngine.Canvas::set_sortingOrder", Canvas_Set_Custom_PropSortingOrder),
        CANVAS_ROW("get_targetDisplay", Get<&Canvas::GetTargetDisplay>),
        CANVAS_ROW("set_targetDisplay", Set<&Canvas::SetTargetDisplay>),
        CANVAS_ROW("get_sortingLayerID", Get<&Canvas::GetSortingLayerID>),
        CANVAS_ROW("set_sortingLayerID", Set<&Canvas::SetSortingLayerID>),
        NORVO_ICALL("NorvoEngine.Canvas::get_cachedSortingLayerValue", Canvas_Get_Custom_PropCachedSortingLayerValue),
        NORVO_ICALL("NorvoEngine.Canvas::get_sortingLayerName", Canvas_Get_Custom_PropSortingLayerName),
        NORVO_ICALL("NorvoEngine.Canvas::set_sortingLayerName", Canvas_Set_Custom_PropSortingLayerName),
        NORVO_ICALL("NorvoEngine.Canvas::GetDefaultCanvasMaterial", Canvas_CUSTOM_GetDefaultCanvasMaterial),
        NORVO_ICALL("NorvoEngine.Canvas::GetDefaultCanvasTextMaterial", Canvas_CUSTOM_GetDefaultCanvasTextMaterial),
    };
#undef CANVAS_ROW
}

void ExportUICanvasBindings()
{
    RegisterICalls(kCanvasCalls);
}
