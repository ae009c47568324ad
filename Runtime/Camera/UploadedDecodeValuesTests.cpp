// The decode values every reader hands shaders (baked and realtime lightmaps,
// a material's texture, a reflection probe's cube, the GI overlay's RGBM
// ranges) on each kind of device: on the legacy OpenGL device, and a client
// device in front of it, 2-D RGBM lightmaps are double-LDR once uploaded;
// nowhere else.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/Word.h"
#include <memory>
#include <string>

namespace UploadedDecodeValuesTestsDetail
{
    // Core and legacy recording devices each appear twice, once used directly and once behind a
    // client, so a reader that looks only at the outer device is caught.
    enum DeviceKind
    {
        kNullDevice,
        kRecordingCore,
        kRecordingLegacy,
        kClientOfCore,
        kClientOfLegacy,
    };

    // The factory takes plain function addresses, which cannot carry a device with them, so the
    // one to hand out travels through this global. It has to be set before CreateClientGfxDevice
    // runs.
    GfxDevice* gNextReal = nullptr;
    GfxDevice* HandOutReal(GfxDeviceRenderer, bool)
    {
        return gNextReal;
    }
    // Does nothing because CurrentDevice owns the recording device through a unique_ptr; deleting
    // it here as well would free it twice.
    void KeepReal(GfxDevice*) {}

    // The device of a row made current (and real) for the row.
    struct CurrentDevice
    {
        explicit CurrentDevice(DeviceKind kind)
        {
            if (kind == kNullDevice)
            {
                nullDevice.reset(new GfxDeviceNull());
                scope.reset(new ScopedGfxDeviceForTests(nullDevice.get(), nullDevice.get()));
                return;
            }
            // The recording device only has to report the right renderer: that is what the upload
            // rule is asked about.
            const bool legacy = kind == kRecordingLegacy || kind == kClientOfLegacy;
            recording.reset(new GfxDeviceRecording(legacy ? kGfxRendererOpenGL : kGfxRendererOpenGLCore));
            if (kind == kRecordingCore || kind == kRecordingLegacy)
            {
                scope.reset(new ScopedGfxDeviceForTests(recording.get(), recording.get()));
                return;
            }
            // The recording device is put in place first, so it is already current and real while
            // the client is being created.
            realScope.reset(new ScopedGfxDeviceForTests(recording.get(), recording.get()));
            gNextReal = recording.get();
            RealGfxDeviceFactory factory;
            factory.create = &HandOutReal;
            factory.destroy = &KeepReal;
            // The renderer named here does not choose the real device, since HandOutReal ignores
            // its arguments and returns the recording.
            client = CreateClientGfxDevice(kGfxRendererNull, 0u, factory);
            // From here the client is current while the recording stays the real device, so code
            // asking for either gets a different object.
            scope.reset(new ScopedGfxDeviceForTests(client, recording.get()));
        }
        // Undoes the constructor in reverse. The client stops being current before it is deleted,
        // and it is deleted while the recording device behind it still exists, because the
        // unique_ptr members are destroyed only after this body.
        ~CurrentDevice()
        {
            scope.reset();
            if (client != nullptr)
                NORVO_DELETE(client, kMemGfxDevice);
            realScope.reset();
        }

        std::unique_ptr<GfxDeviceNull> nullDevice;
        std::unique_ptr<GfxDeviceRecording> recording;
        std::unique_ptr<ScopedGfxDeviceForTests> realScope;
        // Owned despite being a raw pointer: it is released through NORVO_DELETE in the
        // destructor, and stays null in the rows without a client.
        GfxDevice* client = nullptr;
        std::unique_ptr<ScopedGfxDeviceForTests> scope;
    };

    // A row's reader and values as one text, so a failure names them.
    std::string Row(const char* device, const char* reader, const Vector4f& v)
    {
        // Comparing the text also gives the checks a tolerance, because %g prints six significant
        // digits: 0.45454547 becomes 0.454545, so a difference in the last bits of a float does
        // not fail a row.
        return Format("%s, %s: (%g, %g, %g, %g)", device, reader, v.x, v.y, v.z, v.w);
    }

    struct ReadersFixture : TestFixtureBase
    {
        // The settings pointer and colour space are read in the initialiser list, before the body
        // replaces the settings, so the destructor can put them back.
        ReadersFixture()
            : previousSettings(GetManagerPtrFromContext(ManagerContext::kLightmapSettings)),
              previousColorSpace(GetCachedActiveColorSpace()),
              sheet(NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader))
        {
            settings = NewTestObject<LightmapSettings>(true);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
            ReflectionProbes& probes = GetReflectionProbes();
            previousProbeIntensity = probes.GetDefaultIntensity();

            lightmap = NewTestObject<Texture2D>(true);
            lightmap->InitTexture(4, 4, kTexFormatRGBA32, 0);
            lightmap->SetUsageModeNoDirtyNoApply(kTexUsageLightmapRGBM);
            // Stored as sRGB so that the two colour spaces expect different values from the same
            // texture: the linear set under gamma and the sRGB set under linear.
            lightmap->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceSRGB);
            encoded = NewTestObject<Texture2D>(true);
            encoded->InitTexture(4, 4, kTexFormatRGBA32, 0);
            // RGBM data that is not a lightmap. It has the same format and size as the texture
            // above, so only the usage can explain a different result.
            encoded->SetUsageModeNoDirtyNoApply(kTexUsageRGBMEncoded);
            cube = NewTestObject<Cubemap>(true);
            cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
            // Has the lightmap's usage but is a cube, which isolates the dimension: it must keep
            // its RGBM values even where 2-D lightmaps are decoded.
            cube->SetUsageMode(kTexUsageLightmapRGBM);
        }
        ~ReadersFixture() override
        {
            sheet->Release();
            // The probes outlive the fixture, so they must not go on referring to its cube.
            GetReflectionProbes().SetDefaultTexture(PPtr<Texture>(), previousProbeIntensity);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, previousSettings);
            SetActiveColorSpaceForTests(previousColorSpace);
        }

        // Setting a texture makes the sheet fill a companion vector named after it, for example
        // _Cube_HDR for _Cube, and that vector is read back here. The texture is set again on each
        // call, so the result belongs to the device and colour space in force at that moment.
        Vector4f SheetValue(const char* name, Texture* texture)
        {
            sheet->SetTexture(Prismal::MakeFastPropertyName(name), texture);
            const std::string hdr = std::string(name) + "_HDR";
            return sheet->GetVectorValue(sheet->FindVectorOffset(Prismal::MakeFastPropertyName(hdr.c_str())));
        }

        Object* previousSettings;
        ColorSpace previousColorSpace;
        float previousProbeIntensity = 1.0F;
        ShaderPropertySheet* sheet;
        LightmapSettings* settings = nullptr;
        Texture2D* lightmap = nullptr;
        Texture2D* encoded = nullptr;
        Cubemap* cube = nullptr;
    };
}

SUITE(UploadedDecodeValues)
{
    using namespace UploadedDecodeValuesTestsDetail;

    TEST_FIXTURE(ReadersFixture, EveryReader_OnEveryDevice_DescribesTheTexelsTheDeviceStored)
    {
        struct Case
        {
            DeviceKind device;
            const char* name;
            // Selects the expected values for the whole row: double-LDR for the 2-D lightmap when
            // true, RGBM when false.
            bool decodedAtUpload;
        };
        const Case cases[] = {
            {kNullDevice, "null device", false},
            {kRecordingCore, "core device", false},
            {kRecordingLegacy, "legacy device", true},
            {kClientOfCore, "client of the core device", false},
            {kClientOfLegacy, "client of the legacy device", true},
        };
        // The expected values are taken before any row's device is current, from an explicit usage
        // and colour space, so they cannot follow the device under test.
        const Vector4f rgbm = GetTextureDecodeValues(kTexUsageLightmapRGBM, kTexColorSpaceLinear);
        const Vector4f rgbmSRGB = GetTextureDecodeValues(kTexUsageLightmapRGBM, kTexColorSpaceSRGB);
        const Vector4f doubleLDR = GetTextureDecodeValues(kTexUsageLightmapDoubleLDR, kTexColorSpaceLinear);
        const Vector4f doubleLDRSRGB = GetTextureDecodeValues(kTexUsageLightmapDoubleLDR, kTexColorSpaceSRGB);
        for (const Case& c : cases)
        {
            // Lives for one pass of the loop, so each row's device is gone before the next one is
            // made.
            CurrentDevice device(c.device);
            // Checks the rule itself first; if this fails, the mismatches further down the row
            // follow from it.
            CHECK_EQUAL(c.decodedAtUpload,
                        UploadDecodesRGBM(GetGfxDevice()->GetRenderer(), kTexDim2D, kTexUsageLightmapRGBM));
            dynamic_array<LightmapData> lightmaps(1, LightmapData(), kMemTempAlloc);
            lightmaps[0].m_Lightmap = lightmap;
            settings->SetLightmaps(lightmaps);
            // Decoding at upload lowers the range from 5 to 2. The overlay range below shrinks by
            // the same ratio: 97 * 2 / 5 = 38.8.
            const Vector4f realtime(c.decodedAtUpload ? 2.0F : 5.0F, 0.0F, 0.0F, 0.0F);

            SetActiveColorSpaceForTests(kColorSpaceGamma);
            CHECK_EQUAL(Row(c.name, "baked", c.decodedAtUpload ? doubleLDR : rgbm),
                        Row(c.name, "baked", settings->GetRenderTables().lightmapDecodeValues));
            CHECK_EQUAL(Row(c.name, "realtime", realtime + Vector4f(0.0F, 0.45454547F, 0.0F, 0.0F)),
                        Row(c.name, "realtime", settings->GetRenderTables().realtimeLightmapDecodeValues));
            CHECK_EQUAL(Row(c.name, "material lightmap", c.decodedAtUpload ? doubleLDR : rgbm),
                        Row(c.name, "material lightmap", SheetValue("_Lightmap", lightmap)));
            // The device's cubemaps and RGBM-encoded data are stored as they are.
            CHECK_EQUAL(Row(c.name, "material cube", rgbm), Row(c.name, "material cube", SheetValue("_Cube", cube)));
            CHECK_EQUAL(Row(c.name, "material encoded", rgbm),
                        Row(c.name, "material encoded", SheetValue("_Encoded", encoded)));
            ReflectionProbes& probes = GetReflectionProbes();
            // An intensity other than 1 shows that it is worked into the result. The expected
            // value is the same on each row, as the probe's texture is a cube.
            probes.SetDefaultTexture(PPtr<Texture>(cube), 2.0F);
            CHECK_EQUAL(Row(c.name, "probe",
                            GetTextureDecodeValuesWithIntensity(kTexUsageLightmapRGBM, kTexColorSpaceLinear, 2.0F)),
                        Row(c.name, "probe", probes.CalculateHDRDecodeValuesForDefaultTexture()));
            // Drops the cube again, so the rest of this row and the next row start without a
            // default texture.
            probes.SetDefaultTexture(PPtr<Texture>(), 1.0F);
            // The GI overlay's own RGBM ranges.
            CHECK_EQUAL(Row(c.name, "overlay range", Vector4f(c.decodedAtUpload ? 38.8F : 97.0F, 5.0F, 0.0F, 0.0F)),
                        Row(c.name, "overlay range",
                            Vector4f(GetUploadedRGBMRange(kTexDim2D, kTexUsageLightmapRGBM, 97.0F),
                                     GetUploadedRGBMRange(kTexDimCUBE, kTexUsageLightmapRGBM, 5.0F), 0.0F, 0.0F)));

            // The same readers again in linear space. The lightmap now expects the sRGB values,
            // and the second realtime component goes from 0.45454547 to 1. The settings are asked
            // through their direct getters this time, not through the render tables.
            SetActiveColorSpaceForTests(kColorSpaceLinear);
            CHECK_EQUAL(Row(c.name, "linear baked", c.decodedAtUpload ? doubleLDRSRGB : rgbmSRGB),
                        Row(c.name, "linear baked", settings->GetLightmapDecodeValues()));
            CHECK_EQUAL(Row(c.name, "linear realtime", realtime + Vector4f(0.0F, 1.0F, 0.0F, 0.0F)),
                        Row(c.name, "linear realtime", settings->GetRealtimeLightmapDecodeValues()));
            CHECK_EQUAL(Row(c.name, "linear material lightmap", c.decodedAtUpload ? doubleLDRSRGB : rgbmSRGB),
                        Row(c.name, "linear material lightmap", SheetValue("_Lightmap", lightmap)));
            // Runs while the row's device is still current, so no lightmap stays listed when the
            // device goes.
            settings->ClearLightmaps();
        }
    }
}
