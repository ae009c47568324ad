#include <UnitTest++/UnitTest++.h>
#include <string>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VR/Split/VRDeviceSplit.h"
#include "Runtime/VR/VRBindings.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRModuleTestScope.h"

using runtimebindingstest::Bool;
using runtimebindingstest::Float;
using runtimebindingstest::Int;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;

namespace
{
    // The test game's scripts over the module, with the split device its own.
    struct VRScriptFixture : scriptframetest::ScriptFrameFixture, VRModuleTestScope
    {
        VRScriptFixture()
        {
            ExportVRBindings();
            scope.Reload();
            SetVRDeviceFactory(kVRDeviceSplit, &CreateSplitVRDevice);
        }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("VRProbe", scenario, adders...);
        }
    };
}

SUITE(VRScriptBindingsTests)
{
    TEST_FIXTURE(VRScriptFixture, LoadedDevice_ChangesFromTheNextFrame_AndTheFamilyFollows)
    {
        CreateVRModule(kVRDeviceNone);
        const IVRDevice* nullDevice = GetIVRDevice();
        CHECK_EQUAL("none 0 False False [] True", Probe("Device"));
        // The type already loaded is no change.
        CHECK_EQUAL("0", Probe("RequestDevice", Int(kVRDeviceNone)));
        VREarlyUpdate();
        CHECK(GetIVRDevice() == nullDevice);
        CHECK_EQUAL("0", Probe("RequestDevice", Int(kVRDeviceSplit)));
        CHECK_EQUAL("none 0 False False [] True", Probe("Device"));
        VREarlyUpdate();
        CHECK_EQUAL("split 2 True True [] True", Probe("Device"));
    }

    TEST_FIXTURE(VRScriptFixture, Settings_ReachTheDevice_AndNeedProjectSupportToSwitchOn)
    {
        CreateVRModule(kVRDeviceSplit);
        CHECK_EQUAL("False False 1.5", Probe("Settings", Bool(false), Bool(false), Float(1.5F)));
        // Within rounding the render scale stays.
        CHECK_EQUAL("True True 1.5", Probe("Settings", Bool(true), Bool(true), Float(1.5000005F)));

        GetPlayerSettingsPtr()->virtualRealitySupported = false;
        Probe("Settings", Bool(false), Bool(true), Float(1.5F));
        logtest::LogCapture capture;
        CHECK_EQUAL("False True 1.5", Probe("Settings", Bool(true), Bool(true), Float(1.5F)));
        CHECK_EQUAL("2", Probe("RequestDevice", Int(kVRDeviceNone)));
        VREarlyUpdate();
        CHECK_EQUAL(static_cast<int>(kVRDeviceSplit), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        CHECK(capture.Text().find("Virtual Reality is not supported in this project.") != std::string::npos);
    }

    TEST_FIXTURE(VRScriptFixture, NodePoses_WithoutTrackingOrForValuesThatAreNoNode_AreRest)
    {
        CreateVRModule(kVRDeviceSplit);
        for (int node : {0, 3, 4, -1, 1000})
            CHECK_EQUAL("0 0 0 | 0 0 0 1", Probe("Node", Int(node)));
    }

    TEST_FIXTURE(VRScriptFixture, CallsOffTheMainThread_RaiseNamingTheMember_AndLeaveTheDevice)
    {
        CreateVRModule(kVRDeviceNone);
        for (const char* member : {"get_enabled", "set_loadedDevice", "get_family", "INTERNAL_CALL_GetLocalPosition"})
        {
            logtest::LogCapture capture;
            const std::string message = std::string(member) + " can only be called from the main thread.";
            const std::string seen = Probe("OffMainThread", Str(member));
            CHECK_EQUAL("ArgumentException: " + message, seen.substr(0, seen.find('\n')));
            CHECK(capture.Text().find(message) != std::string::npos);
        }
        VREarlyUpdate();
        CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(GetIVRDevice()->GetDeviceType()));
    }
}
