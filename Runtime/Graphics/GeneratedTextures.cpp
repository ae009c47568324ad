/*
 * Computes a fixed set of small textures on the CPU, uploads them and binds them to the device's
 * built-in texture slots. Most are made by running a fill function over their pixels, while the
 * cubes, dither masks and default volume are written directly. The results are kept as instance
 * IDs in file-level variables, and binding, the getters and cleanup all work from those IDs, so a
 * texture that could not be made shows up there as null. Binding has to follow generation because
 * it reads the IDs. Cleanup zeroes them and resets the random state and the run-once flag, after
 * which generation can run again.
 */
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include <cmath>
#include <cstring>

namespace
{
    const int kBuiltinHideFlags = 61;

    // Instance IDs, not pointers, with 0 for a texture that does not exist. Each of them is also
    // listed in CleanupBuiltinTextures; one left out there would keep its object and its old value
    // past a cleanup.
    int gWhiteTex, gBlackTex, gBlackCube, gAttenuationTex, gHaloTex, gDitherMask2DTex, gDitherMask3DTex;
    int s_RandomRotationTex, s_NormalMapTex, s_RedTex, s_GrayTex, s_GrayRampTex, s_NHxRoughnessTex;
    int s_Default2DTex, s_Default3DTex, s_DefaultCubeTex;
    bool texturesGenerated = false;

    // State of a 128-bit xorshift generator. At least one word must be nonzero, since an all-zero
    // state yields zero for ever.
    struct RandomState
    {
        uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    };
    RandomState gRandomSeed;

    uint32_t NextRandom()
    {
        RandomState& s = gRandomSeed;
        // With x = 0 the first t is 0, so the first result is w ^ (w >> 19) = 0x714AC516. The old
        // x has to be used before the words move down one place.
        const uint32_t t = s.x ^ (s.x << 11);
        s.x = s.y;
        s.y = s.z;
        s.z = s.w;
        s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
        return s.w;
    }

    // floor(v * M + 0.5) in single precision.
    uint32_t Quantize(float v, float maximum)
    {
        // Rounds to nearest for v in 0..1: 0.5 * 255 + 0.5 = 128 gives 128, and 1.0 gives exactly
        // the maximum. A negative v has no valid unsigned result, so callers pass 0 or more.
        return uint32_t(std::floor(v * maximum + 0.5F));
    }

    // Takes a new object through Reset, AwakeFromLoad and its hide flags, in that order, before a
    // builder touches it. Null means nothing was produced; the builders pass that on and IDOf
    // turns it into 0.
    template<class T>
    T* Create()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        if (object == nullptr)
            return nullptr;
        object->Reset();
        object->AwakeFromLoad(kAwakeCreatedByCode);
        object->SetHideFlags(kBuiltinHideFlags);
        return object;
    }

    // The dynamic cast makes the ID of an object of another type come back as null, just as ID 0
    // does.
    template<class T>
    T* Resolve(int instanceID)
    {
        return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
    }

    // A fill writes one pixel through the pointer it is given, which the build loop has already
    // moved to (x, y).
    typedef void (*Fill8)(uint8_t* pixel, int x, int y, int width, int height);
    typedef void (*Fill16)(uint16_t* pixel, int x, int y, int width, int height);

    // Does what both pixel builders need before writing. If InitTexture fails the object is still
    // returned, without name or settings, so that its ID can be stored and cleanup can destroy it;
    // callers therefore test GetTexData as well as the pointer.
    Texture2D* BuildTextureShell(const char* name, int width, int height, TextureFormat format, TextureColorSpace space, bool mipmaps)
    {
        Texture2D* texture = Create<Texture2D>();
        if (texture == nullptr || !texture->InitTexture(width, height, format, mipmaps ? Texture2D::kMipMapFlag : 0, 1, -1, 0))
            return texture;
        texture->SetStoredColorSpaceNoDirtyNoApply(space);
        if (name != nullptr)
            texture->SetName(name);
        texture->GetSettings().m_Aniso = 0;
        texture->UnshareTextureData();
        return texture;
    }

    void Finish(Texture2D* texture, bool mipmaps)
    {
        if (mipmaps)
            texture->UpdateImageData();
        else
            texture->UpdateImageDataDontTouchMipmap();
    }

    // Calls the fill once per pixel, left to right and from row 0 up. RandomRotation depends on
    // that order, because each call draws the next random number. The pointer moves on by one
    // pixel only, so rows must lie end to end without padding.
    Texture2D* BuildTexture(const char* name, int width, int height, TextureFormat format, Fill8 fill, TextureColorSpace space, bool mipmaps)
    {
        Texture2D* texture = BuildTextureShell(name, width, height, format, space, mipmaps);
        if (texture == nullptr || texture->GetTexData() == nullptr)
            return texture;
        uint8_t* pixel = texture->GetTexData()->GetRawData();
        const int step = GetBytesFromTextureFormat(format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, pixel += step)
                fill(pixel, x, y, width, height);
        Finish(texture, mipmaps);
        return texture;
    }

    Texture2D* BuildTexture16(const char* name, int width, int height, TextureFormat format, Fill16 fill, TextureColorSpace space)
    {
        Texture2D* texture = BuildTextureShell(name, width, height, format, space, false);
        if (texture == nullptr || texture->GetTexData() == nullptr)
            return texture;
        uint8_t* pixel = texture->GetTexData()->GetRawData();
        const int step = GetBytesFromTextureFormat(format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, pixel += step)
            {
                // The fill writes to an aligned local and the two bytes are copied, so the byte
                // buffer is never accessed through a uint16_t pointer. The format must have room
                // for two bytes per pixel.
                uint16_t value = 0;
                fill(&value, x, y, width, height);
                memcpy(pixel, &value, 2);
            }
        Finish(texture, false);
        return texture;
    }

    void SetRGBA(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }

    // A normal pointing straight out: 127 decodes to 127 / 255 * 2 - 1, about -0.004, and 255 to
    // 1. Alpha repeats red, so x reads the same from either channel.
    void EmptyNormalMap(uint8_t* p, int, int, int, int) { SetRGBA(p, 127, 127, 255, 127); }
    void White(uint8_t* p, int, int, int, int) { SetRGBA(p, 255, 255, 255, 255); }
    void Black(uint8_t* p, int, int, int, int) { SetRGBA(p, 0, 0, 0, 0); }
    void Red(uint8_t* p, int, int, int, int) { SetRGBA(p, 255, 0, 0, 0); }
    void Gray(uint8_t* p, int, int, int, int) { SetRGBA(p, 127, 127, 127, 127); }
    void Empty2D(uint8_t* p, int, int, int, int) { SetRGBA(p, 128, 128, 128, 128); }
    // The column is the value, which fits a byte only while the texture is at most 256 wide.
    void GrayscaleRamp(uint8_t* p, int x, int, int, int) { SetRGBA(p, uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x)); }

    uint8_t Channel(float v)
    {
        if (v < 0.0F)
            v = 0.0F;
        if (v > 1.0F)
            return 255;
        return uint8_t(v * 255.0F + 0.5F);
    }

    // Stores a random 2x2 rotation as (cos, -sin, sin, cos), each moved from -1..1 to 0..1. The
    // first number keeps 0x4AC516 of its low 23 bits, so r is about 0.584 and the angle 3.67; cos
    // is -0.864 and sin -0.505, giving the bytes 17, 192, 63, 17.
    void RandomRotation(uint8_t* p, int, int, int, int)
    {
        const float r = float(NextRandom() & 0x7FFFFF) * (1.0F / 8388608.0F);
        const float angle = r * 6.2831855F;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float red = c * 0.5F + 0.5F;
        SetRGBA(p, Channel(red), Channel(0.5F - s * 0.5F), Channel(s * 0.5F + 0.5F), Channel(red));
    }

    // Measures from pixel centres, so the four middle pixels are equal. In a 64-wide texture x =
    // 32 gives dx = 0.5 / 32. The value falls as 1 - d2 and is cut to 0 outside the unit circle,
    // where the subtraction would turn negative. Both sides must be at least 2, or a half size of
    // 0 becomes the divisor.
    void HaloTex(uint8_t* p, int x, int y, int width, int height)
    {
        const float halfW = float(width / 2);
        const float halfH = float(height / 2);
        const float dx = (float(x) - halfW + 0.5F) / halfW;
        const float dy = (float(y) - halfH + 0.5F) / halfH;
        const float d2 = dx * dx + dy * dy;
        *p = d2 > 1.0F ? 0 : uint8_t(Quantize(1.0F - d2, 255.0F));
    }

    // Divides by the width, not width - 1, so the last of 1024 texels samples 1023 / 1024 and
    // stays just short of the point where the falloff reaches 0.
    float Attenuation(int x, int width)
    {
        return builtintex::LightAttenuateNormalized(float(x) / float(width));
    }

    void LightAttenuation8(uint8_t* p, int x, int, int width, int) { *p = uint8_t(Quantize(Attenuation(x, width), 255.0F)); }
    void LightAttenuation16(uint16_t* p, int x, int, int width, int) { *p = uint16_t(Quantize(Attenuation(x, width), 65535.0F)); }

    // Specular lobe by N.H across and roughness down, as a normalized power term. The fourth root
    // spends most columns on nh near 1, where the lobe is narrow. Because y is divided by height -
    // 0.5, r stays below 1; the logarithm's argument then lies between 0.03 and 0.998, so the
    // logarithm is never 0 and the exponent p stays finite.
    float NHxRoughness(int x, int y, int width, int height)
    {
        const float nh = std::pow(float(x) / float(width - 1), 0.25F);
        const float r = float(y) / (float(height) - 0.5F);
        const float l = 10.0F / std::log2((1.0F - r) * 0.968F + 0.03F);
        const float p = l * l * 0.25F;
        float v = (p + 2.0F) / 6.2831855F * std::pow(nh, p) / 445.72195F;
        v = std::min(std::max(v, 0.0F), 1.0F);
        // The sRGB encoding curve, with its straight part near black. The table is created as
        // linear, so a reader gets these encoded values back unchanged.
        if (v <= 0.0F)
            v = 0.0F;
        else if (v <= 0.0031308F)
            v = v * 12.92F;
        else if (v < 1.0F)
            v = 1.055F * std::pow(v, 0.41666669F) - 0.055F;
        // Fades the last column in over the smoothest rows, where the clamp above would otherwise
        // leave it at 1. With 64 rows this affects y = 0 to 3: row 0 becomes 0 and row 1 becomes
        // (1 / 63.5) / 0.05 = 0.315.
        if (x >= width - 1 && r <= 0.05F)
            v *= r / 0.05F;
        return v;
    }

    void NHxRoughness8(uint8_t* p, int x, int y, int width, int height) { *p = uint8_t(Quantize(NHxRoughness(x, y, width, height), 255.0F)); }
    void NHxRoughness16(uint16_t* p, int x, int y, int width, int height)
    {
        *p = uint16_t(Quantize(NHxRoughness(x, y, width, height), 65535.0F));
    }

    // One pixel per face, with the value in all four bytes, so alpha is 0 for the black cube and
    // 128 for the default one. A cube whose InitTexture fails is returned bare, as
    // BuildTextureShell does.
    Cubemap* BuildCube(const char* name, uint8_t value)
    {
        Cubemap* cube = Create<Cubemap>();
        if (cube == nullptr || !cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, -1, 0))
            return cube;
        cube->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceSRGB);
        cube->SetName(name);
        cube->UnshareTextureData();
        SharedTextureData* data = cube->GetTexData();
        for (int face = 0; face < 6; ++face)
            memset(data->GetImageData(face), value, 4);
        cube->UpdateImageDataDontTouchMipmap();
        cube->GetSettings().m_WrapMode = kTexWrapClamp;
        cube->ApplySettings();
        return cube;
    }

    void Clamp(Texture2D* texture)
    {
        if (texture == nullptr)
            return;
        texture->GetSettings().m_WrapMode = kTexWrapClamp;
        texture->ApplySettings();
    }

    int IDOf(Object* object)
    {
        return object != nullptr ? object->GetInstanceID() : 0;
    }

    TextureID TextureIDOf(Texture* texture)
    {
        return texture != nullptr ? texture->GetTextureID() : TextureID();
    }

    // Thresholds: 0 to 7 occur once each, and the eight 9s lie above every s used below, so they
    // never pass the test.
    const uint8_t kDitherMask[4][4] = {{0, 9, 3, 9}, {9, 4, 9, 7}, {2, 9, 1, 9}, {9, 6, 9, 5}};

    // Builds 16 levels of 4x4 pixels, stacked as 64 rows in 2D and as 16 slices in 3D. Each ID is
    // stored before InitTexture, so cleanup finds the object even when initialization fails.
    void GenerateDitherTextures()
    {
        Texture2D* mask = Create<Texture2D>();
        if (mask == nullptr)
            return;
        gDitherMask2DTex = mask->GetInstanceID();
        if (!mask->InitTexture(4, 64, kTexFormatAlpha8, 0, 1, -1, 0))
            return;
        mask->SetName("NorvoDitherMask2D");
        mask->GetSettings().m_Aniso = 0;
        mask->GetSettings().m_FilterMode = 0;
        mask->ApplySettings();
        mask->UnshareTextureData();
        uint8_t* bytes = mask->GetTexData()->GetRawData();
        for (int s = 0; s < 8; ++s)
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                {
                    // Level s lights s pixels and level 15 - s is its inverse with 16 - s lit.
                    // Level 1 lights only pixel (0, 0) and level 14 all but that one. The counts
                    // run 0 to 7 and then 9 to 16; no level has 8.
                    const bool lit = kDitherMask[j][i] < s;
                    bytes[16 * s + 4 * j + i] = lit ? 255 : 0;
                    bytes[16 * (15 - s) + 4 * j + i] = lit ? 0 : 255;
                }
        if (GetGraphicsCaps().supports3DTextures)
        {
            Texture3D* volume = Create<Texture3D>();
            if (volume != nullptr)
            {
                gDitherMask3DTex = volume->GetInstanceID();
                if (volume->InitTexture(4, 4, 16, kTexFormatAlpha8, false))
                {
                    volume->SetName("NorvoDitherMask3D");
                    volume->GetSettings().m_Aniso = 0;
                    volume->GetSettings().m_FilterMode = 0;
                    volume->ApplySettings();
                    // Rows of a slice and slices of the volume follow each other just as the 2D
                    // rows do, so the same 256 bytes serve both.
                    memcpy(const_cast<uint8_t*>(volume->GetData()), bytes, 256);
                    volume->UpdateImageData(false);
                }
            }
        }
        mask->UpdateImageData();
    }
}

namespace builtintex
{
    // Inverse falloff over t, expected to be 0 or more, with a linear fade from factor 1 at 0.64
    // to 0 at 1 so that light ends without a step. At t = 0.5 it is 1 / 13.5 = 0.074; at 0.82 the
    // fade factor is 0.5.
    float LightAttenuateNormalized(float t)
    {
        if (t > 1.0F)
            return 0.0F;
        float v = 1.0F / (1.0F + 25.0F * t);
        if (t >= 0.64F)
            v *= (t - 0.64F) / -0.36F + 1.0F;
        return v;
    }

    void GenerateBuiltinTextures()
    {
        if (texturesGenerated)
            return;
        // Set before any work, so a texture that fails to be created is not tried again until
        // CleanupBuiltinTextures clears the flag.
        texturesGenerated = true;
        const GraphicsCaps& caps = GetGraphicsCaps();
        const bool sixteenBit = caps.supportsTextureFormat[kTexFormatAlpha16];

        s_NormalMapTex = IDOf(BuildTexture("NorvoNormalMap", 4, 4, kTexFormatRGBA32, EmptyNormalMap, kTexColorSpaceLinear, false));
        gWhiteTex = IDOf(BuildTexture("NorvoWhite", 4, 4, kTexFormatRGBA32, White, kTexColorSpaceSRGB, false));
        gBlackTex = IDOf(BuildTexture("NorvoBlack", 4, 4, kTexFormatRGBA32, Black, kTexColorSpaceSRGB, false));
        s_RandomRotationTex = IDOf(BuildTexture("NorvoRandomRotation", 16, 16, kTexFormatRGBA32, RandomRotation, kTexColorSpaceLinear, false));
        s_RedTex = IDOf(BuildTexture("NorvoRed", 4, 4, kTexFormatRGBA32, Red, kTexColorSpaceSRGB, true));
        s_GrayTex = IDOf(BuildTexture("NorvoGrey", 4, 4, kTexFormatRGBA32, Gray, kTexColorSpaceSRGB, false));
        Texture2D* ramp = BuildTexture("NorvoGrayscaleRamp", 256, 2, kTexFormatRGBA32, GrayscaleRamp, kTexColorSpaceLinear, false);
        Clamp(ramp);
        s_GrayRampTex = IDOf(ramp);
        Texture2D* halo = BuildTexture("NorvoHalo", 64, 64, kTexFormatAlpha8, HaloTex, kTexColorSpaceLinear, false);
        Clamp(halo);
        gHaloTex = IDOf(halo);
        // Both formats sample the same curve at the same size and differ only in rounding: the
        // last texel is 7 in 16 bits but 0 in 8.
        Texture2D* attenuation = sixteenBit ? BuildTexture16("NorvoAttenuation", 1024, 1, kTexFormatAlpha16, LightAttenuation16, kTexColorSpaceLinear)
                                            : BuildTexture("NorvoAttenuation", 1024, 1, kTexFormatAlpha8, LightAttenuation8, kTexColorSpaceLinear, false);
        Clamp(attenuation);
        gAttenuationTex = IDOf(attenuation);

        gBlackCube = IDOf(BuildCube("NorvoBlackCube", 0));

        Texture2D* default2D = BuildTexture("NorvoDefault2D", 16, 16, kTexFormatRGBA32, Empty2D, kTexColorSpaceSRGB, false);
        s_Default2DTex = IDOf(default2D);
        SetDefaultTexture(kTexDim2D, TextureIDOf(default2D));
        if (caps.supports3DTextures)
        {
            Texture3D* volume = Create<Texture3D>();
            if (volume != nullptr && volume->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
            {
                volume->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceSRGB);
                volume->SetName("NorvoDefault3D");
                memset(const_cast<uint8_t*>(volume->GetData()), 128, 4);
                volume->UpdateImageData(false);
            }
            // Also reached when InitTexture failed, so the object is still tracked; a null volume
            // stores 0.
            s_Default3DTex = IDOf(volume);
            SetDefaultTexture(kTexDim3D, TextureIDOf(volume));
        }
        Cubemap* defaultCube = BuildCube("NorvoDefaultCube", 128);
        s_DefaultCubeTex = IDOf(defaultCube);
        SetDefaultTexture(kTexDimCUBE, TextureIDOf(defaultCube));

        GenerateDitherTextures();

        Texture2D* nhx = sixteenBit ? BuildTexture16("NorvoNHxRoughness", 256, 64, kTexFormatAlpha16, NHxRoughness16, kTexColorSpaceLinear)
                                    : BuildTexture("NorvoNHxRoughness", 256, 64, kTexFormatAlpha8, NHxRoughness8, kTexColorSpaceLinear, false);
        Clamp(nhx);
        s_NHxRoughnessTex = IDOf(nhx);

        // Copies the 2D default, so it must come after that one is set.
        SetDefaultTexture(kTexDimAny, GetDefaultTexture(kTexDim2D));
        ReinitBuiltinTextures();
    }

    // Creates nothing and can be called again whenever the slots need rebinding. Without a device
    // it returns, leaving the textures made but unbound.
    void ReinitBuiltinTextures()
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        if (device == nullptr)
            return;
        // The position is the BuiltinShaderTexEnvParam value, so the order must match that enum.
        // Several slots share one texture, which is why IDs repeat here but not in the cleanup
        // list.
        const int references[20] = {gWhiteTex,      gBlackTex, s_RedTex,  s_GrayTex, s_GrayTex, s_GrayRampTex, s_GrayRampTex,
                                    s_NormalMapTex, gBlackCube, gBlackTex, gBlackTex, gBlackTex, gBlackTex,     gBlackTex,
                                    gBlackTex,      gDitherMask3DTex, gDitherMask2DTex, s_RandomRotationTex, s_NHxRoughnessTex, gBlackCube};
        BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
        for (int k = 0; k < 20; ++k)
        {
            Prismal::FastPropertyName name;
            name.index = int32_t(kBuiltinTexEnvTag | uint32_t(k));
            Texture* texture = Resolve<Texture>(references[k]);
            Prismal::TexEnv& env = values.GetWritableTexEnvParam(BuiltinShaderTexEnvParam(k));
            // A missing texture still overwrites its slot, so an earlier binding does not stay
            // behind.
            if (texture != nullptr)
                env.SetTextureInfo(texture->GetTextureID(), texture->GetDimension(), name);
            else
                env.SetTextureInfo(TextureID(), kTexDimNone, name);
        }
    }

    // Zeroing each ID after destroying its object makes a second call harmless and the getters
    // return null.
    void CleanupBuiltinTextures()
    {
        int* references[] = {&gWhiteTex,        &gBlackTex,        &gBlackCube,          &gAttenuationTex, &gHaloTex,
                             &gDitherMask2DTex,  &gDitherMask3DTex, &s_RandomRotationTex, &s_NormalMapTex,  &s_RedTex,
                             &s_GrayTex,         &s_GrayRampTex,    &s_NHxRoughnessTex,   &s_Default2DTex,  &s_Default3DTex,
                             &s_DefaultCubeTex};
        for (int* reference : references)
        {
            if (Object* object = Resolve<Object>(*reference))
                DestroySingleObject(object);
            *reference = 0;
        }
        for (int d = kTexDimNone; d <= kTexDimAny; ++d)
            SetDefaultTexture(TextureDimension(d), TextureID());
        // Restarts the sequence, so the next generation produces the same rotation table.
        gRandomSeed = RandomState();
        texturesGenerated = false;
    }

    // The getters look the object up on each call and return null before generation and after
    // cleanup. A pointer from them must not be kept across a cleanup.
    Texture2D* GetWhiteTexture() { return Resolve<Texture2D>(gWhiteTex); }
    Texture2D* GetBlackTexture() { return Resolve<Texture2D>(gBlackTex); }
    Texture2D* GetDitherMaskTexture2D() { return Resolve<Texture2D>(gDitherMask2DTex); }
    Texture3D* GetDitherMaskTexture3D() { return Resolve<Texture3D>(gDitherMask3DTex); }
    Texture2D* GetAttenuationTexture() { return Resolve<Texture2D>(gAttenuationTex); }
    Texture2D* GetHaloTexture() { return Resolve<Texture2D>(gHaloTex); }
    Cubemap* GetBlackCube() { return Resolve<Cubemap>(gBlackCube); }
    TextureID GetBlackTextureID() { return TextureIDOf(GetBlackTexture()); }
    TextureID GetBlackCubeTextureID() { return TextureIDOf(GetBlackCube()); }
}
