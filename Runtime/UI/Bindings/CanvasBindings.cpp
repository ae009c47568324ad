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

#define NORVO_CANVAS_GETTER(Prop, name, Type, expression)          \
    Type Canvas_Get_Custom_Prop##Prop(MonoObject* self)            \
    {                                                              \
        CheckMainThread("get_" name, UISite(__LINE__));            \
        Canvas& canvas = CanvasOf(self);                           \
        return static_cast<Type>(expression);                                 \
    }
#define NORVO_CANVAS_SETTER(Prop, name, Type, statement)           \
    void Canvas_Set_Custom_Prop##Prop(MonoObject* self, Type value) \
    {                                                              \
        CheckMainThread("set_" name, UISite(__LINE__));            \
        Canvas& canvas = CanvasOf(self);                           \
        statement;                                                 \
    }

    NORVO_CANVAS_GETTER(RenderMode, "renderMode", int, canvas.GetRenderMode())
    NORVO_CANVAS_SETTER(RenderMode, "renderMode", int, canvas.SetRenderMode(Canvas::RenderMode(value)))
    NORVO_CANVAS_GETTER(IsRootCanvas, "isRootCanvas", unsigned char, ToBool(canvas.IsRootCanvas()))
    NORVO_CANVAS_GETTER(ScaleFactor, "scaleFactor", float, canvas.GetScaleFactor())
    NORVO_CANVAS_SETTER(ScaleFactor, "scaleFactor", float, canvas.SetScaleFactor(value))
    NORVO_CANVAS_GETTER(ReferencePixelsPerUnit, "referencePixelsPerUnit", float, canvas.GetReferencePixelsPerUnit())
    NORVO_CANVAS_SETTER(ReferencePixelsPerUnit, "referencePixelsPerUnit", float, canvas.SetReferencePixelsPerUnit(value))
    NORVO_CANVAS_GETTER(OverridePixelPerfect, "overridePixelPerfect", unsigned char, ToBool(canvas.GetOverridePixelPerfect()))
    NORVO_CANVAS_SETTER(OverridePixelPerfect, "overridePixelPerfect", unsigned char, canvas.SetOverridePixelPerfect(value != 0))
    NORVO_CANVAS_GETTER(PixelPerfect, "pixelPerfect", unsigned char, ToBool(canvas.GetPixelPerfect()))
    NORVO_CANVAS_SETTER(PixelPerfect, "pixelPerfect", unsigned char, canvas.SetPixelPerfect(value != 0))
    NORVO_CANVAS_GETTER(PlaneDistance, "planeDistance", float, canvas.GetPlaneDistance())
    NORVO_CANVAS_SETTER(PlaneDistance, "planeDistance", float, canvas.SetPlaneDistance(value))
    NORVO_CANVAS_GETTER(RenderOrder, "renderOrder", int,
                        UI::GetCanvasManager() != nullptr ? UI::GetCanvasManager()->GetRenderOrder(&canvas) : -1)
    NORVO_CANVAS_GETTER(OverrideSorting, "overrideSorting", unsigned char, ToBool(canvas.GetOverrideSorting()))
    NORVO_CANVAS_SETTER(OverrideSorting, "overrideSorting", unsigned char, canvas.SetOverrideSorting(value != 0))
    NORVO_CANVAS_GETTER(SortingOrder, "sortingOrder", int, canvas.GetSortingOrder())
    // Stored in 16 bits: 70000 keeps 4464.
    NORVO_CANVAS_SETTER(SortingOrder, "sortingOrder", int, canvas.SetSortingOrder(int16_t(uint16_t(uint32_t(value) & 0xFFFFu))))
    NORVO_CANVAS_GETTER(TargetDisplay, "targetDisplay", int, canvas.GetTargetDisplay())
    NORVO_CANVAS_SETTER(TargetDisplay, "targetDisplay", int, canvas.SetTargetDisplay(value))
    NORVO_CANVAS_GETTER(SortingLayerID, "sortingLayerID", int, canvas.GetSortingLayerID())
    NORVO_CANVAS_SETTER(SortingLayerID, "sortingLayerID", int, canvas.SetSortingLayerID(value))
    NORVO_CANVAS_GETTER(CachedSortingLayerValue, "cachedSortingLayerValue", int, int(canvas.GetCachedSortingLayerValue()))
#undef NORVO_CANVAS_GETTER
#undef NORVO_CANVAS_SETTER

    MonoObject* Canvas_Get_Custom_PropWorldCamera(MonoObject* self)
    {
        CheckMainThread("get_worldCamera", UISite(__LINE__));
        return Scripting::ScriptingWrapperFor(CanvasOf(self).GetCamera());
    }
    void Canvas_Set_Custom_PropWorldCamera(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_worldCamera", UISite(__LINE__));
        Canvas& canvas = CanvasOf(self);
        canvas.SetCamera(NativeOf<Camera>(value));
    }
    void Canvas_CUSTOM_INTERNAL_get_pixelRect(MonoObject* self, Rectf* value)
    {
        CheckMainThread("INTERNAL_get_pixelRect", UISite(__LINE__));
        *value = CanvasOf(self).GetPixelRect();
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

    const ICallEntry kCanvasCalls[] = {
        NORVO_ICALL("NorvoEngine.Canvas::get_renderMode", Canvas_Get_Custom_PropRenderMode),
        NORVO_ICALL("NorvoEngine.Canvas::set_renderMode", Canvas_Set_Custom_PropRenderMode),
        NORVO_ICALL("NorvoEngine.Canvas::get_isRootCanvas", Canvas_Get_Custom_PropIsRootCanvas),
        NORVO_ICALL("NorvoEngine.Canvas::get_worldCamera", Canvas_Get_Custom_PropWorldCamera),
        NORVO_ICALL("NorvoEngine.Canvas::set_worldCamera", Canvas_Set_Custom_PropWorldCamera),
        NORVO_ICALL("NorvoEngine.Canvas::INTERNAL_get_pixelRect", Canvas_CUSTOM_INTERNAL_get_pixelRect),
        NORVO_ICALL("NorvoEngine.Canvas::get_scaleFactor", Canvas_Get_Custom_PropScaleFactor),
        NORVO_ICALL("NorvoEngine.Canvas::set_scaleFactor", Canvas_Set_Custom_PropScaleFactor),
        NORVO_ICALL("NorvoEngine.Canvas::get_referencePixelsPerUnit", Canvas_Get_Custom_PropReferencePixelsPerUnit),
        NORVO_ICALL("NorvoEngine.Canvas::set_referencePixelsPerUnit", Canvas_Set_Custom_PropReferencePixelsPerUnit),
        NORVO_ICALL("NorvoEngine.Canvas::get_overridePixelPerfect", Canvas_Get_Custom_PropOverridePixelPerfect),
        NORVO_ICALL("NorvoEngine.Canvas::set_overridePixelPerfect", Canvas_Set_Custom_PropOverridePixelPerfect),
        NORVO_ICALL("NorvoEngine.Canvas::get_pixelPerfect", Canvas_Get_Custom_PropPixelPerfect),
        NORVO_ICALL("NorvoEngine.Canvas::set_pixelPerfect", Canvas_Set_Custom_PropPixelPerfect),
        NORVO_ICALL("NorvoEngine.Canvas::get_planeDistance", Canvas_Get_Custom_PropPlaneDistance),
        NORVO_ICALL("NorvoEngine.Canvas::set_planeDistance", Canvas_Set_Custom_PropPlaneDistance),
        NORVO_ICALL("NorvoEngine.Canvas::get_renderOrder", Canvas_Get_Custom_PropRenderOrder),
        NORVO_ICALL("NorvoEngine.Canvas::get_overrideSorting", Canvas_Get_Custom_PropOverrideSorting),
        NORVO_ICALL("NorvoEngine.Canvas::set_overrideSorting", Canvas_Set_Custom_PropOverrideSorting),
        NORVO_ICALL("NorvoEngine.Canvas::get_sortingOrder", Canvas_Get_Custom_PropSortingOrder),
        NORVO_ICALL("NorvoEngine.Canvas::set_sortingOrder", Canvas_Set_Custom_PropSortingOrder),
        NORVO_ICALL("NorvoEngine.Canvas::get_targetDisplay", Canvas_Get_Custom_PropTargetDisplay),
        NORVO_ICALL("NorvoEngine.Canvas::set_targetDisplay", Canvas_Set_Custom_PropTargetDisplay),
        NORVO_ICALL("NorvoEngine.Canvas::get_sortingLayerID", Canvas_Get_Custom_PropSortingLayerID),
        NORVO_ICALL("NorvoEngine.Canvas::set_sortingLayerID", Canvas_Set_Custom_PropSortingLayerID),
        NORVO_ICALL("NorvoEngine.Canvas::get_cachedSortingLayerValue", Canvas_Get_Custom_PropCachedSortingLayerValue),
        NORVO_ICALL("NorvoEngine.Canvas::get_sortingLayerName", Canvas_Get_Custom_PropSortingLayerName),
        NORVO_ICALL("NorvoEngine.Canvas::set_sortingLayerName", Canvas_Set_Custom_PropSortingLayerName),
        NORVO_ICALL("NorvoEngine.Canvas::GetDefaultCanvasMaterial", Canvas_CUSTOM_GetDefaultCanvasMaterial),
        NORVO_ICALL("NorvoEngine.Canvas::GetDefaultCanvasTextMaterial", Canvas_CUSTOM_GetDefaultCanvasTextMaterial),
    };
}

void ExportUICanvasBindings()
{
    RegisterUICalls(kCanvasCalls);
}
