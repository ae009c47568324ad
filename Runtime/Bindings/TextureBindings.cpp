// The internal calls of NorvoEngine.Texture, Texture2D, Cubemap, Texture3D,
// SparseTexture and RenderTexture: sampler settings, pixel access with its
// readable, mip-level and area checks, creation from scripts, encoding, and
// the render texture's settings, surfaces and temporary pool.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/LoadImageIntoTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/SparseTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DAtlasPacking.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/ScriptingStringToProperty.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace bindings;

namespace
{
    // Names this unit in the sites given to the main-thread checks and in the table entries that
    // bind a member function directly. The pixel calls of Texture2D and Cubemap below share one
    // path: check the thread, turn the managed object into a readable native texture or raise,
    // refuse a level or size that cannot work where the call needs it, then hand the array's
    // memory to the texture class. Wrappers become callable from scripts only through the table at
    // the end.
    constexpr char kTextureUnit[] = NORVO_BINDINGS_UNIT("Texture");
    // Callers pass __LINE__ themselves, so the site carries the line of the calling wrapper.
    // Expanding the macro in here would give every call the same line.
    BindingSite TextureSite(int line)
    {
        return BindingSite{kTextureUnit, line};
    }

    // Resolves self and then demands readable pixels, so what it returns can be read or written by
    // the CPU. Either failure raises instead of returning, and callers therefore use the reference
    // without a further check. Calls that need no CPU pixels use InstanceOrRaise alone.
    template<class T>
    T& ReadableTextureOrRaise(MonoObject* self)
    {
        T& texture = InstanceOrRaise<T>(self);
        // The message tells the script's author which import setting to change, so it names the
        // texture as well.
        if (!texture.IsReadable())
            Scripting::RaiseMonoException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make "
                                          "the texture readable in the Texture Import Settings.",
                                          texture.GetName());
        return texture;
    }

    // Gives the address of the first element, or null for a null or empty array, since an empty
    // array has no element 0 to point at. T must match the array's element type: its size is what
    // the element address is computed with. The pointer refers to the managed array's own memory,
    // not to a copy.
    template<class T>
    T* TextureArrayData(MonoArray* array)
    {
        return array != nullptr && mono_array_length_safe(array) > 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T)))
                                                                       : nullptr;
    }

    // Lengths are unsigned 32-bit while the texture calls take int. The clamp to 0x7fffffff keeps
    // a length of 0x80000000 or more from turning negative in the cast.
    int TextureArrayLength(MonoArray* array) { return int(std::min<uint32_t>(mono_array_length_safe(array), 0x7fffffffu)); }

    // A new array of count elements; null (with the error) for a count that
    // cannot be one array, so a product never wraps into a short array.
    template<class T>
    MonoArray* NewTextureArray(MonoClass* klass, int64_t count, const char* call)
    {
        // The count comes in as 64 bits so that the limit is tested on the true product. A
        // 65536x65536 block is 4294967296 pixels, which would become 0 if cut to 32 bits; here it
        // is refused. The largest count let through is 2147483647, which also fits the int that
        // callers cast it to.
        if (count < 0 || count >= (int64_t(1) << 31))
        {
            ErrorString(Format("%s failed: %lld pixels cannot be one array", call, static_cast<long long>(count)));
            return nullptr;
        }
        // A missing element class gives null without a message, unlike a bad count. Callers only
        // test the result for null, so both cases end the same way for them.
        if (klass == nullptr)
            return nullptr;
        // The cast cannot lose anything after the range test above. A count of 0 is valid and
        // gives an empty array, for which TextureArrayData then returns null.
        return scripting_array_new(klass, sizeof(T), uint32_t(count));
    }

    // Levels that a side shifts by: beyond 31 a shift is undefined.
    bool TextureShiftableMipLevel(int mipLevel)
    {
        // This only makes the shift itself defined; it does not ask whether the texture has such a
        // level. Level 31 passes for a texture with 9 levels, and TextureMipSide then yields sides
        // of 1.
        if (mipLevel >= 0 && mipLevel < 32)
            return true;
        ErrorString("Invalid mip level");
        return false;
    }

    // Each level halves the side, and the result stops at 1: a side of 256 is 32 at level 3, and
    // at level 10 the shift gives 0, which is raised to 1. The level must have passed
    // TextureShiftableMipLevel first.
    int TextureMipSide(int side, int mipLevel) { return std::max(1, side >> mipLevel); }

    // Stricter than TextureShiftableMipLevel: the level must exist in the texture's data. With 9
    // levels, 0 to 8 pass and 9 is refused. The call argument only names the script method in the
    // message, so it can differ from the name of the wrapper.
    bool Texture2DMipLevelInRange(const Texture2D& texture, int mipLevel, const char* call)
    {
        const int count = texture.CountDataMipmaps();
        if (mipLevel >= 0 && mipLevel < count)
            return true;
        ErrorString(Format("%s failed: invalid miplevel, must be between 0 and %d", call, count));
        return false;
    }

    // Turns the outcome of a raw load into the script's result, shared by the array and the
    // pointer variant. A load that failed because fewer bytes came than the texture holds raises
    // an exception; a failure for another reason, or on a texture without data, just returns
    // false.
    unsigned char TextureRawDataResult(Texture2D& texture, bool loaded, size_t size)
    {
        // The size is compared with the whole image data, all of GetImageDataSize, so a buffer of
        // 1000 bytes for a texture of 1024 raises. A successful load is never questioned here.
        const SharedTextureData* data = texture.GetTexData();
        if (!loaded && data != nullptr && size < data->GetImageDataSize())
            Scripting::RaiseMonoException("LoadRawTextureData: not enough data provided (will result in overread).");
        return ToBool(loaded);
    }

    // Shared by the 2D, cube map and 3D creation calls. It is passed as an argument to a "%s"
    // format, so its text is not read as a format itself.
    const char kTextureCreateFailed[] = "Failed to create texture because of invalid parameters.";

    // ---- Texture ----

    int Texture_Get_masterTextureLimit()
    {
        // The thread check comes first in each wrapper, before any native object or global setting
        // is touched.
        CheckMainThread("get_masterTextureLimit", TextureSite(__LINE__));
        return Texture::GetMasterTextureLimit();
    }

    // The limit is a static of Texture, so the call has no self and affects textures as a whole
    // rather than one object.
    void Texture_Set_masterTextureLimit(int value)
    {
        CheckMainThread("set_masterTextureLimit", TextureSite(__LINE__));
        Texture::SetMasterTextureLimit(value, true);
    }

    int Texture_Get_anisotropicFiltering()
    {
        CheckMainThread("get_anisotropicFiltering", TextureSite(__LINE__));
        return Texture::GetAnisoLimit();
    }

    // The script's enum value is handed on as a plain int. The limits used with it are set
    // separately through SetGlobalAnisotropicFilteringLimits.
    void Texture_Set_anisotropicFiltering(int value)
    {
        CheckMainThread("set_anisotropicFiltering", TextureSite(__LINE__));
        Texture::SetAnisoLimit(value);
    }

    void Texture_CUSTOM_SetGlobalAnisotropicFilteringLimits(int minLevel, int maxLevel)
    {
        CheckMainThread("SetGlobalAnisotropicFilteringLimits", TextureSite(__LINE__));
        Texture::SetGlobalAnisoLimits(minLevel, maxLevel);
    }

    // Reads the value from the texture's settings block, as do the getters for anisotropy, wrap
    // mode and mip bias. The matching setters have no wrapper here: the table binds Texture's own
    // setter functions to them.
    int Texture_Get_filterMode(MonoObject* self)
    {
        CheckMainThread("get_filterMode", TextureSite(__LINE__));
        return InstanceOrRaise<Texture>(self).GetSettings().m_FilterMode;
    }

    int Texture_Get_anisoLevel(MonoObject* self)
    {
        CheckMainThread("get_anisoLevel", TextureSite(__LINE__));
        return InstanceOrRaise<Texture>(self).GetSettings().m_Aniso;
    }

    int Texture_Get_wrapMode(MonoObject* self)
    {
        CheckMainThread("get_wrapMode", TextureSite(__LINE__));
        return InstanceOrRaise<Texture>(self).GetSettings().m_WrapMode;
    }

    float Texture_Get_mipMapBias(MonoObject* self)
    {
        CheckMainThread("get_mipMapBias", TextureSite(__LINE__));
        return InstanceOrRaise<Texture>(self).GetSettings().m_MipBias;
    }

    // The result goes out through a pointer, because the script side receives the vector as an out
    // value rather than as a return value. Nothing is written if self cannot be resolved.
    void Texture_CUSTOM_INTERNAL_get_texelSize(MonoObject* self, Vector2f* value)
    {
        CheckMainThread("INTERNAL_get_texelSize", TextureSite(__LINE__));
        Texture& texture = InstanceOrRaise<Texture>(self);
        *value = Vector2f(texture.GetTexelSizeX(), texture.GetTexelSizeY());
    }

    // Converts the native texture value to an int. The table also binds GetNativeTexturePtr, which
    // hands out the same value without this conversion.
    int Texture_CUSTOM_GetNativeTextureID(MonoObject* self)
    {
        CheckMainThread("GetNativeTextureID", TextureSite(__LINE__));
        return int(InstanceOrRaise<Texture>(self).GetNativeTexturePtr());
    }

    // ---- Texture2D ----

    void Texture2D_CUSTOM_Internal_Create(MonoObject* mono, int width, int height, int format, unsigned char mipmap, unsigned char linear,
                                          intptr_t nativeTexture)
    {
        CheckMainThread("Internal_Create", TextureSite(__LINE__));
        CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode, kMemBaseObject, [&](Texture2D& texture) {
            // The flags argument carries the mipmap choice, and the 1 after it is the image count;
            // the cube map's creation passes 6 in that place.
            if (!texture.InitTexture(width, height, format, mipmap != 0 ? Texture2D::kMipMapFlag : 0, 1, -1, nativeTexture))
            {
                // The destruction has to come before the raise, because nothing after the raise
                // runs. In the other order the refused texture would stay alive without a managed
                // object.
                DestroySingleObject(&texture);
                Scripting::RaiseMonoException("%s", kTextureCreateFailed);
            }
            // The colour space is a separate step after InitTexture, which has no argument for it.
            // The script's flag says linear, so 0 selects sRGB.
            texture.SetStoredColorSpace(linear != 0 ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
            Scripting::ConnectScriptingWrapperToObject(mono, &texture);
        });
    }

    // Swaps the native texture behind an existing Texture2D. The texture ID stays the same, so
    // whatever refers to the texture by that ID gets the new native one. Without a graphics device
    // the call does nothing.
    void Texture2D_CUSTOM_UpdateExternalTexture(MonoObject* self, intptr_t nativeTexture)
    {
        CheckMainThread("UpdateExternalTexture", TextureSite(__LINE__));
        Texture2D& texture = InstanceOrRaise<Texture2D>(self);
        // The legacy device keeps a record it already holds: the old one goes first, so every device takes the update.
        if (GfxDevice* device = GetGfxDevice())
        {
            device->UnregisterNativeTexture(texture.GetTextureID());
            // The dimension is given as 2D outright, which holds because self was resolved as a
            // Texture2D.
            device->RegisterNativeTexture(texture.GetTextureID(), nativeTexture, kTexDim2D);
        }
    }

    // The texture is a shared built-in one, so each call wraps the same kind of engine-owned
    // object instead of creating a texture for the script.
    MonoObject* Texture2D_Get_whiteTexture()
    {
        CheckMainThread("get_whiteTexture", TextureSite(__LINE__));
        return Scripting::ScriptingWrapperFor(builtintex::GetWhiteTexture());
    }

    MonoObject* Texture2D_Get_blackTexture()
    {
        CheckMainThread("get_blackTexture", TextureSite(__LINE__));
        return Scripting::ScriptingWrapperFor(builtintex::GetBlackTexture());
    }

    // The colour arrives by pointer because the script passes the struct by reference. The leading
    // 0 is the image index, the place where the cube map's version passes its face.
    void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(MonoObject* self, int x, int y, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetPixel", TextureSite(__LINE__));
        ReadableTextureOrRaise<Texture2D>(self).SetPixel(0, x, y, *color);
    }

    // Raises before writing, so the script's colour is left as it was when the texture is missing
    // or unreadable.
    void Texture2D_CUSTOM_INTERNAL_CALL_GetPixel(MonoObject* self, int x, int y, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_GetPixel", TextureSite(__LINE__));
        *color = ReadableTextureOrRaise<Texture2D>(self).GetPixel(0, x, y);
    }

    // Takes u and v as floats rather than pixel positions and passes them on without clamping or
    // wrapping them here.
    void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(MonoObject* self, float u, float v, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_GetPixelBilinear", TextureSite(__LINE__));
        *color = ReadableTextureOrRaise<Texture2D>(self).GetPixelBilinear(0, u, v);
    }

    // Writes a block of float colours. The array's length travels with its pointer into
    // Texture2D::SetPixels, so the block, the length and the level arrive there together. The last
    // argument is the image index, 0 for a 2D texture.
    void Texture2D_CUSTOM_SetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, MonoArray* colors, int mipLevel)
    {
        CheckMainThread("SetPixels", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        texture.SetPixels(x, y, blockWidth, blockHeight, TextureArrayLength(colors), TextureArrayData<ColorRGBAf>(colors), mipLevel, 0);
    }

    // Writes a whole level of 32-bit colours. The level is checked first, so a refused call logs
    // an error and changes nothing. The length goes along with the pixels, so no area is compared
    // here.
    void Texture2D_CUSTOM_SetAllPixels32(MonoObject* self, MonoArray* colors, int mipLevel)
    {
        CheckMainThread("SetAllPixels32", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        if (!Texture2DMipLevelInRange(texture, mipLevel, "SetPixels32"))
            return;
        texture.SetPixels32(mipLevel, TextureArrayData<ColorRGBA32>(colors), TextureArrayLength(colors));
    }

    // Writes a rectangle of 32-bit colours. The block overload of SetPixels32 takes a pointer but
    // no length, so this is the place where the array must be shown to hold the whole block.
    // Position x and y are passed on as given.
    void Texture2D_CUSTOM_SetBlockOfPixels32(MonoObject* self, int x, int y, int blockWidth, int blockHeight, MonoArray* colors,
                                             int mipLevel)
    {
        CheckMainThread("SetBlockOfPixels32", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        if (!Texture2DMipLevelInRange(texture, mipLevel, "SetPixels32"))
            return;
        const int length = TextureArrayLength(colors);
        // Both sides are widened before the multiplication. In 32 bits 65536x65536 would come out
        // as 0 and seem to fit any array; in 64 bits it is 4294967296 and is refused by the next
        // test.
        const int64_t area = int64_t(blockWidth) * int64_t(blockHeight);
        // A 4x4 block needs 16 colours: an array of 15 is refused, one of 16 or more passes, and
        // surplus elements go unused. The order of the tests does not matter, since the area
        // cannot overflow 64 bits.
        if (area < 0 || area >= (int64_t(1) << 31) || area > length)
        {
            ErrorString(Format("SetPixels32 failed: array of size %d cannot contain %dx%d area", length, blockWidth, blockHeight));
            return;
        }
        texture.SetPixels32(x, y, blockWidth, blockHeight, mipLevel, TextureArrayData<ColorRGBA32>(colors));
    }

    // Decodes an image file held in memory into this texture. It asks only for a live texture, not
    // a readable one, unlike the calls that work on single pixels.
    unsigned char Texture2D_CUSTOM_LoadImage(MonoObject* self, MonoArray* data, unsigned char makeUnreadable)
    {
        CheckMainThread("LoadImage", TextureSite(__LINE__));
        Texture2D& texture = InstanceOrRaise<Texture2D>(self);
        const TextureFormat format = texture.GetTextureFormat();
        // Covers three consecutive format values starting at DXT1. Textures in one of them are
        // loaded with the dithered DXT option, and all other formats with the uncompressed one.
        // The test relies on the order of the format enum.
        const bool dxt = format >= kTexFormatDXT1 && format <= kTexFormatDXT1 + 2;
        return ToBool(LoadMemoryBufferIntoTexture(texture, TextureArrayData<uint8_t>(data), mono_array_length_safe(data),
                                                  dxt ? kLoadImageDXTDithered : kLoadImageUncompressed, makeUnreadable != 0));
    }

    // Copies bytes straight into the texture's data without decoding. TextureRawDataResult decides
    // whether a failed load raises or returns false.
    unsigned char Texture2D_CUSTOM_LoadRawTextureData_ImplArray(MonoObject* self, MonoArray* data)
    {
        CheckMainThread("LoadRawTextureData_ImplArray", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        // The element type is one byte, so the array's length is already the byte count.
        const size_t size = mono_array_length_safe(data);
        return TextureRawDataResult(texture, texture.LoadRawTextureData(TextureArrayData<uint8_t>(data), size), size);
    }

    // Same load as the array variant, but from memory the caller owns. The address must stay valid
    // for size bytes during the call, as there is no array here to take the length from.
    unsigned char Texture2D_CUSTOM_LoadRawTextureData_ImplPointer(MonoObject* self, intptr_t data, int size)
    {
        CheckMainThread("LoadRawTextureData_ImplPointer", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        // A negative size is no data at all, never a huge one.
        const size_t bytes = size > 0 ? size_t(size) : 0;
        return TextureRawDataResult(texture, texture.LoadRawTextureData(reinterpret_cast<const void*>(data), bytes), bytes);
    }

    // Returns the bytes of all levels in one array, in the texture's own format, so for a
    // compressed texture they are compressed blocks and not colours. It resolves the object
    // without asking for the readable flag.
    MonoArray* Texture2D_CUSTOM_GetRawTextureData(MonoObject* self)
    {
        CheckMainThread("GetRawTextureData", TextureSite(__LINE__));
        Texture2D& texture = InstanceOrRaise<Texture2D>(self);
        const SharedTextureData* data = texture.GetTexData();
        // A texture without stored data gives an empty array, not null, so a script can read its
        // length without a null test.
        if (data == nullptr)
            return NewByteArray(nullptr, 0);
        // Starts at image 0 and takes the full data size, the same size that TextureRawDataResult
        // compares against when loading.
        return NewByteArrayOrRaise(data->GetImageData(0), data->GetImageDataSize(), "The texture's raw data");
    }

    // Reads a block of float colours into a new array. Null comes back, with an error, for a
    // negative side or a block too large for one array.
    MonoArray* Texture2D_CUSTOM_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, int mipLevel)
    {
        CheckMainThread("GetPixels", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        // The sides are tested one by one because the product alone would not show it: -2 by -3
        // gives 6, which looks like a valid pixel count.
        if (blockWidth < 0 || blockHeight < 0)
        {
            ErrorString(Format("GetPixels failed: invalid block size %dx%d", blockWidth, blockHeight));
            return nullptr;
        }
        MonoArray* array = NewTextureArray<ColorRGBAf>(GetCoreScriptingClasses().color, int64_t(blockWidth) * int64_t(blockHeight), "GetPixels");
        // The array already has exactly blockWidth times blockHeight elements, which is what
        // GetPixels is told to fill. A null array means the error was already logged.
        if (array != nullptr)
            texture.GetPixels(x, y, blockWidth, blockHeight, mipLevel, TextureArrayData<ColorRGBAf>(array), 0);
        return array;
    }

    // Reads a whole level as 32-bit colours. The array has to match the level as the texture
    // stores it, so the sides are derived here by the same halving, with the format's minimum size
    // as the floor.
    MonoArray* Texture2D_CUSTOM_GetPixels32(MonoObject* self, int mipLevel)
    {
        CheckMainThread("GetPixels32", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        if (!Texture2DMipLevelInRange(texture, mipLevel, "GetPixels32"))
            return nullptr;
        // Some formats cannot store a level smaller than their block. With a minimum of 4, an
        // 8-pixel side at level 2 shifts to 2 but counts as 4, so the array has room for the whole
        // block.
        const int minimum = GetMinimumTextureMipSizeForFormat(texture.GetTextureFormat());
        // The level was already checked against the texture's level count; the mask additionally
        // keeps the shift amount within 0 to 31, where shifting an int is defined.
        const int shift = mipLevel & 31;
        const int width = std::max(minimum, texture.GetDataWidth() >> shift);
        const int height = std::max(minimum, texture.GetDataHeight() >> shift);
        const int64_t count = int64_t(width) * int64_t(height);
        MonoArray* array = NewTextureArray<ColorRGBA32>(GetCoreScriptingClasses().color32, count, "GetPixels32");
        // The cast of count to int is exact here: NewTextureArray returns an array only for counts
        // below 2147483648.
        if (array != nullptr)
            texture.GetPixels32(mipLevel, TextureArrayData<ColorRGBA32>(array), int(count));
        return array;
    }

    // Sends earlier SetPixel and SetPixels changes on through Texture2D::Apply. The texture must
    // be readable at the time of the call, even when the call itself asks to make it unreadable.
    void Texture2D_CUSTOM_Apply(MonoObject* self, unsigned char rebuildMips, unsigned char makeUnreadable)
    {
        CheckMainThread("Apply", TextureSite(__LINE__));
        ReadableTextureOrRaise<Texture2D>(self).Apply(rebuildMips != 0, makeUnreadable != 0);
    }

    // The resize without a format argument: it passes the texture's current format and mipmap
    // choice back in, so only the size changes. The variant with a format is bound directly to
    // ResizeWithFormat in the table.
    unsigned char Texture2D_CUSTOM_Internal_ResizeWH(MonoObject* self, int width, int height)
    {
        CheckMainThread("Internal_ResizeWH", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        return ToBool(texture.ResizeWithFormat(width, height, texture.GetTextureFormat(), texture.HasMipMap()));
    }

    // Copies a rectangle of the screen or the active target into the texture. Two conditions raise
    // before anything is read: the texture must be readable, and reading the screen must be
    // allowed.
    void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(MonoObject* self, Rectf* source, int destX, int destY, unsigned char rebuildMips)
    {
        CheckMainThread("INTERNAL_CALL_ReadPixels", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        // The permission is a static flag, so once it is off it blocks the call for all textures,
        // not only for the one that was downloaded.
        if (!Texture2D::s_ScreenReadAllowed)
            Scripting::RaiseSecurityException(
                "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml authorization");
        GfxDevice* device = GetGfxDevice();
        // Tells ReadPixels whether the device renders with an inverted projection, so it can take
        // rows in the right order. Without a device the value is false.
        const bool flipped = device != nullptr && device->GetInvertProjectionMatrix();
        // The rectangle's floats are cut toward zero, not rounded: an x of 10.7 reads from column
        // 10, and a width of 63.9 reads 63 pixels.
        texture.ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY, flipped, rebuildMips != 0);
    }

    // Unreadable and missing textures reach the packer as nulls; self is
    // checked only after their messages.
    MonoArray* Texture2D_CUSTOM_PackTextures(MonoObject* self, MonoArray* textures, int padding, int maxSize, unsigned char makeUnreadable)
    {
        CheckMainThread("PackTextures", TextureSite(__LINE__));
        // The count also sizes the result, so the script gets one rectangle for each texture it
        // passed, in the same order, with a place even for entries that are null or unreadable.
        const int count = TextureArrayLength(textures);
        // Folds missing and unreadable textures into null. It fetches the element anew from the
        // managed array on each call, so it can be used once the checks below are done.
        auto readableAt = [textures](int i) {
            Texture2D* texture = NativeOf<Texture2D>(Scripting::GetScriptingArrayObjectElementNoRefImpl(textures, uint32_t(i)));
            return texture != nullptr && texture->IsReadable() ? texture : nullptr;
        };
        // A separate pass just for the messages: each unreadable texture logs one error, while a
        // null entry is passed over in silence. Neither stops the packing.
        for (int i = 0; i < count; ++i)
        {
            Texture2D* texture = NativeOf<Texture2D>(Scripting::GetScriptingArrayObjectElementNoRefImpl(textures, uint32_t(i)));
            if (texture != nullptr && !texture->IsReadable())
                ErrorString("Texture atlas needs textures to have Readable flag set!");
        }
        MonoArray* rects = scripting_array_new(GetCoreScriptingClasses().rect, sizeof(Rectf), uint32_t(count));
        // Resolved before anything native is allocated: the raise does not unwind.
        Texture2D& target = InstanceOrRaise<Texture2D>(self);
        // Declared after the target is resolved, since a raise would skip the vector's destructor
        // and lose its memory. It has one slot per input, so the indices of sources and rects
        // agree.
        std::vector<Texture2D*> sources(size_t(count), nullptr);
        for (int i = 0; i < count; ++i)
            sources[size_t(i)] = readableAt(i);
        // The packer writes straight into the managed rects array. If it fails, the array is
        // dropped and the script gets null.
        const bool packed = PackTexture2DAtlasSimple(target, maxSize, count, sources.data(), TextureArrayData<Rectf>(rects),
                                                     padding, true, makeUnreadable != 0);
        return packed ? rects : nullptr;
    }

    // Turns an encoder's outcome into the script's result: null when encoding failed, otherwise a
    // managed copy of the bytes, so the native buffer may go away when the caller returns.
    MonoArray* TextureEncodedBytes(bool encoded, const dynamic_array<uint8_t>& buffer)
    {
        return encoded ? NewByteArray(buffer.data(), buffer.size()) : nullptr;
    }

    MonoArray* Texture2D_CUSTOM_EncodeToPNG(MonoObject* self)
    {
        CheckMainThread("EncodeToPNG", TextureSite(__LINE__));
        // The texture is resolved before the buffer exists. A raise does not run destructors, so a
        // buffer made earlier would not be freed.
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        dynamic_array<uint8_t> buffer(kMemDynamicArray);
        const bool encoded = texture.EncodeToPNG(buffer);
        return TextureEncodedBytes(encoded, buffer);
    }

    MonoArray* Texture2D_CUSTOM_EncodeToJPG(MonoObject* self, int quality)
    {
        CheckMainThread("EncodeToJPG", TextureSite(__LINE__));
        Texture2D& texture = ReadableTextureOrRaise<Texture2D>(self);
        dynamic_array<uint8_t> buffer(kMemDynamicArray);
        // Quality is held to 0 to 100 instead of being refused: 150 encodes as 100 and -5 as 0.
        const bool encoded = texture.EncodeToJPG(buffer, std::min(100, std::max(0, quality)));
        return TextureEncodedBytes(encoded, buffer);
    }

    // ---- Cubemap ----

    void Cubemap_CUSTOM_INTERNAL_CALL_SetPixel(MonoObject* self, int face, int x, int y, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetPixel", TextureSite(__LINE__));
        ReadableTextureOrRaise<Cubemap>(self).SetPixel(face, x, y, *color);
    }

    void Cubemap_CUSTOM_INTERNAL_CALL_GetPixel(MonoObject* self, int face, int x, int y, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_GetPixel", TextureSite(__LINE__));
        *color = ReadableTextureOrRaise<Cubemap>(self).GetPixel(face, x, y);
    }

    // Reads one face at one level. Faces are square, so the data width serves for both sides: a
    // cube map of 128 at level 2 gives 32x32, an array of 1024 colours.
    MonoArray* Cubemap_CUSTOM_GetPixels(MonoObject* self, int face, int mipLevel)
    {
        CheckMainThread("GetPixels", TextureSite(__LINE__));
        Cubemap& cubemap = ReadableTextureOrRaise<Cubemap>(self);
        if (!TextureShiftableMipLevel(mipLevel))
            return nullptr;
        const int size = TextureMipSide(cubemap.GetDataWidth(), mipLevel);
        // The size is widened before it is multiplied, so NewTextureArray sees the true count and
        // can refuse it.
        MonoArray* array = NewTextureArray<ColorRGBAf>(GetCoreScriptingClasses().color, int64_t(size) * size, "GetPixels");
        if (array != nullptr)
            cubemap.GetPixels(0, 0, size, size, mipLevel, TextureArrayData<ColorRGBAf>(array), face);
        return array;
    }

    // Writes one whole face at one level, with its size worked out as in GetPixels. The array's
    // length goes along, so the cube map has both the area and the number of colours at hand.
    void Cubemap_CUSTOM_SetPixels(MonoObject* self, MonoArray* colors, int face, int mipLevel)
    {
        CheckMainThread("SetPixels", TextureSite(__LINE__));
        Cubemap& cubemap = ReadableTextureOrRaise<Cubemap>(self);
        if (!TextureShiftableMipLevel(mipLevel))
            return;
        const int size = TextureMipSide(cubemap.GetDataWidth(), mipLevel);
        cubemap.SetPixels(0, 0, size, size, TextureArrayLength(colors), TextureArrayData<ColorRGBAf>(colors), mipLevel, face);
    }

    // The two flags are handled by separate calls. Giving up readability comes first, and then
    // exactly one update runs, with or without rebuilding the smaller levels.
    void Cubemap_CUSTOM_Apply(MonoObject* self, unsigned char rebuildMips, unsigned char makeUnreadable)
    {
        CheckMainThread("Apply", TextureSite(__LINE__));
        Cubemap& cubemap = ReadableTextureOrRaise<Cubemap>(self);
        if (makeUnreadable != 0)
            cubemap.MakeNoLongerReadable();
        if (rebuildMips != 0)
            cubemap.UpdateImageData();
        else
            cubemap.UpdateImageDataDontTouchMipmap();
    }

    // A refused cube map stays in the object table, unconnected, until the
    // unused assets are collected.
    void Cubemap_CUSTOM_Internal_Create(MonoObject* mono, int size, int format, unsigned char mipmap)
    {
        CheckMainThread("Internal_Create", TextureSite(__LINE__));
        // A cube map has one size for width and height and 6 images, one per face. Connecting
        // comes after the raise, so a refused cube map never becomes the native half of mono.
        CreateObjectFromCode<Cubemap>(kAwakeCreatedByCode, kMemBaseObject, [&](Cubemap& cubemap) {
            if (!cubemap.InitTexture(size, size, format, mipmap != 0 ? Texture2D::kMipMapFlag : 0, 6, -1, 0))
                Scripting::RaiseMonoException("%s", kTextureCreateFailed);
            Scripting::ConnectScriptingWrapperToObject(mono, &cubemap);
        });
    }

    // ---- Texture3D ----

    template<class T>
    MonoArray* Texture3DLevelArray(Texture3D& texture, int mipLevel, MonoClass* klass, const char* call)
    {
        if (!TextureShiftableMipLevel(mipLevel))
            return nullptr;
        // The first factor is 64 bits wide, which makes the whole product 64 bits. A 64x64x16
        // volume has 16x16x4 = 1024 pixels at level 2, and at level 5 it has 2x2x1 = 4, with the
        // depth held at 1.
        const int64_t count = int64_t(TextureMipSide(texture.GetDataWidth(), mipLevel)) * TextureMipSide(texture.GetDataHeight(), mipLevel) *
                              TextureMipSide(texture.GetDepth(), mipLevel);
        return NewTextureArray<T>(klass, count, call);
    }

    MonoArray* Texture3D_CUSTOM_GetPixels(MonoObject* self, int mipLevel)
    {
        CheckMainThread("GetPixels", TextureSite(__LINE__));
        Texture3D& texture = InstanceOrRaise<Texture3D>(self);
        MonoArray* array = Texture3DLevelArray<ColorRGBAf>(texture, mipLevel, GetCoreScriptingClasses().color, "GetPixels");
        // Null means the level or the count was refused with an error, or there was no element
        // class; the texture is read only when there is an array to fill.
        if (array != nullptr)
            texture.GetPixels(TextureArrayData<ColorRGBAf>(array), mipLevel);
        return array;
    }

    MonoArray* Texture3D_CUSTOM_GetPixels32(MonoObject* self, int mipLevel)
    {
        CheckMainThread("GetPixels32", TextureSite(__LINE__));
        Texture3D& texture = InstanceOrRaise<Texture3D>(self);
        MonoArray* array = Texture3DLevelArray<ColorRGBA32>(texture, mipLevel, GetCoreScriptingClasses().color32, "GetPixels32");
        if (array != nullptr)
            texture.GetPixels32(TextureArrayData<ColorRGBA32>(array), mipLevel);
        return array;
    }

    // Hands over the length, the pixels and the level together. The pixel pointer refers to the
    // managed array and is used only during this call.
    void Texture3D_CUSTOM_SetPixels(MonoObject* self, MonoArray* colors, int mipLevel)
    {
        CheckMainThread("SetPixels", TextureSite(__LINE__));
        const int count = TextureArrayLength(colors);
        const ColorRGBAf* pixels = TextureArrayData<ColorRGBAf>(colors);
        InstanceOrRaise<Texture3D>(self).SetPixels(count, pixels, mipLevel);
    }

    void Texture3D_CUSTOM_SetPixels32(MonoObject* self, MonoArray* colors, int mipLevel)
    {
        CheckMainThread("SetPixels32", TextureSite(__LINE__));
        const int count = TextureArrayLength(colors);
        const ColorRGBA32* pixels = TextureArrayData<ColorRGBA32>(colors);
        InstanceOrRaise<Texture3D>(self).SetPixels32(count, pixels, mipLevel);
    }

    // Connects mono only after InitTexture has accepted the size, depth and format. Unlike the 2D
    // call it takes a depth and passes the mipmap choice as a bool.
    void Texture3D_CUSTOM_Internal_Create(MonoObject* mono, int width, int height, int depth, int format, unsigned char mipmap)
    {
        CheckMainThread("Internal_Create", TextureSite(__LINE__));
        CreateObjectFromCode<Texture3D>(kAwakeCreatedByCode, kMemBaseObject, [&](Texture3D& texture) {
            if (!texture.InitTexture(width, height, depth, format, mipmap != 0))
                Scripting::RaiseMonoException("%s", kTextureCreateFailed);
            Scripting::ConnectScriptingWrapperToObject(mono, &texture);
        });
    }

    // ---- SparseTexture ----

    void SparseTexture_CUSTOM_Internal_Create(MonoObject* mono, int width, int height, int format, int mipCount, unsigned char linear)
    {
        CheckMainThread("Internal_Create", TextureSite(__LINE__));
        // Here the level count is chosen by the script instead of a yes or no for mipmaps, and the
        // colour space goes into InitTexture rather than being set afterwards.
        CreateObjectFromCode<SparseTexture>(kAwakeCreatedByCode, kMemBaseObject, [&](SparseTexture& texture) {
            if (!texture.InitTexture(width, height, format, mipCount, linear != 0))
            {
                // The refused texture is awakened by hand before it is destroyed, as the raise
                // that follows leaves the callback before CreateObjectFromCode can continue with
                // it. The raise has to stay last.
                texture.AwakeFromLoad(kAwakeCreatedByCode);
                DestroySingleObject(&texture);
                Scripting::RaiseMonoException("Failed to create sparse texture because of invalid parameters.");
            }
            Scripting::ConnectScriptingWrapperToObject(mono, &texture);
        });
    }

    // Uploads one tile from 32-bit colours. The length counts colours, not bytes; UpdateTileRaw
    // passes a byte count instead, for data already in the texture's format.
    void SparseTexture_CUSTOM_UpdateTile(MonoObject* self, int tileX, int tileY, int mipLevel, MonoArray* data)
    {
        CheckMainThread("UpdateTile", TextureSite(__LINE__));
        InstanceOrRaise<SparseTexture>(self).UploadTileColor32(tileX, tileY, mipLevel, TextureArrayData<ColorRGBA32>(data),
                                                               mono_array_length_safe(data));
    }

    void SparseTexture_CUSTOM_UpdateTileRaw(MonoObject* self, int tileX, int tileY, int mipLevel, MonoArray* data)
    {
        CheckMainThread("UpdateTileRaw", TextureSite(__LINE__));
        InstanceOrRaise<SparseTexture>(self).UploadTile(tileX, tileY, mipLevel, TextureArrayData<uint8_t>(data), mono_array_length_safe(data));
    }

    // There is no separate unload function: uploading a null pointer with size 0 is what releases
    // the tile.
    void SparseTexture_CUSTOM_UnloadTile(MonoObject* self, int tileX, int tileY, int mipLevel)
    {
        CheckMainThread("UnloadTile", TextureSite(__LINE__));
        InstanceOrRaise<SparseTexture>(self).UploadTile(tileX, tileY, mipLevel, nullptr, 0);
    }

    // ---- RenderTexture ----

    RenderTexture& RenderTextureSelf(MonoObject* self) { return InstanceOrRaise<RenderTexture>(self); }

    // Creates only the object. Size, format and depth are set by later calls, and the surfaces are
    // made by Create, so there is nothing here that could be refused. The flag marking it as made
    // by a script is set before the two halves are connected.
    void RenderTexture_CUSTOM_Internal_CreateRenderTexture(MonoObject* mono)
    {
        CheckMainThread("Internal_CreateRenderTexture", TextureSite(__LINE__));
        CreateObjectFromCode<RenderTexture>(kAwakeCreatedByCode, kMemBaseObject, [mono](RenderTexture& texture) {
            texture.SetCreatedFromScript(true);
            Scripting::ConnectScriptingWrapperToObject(mono, &texture);
        });
    }

    // Borrows a texture from the render buffer manager's pool. The manager keeps hold of it, so a
    // script gives it back with ReleaseTemporary rather than destroying it. The depth bits are
    // first turned into the depth format that the pool works with.
    MonoObject* RenderTexture_CUSTOM_GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing)
    {
        CheckMainThread("GetTemporary", TextureSite(__LINE__));
        const unsigned kScriptRequest = 2;
        RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(width, height, DepthBufferFormatFromBits(depthBits), format,
                                                                        kScriptRequest, readWrite, antiAliasing);
        return Scripting::ScriptingWrapperFor(texture);
    }

    void RenderTexture_CUSTOM_ReleaseTemporary(MonoObject* temp)
    {
        CheckMainThread("ReleaseTemporary", TextureSite(__LINE__));
        // A null or already destroyed texture is skipped, so releasing it is no error.
        if (RenderTexture* texture = NativeOf<RenderTexture>(temp))
            GetRenderBufferManager().ReleaseTempBuffer(texture);
    }

    int RenderTexture_Get_depth(MonoObject* self)
    {
        CheckMainThread("get_depth", TextureSite(__LINE__));
        // Indexed by depth format: 0 means no depth buffer, 1 is 16 bits and 2 is 24 bits. A
        // format outside the table reads as 0, so the getter returns nothing but these three
        // values.
        static const int kDepthBitsOfFormat[] = {0, 16, 24};
        const int format = RenderTextureSelf(self).GetDepthFormat();
        return format >= 0 && format < 3 ? kDepthBitsOfFormat[format] : 0;
    }

    void RenderTexture_Set_depth(MonoObject* self, int depthBits)
    {
        CheckMainThread("set_depth", TextureSite(__LINE__));
        // The script speaks in bits but the texture stores a format, so the number goes through a
        // conversion. Reading the depth back gives the bits of that format, which need not be the
        // number that was set.
        RenderTextureSelf(self).SetDepthFormat(DepthBufferFormatFromBits(depthBits));
    }

    // A power of two has one bit set, and subtracting 1 flips it and all bits below: 256 & 255 is
    // 0, while 300 & 299 is 296. A side of 0 also counts as a power of two. The unsigned type
    // keeps that subtraction defined.
    bool RenderTextureSideIsPowerOfTwo(int side) { return (uint32_t(side) & (uint32_t(side) - 1u)) == 0; }

    unsigned char RenderTexture_Get_isPowerOfTwo(MonoObject* self)
    {
        CheckMainThread("get_isPowerOfTwo", TextureSite(__LINE__));
        RenderTexture& texture = RenderTextureSelf(self);
        return ToBool(RenderTextureSideIsPowerOfTwo(texture.GetWidth()) && RenderTextureSideIsPowerOfTwo(texture.GetHeight()));
    }

    // The value is ignored, as the answer follows from the width and height alone. Resolving self
    // still raises for a missing texture, as the other setters do.
    void RenderTexture_Set_isPowerOfTwo(MonoObject* self, unsigned char)
    {
        CheckMainThread("set_isPowerOfTwo", TextureSite(__LINE__));
        RenderTextureSelf(self);
    }

    unsigned char RenderTexture_Get_isCubemap(MonoObject* self)
    {
        CheckMainThread("get_isCubemap", TextureSite(__LINE__));
        return ToBool(RenderTextureSelf(self).GetDimension() == kTexDimCUBE);
    }

    void RenderTexture_Set_isCubemap(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_isCubemap", TextureSite(__LINE__));
        // Clearing the flag makes the texture 2D whatever it was before. The cube map and volume
        // flags share this one dimension, so setting either of them replaces the other.
        RenderTextureSelf(self).SetDimension(value != 0 ? kTexDimCUBE : kTexDim2D);
    }

    unsigned char RenderTexture_Get_isVolume(MonoObject* self)
    {
        CheckMainThread("get_isVolume", TextureSite(__LINE__));
        return ToBool(RenderTextureSelf(self).GetDimension() == kTexDim3D);
    }

    void RenderTexture_Set_isVolume(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_isVolume", TextureSite(__LINE__));
        // Writes the same dimension as the cube map setter: a cube map set to volume stops being a
        // cube map, and clearing the flag ends in 2D.
        RenderTextureSelf(self).SetDimension(value != 0 ? kTexDim3D : kTexDim2D);
    }

    void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(MonoObject* self)
    {
        CheckMainThread("INTERNAL_CALL_DiscardContents", TextureSite(__LINE__));
        RenderTextureSelf(self).DiscardContents();
    }

    // Lets the script drop colour and depth separately. The form without arguments is a wrapper of
    // its own, which leaves the choice to the defaults of RenderTexture::DiscardContents.
    void RenderTexture_CUSTOM_DiscardContents(MonoObject* self, unsigned char color, unsigned char depth)
    {
        CheckMainThread("DiscardContents", TextureSite(__LINE__));
        RenderTextureSelf(self).DiscardContents(color != 0, depth != 0);
    }

    // Fills the script's buffer handle for the colour or the depth surface. Unlike most calls here
    // it does not raise for a missing texture, but hands out a default handle.
    void RenderTextureBufferOf(MonoObject* self, ScriptingRenderBuffer* out, bool color)
    {
        RenderTexture* texture = NativeOf<RenderTexture>(self);
        if (texture == nullptr)
        {
            *out = ScriptingRenderBuffer();
            return;
        }
        out->renderTextureInstanceID = texture->GetInstanceID();
        // The surfaces are requested first and their handles read afterwards. Reading them before
        // Create would hand a texture that was not yet created to the script without its surfaces.
        texture->Create();
        out->surface = color ? texture->GetColorSurfaceHandle().object : texture->GetDepthSurfaceHandle().object;
    }

    void RenderTexture_CUSTOM_GetColorBuffer(MonoObject* self, ScriptingRenderBuffer* out)
    {
        CheckMainThread("GetColorBuffer", TextureSite(__LINE__));
        RenderTextureBufferOf(self, out, true);
    }

    void RenderTexture_CUSTOM_GetDepthBuffer(MonoObject* self, ScriptingRenderBuffer* out)
    {
        CheckMainThread("GetDepthBuffer", TextureSite(__LINE__));
        RenderTextureBufferOf(self, out, false);
    }

    void RenderTexture_CUSTOM_SetGlobalShaderProperty(MonoObject* self, MonoString* propertyName)
    {
        CheckMainThread("SetGlobalShaderProperty", TextureSite(__LINE__));
        RenderTexture& texture = RenderTextureSelf(self);
        Prismal::FastPropertyName name;
        // The property is named by a string in scripts but by an index in the shader code, so the
        // name is converted before it is used.
        name.index = ScriptingStringToProperty(ICallString(propertyName));
        // The property is set in the shared pass context, so it is visible beyond this texture.
        // That context must exist when the call is made.
        texture.SetGlobalProperty(name, *g_SharedPassContext);
    }

    MonoObject* RenderTexture_Get_active()
    {
        CheckMainThread("get_active", TextureSite(__LINE__));
        return Scripting::ScriptingWrapperFor(RenderTexture::GetActive(0));
    }

    void RenderTexture_Set_active(MonoObject* texture)
    {
        CheckMainThread("set_active", TextureSite(__LINE__));
        // A null or destroyed texture does not raise: it reaches SetActive as a null pointer,
        // since having no active render texture is a valid state.
        RenderTexture::SetActive(NativeOf<RenderTexture>(texture), 0, -1, 0);
    }

    // Answers from the capabilities of the graphics device, so it is no setting that a script can
    // change; the setter below takes a value and drops it after the thread check.
    unsigned char RenderTexture_Get_enabled()
    {
        CheckMainThread("get_enabled", TextureSite(__LINE__));
        return ToBool(GetGraphicsCaps().supportsRenderTextures);
    }

    void RenderTexture_Set_enabled(unsigned char)
    {
        CheckMainThread("set_enabled", TextureSite(__LINE__));
    }

    void RenderTexture_CUSTOM_Internal_GetTexelOffset(MonoObject* self, Vector2f* offset)
    {
        CheckMainThread("Internal_GetTexelOffset", TextureSite(__LINE__));
        // Without a half-texel offset on this device the answer is zero and self is not even
        // resolved, so a missing texture raises only on devices that use the offset.
        if (!GetGraphicsCaps().usesHalfTexelOffset)
        {
            *offset = Vector2f(0.0f, 0.0f);
            return;
        }
        // Half a texel in each direction: a texel size of 0.25 gives an offset of 0.125.
        RenderTexture& texture = RenderTextureSelf(self);
        *offset = Vector2f(texture.GetTexelSizeX() * 0.5f, texture.GetTexelSizeY() * 0.5f);
    }

    unsigned char RenderTexture_CUSTOM_SupportsStencil(MonoObject* texture)
    {
        CheckMainThread("SupportsStencil", TextureSite(__LINE__));
        // Null is passed through instead of raising, so the helper decides the answer for a
        // missing texture.
        return ToBool(RenderTextureSupportsStencil(NativeOf<RenderTexture>(texture)));
    }

    // Pairs each script method's full name with its native function. The plain entries use the
    // wrappers above, while those with kTextureUnit bind a member function through the Invoke, Get
    // or Set templates because they need no extra checks. A wrapper's parameters must match the
    // managed declaration of that name, and a new wrapper stays out of reach for scripts until it
    // is listed here.
    const ICallEntry kTextureCalls[] = {
        NORVO_ICALL("NorvoEngine.Texture::get_masterTextureLimit", Texture_Get_masterTextureLimit),
        NORVO_ICALL("NorvoEngine.Texture::set_masterTextureLimit", Texture_Set_masterTextureLimit),
        NORVO_ICALL("NorvoEngine.Texture::get_anisotropicFiltering", Texture_Get_anisotropicFiltering),
        NORVO_ICALL("NorvoEngine.Texture::set_anisotropicFiltering", Texture_Set_anisotropicFiltering),
        NORVO_ICALL("NorvoEngine.Texture::SetGlobalAnisotropicFilteringLimits",
                    Texture_CUSTOM_SetGlobalAnisotropicFilteringLimits),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture::Internal_GetWidth", kTextureUnit, Invoke<&Texture::GetDataWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture::Internal_GetHeight", kTextureUnit, Invoke<&Texture::GetDataHeight>),
        NORVO_ICALL("NorvoEngine.Texture::get_filterMode", Texture_Get_filterMode),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture::set_filterMode", kTextureUnit, Set<&Texture::SetFilterMode>),
        NORVO_ICALL("NorvoEngine.Texture::get_anisoLevel", Texture_Get_anisoLevel),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture::set_anisoLevel", kTextureUnit, Set<&Texture::SetAnisoLevel>),
        NORVO_ICALL("NorvoEngine.Texture::get_wrapMode", Texture_Get_wrapMode),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture::set_wrapMode", kTextureUnit, Set<&Texture::SetWrapMode>),
        NORVO_ICALL("NorvoEngine.Texture::get_mipMapBias", Texture_Get_mipMapBias),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture::set_mipMapBias", kTextureUnit, Set<&Texture::SetMipMapBias>),
        NORVO_ICALL("NorvoEngine.Texture::INTERNAL_get_texelSize", Texture_CUSTOM_INTERNAL_get_texelSize),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture::GetNativeTexturePtr", kTextureUnit,
                          Invoke<&Texture::GetNativeTexturePtr>),
        NORVO_ICALL("NorvoEngine.Texture::GetNativeTextureID", Texture_CUSTOM_GetNativeTextureID),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture2D::get_mipmapCount", kTextureUnit, Get<&Texture2D::CountDataMipmaps>),
        NORVO_ICALL("NorvoEngine.Texture2D::Internal_Create", Texture2D_CUSTOM_Internal_Create),
        NORVO_ICALL("NorvoEngine.Texture2D::UpdateExternalTexture", Texture2D_CUSTOM_UpdateExternalTexture),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture2D::get_format", kTextureUnit, Get<&Texture2D::GetTextureFormat>),
        NORVO_ICALL("NorvoEngine.Texture2D::get_whiteTexture", Texture2D_Get_whiteTexture),
        NORVO_ICALL("NorvoEngine.Texture2D::get_blackTexture", Texture2D_Get_blackTexture),
        NORVO_ICALL("NorvoEngine.Texture2D::INTERNAL_CALL_SetPixel", Texture2D_CUSTOM_INTERNAL_CALL_SetPixel),
        NORVO_ICALL("NorvoEngine.Texture2D::INTERNAL_CALL_GetPixel", Texture2D_CUSTOM_INTERNAL_CALL_GetPixel),
        NORVO_ICALL("NorvoEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear",
                    Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear),
        NORVO_ICALL("NorvoEngine.Texture2D::SetPixels", Texture2D_CUSTOM_SetPixels),
        NORVO_ICALL("NorvoEngine.Texture2D::SetAllPixels32", Texture2D_CUSTOM_SetAllPixels32),
        NORVO_ICALL("NorvoEngine.Texture2D::SetBlockOfPixels32", Texture2D_CUSTOM_SetBlockOfPixels32),
        NORVO_ICALL("NorvoEngine.Texture2D::LoadImage", Texture2D_CUSTOM_LoadImage),
        NORVO_ICALL("NorvoEngine.Texture2D::LoadRawTextureData_ImplArray",
                    Texture2D_CUSTOM_LoadRawTextureData_ImplArray),
        NORVO_ICALL("NorvoEngine.Texture2D::LoadRawTextureData_ImplPointer",
                    Texture2D_CUSTOM_LoadRawTextureData_ImplPointer),
        NORVO_ICALL("NorvoEngine.Texture2D::GetRawTextureData", Texture2D_CUSTOM_GetRawTextureData),
        NORVO_ICALL("NorvoEngine.Texture2D::GetPixels", Texture2D_CUSTOM_GetPixels),
        NORVO_ICALL("NorvoEngine.Texture2D::GetPixels32", Texture2D_CUSTOM_GetPixels32),
        NORVO_ICALL("NorvoEngine.Texture2D::Apply", Texture2D_CUSTOM_Apply),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture2D::Resize", kTextureUnit, Invoke<&Texture2D::ResizeWithFormat>),
        NORVO_ICALL("NorvoEngine.Texture2D::Internal_ResizeWH", Texture2D_CUSTOM_Internal_ResizeWH),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture2D::INTERNAL_CALL_Compress", kTextureUnit, Invoke<&Texture2D::Compress>),
        NORVO_ICALL("NorvoEngine.Texture2D::PackTextures", Texture2D_CUSTOM_PackTextures),
        NORVO_ICALL("NorvoEngine.Texture2D::INTERNAL_CALL_ReadPixels", Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels),
        NORVO_ICALL("NorvoEngine.Texture2D::EncodeToPNG", Texture2D_CUSTOM_EncodeToPNG),
        NORVO_ICALL("NorvoEngine.Texture2D::EncodeToJPG", Texture2D_CUSTOM_EncodeToJPG),
        NORVO_ICALL("NorvoEngine.Cubemap::INTERNAL_CALL_SetPixel", Cubemap_CUSTOM_INTERNAL_CALL_SetPixel),
        NORVO_ICALL("NorvoEngine.Cubemap::INTERNAL_CALL_GetPixel", Cubemap_CUSTOM_INTERNAL_CALL_GetPixel),
        NORVO_ICALL("NorvoEngine.Cubemap::GetPixels", Cubemap_CUSTOM_GetPixels),
        NORVO_ICALL("NorvoEngine.Cubemap::SetPixels", Cubemap_CUSTOM_SetPixels),
        NORVO_ICALL_OF_AT("NorvoEngine.Cubemap::get_mipmapCount", kTextureUnit, Get<&Cubemap::CountDataMipmaps>),
        NORVO_ICALL("NorvoEngine.Cubemap::Apply", Cubemap_CUSTOM_Apply),
        NORVO_ICALL_OF_AT("NorvoEngine.Cubemap::get_format", kTextureUnit, Get<&Cubemap::GetTextureFormat>),
        NORVO_ICALL("NorvoEngine.Cubemap::Internal_Create", Cubemap_CUSTOM_Internal_Create),
        NORVO_ICALL_OF_AT("NorvoEngine.Cubemap::SmoothEdges", kTextureUnit, Invoke<&Cubemap::FixupEdges>),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture3D::get_depth", kTextureUnit, Get<&Texture3D::GetDepth>),
        NORVO_ICALL("NorvoEngine.Texture3D::GetPixels", Texture3D_CUSTOM_GetPixels),
        NORVO_ICALL("NorvoEngine.Texture3D::GetPixels32", Texture3D_CUSTOM_GetPixels32),
        NORVO_ICALL("NorvoEngine.Texture3D::SetPixels", Texture3D_CUSTOM_SetPixels),
        NORVO_ICALL("NorvoEngine.Texture3D::SetPixels32", Texture3D_CUSTOM_SetPixels32),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture3D::Apply", kTextureUnit, Invoke<&Texture3D::UpdateImageData>),
        NORVO_ICALL_OF_AT("NorvoEngine.Texture3D::get_format", kTextureUnit, Get<&Texture3D::GetFormat>),
        NORVO_ICALL("NorvoEngine.Texture3D::Internal_Create", Texture3D_CUSTOM_Internal_Create),
        NORVO_ICALL_OF_AT("NorvoEngine.SparseTexture::get_tileWidth", kTextureUnit, Get<&SparseTexture::GetTileWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.SparseTexture::get_tileHeight", kTextureUnit,
                          Get<&SparseTexture::GetTileHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.SparseTexture::get_isCreated", kTextureUnit, Get<&SparseTexture::IsCreated>),
        NORVO_ICALL("NorvoEngine.SparseTexture::Internal_Create", SparseTexture_CUSTOM_Internal_Create),
        NORVO_ICALL("NorvoEngine.SparseTexture::UpdateTile", SparseTexture_CUSTOM_UpdateTile),
        NORVO_ICALL("NorvoEngine.SparseTexture::UpdateTileRaw", SparseTexture_CUSTOM_UpdateTileRaw),
        NORVO_ICALL("NorvoEngine.SparseTexture::UnloadTile", SparseTexture_CUSTOM_UnloadTile),
        NORVO_ICALL("NorvoEngine.RenderTexture::Internal_CreateRenderTexture",
                    RenderTexture_CUSTOM_Internal_CreateRenderTexture),
        NORVO_ICALL("NorvoEngine.RenderTexture::GetTemporary", RenderTexture_CUSTOM_GetTemporary),
        NORVO_ICALL("NorvoEngine.RenderTexture::ReleaseTemporary", RenderTexture_CUSTOM_ReleaseTemporary),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::Internal_GetWidth", kTextureUnit,
                          Invoke<&RenderTexture::GetWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::Internal_SetWidth", kTextureUnit,
                          Invoke<&RenderTexture::SetWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::Internal_GetHeight", kTextureUnit,
                          Invoke<&RenderTexture::GetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::Internal_SetHeight", kTextureUnit,
                          Invoke<&RenderTexture::SetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::Internal_SetSRGBReadWrite", kTextureUnit,
                          Invoke<&RenderTexture::SetSRGBReadWrite>),
        NORVO_ICALL("NorvoEngine.RenderTexture::get_depth", RenderTexture_Get_depth),
        NORVO_ICALL("NorvoEngine.RenderTexture::set_depth", RenderTexture_Set_depth),
        NORVO_ICALL("NorvoEngine.RenderTexture::get_isPowerOfTwo", RenderTexture_Get_isPowerOfTwo),
        NORVO_ICALL("NorvoEngine.RenderTexture::set_isPowerOfTwo", RenderTexture_Set_isPowerOfTwo),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::get_sRGB", kTextureUnit, Get<&RenderTexture::GetSRGBReadWrite>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::get_format", kTextureUnit, Get<&RenderTexture::GetColorFormat>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::set_format", kTextureUnit, Set<&RenderTexture::SetColorFormat>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::get_useMipMap", kTextureUnit, Get<&RenderTexture::GetMipMap>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::set_useMipMap", kTextureUnit, Set<&RenderTexture::SetMipMap>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::get_generateMips", kTextureUnit,
                          Get<&RenderTexture::GetGenerateMips>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::set_generateMips", kTextureUnit,
                          Set<&RenderTexture::SetGenerateMips>),
        NORVO_ICALL("NorvoEngine.RenderTexture::get_isCubemap", RenderTexture_Get_isCubemap),
        NORVO_ICALL("NorvoEngine.RenderTexture::set_isCubemap", RenderTexture_Set_isCubemap),
        NORVO_ICALL("NorvoEngine.RenderTexture::get_isVolume", RenderTexture_Get_isVolume),
        NORVO_ICALL("NorvoEngine.RenderTexture::set_isVolume", RenderTexture_Set_isVolume),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::get_volumeDepth", kTextureUnit,
                          Get<&RenderTexture::GetVolumeDepth>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::set_volumeDepth", kTextureUnit,
                          Set<&RenderTexture::SetVolumeDepth>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::get_antiAliasing", kTextureUnit,
                          Get<&RenderTexture::GetAntiAliasing>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::set_antiAliasing", kTextureUnit,
                          Set<&RenderTexture::SetAntiAliasing>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::get_enableRandomWrite", kTextureUnit,
                          Get<&RenderTexture::GetEnableRandomWrite>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::set_enableRandomWrite", kTextureUnit,
                          Set<&RenderTexture::SetEnableRandomWrite>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::INTERNAL_CALL_Create", kTextureUnit,
                          Invoke<&RenderTexture::Create>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::INTERNAL_CALL_Release", kTextureUnit,
                          Invoke<&RenderTexture::Release>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::INTERNAL_CALL_IsCreated", kTextureUnit,
                          Invoke<&RenderTexture::IsCreated>),
        NORVO_ICALL("NorvoEngine.RenderTexture::INTERNAL_CALL_DiscardContents",
                    RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents),
        NORVO_ICALL("NorvoEngine.RenderTexture::DiscardContents", RenderTexture_CUSTOM_DiscardContents),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected", kTextureUnit,
                          Invoke<&RenderTexture::MarkRestoreExpected>),
        NORVO_ICALL("NorvoEngine.RenderTexture::GetColorBuffer", RenderTexture_CUSTOM_GetColorBuffer),
        NORVO_ICALL("NorvoEngine.RenderTexture::GetDepthBuffer", RenderTexture_CUSTOM_GetDepthBuffer),
        NORVO_ICALL("NorvoEngine.RenderTexture::SetGlobalShaderProperty", RenderTexture_CUSTOM_SetGlobalShaderProperty),
        NORVO_ICALL("NorvoEngine.RenderTexture::get_active", RenderTexture_Get_active),
        NORVO_ICALL("NorvoEngine.RenderTexture::set_active", RenderTexture_Set_active),
        NORVO_ICALL("NorvoEngine.RenderTexture::get_enabled", RenderTexture_Get_enabled),
        NORVO_ICALL("NorvoEngine.RenderTexture::set_enabled", RenderTexture_Set_enabled),
        NORVO_ICALL("NorvoEngine.RenderTexture::Internal_GetTexelOffset", RenderTexture_CUSTOM_Internal_GetTexelOffset),
        NORVO_ICALL("NorvoEngine.RenderTexture::SupportsStencil", RenderTexture_CUSTOM_SupportsStencil),
    };
}

// Must run before scripts use these classes, as it is what makes the table's functions known to
// the scripting runtime.
void ExportTextureBindings()
{
    RegisterICalls(kTextureCalls);
}
