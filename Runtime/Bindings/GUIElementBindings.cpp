// The calls of NorvoEngine.RectOffset, GUIElement, GUITexture and GUILayer.
// A script RectOffset owns one native record through its pointer field;
// "Init" and "Cleanup" run from its constructor and finalizer on any thread.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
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
    // A named constant because the table's template rows need the unit as well as GUIElementSite;
    // both then report the same one.
    constexpr char kGUIElementUnit[] = NORVO_BINDINGS_UNIT("GUIElement");
    BindingSite GUIElementSite(int line)
    {
        return BindingSite{kGUIElementUnit, line};
    }

    void RectOffset_CUSTOM_Init(MonoObject* self)
    {
        // Tested before the allocation, so a null object leaves no record without an owner. There
        // is no thread check, as this may run off the main thread.
        if (self == nullptr)
            return;
        // The allocation label must match the one in both deletes, here and in Cleanup. The getter
        // of a texture's border uses it too, because Cleanup frees that record as well.
        RectOffset* offset = NORVO_NEW(RectOffset, kMemScriptingNativeRuntime)();
        // A second Init replaces the record rather than losing it.
        RectOffset* previous = static_cast<RectOffset*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), offset));
        // The exchange returns the pointer the field held before: null on the first Init, the old
        // record on a later one. The new record is already in place when the old one is freed, so
        // the field does not point at freed memory.
        if (previous != nullptr)
            NORVO_DELETE(previous, kMemScriptingNativeRuntime);
    }

    // A repeated call (the finalizer after an explicit release) frees nothing.
    void RectOffset_CUSTOM_Cleanup(MonoObject* self)
    {
        // The pointer is taken out of the field before the delete, so a second call finds null and
        // skips it.
        if (RectOffset* offset = TakeIntPtrField<RectOffset>(self))
            NORVO_DELETE(offset, kMemScriptingNativeRuntime);
    }

    int RectOffset_Get_Custom_PropHorizontal(MonoObject* self)
    {
        CheckMainThread("get_horizontal", GUIElementSite(__LINE__));
        // Raises if the object or its record is missing, so a RectOffset read after Cleanup gives
        // a script error and not a read through null.
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(self);
        return offset.left + offset.right;
    }

    int RectOffset_Get_Custom_PropVertical(MonoObject* self)
    {
        CheckMainThread("get_vertical", GUIElementSite(__LINE__));
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(self);
        // A plain sum: top 3 and bottom 4 give 7. Negative offsets are allowed and reduce it.
        return offset.top + offset.bottom;
    }

    // Grows the rectangle outwards on all sides. With left 1, right 2, top 3, bottom 4, the
    // rectangle (10, 20, 100, 50) becomes (9, 17, 103, 57): the origin moves by left and top only,
    // while the size takes both sides of each axis.
    void RectOffset_CUSTOM_INTERNAL_CALL_Add(MonoObject* self, const Rectf* rect, Rectf* result)
    {
        CheckMainThread("INTERNAL_CALL_Add", GUIElementSite(__LINE__));
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(self);
        *result = Rectf(rect->x - offset.left, rect->y - offset.top, rect->width + offset.left + offset.right,
                        rect->height + offset.top + offset.bottom);
    }

    // The inverse of Add: with the same offsets, (9, 17, 103, 57) goes back to (10, 20, 100, 50).
    // The size has no floor at zero: width 2 with left 1 and right 2 gives -1.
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
        // The element must exist, or the call raises; the camera on the next line is optional and
        // looked up without raising.
        GUIElement& element = InstanceOrRaise<GUIElement>(self);
        const Rectf cameraRect = GetCameraOrWindowRect(NativeOf<Camera>(camera));
        // Only x and y of the position take part; z is ignored.
        return ToBool(element.HitTest(Vector2f(screenPosition->x, screenPosition->y), cameraRect));
    }

    void GUIElement_CUSTOM_INTERNAL_CALL_GetScreenRect(MonoObject* self, MonoObject* camera, Rectf* result)
    {
        CheckMainThread("INTERNAL_CALL_GetScreenRect", GUIElementSite(__LINE__));
        // Picks its rectangle the same way as the hit test, so for the same camera argument both
        // calls work from the same screen area.
        GUIElement& element = InstanceOrRaise<GUIElement>(self);
        *result = element.GetScreenRect(GetCameraOrWindowRect(NativeOf<Camera>(camera)));
    }

    // Every read is a new script record: changing it leaves the texture alone.
    MonoObject* GUITexture_Get_Custom_PropBorder(MonoObject* self)
    {
        CheckMainThread("get_border", GUIElementSite(__LINE__));
        // Resolved before anything is created, so a missing texture raises with nothing to undo.
        const GUITexture::Borders& borders = InstanceOrRaise<GUITexture>(self).GetBorders();
        // Made before the native record, so nothing leaks if the runtime fails.
        MonoObject* script = scripting_object_new(GetCoreScriptingClasses().rectOffset);
        if (script == nullptr)
            return nullptr;
        // Filled completely before it is attached below, so the script object never exposes a
        // half-written record.
        RectOffset* offset = NORVO_NEW(RectOffset, kMemScriptingNativeRuntime)();
        offset->left = borders.left;
        offset->right = borders.right;
        offset->top = borders.top;
        offset->bottom = borders.bottom;
        // From here the script object owns the record and its Cleanup frees it. The pointer
        // returned by the exchange is dropped, which relies on the field of a newly made object
        // being empty.
        Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(script), offset);
        return script;
    }

    void GUITexture_Set_Custom_PropBorder(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_border", GUIElementSite(__LINE__));
        // The record first, then the texture.
        const RectOffset& offset = IntPtrFieldOrRaise<RectOffset>(value);
        // If both arguments are bad, the error raised is the one for the offset. Neither failure
        // changes the texture, because SetBorders is the last step.
        GUITexture& texture = InstanceOrRaise<GUITexture>(self);
        // Copied member by member because the two types are distinct. The values come from the
        // record as it is now, so later changes to the script's RectOffset reach the texture only
        // when it is assigned again.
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
        // The native result becomes its script wrapper here. This shares its method name with the
        // GUIElement call; the class part of the name in the table keeps the two apart.
        return Scripting::ScriptingWrapperFor(layer.HitTest(Vector2f(screenPosition->x, screenPosition->y)));
    }

    // GUITexture rows bind getters and setters of the native object directly. RectOffset is not
    // such an object, so its rows add kIntPtrField to reach the record through the script's
    // pointer field. The horizontal and vertical sums have no setter row, as they are derived from
    // two fields each.
    const ICallEntry s_GUIElement_Icalls[] = {
        NORVO_ICALL("NorvoEngine.GUIElement::INTERNAL_CALL_HitTest", GUIElement_CUSTOM_INTERNAL_CALL_HitTest),
        NORVO_ICALL("NorvoEngine.GUIElement::INTERNAL_CALL_GetScreenRect",
                    GUIElement_CUSTOM_INTERNAL_CALL_GetScreenRect),
        NORVO_ICALL_OF_AT("NorvoEngine.GUITexture::INTERNAL_get_color", kGUIElementUnit, Get<&GUITexture::GetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUITexture::INTERNAL_set_color", kGUIElementUnit, Set<&GUITexture::SetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUITexture::get_texture", kGUIElementUnit, Get<&GUITexture::GetTexture>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUITexture::set_texture", kGUIElementUnit, Set<&GUITexture::SetTexture>),
        // The inset is read at every draw: nothing to rebuild.
        NORVO_ICALL_OF_AT("NorvoEngine.GUITexture::INTERNAL_get_pixelInset", kGUIElementUnit,
                          Get<&GUITexture::GetPixelInset>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUITexture::INTERNAL_set_pixelInset", kGUIElementUnit,
                          Set<&GUITexture::SetPixelInset>),
        NORVO_ICALL("NorvoEngine.GUITexture::get_border", GUITexture_Get_Custom_PropBorder),
        NORVO_ICALL("NorvoEngine.GUITexture::set_border", GUITexture_Set_Custom_PropBorder),
        NORVO_ICALL("NorvoEngine.GUILayer::INTERNAL_CALL_HitTest", GUILayer_CUSTOM_INTERNAL_CALL_HitTest),
        NORVO_ICALL("NorvoEngine.RectOffset::Init", RectOffset_CUSTOM_Init),
        NORVO_ICALL("NorvoEngine.RectOffset::Cleanup", RectOffset_CUSTOM_Cleanup),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::get_left", kGUIElementUnit,
                          GetField<&RectOffset::left, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::set_left", kGUIElementUnit,
                          SetField<&RectOffset::left, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::get_right", kGUIElementUnit,
                          GetField<&RectOffset::right, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::set_right", kGUIElementUnit,
                          SetField<&RectOffset::right, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::get_top", kGUIElementUnit, GetField<&RectOffset::top, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::set_top", kGUIElementUnit, SetField<&RectOffset::top, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::get_bottom", kGUIElementUnit,
                          GetField<&RectOffset::bottom, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.RectOffset::set_bottom", kGUIElementUnit,
                          SetField<&RectOffset::bottom, kIntPtrField>),
        NORVO_ICALL("NorvoEngine.RectOffset::get_horizontal", RectOffset_Get_Custom_PropHorizontal),
        NORVO_ICALL("NorvoEngine.RectOffset::get_vertical", RectOffset_Get_Custom_PropVertical),
        NORVO_ICALL("NorvoEngine.RectOffset::INTERNAL_CALL_Add", RectOffset_CUSTOM_INTERNAL_CALL_Add),
        NORVO_ICALL("NorvoEngine.RectOffset::INTERNAL_CALL_Remove", RectOffset_CUSTOM_INTERNAL_CALL_Remove),
    };
}

void ExportGUIElementBindings()
{
    // The table has static storage, unlike a local array, and stays valid after this returns.
    RegisterICalls(s_GUIElement_Icalls);
}
