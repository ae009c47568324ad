#pragma once
// The capture layer under webcam textures: a back end lists the capture
// devices in a stable order, opens one by its index and delivers its frames
// as 32-bit BGRA rows on a serial queue the caller names. On this host the
// back end is Video4Linux2; "none" when no /dev/video* device opens; tests
// install a fake.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DispatchSerialQueue;

struct VideoCaptureFrameRateRange
{
    float minFrameRate = 0.0F;
    float maxFrameRate = 0.0F;
};

struct VideoCaptureDeviceInfo
{
    std::string name;
    bool frontFacing = false;
    // The ranges of the device's active format, in the device's order.
    std::vector<VideoCaptureFrameRateRange> frameRateRanges;
};

// One frame; the rows are valid during the delivery only.
struct VideoCaptureFrame
{
    const std::uint8_t* bgra = nullptr;
    int width = 0;
    int height = 0;
    // Bytes from one row to the next; at least width * 4.
    int rowBytes = 0;
};

typedef std::function<void(const VideoCaptureFrame& frame)> VideoCaptureFrameHandler;

class VideoCaptureSession
{
public:
    virtual ~VideoCaptureSession() = default;
    // The device runs anywhere within the range.
    virtual void SetFrameRateRange(const VideoCaptureFrameRateRange& range) = 0;
    // Whether the device can capture frames of this size.
    virtual bool CanCaptureSize(int width, int height) = 0;
    virtual void SetCaptureSize(int width, int height) = 0;
    // Frames go to the handler on the queue; a frame that arrives while the
    // previous one still waits there is dropped. False when the device fails.
    virtual bool Start(DispatchSerialQueue& queue, VideoCaptureFrameHandler handler) = 0;
    // Stops delivering; Start resumes.
    virtual void Pause() = 0;
    // No delivery after it returns; the device is closed.
    virtual void Stop() = 0;
};

class VideoCaptureBackend
{
public:
    virtual ~VideoCaptureBackend() = default;
    virtual const char* GetName() const = 0;
    virtual std::vector<VideoCaptureDeviceInfo> ListDevices() = 0;
    // Null when the device cannot be opened (gone, or held by another program).
    virtual std::unique_ptr<VideoCaptureSession> Open(int deviceIndex) = 0;
};

// The installed back end; chosen on first use.
VideoCaptureBackend& GetVideoCaptureBackend();
// Returns the back end it replaces; null restores the host's choice.
VideoCaptureBackend* SetVideoCaptureBackendForTests(VideoCaptureBackend* backend);

// The back end that has no device.
VideoCaptureBackend& GetNoVideoCaptureBackend();
// Video4Linux2 over libv4l2; null when no /dev/video* capture device opens.
std::unique_ptr<VideoCaptureBackend> CreateV4L2VideoCaptureBackend();
