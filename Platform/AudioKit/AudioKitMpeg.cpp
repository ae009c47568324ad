// MPEG audio (layers 1-3) through libmpg123, read from a sound's bytes and
// decoded straight into float frames. The file is scanned once at open so
// the length is exact and seeks land on the sample.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace audiokit
{
namespace detail
{
namespace
{
constexpr int kMpegMaxChannels = 2;

// libmpg123 keeps a pointer to this for as long as the handle is open. It is a member of the
// heap-allocated decoder, so its address stays put when the unique_ptr moves.
struct MpegSourceCursor
{
    ByteSource* source = nullptr;
    uint64_t pos = 0;
};

ssize_t MpegRead(void* handle, void* buffer, size_t bytes)
{
    MpegSourceCursor* cursor = static_cast<MpegSourceCursor*>(handle);
    uint64_t got = cursor->source->readAt(cursor->pos, buffer, bytes);
    cursor->pos += got;
    // A short count is passed on as it is; 0 is what libmpg123 takes as the end of the data.
    return static_cast<ssize_t>(got);
}

off_t MpegSeek(void* handle, off_t offset, int whence)
{
    MpegSourceCursor* cursor = static_cast<MpegSourceCursor*>(handle);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(cursor->pos) : int64_t(cursor->source->size());
    int64_t to = base + int64_t(offset);
    // Seeking exactly to the end is allowed, one byte further is refused, and a refused seek
    // leaves the position unchanged.
    if (to < 0 || uint64_t(to) > cursor->source->size())
        return -1;
    cursor->pos = uint64_t(to);
    return off_t(to);
}

class MpegDecoder : public Decoder
{
public:
    MpegSourceCursor cursor;
    mpg123_handle* handle = nullptr;
    ~MpegDecoder() override
    {
        if (handle)
        {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }
    // Returns whole frames, not bytes: 1000 stereo frames are 8000 bytes. A result of -1 means an
    // error before one full frame was decoded, or a change of layout.
    int64_t read(float* out, uint64_t frames) override
    {
        const size_t frameBytes = size_t(channels) * sizeof(float);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out);
        const size_t wanted = size_t(frames) * frameBytes;
        size_t filled = 0;
        while (filled < wanted)
        {
            size_t done = 0;
            int r = mpg123_read(handle, dst + filled, wanted - filled, &done);
            // Added before the status is looked at, because bytes can arrive together with a code
            // other than OK.
            filled += done;
            if (r == MPG123_NEW_FORMAT)
            {
                // A stream whose layout changes midway is refused.
                long rateNow = 0;
                int channelsNow = 0, encoding = 0;
                if (mpg123_getformat(handle, &rateNow, &channelsNow, &encoding) != MPG123_OK || channelsNow != channels ||
                    rateNow != rate)
                    return -1;
                continue;
            }
            // OK without any bytes also stops the loop, which would otherwise spin without
            // progress.
            if (r == MPG123_DONE || (r == MPG123_OK && done == 0))
                break;
            // Frames decoded before an error are still delivered.
            if (r != MPG123_OK)
                return filled >= frameBytes ? int64_t(filled / frameBytes) : -1;
        }
        // An empty read can mean the end or data not there yet; the source tells which, and
        // notReady passes that on to the caller.
        if (filled == 0 && cursor.source->takeNotReady())
            notReady = true; // still arriving
        return int64_t(filled / frameBytes);
    }
    bool seek(uint64_t frame) override
    {
        if (frame > lengthFrames)
            return false;
        return mpg123_seek(handle, off_t(frame), SEEK_SET) >= 0;
    }
};

bool MpegLibraryReady()
{
    // Initialised once for all threads; a failure is remembered and not retried.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}
} // namespace

bool LooksLikeMpeg(const uint8_t* header, uint64_t bytes)
{
    // A leading ID3 tag is enough, as the first audio frame comes somewhere after it.
    if (bytes >= 3 && std::memcmp(header, "ID3", 3) == 0)
        return true;
    if (bytes < 4 || header[0] != 0xFF || (header[1] & 0xE0) != 0xE0)
        return false;
    // The reserved field values are refused, which filters out many chance matches of the sync
    // bits. Bytes FF FB 90 give version 3, layer 1, bitrate 9 and rate 0, and pass.
    const int version = (header[1] >> 3) & 3, layer = (header[1] >> 1) & 3;
    const int bitrate = header[2] >> 4, rate = (header[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

Result MakeMpegDecoder(ByteSource& source, std::unique_ptr<Decoder>* out)
{
    if (!MpegLibraryReady())
        return kErrFormat;
    // Each early return below destroys d, which closes and deletes the handle; *out is written
    // only on success.
    std::unique_ptr<MpegDecoder> d(new MpegDecoder());
    d->cursor.source = &source;
    int error = MPG123_OK;
    d->handle = mpg123_new(nullptr, &error);
    if (!d->handle)
        return kErrMemory;
    mpg123_param(d->handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    // The reader callbacks must be in place before the handle is opened through them.
    if (mpg123_replace_reader_handle(d->handle, MpegRead, MpegSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(d->handle, &d->cursor) != MPG123_OK)
        return kErrFileBad;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(d->handle, &rate, &channels, &encoding) != MPG123_OK)
        return kErrFormat;
    // read() counts a frame as channels times the size of a float, so any other encoding is
    // refused here.
    if (channels < 1 || channels > kMpegMaxChannels || rate < 8000 || rate > 48000 || encoding != MPG123_ENC_FLOAT_32)
        return kErrFileBad;
    // The whole file is walked once: an exact length and sample-exact seeks.
    if (mpg123_scan(d->handle) != MPG123_OK)
        return kErrFileBad;
    off_t length = mpg123_length(d->handle);
    if (length <= 0)
        return kErrFileBad;
    d->channels = channels;
    d->rate = int(rate);
    d->lengthFrames = uint64_t(length);
    d->format = kSoundFormatPCMFloat;
    *out = std::move(d);
    return kOK;
}
} // namespace detail
} // namespace audiokit
