// The calls of NorvoEngine.Sprite, SpriteRenderer and
// NorvoEngine.Sprites.DataUtility: sprite creation from code, the render
// data's packing and geometry, and the sprite renderer's own fields.
#include "Runtime/Bindings/SpritesBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace bindings;

namespace
{
    // Used in three ways: as the unit of SpritesSite, as the unit of the template rows, and as the
    // file name in the log message of OverrideGeometry.
    constexpr char kSpritesUnit[] = NORVO_BINDINGS_UNIT("Sprites");
    BindingSite SpritesSite(int line)
    {
        return BindingSite{kSpritesUnit, line};
    }

    // May return null, and both array builders that use it treat that as a sprite with no vertices
    // or indices.
    const SharedSpriteRenderData* SpriteGeometryOf(const Sprite& sprite) { return sprite.GetRenderData().GetSharedData(); }

    // Callers read the packing bits right after this call without testing anything, so they rely
    // on the raise not returning to them.
    void RaiseIfSpriteNotPacked(const Sprite& sprite)
    {
        if ((sprite.GetRenderData().settingsRaw & kSpriteSettingPacked) == 0)
            Scripting::RaiseMonoException("Sprite is not packed.");
    }

    // Packed tight: the texture rectangle describes nothing.
    bool IsSpritePackedTight(const Sprite& sprite)
    {
        // Two bits decide the case. An unpacked sprite gives false whatever its mode bit says, a
        // packed one with the mode bit set is rectangle-packed and also gives false, and only
        // packed with the mode bit clear gives true.
        const uint32_t settings = sprite.GetRenderData().settingsRaw;
        return (settings & kSpriteSettingPacked) != 0 && (settings & kSpriteSettingPackingMode) == 0;
    }

    // Vector2 elements from the shared vertices' positions or UVs.
    template<class Pick>
    MonoArray* SpriteVertexArray(const Sprite& sprite, Pick pick)
    {
        const SharedSpriteRenderData* data = SpriteGeometryOf(sprite);
        // Missing geometry counts as zero elements, so the script gets an empty array and not
        // null.
        const size_t count = data != nullptr ? data->GetVertices().size() : 0;
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), uint32_t(count));
        // An empty array has no element 0 whose address could be taken.
        if (count > 0)
        {
            // The elements lie next to each other, so one address is enough to fill them all. This
            // needs the script's Vector2 to have the same layout as Vector2f.
            Vector2f* out = static_cast<Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f)));
            for (size_t i = 0; i < count; ++i)
                out[i] = pick(data->GetVertices()[i]);
        }
        return array;
    }

    MonoObject* Sprite_Get_Custom_PropTextureRef(const PPtr<Texture2D>& texture)
    {
        // Assigning to a plain pointer resolves the stored reference, so the wrapper call below
        // gets a Texture2D pointer and not the reference itself.
        Texture2D* resolved = texture;
        return Scripting::ScriptingWrapperFor(resolved);
    }

    void Sprite_CUSTOM_INTERNAL_get_bounds(MonoObject* self, AABB* value)
    {
        CheckMainThread("INTERNAL_get_bounds", SpritesSite(__LINE__));
        *value = InstanceOrRaise<Sprite>(self).GetBounds(Vector2f(0.0F, 0.0F));
    }

    // Shares its last step with the alpha texture getter below; the two differ only in the field
    // of the render data they read.
    MonoObject* Sprite_Get_Custom_PropTexture(MonoObject* self)
    {
        CheckMainThread("get_texture", SpritesSite(__LINE__));
        return Sprite_Get_Custom_PropTextureRef(InstanceOrRaise<Sprite>(self).GetRenderData().texture);
    }

    MonoObject* Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(MonoObject* self)
    {
        CheckMainThread("get_associatedAlphaSplitTexture", SpritesSite(__LINE__));
        return Sprite_Get_Custom_PropTextureRef(InstanceOrRaise<Sprite>(self).GetRenderData().alphaTexture);
    }

    // Gives the rectangle for unpacked and for rectangle-packed sprites. For a tightly packed one
    // it raises before writing, so the caller's value isn't filled with a rectangle that means
    // nothing.
    void Sprite_CUSTOM_INTERNAL_get_textureRect(MonoObject* self, Rectf* value)
    {
        CheckMainThread("INTERNAL_get_textureRect", SpritesSite(__LINE__));
        const Sprite& sprite = InstanceOrRaise<Sprite>(self);
        if (IsSpritePackedTight(sprite))
            Scripting::RaiseMonoException("Sprite is not rectangle-packed. TextureRect is invalid.");
        *value = sprite.GetRenderData().textureRect;
    }

    // Never raises for an unpacked sprite, so a script can ask this first and then read
    // packingMode or packingRotation, which do raise.
    unsigned char Sprite_Get_Custom_PropPacked(MonoObject* self)
    {
        CheckMainThread("get_packed", SpritesSite(__LINE__));
        return ToBool((InstanceOrRaise<Sprite>(self).GetRenderData().settingsRaw & kSpriteSettingPacked) != 0);
    }

    // Returns 1 for rectangle packing and 0 for tight. Since 0 is a real answer, an unpacked
    // sprite has to raise; otherwise it would look tightly packed.
    int Sprite_Get_Custom_PropPackingMode(MonoObject* self)
    {
        CheckMainThread("get_packingMode", SpritesSite(__LINE__));
        const Sprite& sprite = InstanceOrRaise<Sprite>(self);
        RaiseIfSpriteNotPacked(sprite);
        return (sprite.GetRenderData().settingsRaw & kSpriteSettingPackingMode) != 0 ? 1 : 0;
    }

    // The packed check has to come before the read, as the rotation is only given out for packed
    // sprites.
    int Sprite_Get_Custom_PropPackingRotation(MonoObject* self)
    {
        CheckMainThread("get_packingRotation", SpritesSite(__LINE__));
        const Sprite& sprite = InstanceOrRaise<Sprite>(self);
        RaiseIfSpriteNotPacked(sprite);
        return int(sprite.GetRenderData().GetPackingRotation());
    }

    // Follows the same rule as the texture rectangle: only tight packing raises, and an unpacked
    // sprite still gets its stored offset.
    void Sprite_CUSTOM_Internal_GetTextureRectOffset(MonoObject* self, Vector2f* value)
    {
        CheckMainThread("Internal_GetTextureRectOffset", SpritesSite(__LINE__));
        const Sprite& sprite = InstanceOrRaise<Sprite>(self);
        if (IsSpritePackedTight(sprite))
            Scripting::RaiseMonoException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
        *value = sprite.GetRenderData().textureRectOffset;
    }

    // Keeps x and y of each shared vertex and drops z, as the script side takes Vector2 elements.
    MonoArray* Sprite_Get_Custom_PropVertices(MonoObject* self)
    {
        CheckMainThread("get_vertices", SpritesSite(__LINE__));
        return SpriteVertexArray(InstanceOrRaise<Sprite>(self), [](const SpriteVertex& v) { return Vector2f(v.pos.x, v.pos.y); });
    }

    // Returns a copy of the 16-bit indices, so edits to the array don't reach the sprite;
    // OverrideGeometry is the way to change them.
    MonoArray* Sprite_Get_Custom_PropTriangles(MonoObject* self)
    {
        CheckMainThread("get_triangles", SpritesSite(__LINE__));
        const SharedSpriteRenderData* data = SpriteGeometryOf(InstanceOrRaise<Sprite>(self));
        const size_t count = data != nullptr ? data->GetIndices().size() : 0;
        MonoArray* array = scripting_array_new(mono_get_uint16_class(), sizeof(uint16_t), uint32_t(count));
        // The length is in bytes, so the count is multiplied by the element size: 6 indices copy
        // 12 bytes. The test also keeps the null data pointer from being used, since null data
        // gives a count of 0.
        if (count > 0)
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(uint16_t)), data->GetIndices().data(), count * sizeof(uint16_t));
        return array;
    }

    MonoArray* Sprite_Get_Custom_PropUv(MonoObject* self)
    {
        CheckMainThread("get_uv", SpritesSite(__LINE__));
        Sprite& sprite = InstanceOrRaise<Sprite>(self);
        // The UVs may not have been worked out yet, so this has to run before the vertices are
        // read. It can change the render data, which is why the sprite is held by a non-const
        // reference here. The positions need no such step.
        sprite.GetRenderData().CalculateUVsIfNeeded(false, sprite.GetSourcePivot(), sprite.GetRect());
        return SpriteVertexArray(sprite, [](const SpriteVertex& v) { return v.uv; });
    }

    // Passes the two script arrays to the sprite as pointer and count pairs. A sprite that scripts
    // may not access is left unchanged.
    void Sprite_CUSTOM_OverrideGeometry(MonoObject* self, MonoArray* vertices, MonoArray* triangles)
    {
        CheckMainThread("OverrideGeometry", SpritesSite(__LINE__));
        Sprite& sprite = InstanceOrRaise<Sprite>(self);
        // The refusal is logged as an error tied to the sprite's instance ID and then the call
        // returns. Script code carries on after it, since no exception is raised.
        if (!sprite.CanAccessFromScript())
        {
            char message[512];
            // A long sprite name is cut to fit: at most 511 characters are written, plus the
            // terminating zero.
            std::snprintf(message, sizeof(message), "Not allowed to override geometry on sprite '%s'", sprite.GetName());
            DebugStringToFile(message, 0, kSpritesUnit, __LINE__, kLogModeError, sprite.GetInstanceID());
            return;
        }
        const uint32_t vertexCount = scripting_array_length_safe(vertices);
        const uint32_t indexCount = scripting_array_length_safe(triangles);
        // The pointers lead straight into the script arrays without a copy. An empty array gives a
        // null pointer with a count of 0, because it has no first element to point at.
        const Vector2f* vertexData = vertexCount > 0 ? static_cast<const Vector2f*>(scripting_array_element_ptr(vertices, 0, sizeof(Vector2f))) : nullptr;
        const uint16_t* indexData = indexCount > 0 ? static_cast<const uint16_t*>(scripting_array_element_ptr(triangles, 0, sizeof(uint16_t))) : nullptr;
        // Both counts are in elements, not bytes: a quad made of two triangles passes 4 vertices
        // and 6 indices.
        sprite.OverrideGeometry(vertexData, vertexCount, indexData, indexCount);
    }

    MonoObject* SpriteRenderer_CUSTOM_GetSprite_INTERNAL(MonoObject* self)
    {
        CheckMainThread("GetSprite_INTERNAL", SpritesSite(__LINE__));
        Sprite* sprite = InstanceOrRaise<SpriteRenderer>(self).GetSprite();
        return Scripting::ScriptingWrapperFor(sprite);
    }

    // The sprite is handed over as a reference built from its instance ID and isn't resolved here.
    // The renderer itself must exist, or the call raises before anything is set.
    void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(MonoObject* self, MonoObject* sprite)
    {
        CheckMainThread("SetSprite_INTERNAL", SpritesSite(__LINE__));
        SpriteRenderer& renderer = InstanceOrRaise<SpriteRenderer>(self);
        renderer.SetSprite(PPtr<Sprite>(Scripting::GetInstanceIDFromScriptingWrapper(sprite)));
    }

    // DataUtility takes the sprite as an ordinary argument, not as self, but it is resolved the
    // same way: a missing sprite raises and leaves the value unwritten.
    void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(MonoObject* sprite, Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_GetInnerUV", SpritesSite(__LINE__));
        *value = InstanceOrRaise<Sprite>(sprite).GetInnerUVs();
    }

    void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(MonoObject* sprite, Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_GetOuterUV", SpritesSite(__LINE__));
        *value = InstanceOrRaise<Sprite>(sprite).GetOuterUVs();
    }

    void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(MonoObject* sprite, Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_GetPadding", SpritesSite(__LINE__));
        *value = InstanceOrRaise<Sprite>(sprite).GetPadding();
    }

    void DataUtility_CUSTOM_Internal_GetMinSize(MonoObject* sprite, Vector2f* value)
    {
        CheckMainThread("Internal_GetMinSize", SpritesSite(__LINE__));
        // The smallest size is what the borders alone take up: x and z add to the width, y and w
        // to the height. A border of (4, 6, 10, 2) gives (14, 8).
        const Vector4f& border = InstanceOrRaise<Sprite>(sprite).GetBorder();
        *value = Vector2f(border.x + border.z, border.y + border.w);
    }
}

// Ends in one of three ways: null when there is no texture or no object could be made, an
// exception when the rectangle doesn't fit, or the wrapper of a new sprite. The rectangle is
// checked before the sprite is created, so a raise leaves no unfinished object behind.
MonoObject* Sprite_CUSTOM_INTERNAL_CALL_Create(MonoObject* texture, const Rectf* rect, const Vector2f* pivot, float pixelsPerUnit,
                                               unsigned extrude, int meshType, const Vector4f* border)
{
    CheckMainThread("INTERNAL_CALL_Create", SpritesSite(__LINE__));
    // NativeOf is used in place of InstanceOrRaise, so a texture without a native object leads to
    // a quiet null result and not to an exception.
    Texture2D* source = NativeOf<Texture2D>(texture);
    if (source == nullptr)
        return nullptr;
    const int width = source->GetDataWidth();
    const int height = source->GetDataHeight();
    // NaN fails every comparison: the values must be finite to be in range.
    const bool finite = std::isfinite(rect->x) && std::isfinite(rect->y) && std::isfinite(rect->width) && std::isfinite(rect->height);
    // The far edges may touch the texture's size but not pass it. On a 64x64 texture, x 32 with
    // width 32 reaches 64 and is accepted, while width 33 reaches 65 and raises.
    if (!finite || rect->x + rect->width > float(width) || rect->y + rect->height > float(height))
        Scripting::RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect->x, rect->y, rect->width,
                                          rect->height, width, height);
    Sprite* sprite = CreateObjectFromCode<Sprite>(kAwakeCreatedByCode, kMemBaseObject);
    if (sprite == nullptr)
        return nullptr;
    // Initialize has to come before AwakeFromLoad, so that the sprite already has its texture,
    // rectangle, pivot and border when it wakes.
    sprite->Initialize(source, *rect, *pivot, pixelsPerUnit, extrude, SpriteMeshType(meshType), *border, false, nullptr);
    sprite->AwakeFromLoad(kAwakeCreatedByCode);
    return Scripting::ScriptingWrapperFor(sprite);
}

// Registers the calls of all three script classes in one go, so they become available together.
void ExportSpritesBindings()
{
    // Plain property reads and writes use the Get and Set rows. A function of its own is used
    // where there is more to do, such as raising on the packing state, building an array or
    // wrapping an object.
    const ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Sprite::INTERNAL_CALL_Create", Sprite_CUSTOM_INTERNAL_CALL_Create),
        NORVO_ICALL("NorvoEngine.Sprite::INTERNAL_get_bounds", Sprite_CUSTOM_INTERNAL_get_bounds),
        NORVO_ICALL_OF_AT("NorvoEngine.Sprite::INTERNAL_get_rect", kSpritesUnit, Get<&Sprite::GetRect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Sprite::get_pixelsPerUnit", kSpritesUnit, Get<&Sprite::GetPixelsToUnits>),
        NORVO_ICALL("NorvoEngine.Sprite::get_texture", Sprite_Get_Custom_PropTexture),
        NORVO_ICALL("NorvoEngine.Sprite::get_associatedAlphaSplitTexture",
                    Sprite_Get_Custom_PropAssociatedAlphaSplitTexture),
        NORVO_ICALL("NorvoEngine.Sprite::INTERNAL_get_textureRect", Sprite_CUSTOM_INTERNAL_get_textureRect),
        NORVO_ICALL("NorvoEngine.Sprite::get_packed", Sprite_Get_Custom_PropPacked),
        NORVO_ICALL("NorvoEngine.Sprite::get_packingMode", Sprite_Get_Custom_PropPackingMode),
        NORVO_ICALL("NorvoEngine.Sprite::get_packingRotation", Sprite_Get_Custom_PropPackingRotation),
        NORVO_ICALL("NorvoEngine.Sprite::Internal_GetTextureRectOffset", Sprite_CUSTOM_Internal_GetTextureRectOffset),
        NORVO_ICALL_OF_AT("NorvoEngine.Sprite::Internal_GetPivot", kSpritesUnit, Invoke<&Sprite::GetPivot>),
        NORVO_ICALL_OF_AT("NorvoEngine.Sprite::INTERNAL_get_border", kSpritesUnit, Get<&Sprite::GetBorder>),
        NORVO_ICALL("NorvoEngine.Sprite::get_vertices", Sprite_Get_Custom_PropVertices),
        NORVO_ICALL("NorvoEngine.Sprite::get_triangles", Sprite_Get_Custom_PropTriangles),
        NORVO_ICALL("NorvoEngine.Sprite::get_uv", Sprite_Get_Custom_PropUv),
        NORVO_ICALL("NorvoEngine.Sprite::OverrideGeometry", Sprite_CUSTOM_OverrideGeometry),
        NORVO_ICALL("NorvoEngine.SpriteRenderer::GetSprite_INTERNAL", SpriteRenderer_CUSTOM_GetSprite_INTERNAL),
        NORVO_ICALL("NorvoEngine.SpriteRenderer::SetSprite_INTERNAL", SpriteRenderer_CUSTOM_SetSprite_INTERNAL),
        NORVO_ICALL_OF_AT("NorvoEngine.SpriteRenderer::INTERNAL_get_color", kSpritesUnit,
                          Get<&SpriteRenderer::GetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpriteRenderer::INTERNAL_set_color", kSpritesUnit,
                          Set<&SpriteRenderer::SetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpriteRenderer::get_flipX", kSpritesUnit, Get<&SpriteRenderer::GetFlipX>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpriteRenderer::set_flipX", kSpritesUnit, Set<&SpriteRenderer::SetFlipX>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpriteRenderer::get_flipY", kSpritesUnit, Get<&SpriteRenderer::GetFlipY>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpriteRenderer::set_flipY", kSpritesUnit, Set<&SpriteRenderer::SetFlipY>),
        NORVO_ICALL("NorvoEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV",
                    DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV),
        NORVO_ICALL("NorvoEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV",
                    DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV),
        NORVO_ICALL("NorvoEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding",
                    DataUtility_CUSTOM_INTERNAL_CALL_GetPadding),
        NORVO_ICALL("NorvoEngine.Sprites.DataUtility::Internal_GetMinSize", DataUtility_CUSTOM_Internal_GetMinSize),
    };
    RegisterICalls(calls);
}
