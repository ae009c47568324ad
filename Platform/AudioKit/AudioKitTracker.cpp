// Tracker music (IT, XM, S3M, MOD) rendered by libopenmpt into stereo float
// frames at the kit's mixing rate. The song plays once; a looping sound
// loops the rendered song. A module instance holds its own copy of what it
// read: the bytes it was made from may go once it exists. The bytes a
// sample keeps are shared by the system's sounds of the same file window.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
std::atomic<uint64_t> gTrackerFramesRendered{0};

size_t RenderTrackerFrames(openmpt_module* module, int rate, size_t frames, float* out)
{
    const size_t got = openmpt_module_read_interleaved_float_stereo(module, rate, frames, out);
    gTrackerFramesRendered.fetch_add(got, std::memory_order_relaxed);
    return got;
}
constexpr size_t kTrackerRenderChunk = 4096;

class TrackerDecoder : public Decoder
{
public:
    openmpt_module* module = nullptr;
    // The frame the next read gives, and the one the module renders next:
    // behind it while a seek lands.
    uint64_t frame = 0;
    uint64_t rendered = 0;
    ~TrackerDecoder() override
    {
        if (module)
            openmpt_module_destroy(module);
    }
    bool landing() const override { return rendered < frame; }
    bool seeksInBackground() const override { return true; }
    // The song's estimated length is the sound's: a song that ends a little
    // early is padded with silence, one that runs on is cut.
    int64_t read(float* out, uint64_t frames) override
    {
        // A landing read costs what a read of that many frames does, so the
        // thread that fills the rings can share out its time.
        if (landing())
        {
            Land(frames);
            notReady = true;
            return 0;
        }
        frames = std::min(frames, lengthFrames - std::min(frame, lengthFrames));
        uint64_t done = 0;
        while (done < frames)
        {
            size_t want = size_t(std::min<uint64_t>(frames - done, kTrackerRenderChunk));
            size_t got = RenderTrackerFrames(module, rate, want, out + done * 2);
            if (got == 0)
            {
                std::fill(out + done * 2, out + frames * 2, 0.0f);
                done = frames;
                break;
            }
            done += got;
        }
        frame += done;
        rendered = frame;
        return int64_t(done);
    }
    // libopenmpt's own position call lands on a row at or before the frame;
    // the frames from there on are rendered and dropped by later reads.
    bool seek(uint64_t target) override
    {
        if (target > lengthFrames)
            return false;
        const double seconds = double(target) / rate;
        uint64_t at = Position(seconds);
        // A row start that rounds past the frame: from a little earlier.
        for (double back = 1.0; at > target && back <= 64.0; back *= 4.0)
            at = Position(std::max(0.0, seconds - back));
        if (at > target)
            at = Position(0.0);
        rendered = at;
        frame = target;
        return true;
    }

private:
    uint64_t Position(double seconds)
    {
        const double landed = openmpt_module_set_position_seconds(module, seconds);
        return uint64_t(std::max(0.0, std::floor(landed * rate)));
    }
    // Renders and drops up to `budget` of the frames before the seek's frame.
    void Land(uint64_t budget)
    {
        float scratch[kTrackerRenderChunk * 2];
        while (rendered < frame && budget > 0)
        {
            const size_t want = size_t(std::min<uint64_t>(std::min(frame - rendered, budget), kTrackerRenderChunk));
            const size_t got = RenderTrackerFrames(module, rate, want, scratch);
            if (got == 0)
            {
                rendered = frame; // the song ended before: silence from here
                break;
            }
            rendered += got;
            budget -= got;
        }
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

uint64_t TrackerFramesRendered()
{
    return gTrackerFramesRendered.load();
}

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

namespace
{
// Whether the window holds the bytes; read a piece at a time, so checking
// costs no copy of the module.
bool SourceHolds(ByteSource& source, const KitBuffer& bytes)
{
    if (source.size() != bytes.size())
        return false;
    KitVector<uint8_t> piece(64 * 1024);
    for (uint64_t at = 0; at < bytes.size(); at += piece.size())
    {
        const uint64_t length = std::min<uint64_t>(piece.size(), bytes.size() - at);
        if (source.readAt(at, piece.data(), length) != length ||
            std::memcmp(piece.data(), bytes.data() + at, size_t(length)) != 0)
            return false;
    }
    return true;
}

std::shared_ptr<const TrackerModule> FindSharedModule(SystemImpl* sys, const KitString& name, uint64_t offset,
                                                      uint64_t size)
{
    std::lock_guard<std::mutex> lock(sys->modulesMutex);
    for (const std::weak_ptr<const TrackerModule>& held : sys->modules)
    {
        std::shared_ptr<const TrackerModule> module = held.lock();
        if (module && module->rate == sys->sampleRate && module->fileOffset == offset && module->bytes.size() == size &&
            module->fileName == name)
            return module;
    }
    return nullptr;
}

void RememberSharedModule(SystemImpl* sys, const std::shared_ptr<const TrackerModule>& module)
{
    std::lock_guard<std::mutex> lock(sys->modulesMutex);
    auto gone = [](const std::weak_ptr<const TrackerModule>& held) { return held.expired(); };
    sys->modules.erase(std::remove_if(sys->modules.begin(), sys->modules.end(), gone), sys->modules.end());
    sys->modules.push_back(module);
}
} // namespace

Result ShareTrackerModule(SystemImpl* sys, ByteSource& source, std::shared_ptr<const TrackerModule>* out,
                          TrackerInfo* info)
{
    KitString name;
    uint64_t offset = 0;
    const bool fromFile = source.fileWindow(&name, &offset);
    if (fromFile)
    {
        std::shared_ptr<const TrackerModule> held = FindSharedModule(sys, name, offset, source.size());
        if (held && SourceHolds(source, held->bytes))
        {
            *info = held->info;
            *out = std::move(held);
            return kOK;
        }
    }
    std::shared_ptr<TrackerModule> module = std::allocate_shared<TrackerModule>(KitStdAllocator<TrackerModule>());
    Result r = ReadTrackerModule(source, &module->bytes);
    if (r != kOK)
        return r;
    std::unique_ptr<Decoder> dec;
    r = MakeTrackerDecoderFromBytes(module->bytes.data(), module->bytes.size(), sys->sampleRate, &dec, info);
    if (r != kOK)
        return r;
    module->info = *info;
    module->lengthFrames = dec->lengthFrames;
    module->rate = sys->sampleRate;
    if (fromFile)
    {
        module->fileName = name;
        module->fileOffset = offset;
        RememberSharedModule(sys, module);
    }
    *out = std::move(module);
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
