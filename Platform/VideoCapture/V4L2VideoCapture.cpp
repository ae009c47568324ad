// Capture devices through libv4l2, which converts whatever the camera sends
// into BGR24; frames are widened to BGRA on the reading thread.
#include "Platform/Dispatch/DispatchSerialQueue.h"
#include "Platform/VideoCapture/VideoCapture.h"

#include <libv4l2.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>

namespace
{
    // Only /dev/video0 to /dev/video63 are considered.
    const int kMaxDevices = 64;
    // Bounds the enumeration even if a driver keeps answering for every index.
    const int kMaxFrameRateRanges = 64;
    // Larger frames than this are not read: no camera of this kind sends them.
    const std::uint32_t kMaxFrameBytes = 64u << 20;

    // Repeats a request that a signal interrupted. Any other failure comes back as -1 with errno
    // set.
    int Control(int fd, unsigned long request, void* argument)
    {
        int result;
        do
            result = v4l2_ioctl(fd, request, argument);
        while (result == -1 && errno == EINTR);
        return result;
    }

    // V4L2 gives seconds per frame as a fraction, so the rate is its inverse: 1/30 gives 30 and
    // 1001/30000 gives about 29.97. A zero numerator yields 0 instead of a division by zero.
    float RateOf(const v4l2_fract& interval)
    {
        return interval.numerator != 0 ? float(interval.denominator) / float(interval.numerator) : 0.0F;
    }

    bool QueryCaptureDevice(int fd, std::string* name)
    {
        v4l2_capability capability{};
        if (Control(fd, VIDIOC_QUERYCAP, &capability) != 0)
            return false;
        // The capabilities field describes the whole physical device, device_caps just the opened
        // node. A camera may also expose a node that captures no video, which the first field
        // alone would let through.
        const std::uint32_t caps =
            (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
        // Streaming-only devices are accepted although the session reads frames, because libv4l2
        // emulates read for them.
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0 || (caps & (V4L2_CAP_READWRITE | V4L2_CAP_STREAMING)) == 0)
            return false;
        const char* card = reinterpret_cast<const char*>(capability.card);
        // The card name is a fixed-size array, so the length is bounded by the array in case no
        // terminator is found.
        name->assign(card, strnlen(card, sizeof(capability.card)));
        return true;
    }

    // Lists the rates for the pixel format and size the device is set to now, not for other sizes.
    // The result is empty if the format or the first interval cannot be queried.
    std::vector<VideoCaptureFrameRateRange> FrameRateRanges(int fd)
    {
        std::vector<VideoCaptureFrameRateRange> ranges;
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Control(fd, VIDIOC_G_FMT, &format) != 0)
            return ranges;
        v4l2_frmivalenum interval{};
        interval.pixel_format = format.fmt.pix.pixelformat;
        interval.width = format.fmt.pix.width;
        interval.height = format.fmt.pix.height;
        // The index is both the loop counter and the request's input; the driver fails the call
        // once it is past the last interval.
        for (interval.index = 0; interval.index < std::uint32_t(kMaxFrameRateRanges); ++interval.index)
        {
            if (Control(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0)
                break;
            if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE)
            {
                const float rate = RateOf(interval.discrete);
                ranges.push_back({rate, rate});
                continue;
            }
            // Longest interval = slowest rate.
            ranges.push_back({RateOf(interval.stepwise.max), RateOf(interval.stepwise.min)});
            // A stepwise or continuous answer covers the whole span in one entry, so nothing is
            // left to enumerate. Intervals from 1/60 to 1/5 give the range 5 to 60.
            break;
        }
        return ranges;
    }

    // /dev/videoN in ascending N.
    std::vector<std::string> DevicePaths()
    {
        std::vector<int> numbers;
        if (DIR* dev = opendir("/dev"))
        {
            while (dirent* entry = readdir(dev))
            {
                // A bare "video" must be dropped here: strtol would find no digits, return 0 and
                // pass the test below as device 0.
                if (std::strncmp(entry->d_name, "video", 5) != 0 || entry->d_name[5] == '\0')
                    continue;
                char* end = nullptr;
                const long number = std::strtol(entry->d_name + 5, &end, 10);
                // Requiring the end of the string rejects names with anything after the digits.
                if (*end == '\0' && number >= 0 && number < kMaxDevices)
                    numbers.push_back(int(number));
            }
            closedir(dev);
        }
        // readdir promises no order. Sorting numbers, not path strings, keeps video2 ahead of
        // video10.
        std::sort(numbers.begin(), numbers.end());
        std::vector<std::string> paths;
        for (int number : numbers)
            paths.push_back("/dev/video" + std::to_string(number));
        return paths;
    }

    // Owns the descriptor and one reader thread. Start and Pause may alternate, while Stop is
    // final because it closes the descriptor. No lock guards m_Fd or m_Reader, so these calls must
    // not overlap.
    class V4L2Session : public VideoCaptureSession
    {
    public:
        explicit V4L2Session(int fd) : m_Fd(fd) {}
        // The reader uses this object, and destroying a joinable std::thread ends the program, so
        // the thread has to be joined here.
        ~V4L2Session() override { Stop(); }

        void SetFrameRateRange(const VideoCaptureFrameRateRange& range) override
        {
            v4l2_streamparm parameters{};
            parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            // Tested for finiteness first because a NaN would pass through clamp unchanged. An
            // infinite or NaN maximum becomes 30, and 29.97 rounds to an interval of 1/30.
            const float rate = std::isfinite(range.maxFrameRate) ? std::clamp(range.maxFrameRate, 1.0F, 1000.0F) : 30.0F;
            parameters.parm.capture.timeperframe.numerator = 1;
            parameters.parm.capture.timeperframe.denominator = std::uint32_t(std::lround(rate));
            Control(m_Fd, VIDIOC_S_PARM, &parameters);
        }

        // Asks the driver without changing the device. A driver may answer an unsupported size
        // with a nearby one and still succeed, so the returned size must be compared. Sizes below
        // 1 are raised to 1 in the request and so never match.
        bool CanCaptureSize(int width, int height) override
        {
            v4l2_format format = Bgr24(width, height);
            return Control(m_Fd, VIDIOC_TRY_FMT, &format) == 0 && int(format.fmt.pix.width) == width &&
                   int(format.fmt.pix.height) == height;
        }

        // The driver may settle on another size. Start reads the format back, so frames carry the
        // size really in use.
        void SetCaptureSize(int width, int height) override
        {
            v4l2_format format = Bgr24(width, height);
            Control(m_Fd, VIDIOC_S_FMT, &format);
        }

        bool Start(DispatchSerialQueue& queue, VideoCaptureFrameHandler handler) override
        {
            if (m_Fd < 0)
                return false;
            // Already started: the existing reader keeps its queue and handler, and the ones
            // passed now are ignored.
            if (m_Reader.joinable())
                return true;
            v4l2_format format{};
            format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Control(m_Fd, VIDIOC_G_FMT, &format) != 0)
                return false;
            // The device may still be in its own format. BGR24 is requested at the current size
            // and then checked again, since setting a format can succeed with a different one
            // substituted.
            if (format.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24)
            {
                format = Bgr24(int(format.fmt.pix.width), int(format.fmt.pix.height));
                if (Control(m_Fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24)
                    return false;
            }
            const int width = int(format.fmt.pix.width), height = int(format.fmt.pix.height);
            // Rows may be padded, so the reported stride counts when it is larger. The minimum is
            // three bytes per pixel, 1920 for a width of 640.
            const std::uint32_t rowBytes = std::max<std::uint32_t>(format.fmt.pix.bytesperline, std::uint32_t(width) * 3);
            // Multiplied in 64 bits so that the product cannot wrap before it is compared with the
            // limit.
            const std::uint64_t frameBytes = std::uint64_t(rowBytes) * std::uint64_t(height);
            if (width <= 0 || height <= 0 || frameBytes > kMaxFrameBytes)
                return false;
            // Must be cleared before the thread starts: a previous Pause left it true, and the new
            // reader would leave at once.
            m_Quit = false;
            // The handler is copied, but the queue is held by reference and must outlive the
            // reader.
            m_Reader = std::thread([this, &queue, handler, width, height, rowBytes] {
                Read(queue, handler, width, height, rowBytes);
            });
            return true;
        }

        void Pause() override
        {
            // The reader looks at this flag between waits of at most 100 ms, so the join is
            // normally short. Once it returns no new frame is queued, though one queued earlier
            // may still reach the handler.
            m_Quit = true;
            if (m_Reader.joinable())
                m_Reader.join();
        }

        void Stop() override
        {
            // The reader must be gone before its descriptor is closed. Setting -1 afterwards makes
            // a second Stop harmless and a later Start fail.
            Pause();
            if (m_Fd >= 0)
                v4l2_close(m_Fd);
            m_Fd = -1;
        }

    private:
        static v4l2_format Bgr24(int width, int height)
        {
            v4l2_format format{};
            format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            // Raised to at least 1 before the conversion, because a negative int would turn into a
            // huge unsigned size.
            format.fmt.pix.width = std::uint32_t(std::max(width, 1));
            format.fmt.pix.height = std::uint32_t(std::max(height, 1));
            format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
            format.fmt.pix.field = V4L2_FIELD_ANY;
            return format;
        }

        void Read(DispatchSerialQueue& queue, const VideoCaptureFrameHandler& handler, int width, int height, std::uint32_t rowBytes)
        {
            std::vector<std::uint8_t> raw(size_t(rowBytes) * size_t(height));
            // One frame in flight at a time: the converted buffer is reused
            // once the handler has let go of it.
            auto pending = std::make_shared<std::atomic<bool>>(false);
            // Both are shared with the queued block, which may run after this function has
            // returned.
            auto bgra = std::make_shared<std::vector<std::uint8_t>>(size_t(width) * size_t(height) * 4);
            while (!m_Quit)
            {
                pollfd waiting{m_Fd, POLLIN, 0};
                // The timeout exists so that m_Quit is noticed even when the camera sends nothing.
                if (poll(&waiting, 1, 100) <= 0)
                    continue;
                const ssize_t got = v4l2_read(m_Fd, raw.data(), raw.size());
                if (got < 0)
                {
                    // The descriptor is non-blocking, so a read may find no frame ready despite
                    // the poll. Errors other than these two end the reader.
                    if (errno == EAGAIN || errno == EINTR)
                        continue;
                    break;
                }
                // Short frames are dropped, and so are frames that arrive while the handler may
                // still be using the buffer. They have been read by then, so a slow handler skips
                // frames and does not fall behind.
                if (size_t(got) < raw.size() || pending->load())
                    continue;
                for (int y = 0; y < height; ++y)
                {
                    // Source rows advance by the stride, padding included, while output rows are
                    // tightly packed.
                    const std::uint8_t* from = raw.data() + size_t(y) * rowBytes;
                    std::uint8_t* to = bgra->data() + size_t(y) * size_t(width) * 4;
                    for (int x = 0; x < width; ++x, from += 3, to += 4)
                    {
                        to[0] = from[0];
                        to[1] = from[1];
                        to[2] = from[2];
                        // BGR24 has no alpha, so each pixel is made opaque.
                        to[3] = 255;
                    }
                }
                // Must come before Async. Set afterwards, it could overwrite the block's own
                // reset, and every later frame would be dropped.
                pending->store(true);
                queue.Async([handler, bgra, pending, width, height] {
                    VideoCaptureFrame frame;
                    // Points into the shared buffer, so the pixels hold only until the handler
                    // returns; a handler that needs them longer must copy them.
                    frame.bgra = bgra->data();
                    frame.width = width;
                    frame.height = height;
                    frame.rowBytes = width * 4;
                    handler(frame);
                    pending->store(false);
                });
            }
        }

        int m_Fd;
        // Atomic because the controlling thread writes it while the reader polls it.
        std::atomic<bool> m_Quit{false};
        std::thread m_Reader;
    };

    // Device indexes refer to the latest ListDevices result, so a new listing can change what an
    // index given out earlier opens.
    class V4L2Backend : public VideoCaptureBackend
    {
    public:
        const char* GetName() const override { return "v4l2"; }

        std::vector<VideoCaptureDeviceInfo> ListDevices() override
        {
            std::vector<VideoCaptureDeviceInfo> devices;
            std::vector<std::string> paths;
            for (const std::string& path : DevicePaths())
            {
                const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
                if (fd < 0)
                    continue;
                VideoCaptureDeviceInfo info;
                // The info and its path are appended together, which keeps the returned list and
                // m_Paths in the same order. Nodes that fail the query appear in neither.
                if (QueryCaptureDevice(fd, &info.name))
                {
                    info.frameRateRanges = FrameRateRanges(fd);
                    devices.push_back(std::move(info));
                    paths.push_back(path);
                }
                v4l2_close(fd);
            }
            // Taken only to swap in the finished list, so slow device probing does not hold up a
            // concurrent Open.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Paths = std::move(paths);
            return devices;
        }

        std::unique_ptr<VideoCaptureSession> Open(int deviceIndex) override
        {
            std::string path;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (deviceIndex < 0 || deviceIndex >= int(m_Paths.size()))
                    return nullptr;
                // Copied so that the device can be opened after the lock is released, even if a
                // new listing replaces the vector.
                path = m_Paths[size_t(deviceIndex)];
            }
            const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
            if (fd < 0)
                return nullptr;
            std::string name;
            // Checked again because the node may have changed since it was listed. The name is
            // required by the call but not used.
            if (!QueryCaptureDevice(fd, &name))
            {
                v4l2_close(fd);
                return nullptr;
            }
            // From here the session owns the descriptor and closes it in Stop.
            return std::unique_ptr<VideoCaptureSession>(new V4L2Session(fd));
        }

    private:
        std::mutex m_Mutex;
        std::vector<std::string> m_Paths;
    };
}

// Returns null when no capture device is found. The listing also fills the backend's paths, so
// Open can be used on the result straight away.
std::unique_ptr<VideoCaptureBackend> CreateV4L2VideoCaptureBackend()
{
    std::unique_ptr<VideoCaptureBackend> backend(new V4L2Backend());
    if (backend->ListDevices().empty())
        return nullptr;
    return backend;
}
