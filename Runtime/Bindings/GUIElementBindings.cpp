// The calls of NorvoEngine.RectOffset, GUIElement, GUITexture and GUILayer.
// A script RectOffset owns one native record through its pointer field;
// "Init" and "Cleanup" run from its constructor and finalizer on any thread.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    BindingSite GUIElementSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("GUIElement"), line}; }

    void RectOffset_CUSTOM_Init(MonoObject* self)
    {
        if (self == nullptr)
            return;
        RectOffset* offset = NORVO_NEW(RectOffset, kMemScriptingNativeRuntime)();
        // A second Init replaces the record rather than losing it.
        RectOffset* previous = static_cast<RectOffset*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), offset));
        if (previous != nullptr)
            NORVO_DELETE(previous, kMemScriptingNativeRuntime);
    }

    // A repeated call (the finalizer after an explicit release) frees nothing.
    void RectOffset_CUSTOM_Cleanup(MonoObject* self)
    {
        if (RectOffset* offset = TakeIntPtrField<RectOffset>(self))
            NORVO_DELETE(offset, kMemScriptingNativeRuntime);
    }

#define RECT_OFFSET_FIELD(Field)                                                  \
    int RectOffset_Get_Custom_Prop_##Field(MonoObject* self)                      \
    {                                                                             \
        CheckMainThread("get_" #Field, GUIElementSite(__LINE__));                 \
        return IntPtrFieldOrRaise<RectOffset>(self).Field;                        \
    }                                                                             \
    void RectOffset_Set_Custom_Prop_##Field(MonoObject* self, int value)          \
    {                                                                             \
        CheckMainThread("set_" #Field, GUIElementSite(__LINE__));                 \
        IntPtrFieldOrRaise<RectOffset>(self).Field = value;                       \
    }

    RECT_OFFSET_FIELD(left)
    RECT_OFFSET_FIELD(right)
    RECT_OFFSET_FIELD(top)
    RECT_OFFSET_FIELD(bottom)
#undef RECT_OFFSET_FIELD

    int RectOffset_Get_Custom_PropHorizontal(MonoObject* self)
    {
        CheckMainThread("get_horizontal", GUIElementSite(__LINE__));
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(self);
        return offset.left + offset.right;
    }

    int RectOffset_Get_Custom_PropVertical(MonoObject* self)
    {
        CheckMainThread("get_vertical", GUIElementSite(__LINE__));
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(self);
        return offset.top + offset.bottom;
    }

    void RectOffset_CUSTOM_INTERNAL_CALL_Add(MonoObject* self, const Rectf* rect, Rectf* result)
    {
        CheckMainThread("INTERNAL_CALL_Add", GUIElementSite(__LINE__));
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(self);
        *result = Rectf(rect->x - offset.left, rect->y - offset.top, rect->width + offset.left + offset.right,
                        rect->height + offset.top + offset.bottom);
    }

    void RectOffset_CUSTOM_INTERNAL_CALL_Remove(MonoObject* self, const Rectf* rect, Rectf* result)
    {
        CheckMainThread("INTERNAL_CALL_Remove", GUIElementSite(__LINE__));
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(self);
        *result = Rectf(rect->x + offset.left, rect->y + offset.top, rect->width - offset.left - offset.right,
                        rect->height - offset.top - offset.bottom);
    }

    // A null or destroyed camera means the whole screen.
    unsigned char GUIElement_CUSTOM_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition, MonoObject* camera)
    {
        CheckMainThread("INTERNAL_CALL_HitTest", GUIElementSite(__LINE__));
        GUIElement& element = InstanceOrRaise<GUIElement>(self);
        const Rectf cameraRect = GetCameraOrWindowRect(NativeOf<Camera>(camera));
        return ToBool(element.HitTest(Vector2f(screenPosition->x, screenPosition->y), cameraRect));
    }

    void GUIElement_CUSTOM_INTERNAL_CALL_GetScreenRect(MonoObject* self, MonoObject* camera, Rectf* result)
    {
        CheckMainThread("INTERNAL_CALL_GetScreenRect", GUIElementSite(__LINE__));
        GUIElement& element = InstanceOrRaise<GUIElement>(self);
        *result = element.GetScreenRect(GetCameraOrWindowRect(NativeOf<Camera>(camera)));
    }

    void GUITexture_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_get_color", GUIElementSite(__LINE__));
        *value = InstanceOrRaise<GUITexture>(self).GetColor();
    }

    void GUITexture_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_set_color", GUIElementSite(__LINE__));
        InstanceOrRaise<GUITexture>(self).SetColor(*value);
    }

    MonoObject* GUITexture_Get_Custom_PropTexture(MonoObject* self)
    {
        CheckMainThread("get_texture", GUIElementSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<GUITexture>(self).GetTexture());
    }

    void GUITexture_Set_Custom_PropTexture(MonoObject* self, MonoObject* texture)
    {
        CheckMainThread("set_texture", GUIElementSite(__LINE__));
        InstanceOrRaise<GUITexture>(self).SetTexture(NativeOf<Texture>(texture));
    }

    // The inset is read at every draw: nothing to rebuild.
    void GUITexture_CUSTOM_INTERNAL_get_pixelInset(MonoObject* self, Rectf* value)
    {
        CheckMainThread("INTERNAL_get_pixelInset", GUIElementSite(__LINE__));
        *value = InstanceOrRaise<GUITexture>(self).GetPixelInset();
    }

    void GUITexture_CUSTOM_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value)
    {
        CheckMainThread("INTERNAL_set_pixelInset", GUIElementSite(__LINE__));
        InstanceOrRaise<GUITexture>(self).SetPixelInset(*value);
    }

    // Every read is a new script record: changing it leaves the texture alone.
    MonoObject* GUITexture_Get_Custom_PropBorder(MonoObject* self)
    {
        CheckMainThread("get_border", GUIElementSite(__LINE__));
        const GUITexture::Borders& borders = InstanceOrRaise<GUITexture>(self).GetBorders();
        // Made before the native record, so nothing leaks if the runtime fails.
        MonoObject* script = scripting_object_new(GetCoreScriptingClasses().rectOffset);
        if (script == nullptr)
            return nullptr;
        RectOffset* offset = NORVO_NEW(RectOffset, kMemScriptingNativeRuntime)();
        offset->left = borders.left;
        offset->right = borders.right;
        offset->top = borders.top;
        offset->bottom = borders.bottom;
        Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(script), offset);
        return script;
    }

    void GUITexture_Set_Custom_PropBorder(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_border", GUIElementSite(__LINE__));
        // The record first, then the texture.
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(value);
        GUITexture& texture = InstanceOrRaise<GUITexture>(self);
        GUITexture::Borders borders;
        borders.left = offset.left;
        borders.right = offset.right;
        borders.top = offset.top;
        borders.bottom = offset.bottom;
        texture.SetBorders(borders);
    }

    MonoObject* GUILayer_CUSTOM_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition)
    {
        CheckMainThread("INTERNAL_CALL_HitTest", GUIElementSite(__LINE__));
        GUILayer& layer = InstanceOrRaise<GUILayer>(self);
        return Scripting::ScriptingWrapperFor(layer.HitTest(Vector2f(screenPosition->x, screenPosition->y)));
    }

    const char* const s_GUIElement_IcallNames[] = {
        "NorvoEngine.GUIElement::INTERNAL_CALL_HitTest",
        "NorvoEngine.GUIElement::INTERNAL_CALL_GetScreenRect",
        "NorvoEngine.GUITexture::INTERNAL_get_color",
        "NorvoEngine.GUITexture::INTERNAL_set_color",
        "NorvoEngine.GUITexture::get_texture",
        "NorvoEngine.GUITexture::set_texture",
        "NorvoEngine.GUITexture::INTERNAL_get_pixelInset",
        "NorvoEngine.GUITexture::INTERNAL_set_pixelInset",
        "NorvoEngine.GUITexture::get_border",
        "NorvoEngine.GUITexture::set_border",
        "NorvoEngine.GUILayer::INTERNAL_CALL_HitTest",
        "NorvoEngine.RectOffset::Init",
        "NorvoEngine.RectOffset::Cleanup",
        "NorvoEngine.RectOffset::get_left",
        "NorvoEngine.RectOffset::set_left",
        "NorvoEngine.RectOffset::get_right",
        "NorvoEngine.RectOffset::set_right",
        "NorvoEngine.RectOffset::get_top",
        "NorvoEngine.RectOffset::set_top",
        "NorvoEngine.RectOffset::get_bottom",
        "NorvoEngine.RectOffset::set_bottom",
        "NorvoEngine.RectOffset::get_horizontal",
        "NorvoEngine.RectOffset::get_vertical",
        "NorvoEngine.RectOffset::INTERNAL_CALL_Add",
        "NorvoEngine.RectOffset::INTERNAL_CALL_Remove",
        nullptr,
    };

    const void* const s_GUIElement_IcallFuncs[] = {
        reinterpret_cast<const void*>(&GUIElement_CUSTOM_INTERNAL_CALL_HitTest),
        reinterpret_cast<const void*>(&GUIElement_CUSTOM_INTERNAL_CALL_GetScreenRect),
        reinterpret_cast<const void*>(&GUITexture_CUSTOM_INTERNAL_get_color),
        reinterpret_cast<const void*>(&GUITexture_CUSTOM_INTERNAL_set_color),
        reinterpret_cast<const void*>(&GUITexture_Get_Custom_PropTexture),
        reinterpret_cast<const void*>(&GUITexture_Set_Custom_PropTexture),
        reinterpret_cast<const void*>(&GUITexture_CUSTOM_INTERNAL_get_pixelInset),
        reinterpret_cast<const void*>(&GUITexture_CUSTOM_INTERNAL_set_pixelInset),
        reinterpret_cast<const void*>(&GUITexture_Get_Custom_PropBorder),
        reinterpret_cast<const void*>(&GUITexture_Set_Custom_PropBorder),
        reinterpret_cast<const void*>(&GUILayer_CUSTOM_INTERNAL_CALL_HitTest),
        reinterpret_cast<const void*>(&RectOffset_CUSTOM_Init),
        reinterpret_cast<const void*>(&RectOffset_CUSTOM_Cleanup),
        reinterpret_cast<const void*>(&RectOffset_Get_Custom_Prop_left),
        reinterpret_cast<const void*>(&RectOffset_Set_Custom_Prop_left),
        reinterpret_cast<const void*>(&RectOffset_Get_Custom_Prop_right),
        reinterpret_cast<const void*>(&RectOffset_Set_Custom_Prop_right),
        reinterpret_cast<const void*>(&RectOffset_Get_Custom_Prop_top),
        reinterpret_cast<const void*>(&RectOffset_Set_Custom_Prop_top),
        reinterpret_cast<const void*>(&RectOffset_Get_Custom_Prop_bottom),
        reinterpret_cast<const void*>(&RectOffset_Set_Custom_Prop_bottom),
        reinterpret_cast<const void*>(&RectOffset_Get_Custom_PropHorizontal),
        reinterpret_cast<const void*>(&RectOffset_Get_Custom_PropVertical),
        reinterpret_cast<const void*>(&RectOffset_CUSTOM_INTERNAL_CALL_Add),
        reinterpret_cast<const void*>(&RectOffset_CUSTOM_INTERNAL_CALL_Remove),
    };

    static_assert(sizeof(s_GUIElement_IcallNames) / sizeof(s_GUIElement_IcallNames[0]) ==
                      sizeof(s_GUIElement_IcallFuncs) / sizeof(s_GUIElement_IcallFuncs[0]) + 1,
                  "one function per name, then the null entry");
}

void ExportGUIElementBindings()
{
    for (size_t i = 0; s_GUIElement_IcallNames[i] != nullptr; ++i)
        scripting_add_internal_call(s_GUIElement_IcallNames[i], s_GUIElement_IcallFuncs[i]);
}
