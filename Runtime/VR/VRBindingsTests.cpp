/*
 * Tests the script calls by invoking the native functions directly, as script would reach them.
 * One test records what ExportVRBindings registers; the others build a VR module around either the
 * null device or SplitStandIn and read the effects back through the getters. Device changes need
 * VREarlyUpdate between the request and the check.
 */
#include <UnitTest++/UnitTest++.h>
#include <string>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/Backend/InternalCallRecording.h"
#include "Runtime/VR/VRBindings.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRModuleTestScope.h"

SUITE(VRBindingsTests)
{
    // Smallest concrete VRDevice: it fills in the two pure virtual functions and inherits the
    // rest, so the tests see the shared behaviour of the base class.
    class SplitStandIn : public VRDevice
    {
    public:
        // A null input means no tracking, which VRDevice accepts.
        SplitStandIn() : VRDevice(nullptr) {}
        void SetStereoRenderTarget(int) override {}
        VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }
        static VRDevice* Create() { return NORVO_NEW_AS_ROOT(SplitStandIn, kMemVR, "VR", "Split stand-in"); }
    };

    struct BindingsFixture : VRModuleTestScope
    {
        // Has to be in place before a test creates or requests a split device, since the module
        // then gets SplitStandIn from this factory.
        BindingsFixture() { SetVRDeviceFactory(kVRDeviceSplit, &SplitStandIn::Create); }
    };

    TEST(ExportVRBindings_RegistersEveryCallInOrder)
    {
        const char* const expected[] = {
            "NorvoEngine.VR.VRSettings::get_enabled", "NorvoEngine.VR.VRSettings::set_enabled",
            "NorvoEngine.VR.VRSettings::get_showDeviceView", "NorvoEngine.VR.VRSettings::set_showDeviceView",
            "NorvoEngine.VR.VRSettings::get_renderScale", "NorvoEngine.VR.VRSettings::set_renderScale",
            "NorvoEngine.VR.VRSettings::get_loadedDevice", "NorvoEngine.VR.VRSettings::set_loadedDevice",
            "NorvoEngine.VR.VRDevice::get_isPresent", "NorvoEngine.VR.VRDevice::get_family",
            "NorvoEngine.VR.VRDevice::get_model", "NorvoEngine.VR.VRDevice::GetNativePtr",
            "NorvoEngine.VR.InputTracking::INTERNAL_CALL_GetLocalPosition",
            "NorvoEngine.VR.InputTracking::INTERNAL_CALL_GetLocalRotation", "NorvoEngine.VR.InputTracking::Recenter"};
        InternalCallRecording recording;
        ExportVRBindings();
        CHECK_EQUAL(0, recording.nullFunctions);
        // REQUIRE ends the test on a length mismatch; otherwise the loop could index past the end
        // of expected.
        REQUIRE CHECK_EQUAL(sizeof(expected) / sizeof(expected[0]), recording.names.size());
        for (size_t i = 0; i < recording.names.size(); ++i)
            CHECK_EQUAL(expected[i], recording.names[i]);
    }

    TEST_FIXTURE(BindingsFixture, SetLoadedDevice_TakesEffectFromTheNextFrame)
    {
        CreateVRModule(kVRDeviceNone);
        const IVRDevice* nullDevice = GetIVRDevice();
        VRSettings_Set_Custom_PropLoadedDevice(kVRDeviceNone);
        // Carries out the pending request, standing in for the start of the next frame.
        VREarlyUpdate();
        // The same type is no change: the null device stays the same object.
        CHECK(GetIVRDevice() == nullDevice);
        VRSettings_Set_Custom_PropLoadedDevice(kVRDeviceSplit);
        // The request is only pending here, so the old type must still be reported.
        CHECK_EQUAL(static_cast<int>(kVRDeviceNone), VRSettings_Get_Custom_PropLoadedDevice());
        VREarlyUpdate();
        CHECK_EQUAL(static_cast<int>(kVRDeviceSplit), VRSettings_Get_Custom_PropLoadedDevice());
        // SplitStandIn supplies only its type; the name comes from IVRDevice::GetDeviceName
        // looking that type up.
        CHECK_EQUAL(std::string("split"), GetIVRDevice()->GetDeviceName());
    }

    TEST_FIXTURE(BindingsFixture, Settings_ReachTheDevice)
    {
        CreateVRModule(kVRDeviceSplit);
        // A new VRDevice starts enabled, so nothing has to be set first.
        CHECK_EQUAL(1, VRSettings_Get_Custom_PropEnabled());
        VRSettings_Set_Custom_PropEnabled(0);
        CHECK_EQUAL(0, VRSettings_Get_Custom_PropEnabled());
        // Any non-zero byte is true.
        VRSettings_Set_Custom_PropEnabled(0x80);
        // Enabling again also passes RequireVRSupport, so this test depends on VR support being on
        // in the player settings.
        CHECK_EQUAL(1, VRSettings_Get_Custom_PropEnabled());
        VRSettings_Set_Custom_PropShowDeviceView(0);
        CHECK_EQUAL(0, VRSettings_Get_Custom_PropShowDeviceView());
        // About 5e-7 away from 1.0, which is under the 1e-6 tolerance, so the stored scale stays
        // exactly 1.0. The step to 1.5 below is stored.
        VRSettings_Set_Custom_PropRenderScale(1.0000005F);
        CHECK_EQUAL(1.0F, VRSettings_Get_Custom_PropRenderScale());
        VRSettings_Set_Custom_PropRenderScale(1.5F);
        CHECK_EQUAL(1.5F, VRSettings_Get_Custom_PropRenderScale());
        CHECK_EQUAL(1, VRDevice_Get_Custom_PropIsPresent());
    }

    TEST_FIXTURE(BindingsFixture, InputTracking_WithoutTrackingAnswersRest)
    {
        CreateVRModule(kVRDeviceNone);
        // Negative and very large numbers must give the same resting pose as small ones.
        const int nodes[] = {-1, 0, 3, 4, 1000};
        for (int node : nodes)
        {
            // Starts away from the expected zero, so a call that wrote nothing would fail the
            // check.
            Vector3f position(9.0F, 9.0F, 9.0F);
            Quaternionf rotation(1.0F, 0.0F, 0.0F, 0.0F);
            InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition(node, &position);
            InputTracking_CUSTOM_INTERNAL_CALL_GetLocalRotation(node, &rotation);
            CHECK(CompareApproximately(Vector3f::zero, position));
            CHECK(CompareApproximately(Quaternionf::identity(), rotation));
        }
        // The null check has to return before the write. Neither this call nor Recenter has a
        // result to compare; they only have to return.
        InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition(0, nullptr);
        InputTracking_CUSTOM_Recenter();
        CHECK(VRDevice_CUSTOM_GetNativePtr() == nullptr);
    }
}
