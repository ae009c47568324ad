#pragma once
// A capture back end for tests: named devices with their front flags, frame
// rate ranges and the frame sizes they accept; it records what sessions were
// told and delivers the frames a test hands it on the session's queue.
#include "Platform/VideoCapture/VideoCapture.h"
#include <mutex>
#include <utility>

class FakeVideoCapture : public VideoCaptureBackend
{
public:
    struct Device
    {
        VideoCaptureDeviceInfo info;
        std::vector<std::pair<int, int>> sizes;
        bool opens = true;
    };

    // What the last session of a device was told.
    struct SessionRecord
    {
        bool open = false;
        bool rangeSet = false;
        VideoCaptureFrameRateRange range;
        int width = 0;
        int height = 0;
        bool running = false;
        int starts = 0;
        int pauses = 0;
        bool stopped = false;
    };

    FakeVideoCapture();
    ~FakeVideoCapture() override;

    void AddDevice(const std::string& name, bool frontFacing, std::vector<VideoCaptureFrameRateRange> ranges = {},
                   std::vector<std::pair<int, int>> sizes = {{192, 144}, {320, 240}, {480, 360}, {640, 480}, {960, 540}, {1280, 720}},
                   bool opens = true);

    const char* GetName() const override { return "fake"; }
    std::vector<VideoCaptureDeviceInfo> ListDevices() override;
    std::unique_ptr<VideoCaptureSession> Open(int deviceIndex) override;

    SessionRecord GetSession(int deviceIndex) const;
    // Hands a frame to the running session of the device, copied, on its
    // queue; false when none runs. rowBytes 0 means width * 4.
    bool DeliverFrame(int deviceIndex, const std::vector<std::uint32_t>& bgra, int width, int height, int rowBytes = 0);

    // Returns once the frames handed over so far reached their handler.
    void WaitForDeliveries(int deviceIndex);

    struct State;

private:
    std::shared_ptr<State> m_State;
};

// Installs a fake for one scope and puts the previous back end back.
class ScopedFakeVideoCapture
{
public:
    ScopedFakeVideoCapture() : m_Previous(SetVideoCaptureBackendForTests(&fake)) {}
    ~ScopedFakeVideoCapture() { SetVideoCaptureBackendForTests(m_Previous); }
    ScopedFakeVideoCapture(const ScopedFakeVideoCapture&) = delete;
    ScopedFakeVideoCapture& operator=(const ScopedFakeVideoCapture&) = delete;

    FakeVideoCapture fake;

private:
    VideoCaptureBackend* m_Previous;
};
