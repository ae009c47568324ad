/*
 * Decides which capture back end the program gets: an installed test one comes first, then the
 * host's V4L2 one, then a shared one without devices. One mutex covers both the choice and its
 * replacement, and the host is probed once, on the first request that finds no test back end.
 */
#include "Platform/VideoCapture/VideoCapture.h"
#include <mutex>

namespace
{
    class NoVideoCapture : public VideoCaptureBackend
    {
    public:
        const char* GetName() const override { return "none"; }
        std::vector<VideoCaptureDeviceInfo> ListDevices() override { return {}; }
        std::unique_ptr<VideoCaptureSession> Open(int) override { return nullptr; }
    };

    std::mutex s_BackendMutex;
    std::unique_ptr<VideoCaptureBackend> s_HostBackend;
    bool s_HostChosen = false;
    VideoCaptureBackend* s_TestBackend = nullptr;
}

VideoCaptureBackend& GetNoVideoCaptureBackend()
{
    static NoVideoCapture none;
    return none;
}

VideoCaptureBackend& GetVideoCaptureBackend()
{
    std::lock_guard<std::mutex> lock(s_BackendMutex);
    if (s_TestBackend != nullptr)
        return *s_TestBackend;
    if (!s_HostChosen)
    {
        // Set whatever the probe returns, so a null result counts as chosen too and is not probed
        // again.
        s_HostChosen = true;
        s_HostBackend = CreateV4L2VideoCaptureBackend();
    }
    return s_HostBackend != nullptr ? *s_HostBackend : GetNoVideoCaptureBackend();
}

VideoCaptureBackend* SetVideoCaptureBackendForTests(VideoCaptureBackend* backend)
{
    std::lock_guard<std::mutex> lock(s_BackendMutex);
    VideoCaptureBackend* previous = s_TestBackend;
    s_TestBackend = backend;
    return previous;
}
