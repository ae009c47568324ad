/*
 * Checks the choice of back end: the one without devices, the host's own, and a fake that stands
 * in for one scope.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/VideoCapture/testing/FakeVideoCapture.h"
#include <string>

SUITE(VideoCaptureTests)
{
    TEST(NoDevices_ListsNothingAndOpensNothing)
    {
        VideoCaptureBackend& none = GetNoVideoCaptureBackend();
        CHECK_EQUAL(std::string("none"), none.GetName());
        CHECK(none.ListDevices().empty());
        CHECK(none.Open(0) == nullptr);
    }

    // The host's choice is V4L2 only with a device that opens.
    TEST(HostBackend_IsV4L2WithADevice_ElseNone)
    {
        VideoCaptureBackend& host = GetVideoCaptureBackend();
        const std::string name = host.GetName();
        CHECK(name == "none" || (name == "v4l2" && !host.ListDevices().empty()));
        // Whichever back end was chosen, a negative index must be refused.
        CHECK(host.Open(-1) == nullptr);
    }

    TEST(TestBackend_ReplacesTheHostsAndIsPutBack)
    {
        VideoCaptureBackend& host = GetVideoCaptureBackend();
        {
            ScopedFakeVideoCapture fake;
            CHECK_EQUAL(std::string("fake"), GetVideoCaptureBackend().GetName());
            fake.fake.AddDevice("Cam", true, {{1, 30}});
            const std::vector<VideoCaptureDeviceInfo> devices = GetVideoCaptureBackend().ListDevices();
            // A mismatch ends the test here, because devices[0] is read next.
            REQUIRE CHECK_EQUAL(1u, devices.size());
            CHECK(devices[0].frontFacing);
            CHECK_EQUAL(30.0F, devices[0].frameRateRanges[0].maxFrameRate);
        }
        // Compares addresses, not names: the host's choice is made once, so the very same object
        // must come back when the scope ends.
        CHECK(&GetVideoCaptureBackend() == &host);
    }
}
