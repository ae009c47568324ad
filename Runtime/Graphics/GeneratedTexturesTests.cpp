/*
 * Checks generation, binding and the exact texel values of the built-in textures. The fixtures
 * choose the graphics capabilities first, each test then generates the textures and reads them
 * back through the getters or the device's built-in slots, and the fixture destructor cleans up.
 * That cleanup is needed because the textures and the run-once flag are global and would otherwise
 * leak into the next test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include <cstring>

namespace
{
    // Defaults to a device without volume textures but with 16-bit alpha. The capabilities are set
    // in the constructor because GenerateBuiltinTextures reads them once, when it runs.
    struct BuiltinFixture : TextureFixture
    {
        explicit BuiltinFixture(bool volumes = false, bool sixteenBit = true)
        {
            GetGraphicsCaps().supports3DTextures = volumes;
            GetGraphicsCaps().supportsTextureFormat[kTexFormatAlpha16] = sixteenBit;
        }
        // Runs before the base fixture is torn down, so the textures are destroyed while
        // TextureFixture is still whole.
        ~BuiltinFixture() override { builtintex::CleanupBuiltinTextures(); }

        // The texture bound to built-in property k.
        Texture2D* Bound(int k)
        {
            // k is the position in the reference list of ReinitBuiltinTextures. The cast below
            // gives null for a slot that holds a cube or a volume.
            const Prismal::TexEnv& env = device.GetBuiltinParamValues().GetTexEnvParam(BuiltinShaderTexEnvParam(k));
            return dynamic_cast<Texture2D*>(Texture::FindTextureByID(env.m_TextureID));
        }

        // Meaningful only for the 16-bit tables, as it steps two bytes per pixel.
        static uint16_t Pixel16(const Texture2D& texture, int x, int y)
        {
            uint16_t value = 0;
            memcpy(&value, texture.GetTexData()->GetRawData() + 2 * (y * texture.GetDataWidth() + x), 2);
            return value;
        }
    };

    // Flips both choices at once, so one test covers the volume path and the 8-bit tables.
    struct VolumeBuiltinFixture : BuiltinFixture
    {
        VolumeBuiltinFixture() : BuiltinFixture(true, false) {}
    };
}

SUITE(GeneratedTexturesTests)
{
    TEST_FIXTURE(BuiltinFixture, Generation_RunsOnceAndBindsTheBuiltinProperties)
    {
        // Before generation the stored ID is 0, the getter gives null and the result is the
        // default TextureID.
        CHECK(builtintex::GetBlackTextureID() == TextureID());
        builtintex::GenerateBuiltinTextures();
        const size_t uploads = device.uploads.size();
        CHECK(uploads > 0);
        // An unchanged upload count shows that the second call stopped at the flag.
        builtintex::GenerateBuiltinTextures();
        CHECK_EQUAL(uploads, device.uploads.size());

        CHECK(builtintex::GetDefaultTexture(kTexDimAny) == builtintex::GetDefaultTexture(kTexDim2D));
        CHECK(builtintex::GetDefaultTexture(kTexDim2D) != TextureID());
        CHECK(builtintex::GetDefaultTexture(kTexDimNone) == TextureID());
        CHECK(builtintex::GetDefaultTexture(TextureDimension(9)) == TextureID());
        CHECK(builtintex::GetBlackTextureID() != TextureID());
        CHECK(Bound(0) == builtintex::GetWhiteTexture());
        CHECK(Bound(7) != nullptr && strcmp(Bound(7)->GetName(), "NorvoNormalMap") == 0);
        // Without volume textures the 3-D dither mask is texture 0, dimension 0.
        const Prismal::TexEnv& dither3D = device.GetBuiltinParamValues().GetTexEnvParam(BuiltinShaderTexEnvParam(15));
        CHECK(dither3D.m_TextureID == TextureID());
        CHECK_EQUAL(int(kTexDimNone), int(dither3D.m_TexDim));
        CHECK(builtintex::GetDefaultTexture(kTexDim3D) == TextureID());
    }

    TEST_FIXTURE(BuiltinFixture, Tables_HaloAttenuationAndNHxRoughnessValues)
    {
        builtintex::GenerateBuiltinTextures();
        const Texture2D* halo = builtintex::GetHaloTexture();
        CHECK(halo != nullptr);
        const uint8_t* h = halo->GetTexData()->GetRawData();
        CHECK_EQUAL(255, int(h[31 * 64 + 31]));
        CHECK_EQUAL(255, int(h[32 * 64 + 32]));
        CHECK_EQUAL(0, int(h[0]));
        // At (32, 0) dx is 0.5 / 32 and dy is -31.5 / 32, so d2 is 0.969 and 0.0308 * 255 = 7.8
        // rounds to 8. The next check mirrors it across the diagonal.
        CHECK_EQUAL(8, int(h[0 * 64 + 32]));
        CHECK_EQUAL(8, int(h[32 * 64 + 0]));
        CHECK_EQUAL(195, int(h[32 * 64 + 16]));
        CHECK_EQUAL(1, halo->GetSettings().m_WrapMode);

        const Texture2D* attenuation = builtintex::GetAttenuationTexture();
        CHECK_EQUAL(65535, int(Pixel16(*attenuation, 0, 0)));
        // Texel 512 is t = 0.5: 65535 / 13.5 = 4854.4.
        CHECK_EQUAL(4854, int(Pixel16(*attenuation, 512, 0)));
        CHECK_EQUAL(7, int(Pixel16(*attenuation, 1023, 0)));

        const Texture2D* nhx = Bound(18);
        CHECK(nhx != nullptr);
        if (nhx == nullptr)
            return;
        // The last column has nh = 1, so only the row matters: row 0 is faded to nothing, row 1 to
        // 0.315 of full and row 4 lies past the fade. By row 63 the lobe is so wide that its peak
        // is just 0.0011, which the straight part of the curve raises to 942.
        CHECK_EQUAL(0, int(Pixel16(*nhx, 255, 0)));
        CHECK_EQUAL(20641, int(Pixel16(*nhx, 255, 1)));
        CHECK_EQUAL(65535, int(Pixel16(*nhx, 255, 4)));
        CHECK_EQUAL(0, int(Pixel16(*nhx, 0, 17)));
        CHECK_EQUAL(89, int(Pixel16(*nhx, 128, 32)));
        CHECK_EQUAL(942, int(Pixel16(*nhx, 255, 63)));
    }

    TEST_FIXTURE(BuiltinFixture, Tables_RandomRotationRampAndDitherLevels)
    {
        builtintex::GenerateBuiltinTextures();
        const Texture2D* rotation = Bound(17);
        CHECK(rotation != nullptr);
        if (rotation == nullptr)
            return;
        const uint8_t* r = rotation->GetTexData()->GetRawData();
        // The second pixel equals the first because its step mixes in x = 1, which changes only
        // low bits of the random number, too little to move a byte. The third mixes in 0x6C078966
        // and lands elsewhere.
        const uint8_t first[4] = {17, 192, 63, 17};
        const uint8_t third[4] = {69, 241, 14, 69};
        CHECK(memcmp(r, first, 4) == 0);
        CHECK(memcmp(r + 4, first, 4) == 0);
        CHECK(memcmp(r + 8, third, 4) == 0);

        const Texture2D* ramp = Bound(5);
        const uint8_t* g = ramp->GetTexData()->GetRawData();
        CHECK(memcmp(g, g + 256 * 4, 256 * 4) == 0);
        CHECK_EQUAL(200, int(g[200 * 4 + 3]));

        const uint8_t* dither = builtintex::GetDitherMaskTexture2D()->GetTexData()->GetRawData();
        // Jumps from 7 to 9 because the upper half holds the inverted lower levels.
        const int expectedLit[16] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
        for (int level = 0; level < 16; ++level)
        {
            int lit = 0;
            for (int i = 0; i < 16; ++i)
                lit += dither[16 * level + i] == 255 ? 1 : 0;
            CHECK_EQUAL(expectedLit[level], lit);
        }
        // The first pixel of level 1, the only one with threshold 0.
        CHECK_EQUAL(255, int(dither[16]));
    }

    TEST_FIXTURE(VolumeBuiltinFixture, Volumes_DefaultAndDitherMaskIn3DAnd8BitTables)
    {
        builtintex::GenerateBuiltinTextures();
        CHECK(builtintex::GetDefaultTexture(kTexDim3D) != TextureID());
        const Texture3D* dither = builtintex::GetDitherMaskTexture3D();
        CHECK(dither != nullptr);
        if (dither != nullptr)
            CHECK(memcmp(dither->GetData(), builtintex::GetDitherMaskTexture2D()->GetTexData()->GetRawData(), 256) == 0);
        const Texture2D* attenuation = builtintex::GetAttenuationTexture();
        CHECK_EQUAL(int(kTexFormatAlpha8), int(attenuation->GetTextureFormat()));
        CHECK_EQUAL(255, int(attenuation->GetTexData()->GetRawData()[0]));
        // About 0.0001 * 255 rounds to 0 here, where the 16-bit table keeps 7.
        CHECK_EQUAL(0, int(attenuation->GetTexData()->GetRawData()[1023]));
        const Prismal::TexEnv& env = device.GetBuiltinParamValues().GetTexEnvParam(BuiltinShaderTexEnvParam(15));
        CHECK_EQUAL(int(kTexDim3D), int(env.m_TexDim));
    }
}
