/*
 * Plays capture devices in memory for tests. The fake and the sessions it opens share one State,
 * guarded by its mutex: a session writes what it is told into its device's record, and a test
 * reads a copy of that record. Start stores the queue and the handler, and DeliverFrame posts a
 * copy of the pixels to that queue, where the handler receives them.
 */
#include "Platform/VideoCapture/testing/FakeVideoCapture.h"
#include "Platform/Dispatch/DispatchSerialQueue.h"
#include <algorithm>

// The four vectors run in parallel, one entry per device under the same index. AddDevice grows
// them together and nothing removes entries, so an index that Open accepted stays valid for the
// session's whole life.
struct FakeVideoCapture::State
{
    mutable std::mutex mutex;
    std::vector<Device> devices;
    std::vector<SessionRecord> sessions;
    std::vector<DispatchSerialQueue*> queues;
    std::vector<VideoCaptureFrameHandler> handlers;
};

namespace
{
    // Keeps an index instead of a pointer, because AddDevice may move the vectors' elements. The
    // shared State outlives the fake if a session does.
    class FakeSession : public VideoCaptureSession
    {
    public:
        FakeSession(std::shared_ptr<FakeVideoCapture::State> state, int index) : m_State(std::move(state)), m_Index(size_t(index)) {}
        ~FakeSession() override { Stop(); }

        void SetFrameRateRange(const VideoCaptureFrameRateRange& range) override
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            Record().rangeSet = true;
            Record().range = range;
        }

        // Exact match only: with {640, 480} listed, 640 x 480 passes and 480 x 640 does not.
        bool CanCaptureSize(int width, int height) override
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            const auto& sizes = m_State->devices[m_Index].sizes;
            return std::find(sizes.begin(), sizes.end(), std::make_pair(width, height)) != sizes.end();
        }

        // Recorded as given, without a look at the device's sizes, so a test sees what the caller
        // asked for.
        void SetCaptureSize(int width, int height) override
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            Record().width = width;
            Record().height = height;
        }

        bool Start(DispatchSerialQueue& queue, VideoCaptureFrameHandler handler) override
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            // Stop is final for a session, so a later Start fails; after Pause it succeeds and
            // raises the count again.
            if (Record().stopped)
                return false;
            Record().running = true;
            ++Record().starts;
            m_State->queues[m_Index] = &queue;
            m_State->handlers[m_Index] = std::move(handler);
            return true;
        }

        // Queue and handler stay, so WaitForDeliveries can still drain frames posted before the
        // pause; the running flag alone makes DeliverFrame refuse new ones.
        void Pause() override
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            Record().running = false;
            ++Record().pauses;
        }

        // The destructor calls it as well, so a second call merely repeats the same assignments.
        void Stop() override
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            Record().running = false;
            Record().stopped = true;
            m_State->queues[m_Index] = nullptr;
            m_State->handlers[m_Index] = nullptr;
        }

    private:
        // The caller holds the State mutex; it is not recursive, so taking it again here would
        // deadlock.
        FakeVideoCapture::SessionRecord& Record() { return m_State->sessions[m_Index]; }

        std::shared_ptr<FakeVideoCapture::State> m_State;
        size_t m_Index;
    };
}

FakeVideoCapture::FakeVideoCapture() : m_State(std::make_shared<State>()) {}

FakeVideoCapture::~FakeVideoCapture() = default;

void FakeVideoCapture::AddDevice(const std::string& name, bool frontFacing, std::vector<VideoCaptureFrameRateRange> ranges,
                                 std::vector<std::pair<int, int>> sizes, bool opens)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    Device device;
    device.info.name = name;
    device.info.frontFacing = frontFacing;
    device.info.frameRateRanges = std::move(ranges);
    device.sizes = std::move(sizes);
    device.opens = opens;
    m_State->devices.push_back(std::move(device));
    m_State->sessions.emplace_back();
    m_State->queues.push_back(nullptr);
    m_State->handlers.emplace_back();
}

std::vector<VideoCaptureDeviceInfo> FakeVideoCapture::ListDevices()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    std::vector<VideoCaptureDeviceInfo> list;
    for (const Device& device : m_State->devices)
        list.push_back(device.info);
    return list;
}

std::unique_ptr<VideoCaptureSession> FakeVideoCapture::Open(int deviceIndex)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    if (deviceIndex < 0 || deviceIndex >= int(m_State->devices.size()) || !m_State->devices[size_t(deviceIndex)].opens)
        return nullptr;
    // A fresh record forgets what the device's previous session was told, so starts and pauses
    // count from 0.
    m_State->sessions[size_t(deviceIndex)] = SessionRecord();
    m_State->sessions[size_t(deviceIndex)].open = true;
    return std::unique_ptr<VideoCaptureSession>(new FakeSession(m_State, deviceIndex));
}

FakeVideoCapture::SessionRecord FakeVideoCapture::GetSession(int deviceIndex) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    // An unknown index gives a default record, which reads as a session that was never opened.
    if (deviceIndex < 0 || deviceIndex >= int(m_State->sessions.size()))
        return SessionRecord();
    return m_State->sessions[size_t(deviceIndex)];
}

bool FakeVideoCapture::DeliverFrame(int deviceIndex, const std::vector<std::uint32_t>& bgra, int width, int height, int rowBytes)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    if (deviceIndex < 0 || deviceIndex >= int(m_State->sessions.size()))
        return false;
    const size_t index = size_t(deviceIndex);
    if (!m_State->sessions[index].running || m_State->queues[index] == nullptr)
        return false;
    // The queued lambda shares ownership of this copy, since the caller's vector may be gone when
    // the handler runs.
    auto pixels = std::make_shared<std::vector<std::uint32_t>>(bgra);
    const VideoCaptureFrameHandler handler = m_State->handlers[index];
    // With rowBytes 0, a width of 192 gives a stride of 768 bytes.
    const int stride = rowBytes > 0 ? rowBytes : width * 4;
    m_State->queues[index]->Async([handler, pixels, width, height, stride] {
        VideoCaptureFrame frame;
        frame.bgra = reinterpret_cast<const std::uint8_t*>(pixels->data());
        frame.width = width;
        frame.height = height;
        frame.rowBytes = stride;
        handler(frame);
    });
    return true;
}

void FakeVideoCapture::WaitForDeliveries(int deviceIndex)
{
    DispatchSerialQueue* queue = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        if (deviceIndex >= 0 && deviceIndex < int(m_State->queues.size()))
            queue = m_State->queues[size_t(deviceIndex)];
    }
    // Drained after the mutex is released: a queued handler that calls its session needs that
    // mutex, and holding it here would block both.
    if (queue != nullptr)
        queue->Drain();
}
