// Tracker music (IT, XM, S3M, MOD) rendered by libopenmpt into stereo float
// frames at the kit's mixing rate. The song plays once; a looping sound
// loops the rendered song. A module instance holds its own copy of what it
// read: the bytes it was made from may go once it exists.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
constexpr size_t kTrackerRenderChunk = 4096;

class TrackerDecoder : public Decoder
{
public:
    openmpt_module* module = nullptr;
    uint64_t frame = 0;
    ~TrackerDecoder() override
    {
        if (module)
            openmpt_module_destroy(module);
    }
    // The song's estimated length is the sound's: a song that ends a little
    // early is padded with silence, one that runs on is cut.
    int64_t read(float* out, uint64_t frames) override
    {
        frames = std::min(frames, lengthFrames - std::min(frame, lengthFrames));
        uint64_t done = 0;
        while (done < frames)
        {
            size_t want = size_t(std::min<uint64_t>(frames - done, kTrackerRenderChunk));
            size_t got = openmpt_module_read_interleaved_float_stereo(module, rate, want, out + done * 2);
            if (got == 0)
            {
                std::fill(out + done * 2, out + frames * 2, 0.0f);
                done = frames;
                break;
            }
            done += got;
        }
        frame += done;
        return int64_t(done);
    }
    bool seek(uint64_t target) override
    {
        if (target > lengthFrames)
            return false;
        // libopenmpt lands on a nearby row; the rest is rendered and dropped.
        double landed = openmpt_module_set_position_seconds(module, double(target) / rate);
        uint64_t at = uint64_t(std::max(0.0, std::floor(landed * rate)));
        if (at > target)
        {
            openmpt_module_set_position_seconds(module, 0.0);
            at = 0;
        }
        float scratch[kTrackerRenderChunk * 2];
        while (at < target)
        {
            size_t want = size_t(std::min<uint64_t>(target - at, kTrackerRenderChunk));
            size_t got = openmpt_module_read_interleaved_float_stereo(module, rate, want, scratch);
            if (got == 0)
                break;
            at += got;
        }
        frame = target;
        return true;
    }
};

SoundType TrackerTypeOf(openmpt_module* module)
{
    const char* text = openmpt_module_get_metadata(module, "type");
    SoundType type = kSoundTypeUnknown;
    if (text)
    {
        if (std::strcmp(text, "it") == 0)
            type = kSoundTypeIT;
        else if (std::strcmp(text, "xm") == 0)
            type = kSoundTypeXM;
        else if (std::strcmp(text, "s3m") == 0)
            type = kSoundTypeS3M;
        else if (std::strcmp(text, "mod") == 0)
            type = kSoundTypeMOD;
        openmpt_free_string(text);
    }
    return type;
}
} // namespace

bool IsTrackerType(SoundType type)
{
    return type == kSoundTypeIT || type == kSoundTypeXM || type == kSoundTypeS3M || type == kSoundTypeMOD;
}

bool LooksLikeTracker(ByteSource& source)
{
    KitVector<uint8_t> header(std::min<size_t>(openmpt_probe_file_header_get_recommended_size(), source.size()));
    if (header.empty() || source.readAt(0, header.data(), header.size()) != header.size())
        return false;
    int error = 0;
    return openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_MODULES, header.data(), header.size(),
                                     source.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
                                     nullptr, &error, nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

Result ReadTrackerModule(ByteSource& source, KitBuffer* bytes)
{
    // The size is checked before the buffer is made.
    if (source.size() > kTrackerMaxModuleBytes)
        return kErrFileTooLarge;
    if (source.size() == 0)
        return kErrFileBad;
    if (!bytes->allocate(source.size()))
        return kErrMemory;
    if (source.readAt(0, bytes->data(), bytes->size()) != bytes->size())
    {
        bytes->reset();
        return kErrFileBad;
    }
    return kOK;
}

Result MakeTrackerDecoder(ByteSource& source, int rate, std::unique_ptr<Decoder>* out, TrackerInfo* info)
{
    KitBuffer bytes(kMemoryStreamFile);
    Result r = ReadTrackerModule(source, &bytes);
    if (r != kOK)
        return r;
    return MakeTrackerDecoderFromBytes(bytes.data(), bytes.size(), rate, out, info);
}

Result MakeTrackerDecoderFromBytes(const uint8_t* bytes, uint64_t size, int rate, std::unique_ptr<Decoder>* out,
                                   TrackerInfo* info)
{
    if (!bytes || size == 0)
        return kErrFileBad;
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(bytes, size_t(size), openmpt_log_func_silent, nullptr,
                                                                openmpt_error_func_ignore, nullptr, &error, nullptr,
                                                                nullptr);
    if (!module)
        return kErrFormat;
    std::unique_ptr<TrackerDecoder> d(new TrackerDecoder());
    d->module = module;
    info->type = TrackerTypeOf(module);
    info->musicChannels = openmpt_module_get_num_channels(module);
    if (info->type == kSoundTypeUnknown)
        return kErrFormat;
    openmpt_module_set_repeat_count(module, 0);
    const double seconds = openmpt_module_get_duration_seconds(module);
    if (!(seconds > 0.0) || seconds > double(kTrackerMaxStreamSeconds))
        return kErrFileBad;
    d->channels = 2;
    d->rate = rate;
    d->lengthFrames = uint64_t(std::llround(seconds * rate));
    d->format = kSoundFormatPCMFloat;
    if (d->lengthFrames == 0)
        return kErrFileBad;
    *out = std::move(d);
    return kOK;
}
} // namespace detail
} // namespace audiokit
