// Sounds: opening (blocking or on the open worker), samples held in their own
// format, streams decoded into a ring by the streaming thread, banks of
// sub-sounds, and sounds whose samples a user callback supplies.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
constexpr uint64_t kSoundDecodeChunk = 4096;
constexpr uint64_t kSoundMaxSampleBytes = 0xFFFFFFF0ull; // sample memory goes through 32-bit callbacks

bool SoundFormatValid(SoundFormat f)
{
    return bytesPerSample(f) != 0;
}

// A raw bank entry's own format, channels and rate.
bool BankRawParamsValid(const BankRecord& rec)
{
    return SoundFormatValid(SoundFormat(rec.format)) && rec.channels >= 1 && rec.channels <= 8 && rec.rate >= 1000 &&
           rec.rate <= 384000;
}

// The file types a decoder of the kit reads.
bool IsDecodedType(SoundType type)
{
    return type == kSoundTypeWAV || type == kSoundTypeOggVorbis || type == kSoundTypeMPEG || IsTrackerType(type);
}

// A sound whose samples come from the user's read callback.
class UserDecoder : public Decoder
{
public:
    SoundImpl* sound = nullptr;
    KitVector<uint8_t> scratch;
    int64_t read(float* out, uint64_t frames) override
    {
        SoundPCMReadCallback cb = sound->exinfo.pcmreadcallback;
        uint64_t frameBytes = uint64_t(channels) * bytesPerSample(format);
        if (!cb)
        {
            std::memset(out, 0, size_t(frames * channels) * sizeof(float));
            return int64_t(frames);
        }
        scratch.assign(size_t(frames * frameBytes), 0);
        Result r = cb(sound, scratch.data(), unsigned(frames * frameBytes));
        if (r == kErrNotReady)
        {
            notReady = true; // the user has no data yet: silence, then ask again
            return 0;
        }
        if (r != kOK)
            return 0;
        PCMToFloat(format, scratch.data(), out, frames * channels);
        return int64_t(frames);
    }
    bool seek(uint64_t frame) override
    {
        if (sound->exinfo.pcmsetposcallback)
            sound->exinfo.pcmsetposcallback(sound, 0, unsigned(std::min<uint64_t>(frame, UINT32_MAX)), kTimeUnitPCM);
        return true;
    }
};

Result SoundMakeRing(SoundImpl* snd, SystemImpl* sys)
{
    StreamRing* ring = KitNew<StreamRing>();
    if (!ring)
        return kErrMemory;
    if (!AllocateStreamRing(*ring, sys, snd))
    {
        KitDelete(ring);
        return kErrMemory;
    }
    snd->ring = ring;
    std::lock_guard<std::mutex> decode(ring->decodeMutex);
    FillStreamRing(snd, true, 0);
    return ring->failed ? kErrFileBad : kOK;
}

// Reads a whole decoder into float sample memory. The header's length is not
// trusted for the allocation: the buffer grows with what really decodes, so a
// small file that promises hours holds no more than it delivers.
Result SoundDecodeAll(SoundImpl* snd, Decoder& dec, uint64_t sourceBytes)
{
    const uint64_t frameBytes = uint64_t(dec.channels) * sizeof(float);
    if (dec.lengthFrames == 0 || dec.lengthFrames > kSoundMaxSampleBytes / frameBytes)
        return kErrFileBad;
    // A length in proportion to the file is taken at its word (one allocation);
    // beyond that the buffer grows with the data.
    const uint64_t trusted = std::max<uint64_t>(16u << 20, sourceBytes * 48) / frameBytes;
    uint64_t capacity = dec.lengthFrames <= trusted ? dec.lengthFrames : std::min<uint64_t>(dec.lengthFrames, 1u << 16);
    KitBuffer grown(kMemorySampleData);
    if (!snd->data.allocate(capacity * frameBytes))
        return kErrMemory;
    uint64_t done = 0;
    while (done < dec.lengthFrames)
    {
        if (done == capacity)
        {
            uint64_t next = std::min<uint64_t>(dec.lengthFrames, capacity * 2);
            if (!grown.allocate(next * frameBytes))
                return kErrMemory;
            std::memcpy(grown.data(), snd->data.data(), size_t(done * frameBytes));
            swap(grown, snd->data);
            grown.reset();
            capacity = next;
        }
        float* out = reinterpret_cast<float*>(snd->data.data()) + done * uint64_t(dec.channels);
        int64_t n = dec.read(out, std::min<uint64_t>(capacity - done, kSoundDecodeChunk * 4));
        if (n <= 0)
            break;
        done += uint64_t(n);
    }
    // A stream shorter than its header says was cut: the file is damaged.
    if (done != dec.lengthFrames)
    {
        snd->data.reset();
        return kErrFileBad;
    }
    return kOK;
}

// A long Ogg Vorbis sample decodes as two halves at once: a second decoder
// over the same bytes seeks (sample-exactly) to the middle and fills the
// second half on a helper thread. Anything unexpected falls back to one pass.
Result SoundDecodeVorbisSplit(SoundImpl* snd, ByteSource& src, Decoder& first)
{
    const uint64_t total = first.lengthFrames;
    const uint64_t frameBytes = uint64_t(first.channels) * sizeof(float);
    const uint64_t trusted = std::max<uint64_t>(16u << 20, src.size() * 48) / frameBytes;
    std::unique_ptr<Decoder> second;
    if (total < (1u << 17) || total > trusted || total > kSoundMaxSampleBytes / frameBytes ||
        MakeVorbisDecoder(src, &second) != kOK || second->lengthFrames != total || second->channels != first.channels)
        return SoundDecodeAll(snd, first, src.size());
    const uint64_t mid = total / 2;
    if (!second->seek(mid))
        return SoundDecodeAll(snd, first, src.size());
    if (!snd->data.allocate(total * frameBytes))
        return kErrMemory;
    float* out = reinterpret_cast<float*>(snd->data.data());
    const int ch = first.channels;
    auto decodeRange = [out, ch](Decoder& dec, uint64_t from, uint64_t to) {
        uint64_t done = from;
        while (done < to)
        {
            int64_t n = dec.read(out + done * uint64_t(ch), std::min<uint64_t>(to - done, kSoundDecodeChunk * 4));
            if (n <= 0)
                break;
            done += uint64_t(n);
        }
        return done;
    };
    uint64_t secondDone = 0;
    std::thread helper;
    // Without a helper thread both halves decode here, one after the other.
    const bool helped = StartKitThread(helper, "AudioKitDecode", [&] { secondDone = decodeRange(*second, mid, total); });
    const uint64_t firstDone = decodeRange(first, 0, mid);
    if (helped)
        helper.join();
    else
        secondDone = decodeRange(*second, mid, total);
    if (firstDone != mid || secondDone != total)
    {
        snd->data.reset();
        return kErrFileBad; // cut short: the file is damaged
    }
    return kOK;
}

Result SoundLoadPCM(SoundImpl* snd, ByteSource& src, const ParsedPCM& pcm)
{
    if (pcm.dataOffset > src.size() || pcm.dataBytes > src.size() - pcm.dataOffset)
        return kErrFileBad;
    if (pcm.dataBytes == 0)
        return kErrFileBad;
    if (pcm.dataBytes > kSoundMaxSampleBytes)
        return kErrMemory;
    if (!snd->data.allocate(pcm.dataBytes))
        return kErrMemory;
    if (src.readAt(pcm.dataOffset, snd->data.data(), pcm.dataBytes) != pcm.dataBytes)
    {
        snd->data.reset();
        return kErrFileBad;
    }
    if (pcm.unsigned8)
        for (uint64_t i = 0; i < pcm.dataBytes; ++i)
            snd->data.data()[i] ^= 0x80;
    return kOK;
}

// The decoder of a compressed or tracker sound; tracker music also names its
// own format and channels.
Result SoundMakeDecoder(SystemImpl* sys, SoundImpl* snd, ByteSource& src, SoundType type, std::unique_ptr<Decoder>* dec)
{
    if (type == kSoundTypeOggVorbis)
        return MakeVorbisDecoder(src, dec);
    if (type == kSoundTypeMPEG)
        return MakeMpegDecoder(src, dec);
    TrackerInfo info;
    Result r = MakeTrackerDecoder(src, sys->sampleRate, dec, &info);
    snd->type = info.type;
    snd->musicChannels = info.musicChannels;
    return r;
}

// A decoded sound's samples are float frames at the decoder's rate.
void SoundTakeDecodedFormat(SoundImpl* snd, const Decoder& dec)
{
    snd->channels = dec.channels;
    snd->format = kSoundFormatPCMFloat;
    snd->bits = 32;
    snd->defaultFrequency = float(dec.rate);
    snd->lengthFrames = dec.lengthFrames;
}

// Tracker music as a sample: the module is kept and checked by opening it
// once; nothing is rendered until a channel plays it, so opening costs the
// module's size whatever length the song declares, and a sound of the same
// bytes another sound holds costs nothing more.
Result SoundKeepModule(SystemImpl* sys, SoundImpl* snd, ByteSource& src)
{
    TrackerInfo info;
    Result r = ShareTrackerModule(sys, src, &snd->module, &info);
    snd->type = info.type;
    snd->musicChannels = info.musicChannels;
    if (r != kOK)
    {
        snd->module.reset();
        return r;
    }
    snd->channels = 2;
    snd->format = kSoundFormatPCMFloat;
    snd->bits = 32;
    snd->defaultFrequency = float(snd->module->rate);
    snd->lengthFrames = snd->module->lengthFrames;
    return kOK;
}

Result SoundFromSource(SystemImpl* sys, SoundImpl* snd, std::unique_ptr<ByteSource> src, SoundType type,
                       const ParsedPCM* rawParams)
{
    bool stream = (snd->mode & kModeCreateStream) != 0;
    snd->rawBytes = src->size();
    if (type == kSoundTypeUnknown)
    {
        uint8_t magic[12] = {};
        src->readAt(0, magic, sizeof(magic));
        if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
            type = kSoundTypeWAV;
        else if (std::memcmp(magic, "OggS", 4) == 0)
            type = kSoundTypeOggVorbis;
        else if (std::memcmp(magic, "NSB1", 4) == 0)
            type = kSoundTypeBank;
        else if (LooksLikeMpeg(magic, sizeof(magic)))
            type = kSoundTypeMPEG;
        else if (LooksLikeTracker(*src))
            type = kSoundTypeMOD; // the module names its own format below
        else
            return kErrFormat;
    }
    snd->type = type;
    if (type == kSoundTypeWAV || type == kSoundTypeRaw)
    {
        ParsedPCM pcm;
        if (type == kSoundTypeWAV)
        {
            Result r = ParseWav(*src, &pcm);
            if (r != kOK)
                return r;
        }
        else
        {
            if (!rawParams)
                return kErrFormat;
            pcm = *rawParams;
            uint64_t frameBytes = uint64_t(pcm.channels) * bytesPerSample(pcm.format);
            pcm.dataOffset = 0;
            pcm.dataBytes = src->size() - src->size() % frameBytes;
        }
        snd->channels = pcm.channels;
        snd->format = pcm.format;
        snd->bits = bytesPerSample(pcm.format) * 8;
        snd->defaultFrequency = float(pcm.rate);
        snd->lengthFrames = pcm.dataBytes / (uint64_t(pcm.channels) * bytesPerSample(pcm.format));
        if (stream)
        {
            std::unique_ptr<Decoder> dec;
            Result r = MakePCMDecoder(*src, pcm, &dec);
            if (r != kOK)
                return r;
            snd->isStream = true;
            snd->streamDecoder = std::move(dec);
            snd->source = std::move(src);
            return SoundMakeRing(snd, sys);
        }
        return SoundLoadPCM(snd, *src, pcm);
    }
    if (IsTrackerType(type) && !stream)
        return SoundKeepModule(sys, snd, *src);
    if (type == kSoundTypeOggVorbis || type == kSoundTypeMPEG || IsTrackerType(type))
    {
        std::unique_ptr<Decoder> dec;
        Result r = SoundMakeDecoder(sys, snd, *src, type, &dec);
        if (r != kOK)
            return r;
        SoundTakeDecodedFormat(snd, *dec);
        if (stream)
        {
            snd->isStream = true;
            snd->streamDecoder = std::move(dec);
            snd->source = std::move(src);
            return SoundMakeRing(snd, sys);
        }
        if (type == kSoundTypeOggVorbis)
            return SoundDecodeVorbisSplit(snd, *src, *dec);
        return SoundDecodeAll(snd, *dec, src->size());
    }
    if (type == kSoundTypeBank)
    {
        KitVector<BankRecord> records;
        Result r = ParseBank(*src, &records);
        if (r != kOK)
            return r;
        snd->source = std::move(src);
        // Every record is judged now; an entry is made and decoded when it
        // is first asked for (SoundOpenBankEntry).
        for (const BankRecord& rec : records)
        {
            if (!IsDecodedType(SoundType(rec.type)) && rec.type != kSoundTypeRaw)
                return kErrFormat;
            if (rec.type == kSoundTypeRaw && !BankRawParamsValid(rec))
                return kErrFileBad;
        }
        snd->bankRecords = std::move(records);
        snd->subSounds.assign(snd->bankRecords.size(), nullptr);
        snd->type = kSoundTypeBank;
        return kOK;
    }
    return kErrFormat; // the other types are not read here
}

// A bank entry's decode, from the record its bank judged when it opened. A
// failed one keeps nothing of what it read.
Result SoundOpenBankEntry(SystemImpl* sys, SoundImpl* sub)
{
    const BankRecord& rec = sub->entry;
    ParsedPCM raw;
    raw.format = SoundFormat(rec.format);
    raw.channels = int(rec.channels);
    raw.rate = int(rec.rate);
    std::unique_ptr<ByteSource> window = sub->parent->source->window(rec.offset, rec.size);
    Result r = window ? SoundFromSource(sys, sub, std::move(window), SoundType(rec.type), &raw) : kErrFileBad;
    if (r != kOK)
    {
        if (sub->ring)
            KitDelete(sub->ring);
        sub->ring = nullptr;
        sub->streamDecoder.reset();
        sub->source.reset();
        sub->module.reset();
        sub->data.reset();
    }
    return r;
}

Result SoundOpenUser(SystemImpl* sys, SoundImpl* snd)
{
    const CreateSoundExInfo& ex = snd->exinfo;
    if (!snd->hasExinfo || ex.numchannels < 1 || ex.numchannels > 8 || ex.defaultfrequency < 1 ||
        ex.defaultfrequency > 384000 || !SoundFormatValid(ex.format))
        return kErrInvalidParam;
    uint64_t frameBytes = uint64_t(ex.numchannels) * bytesPerSample(ex.format);
    if (ex.length < frameBytes)
        return kErrInvalidParam;
    snd->type = kSoundTypeUser;
    snd->isUser = true;
    snd->channels = ex.numchannels;
    snd->format = ex.format;
    snd->bits = bytesPerSample(ex.format) * 8;
    snd->defaultFrequency = float(ex.defaultfrequency);
    snd->lengthFrames = ex.length / frameBytes;
    snd->rawBytes = snd->lengthFrames * frameBytes;
    if (snd->mode & kModeCreateStream)
    {
        std::unique_ptr<UserDecoder> dec(new UserDecoder());
        dec->sound = snd;
        dec->channels = snd->channels;
        dec->rate = ex.defaultfrequency;
        dec->format = ex.format;
        dec->lengthFrames = snd->lengthFrames;
        snd->isStream = true;
        snd->streamDecoder = std::move(dec);
        return SoundMakeRing(snd, sys);
    }
    uint64_t bytes = snd->rawBytes;
    if (bytes > kSoundMaxSampleBytes)
        return kErrMemory;
    if (!snd->data.allocate(bytes))
        return kErrMemory;
    std::memset(snd->data.data(), 0, size_t(bytes));
    if (ex.pcmreadcallback)
    {
        uint64_t chunk = (ex.decodebuffersize ? ex.decodebuffersize : kSoundDecodeChunk) * frameBytes;
        for (uint64_t off = 0; off < bytes; off += chunk)
        {
            unsigned int n = unsigned(std::min(chunk, bytes - off));
            if (ex.pcmreadcallback(snd, snd->data.data() + off, n) != kOK)
                break;
        }
    }
    return kOK;
}
} // namespace

bool AllocateStreamRing(StreamRing& ring, SystemImpl* sys, const SoundImpl* snd)
{
    uint64_t capacity = std::max<uint64_t>(16384, uint64_t(sys->blockLength) * uint64_t(sys->numBuffers) * 4);
    if (snd->hasExinfo && snd->exinfo.decodebuffersize)
        capacity = std::max<uint64_t>(capacity, uint64_t(snd->exinfo.decodebuffersize) * 4);
    capacity = std::min<uint64_t>(capacity, 1u << 20);
    ring.channels = snd->channels;
    ring.capacityFrames = capacity;
    return ring.frames.allocate(capacity * uint64_t(snd->channels) * sizeof(float));
}

namespace
{
// Set on the streaming thread and through a stepped fill: the places a
// decoder that seeks in the background may land.
thread_local bool tInStreamingWork = false;
std::atomic<uint64_t> gSeeksLandedElsewhere{0};
} // namespace

uint64_t SeeksLandedOutsideStreamingWork()
{
    return gSeeksLandedElsewhere.load();
}

void FillStreamRing(SoundImpl* snd, bool restart, uint64_t frame)
{
    if (snd->ring && snd->streamDecoder)
        FillRing(*snd->ring, *snd->streamDecoder, restart, frame);
}

bool FillRing(StreamRing& ring, Decoder& decoder, bool restart, uint64_t frame, uint64_t budget)
{
    if (restart)
    {
        if (frame != 0 && decoder.seeksInBackground() && !tInStreamingWork)
            gSeeksLandedElsewhere.fetch_add(1, std::memory_order_relaxed);
        ring.readFrame = 0;
        ring.writeFrame = 0;
        ring.ended = false;
        ring.failed = false;
        ring.atStart = frame == 0;
        if (!decoder.seek(frame))
            ring.failed = true;
    }
    if (ring.ended || ring.failed)
        return false;
    const int ch = ring.channels;
    float* base = reinterpret_cast<float*>(ring.frames.data());
    KitVector<float> temp;
    int emptyLoops = 0;
    for (;;)
    {
        if (budget == 0)
            return true;
        uint64_t w = ring.writeFrame.load(), r = ring.readFrame.load();
        uint64_t space = ring.capacityFrames - std::min(ring.capacityFrames, w - r);
        if (space < 256)
            return false;
        uint64_t want = std::min<uint64_t>(std::min<uint64_t>(space, kSoundDecodeChunk), budget);
        temp.resize(size_t(want * ch));
        const bool wasLanding = decoder.landing();
        int64_t n = decoder.read(temp.data(), want);
        if (n < 0)
        {
            ring.failed = true;
            return false;
        }
        if (n == 0 && decoder.notReady)
        {
            decoder.notReady = false;
            if (!wasLanding)
                return false; // the data has not arrived: asked again on a later round
            budget -= want;   // a landing read spent its frames
            continue;
        }
        if (n == 0)
        {
            if (ring.loop && emptyLoops++ < 2 && decoder.seek(ring.loopStart))
                continue;
            ring.ended = true;
            return false;
        }
        budget -= std::min(budget, uint64_t(n));
        emptyLoops = 0;
        for (int64_t i = 0; i < n; ++i)
        {
            uint64_t at = (w + uint64_t(i)) % ring.capacityFrames;
            std::memcpy(base + at * ch, temp.data() + size_t(i) * ch, size_t(ch) * sizeof(float));
        }
        ring.writeFrame = w + uint64_t(n);
    }
}

void AskRingSeek(SystemImpl* sys, StreamRing& ring, uint64_t frame)
{
    ring.seekFrame = frame;
    ring.seekAskedAtBlock = sys->blockCounter;
    ++ring.seeksAsked;
}

namespace
{
// A seek taken from a ring while the system was locked, carried out outside
// the lock.
struct RingSeek
{
    StreamRing* ring = nullptr;
    Decoder* decoder = nullptr;
    uint64_t frame = 0;
    uint32_t asked = 0;
};

// The ring's pending seek, once no block planned before it still reads the
// ring (under the system lock).
void TakeRingSeek(SystemImpl* sys, StreamRing& ring, Decoder* decoder, KitVector<RingSeek>& seeks)
{
    if (!decoder || !ring.seekPending())
        return;
    // Blocks are planned under the lock; the one in flight, if any, is the
    // last planned: it must have been planned after the ask.
    if (sys->mixInFlight.load() && sys->blockCounter <= ring.seekAskedAtBlock)
        return;
    seeks.push_back(RingSeek{&ring, decoder, ring.seekFrame, ring.seeksAsked.load()});
}

// A round's frames of catching-up work, shared by the rings that catch up
// with a seek in turn: each seek carried out (libopenmpt's position call,
// which walks the song up to the target) costs a slice of it, as does each
// slice rendered and dropped to land there or rendered to fill the ring
// again. A ring that catches up was silent or empty anyway, so the catching
// up never lengthens a round by more than this, however many voices seek at
// once.
constexpr uint64_t kStreamCatchUpFramesPerRound = 2 * kStreamSliceFrames;

// The frames a playing ring may lack of full before the catching up waits
// for it: one slice, which its next turn puts back. It is checked before each
// catching-up turn, since on a busy machine a turn of costly catching up can
// outlast what a ring holds beyond that.
constexpr uint64_t kCatchUpWaitsForRingsLacking = kStreamSliceFrames;

// Whether a ring wants more work right away, and whether it is a playing ring
// its turns keep full (its slice ran out, or it is full): the catching up
// waits while such a ring lacks more than a slice. One that waits for data
// (a download) or has ended holds nothing back.
struct RingTurnResult
{
    bool more = false;
    bool keptFull = false;
    bool seekCarriedOut = false;
    // The tracker frames the turn rendered for a ring catching up.
    uint64_t catchUpFrames = 0;
};

bool RingLacksMoreThanASlice(const StreamRing& ring)
{
    const uint64_t held = ring.writeFrame.load() - ring.readFrame.load();
    return held + kCatchUpWaitsForRingsLacking < ring.capacityFrames;
}

bool RingFullOrDone(const StreamRing& ring)
{
    const uint64_t held = ring.writeFrame.load() - ring.readFrame.load();
    return ring.ended || ring.failed || held + 256 > ring.capacityFrames;
}

// One ring's turn in one pass of a round. A ring that catches up with a
// background seek (the seek taken and not yet carried out, landing, or
// filling again from empty since) is served in the catching-up pass only,
// from what is left of the round's budget; every other ring in the playing
// pass, a slice at most. So what plays on never waits behind a seek: not for
// the position call, not for the landing, not for the ring's refill. The
// streaming thread and a stepped fill may both have taken the same seek: only
// the first carries it out. The stepped output, not real time, carries out,
// lands and fills whole in the playing pass.
RingTurnResult ServiceRingLocked(StreamRing& ring, Decoder& decoder, const RingSeek* seek, bool stepped,
                                 bool catchUpPass, uint64_t& catchUpBudget)
{
    const bool seekToCarryOut = seek && ring.seeksDone.load() != seek->asked;
    RingTurnResult turn;
    if (stepped)
    {
        if (catchUpPass)
            return turn;
        if (seekToCarryOut)
        {
            FillRing(ring, decoder, true, seek->frame, 0);
            ring.seeksDone = seek->asked;
        }
        ring.catchingUp = false;
        turn.more = FillRing(ring, decoder, false, 0);
        return turn;
    }
    const bool catchingUp = seekToCarryOut || decoder.landing() || ring.catchingUp;
    if (catchingUp != catchUpPass)
        return turn;
    if (!catchUpPass)
    {
        turn.more = FillRing(ring, decoder, false, 0, kStreamSliceFrames);
        turn.keptFull = turn.more || RingFullOrDone(ring);
        return turn;
    }
    const uint64_t budget = std::min(catchUpBudget, kStreamSliceFrames);
    catchUpBudget -= budget;
    if (budget == 0)
    {
        turn.more = true;
        return turn;
    }
    if (seekToCarryOut)
    {
        FillRing(ring, decoder, true, seek->frame, 0);
        ring.seeksDone = seek->asked;
        ring.catchingUp = true;
        turn.more = true;
        turn.seekCarriedOut = true;
        return turn;
    }
    turn.more = FillRing(ring, decoder, false, 0, budget);
    if (!decoder.landing() && RingFullOrDone(ring))
        ring.catchingUp = false;
    return turn;
}

// A turn of a ring that catches up counts the tracker frames it rendered,
// in whichever pass it came.
RingTurnResult ServiceRing(StreamRing& ring, Decoder& decoder, const RingSeek* seek, bool stepped, bool catchUpPass,
                           uint64_t& catchUpBudget)
{
    std::lock_guard<std::mutex> decode(ring.decodeMutex);
    const bool catchingUp = (seek && ring.seeksDone.load() != seek->asked) || decoder.landing() || ring.catchingUp;
    const uint64_t renderedBefore = TrackerFramesRendered();
    RingTurnResult turn = ServiceRingLocked(ring, decoder, seek, stepped, catchUpPass, catchUpBudget);
    if (catchingUp)
        turn.catchUpFrames = TrackerFramesRendered() - renderedBefore;
    return turn;
}
} // namespace

// The streams and channel voices that play, each counted as in use until
// serviced, and the seeks they may carry out now.
static void SoundCollectPlayingStreams(SystemImpl* sys, KitVector<SoundImpl*>& work, KitVector<VoiceStream*>& voices,
                                       KitVector<RingSeek>& seeks)
{
    work.clear();
    voices.clear();
    seeks.clear();
    std::lock_guard<std::recursive_mutex> lock(sys->mutex);
    for (const ChannelSlot& slot : sys->slots)
        if (slot.inUse && slot.voice)
        {
            ++slot.voice->users;
            voices.push_back(slot.voice);
            TakeRingSeek(sys, slot.voice->ring, slot.voice->decoder.get(), seeks);
        }
    for (SoundImpl* s : sys->sounds)
    {
        // The open worker fills a sound's sub-sounds without the lock: only
        // its ready state (set after) makes them safe to read.
        if (s->openState.load() != kOpenStateReady)
            continue;
        for (SoundImpl* t : s->subSounds)
            if (t && t->openState.load() == kOpenStateReady && t->ring && t->playingChannels > 0)
            {
                ++t->streamUsers;
                work.push_back(t);
                TakeRingSeek(sys, *t->ring, t->streamDecoder.get(), seeks);
            }
        if (s->ring && s->playingChannels > 0)
        {
            ++s->streamUsers;
            work.push_back(s);
            TakeRingSeek(sys, *s->ring, s->streamDecoder.get(), seeks);
        }
    }
}

// One round: each stream and voice that plays on gets its turn; then the
// catching-up pass, whose turns wait while a ring the first pass keeps full
// lacks more than a slice, so a seek never starves what plays. `kept` holds
// those rings between the passes. Whether any ring wants more work right
// away; seeksCarriedOut counts the seeks the round carried out.
static bool SoundServiceStreams(KitVector<SoundImpl*>& work, KitVector<VoiceStream*>& voices,
                                const KitVector<RingSeek>& seeks, KitVector<StreamRing*>& kept, bool stepped,
                                uint32_t& seeksCarriedOut, uint64_t& catchUpFrames)
{
    auto seekOf = [&](const StreamRing& ring) -> const RingSeek* {
        for (const RingSeek& seek : seeks)
            if (seek.ring == &ring)
                return &seek;
        return nullptr;
    };
    bool more = false;
    uint64_t catchUpBudget = kStreamCatchUpFramesPerRound;
    kept.clear();
    auto turnOf = [&](StreamRing& ring, Decoder& decoder, bool catchUpPass) {
        const RingTurnResult turn = ServiceRing(ring, decoder, seekOf(ring), stepped, catchUpPass, catchUpBudget);
        catchUpFrames += turn.catchUpFrames;
        return turn;
    };
    auto playingTurn = [&](StreamRing& ring, Decoder& decoder) {
        const RingTurnResult turn = turnOf(ring, decoder, false);
        more |= turn.more;
        seeksCarriedOut += turn.seekCarriedOut ? 1 : 0;
        if (turn.keptFull)
            kept.push_back(&ring);
    };
    // False once a kept ring lacks more than a slice: the rest of the pass
    // waits for the next round, which comes at once.
    auto catchUpTurn = [&](StreamRing& ring, Decoder& decoder) {
        for (const StreamRing* playing : kept)
            if (RingLacksMoreThanASlice(*playing))
            {
                more = true;
                return false;
            }
        const RingTurnResult turn = turnOf(ring, decoder, true);
        more |= turn.more;
        seeksCarriedOut += turn.seekCarriedOut ? 1 : 0;
        return true;
    };
    for (SoundImpl* s : work)
        if (s->streamDecoder)
            playingTurn(*s->ring, *s->streamDecoder);
    for (VoiceStream* v : voices)
        playingTurn(v->ring, *v->decoder);
    if (!stepped)
    {
        bool going = true;
        for (size_t i = 0; going && i < work.size(); ++i)
            if (work[i]->streamDecoder)
                going = catchUpTurn(*work[i]->ring, *work[i]->streamDecoder);
        for (size_t i = 0; going && i < voices.size(); ++i)
            going = catchUpTurn(voices[i]->ring, *voices[i]->decoder);
    }
    for (SoundImpl* s : work)
        --s->streamUsers;
    work.clear();
    for (VoiceStream* v : voices)
        --v->users;
    voices.clear();
    return more;
}

uint64_t CatchUpFramesPerStreamRound()
{
    return kStreamCatchUpFramesPerRound;
}

void SystemImpl::fillStreamsNow()
{
    const bool outer = tInStreamingWork;
    tInStreamingWork = true;
    KitVector<SoundImpl*> work;
    KitVector<VoiceStream*> voices;
    KitVector<RingSeek> seeks;
    KitVector<StreamRing*> kept;
    SoundCollectPlayingStreams(this, work, voices, seeks);
    uint32_t seeksCarriedOut = 0;
    uint64_t catchUpFrames = 0;
    SoundServiceStreams(work, voices, seeks, kept, true, seeksCarriedOut, catchUpFrames);
    tInStreamingWork = outer;
}

void SystemImpl::streamWorkerLoop()
{
    KitVector<SoundImpl*> work;
    KitVector<VoiceStream*> voices;
    KitVector<RingSeek> seeks;
    KitVector<StreamRing*> kept;
    bool more = false;
    tInStreamingWork = true;
    for (;;)
    {
        {
            // A round that left work goes on at once; otherwise the thread
            // waits for the mixer to take frames.
            std::unique_lock<std::mutex> lock(workMutex);
            workCv.wait_for(lock, std::chrono::milliseconds(more ? 0 : 2), [this] { return workStop; });
            if (workStop)
                return;
        }
        SoundCollectPlayingStreams(this, work, voices, seeks);
        uint32_t seeksCarriedOut = 0;
        uint64_t catchUpFrames = 0;
        more = SoundServiceStreams(work, voices, seeks, kept, false, seeksCarriedOut, catchUpFrames);
        // Only this thread raises it; a test's read may take it back to 0.
        uint32_t most = mostSeeksInAStreamRound.load(std::memory_order_relaxed);
        while (seeksCarriedOut > most &&
               !mostSeeksInAStreamRound.compare_exchange_weak(most, seeksCarriedOut, std::memory_order_relaxed))
        {}
        uint64_t mostFrames = mostCatchUpFramesInAStreamRound.load(std::memory_order_relaxed);
        while (catchUpFrames > mostFrames && !mostCatchUpFramesInAStreamRound.compare_exchange_weak(
                                                 mostFrames, catchUpFrames, std::memory_order_relaxed))
        {}
    }
}

Result SystemImpl::openSound(SoundImpl* snd, const char* name_or_data)
{
    if (snd->parent)
        return SoundOpenBankEntry(this, snd);
    if (snd->mode & kModeOpenUser)
        return SoundOpenUser(this, snd);
    const CreateSoundExInfo* ex = snd->hasExinfo ? &snd->exinfo : nullptr;
    std::unique_ptr<ByteSource> src;
    Result r;
    if (snd->mode & (kModeOpenMemory | kModeOpenMemoryPoint))
    {
        if (!ex || ex->length == 0)
            return kErrInvalidParam;
        r = ByteSource::OpenMemory(name_or_data, ex->length, (snd->mode & kModeOpenMemoryPoint) == 0, &src);
    }
    else
    {
        FileCallbacks cb = files;
        if (ex && ex->useropen && ex->userread && ex->userseek)
            cb = FileCallbacks{ex->useropen, ex->userclose, ex->userread, ex->userseek};
        r = ByteSource::OpenFile(cb, name_or_data, ex ? ex->fileoffset : 0, ex ? ex->length : 0, &src);
    }
    if (r != kOK)
        return r;
    SoundType type = ex ? ex->suggestedsoundtype : kSoundTypeUnknown;
    ParsedPCM raw;
    if ((snd->mode & kModeOpenRaw) || type == kSoundTypeRaw)
    {
        type = kSoundTypeRaw;
        if (!ex || ex->numchannels < 1 || ex->numchannels > 8 || ex->defaultfrequency < 1000 ||
            ex->defaultfrequency > 384000 || !SoundFormatValid(ex->format))
            return kErrInvalidParam;
        raw.format = ex->format;
        raw.channels = ex->numchannels;
        raw.rate = ex->defaultfrequency;
    }
    if (type == kSoundTypeBank)
    {
        uint8_t magic[4] = {};
        if (src->readAt(0, magic, 4) != 4 || std::memcmp(magic, "NSB1", 4) != 0)
            return kErrFormat; // not a bank: the caller may retry with detection
    }
    if (type != kSoundTypeUnknown && !IsDecodedType(type) && type != kSoundTypeRaw && type != kSoundTypeBank)
        return kErrFormat;
    return SoundFromSource(this, snd, std::move(src), type, type == kSoundTypeRaw ? &raw : nullptr);
}

// What a sound, or the sounds released since the last trim, must hold for a
// release to hand the heap back: the C library keeps freed blocks of sizes it
// has seen, and a long sample's or many entries' blocks are many such.
constexpr uint64_t kTrimAfterReleasingBytes = 4u << 20;

uint64_t SoundImpl::ownHeldBytes() const
{
    return sizeof(SoundImpl) + data.size() + (module ? module->bytes.size() : 0) + (ring ? ring->frames.size() : 0) +
           bankRecords.size() * sizeof(BankRecord);
}

uint64_t SoundImpl::heldBytes() const
{
    uint64_t bytes = ownHeldBytes();
    for (const SoundImpl* sub : subSounds)
        if (sub)
            bytes += sub->openState.load() == kOpenStateReady ? sub->heldBytes() : sizeof(SoundImpl);
    return bytes;
}

void SystemImpl::destroySound(SoundImpl* snd)
{
    const bool large = snd->heldBytes() >= kTrimAfterReleasingBytes;
    for (SoundImpl* sub : snd->subSounds)
        if (sub)
            destroySound(sub);
    snd->subSounds.clear();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].inUse && slots[i].sound == snd)
            freeSlot(int(i));
    if (record)
        record->forget(snd);
    sounds.erase(std::remove(sounds.begin(), sounds.end(), snd), sounds.end());
    while (snd->streamUsers.load() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    waitMixIdle();
    if (snd->ring)
        KitDelete(snd->ring);
    snd->ring = nullptr;
    releasedBytesSinceTrim += snd->ownHeldBytes();
    if (large || releasedBytesSinceTrim >= kTrimAfterReleasingBytes || snd->rendersPerVoice() ||
        (IsTrackerType(snd->type) && snd->streamDecoder))
    {
        trimHeapSoon();
        releasedBytesSinceTrim = 0;
    }
    snd->streamDecoder.reset();
    snd->source.reset();
    KitDelete(snd);
}

Result SystemImpl::createSoundInternal(const char* name_or_data, Mode mode, CreateSoundExInfo* exinfo, Sound** sound)
{
    if (!sound)
        return kErrInvalidParam;
    *sound = nullptr;
    if (!initialised)
        return kErrUninitialized;
    if (exinfo && exinfo->cbsize != kCreateSoundExInfoSize)
        return kErrInvalidParam;
    if (!(mode & kModeOpenUser) && !name_or_data)
        return kErrInvalidParam;
    SoundImpl* snd = KitNew<SoundImpl>();
    if (!snd)
        return kErrMemory;
    snd->system = this;
    snd->mode = mode;
    if (exinfo)
    {
        snd->exinfo = *exinfo;
        snd->hasExinfo = true;
        snd->userData = exinfo->userdata;
    }
    // With the sound's own file callbacks the name is the user's handle, not a text.
    const bool opaqueName = exinfo && exinfo->useropen;
    if (!(mode & (kModeOpenMemory | kModeOpenMemoryPoint | kModeOpenUser)) && name_or_data && !opaqueName)
        snd->name = name_or_data;
    if (mode & kModeNonBlocking)
    {
        // Memory the caller owns must be read before we return: copy it.
        if (mode & (kModeOpenMemory | kModeOpenMemoryPoint))
        {
            snd->openState = kOpenStateLoading;
            Result r = openSound(snd, name_or_data);
            if (r != kOK)
            {
                KitDelete(snd);
                return r;
            }
            snd->openState = kOpenStateReady;
            std::lock_guard<std::recursive_mutex> lock(mutex);
            sounds.push_back(snd);
            *sound = snd;
            return kOK;
        }
        snd->openState = kOpenStateLoading;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            sounds.push_back(snd);
        }
        {
            std::lock_guard<std::mutex> lock(workMutex);
            openQueue.push_back(snd);
        }
        workCv.notify_all();
        *sound = snd;
        return kOK;
    }
    Result r = openSound(snd, name_or_data);
    if (r != kOK)
    {
        // A bank's entries are made only when asked for: none is yet.
        if (snd->ring)
            KitDelete(snd->ring);
        snd->streamDecoder.reset();
        snd->source.reset();
        KitDelete(snd);
        return r;
    }
    snd->openState = kOpenStateReady;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    sounds.push_back(snd);
    *sound = snd;
    return kOK;
}
} // namespace detail

using namespace detail;

Result System::createSound(const char* name_or_data, Mode mode, CreateSoundExInfo* exinfo, Sound** sound)
{
    return Impl(this)->createSoundInternal(name_or_data, mode, exinfo, sound);
}

Result Sound::release()
{
    SoundImpl* snd = Impl(this);
    SystemImpl* sys = snd->system;
    {
        // An open still queued is dropped; one in progress is waited for.
        std::unique_lock<std::mutex> lock(sys->workMutex);
        // So is a first ask of one of its entries.
        auto mine = [snd](const SoundImpl* s) { return s == snd || s->parent == snd; };
        sys->openQueue.erase(std::remove_if(sys->openQueue.begin(), sys->openQueue.end(), mine), sys->openQueue.end());
        sys->workCv.wait(lock, [&] { return !sys->currentOpen || !mine(sys->currentOpen); });
    }
    // Its channels stop first, with their end callbacks.
    KitVector<Channel*> handles;
    {
        std::lock_guard<std::recursive_mutex> lock(sys->mutex);
        for (size_t i = 0; i < sys->slots.size(); ++i)
        {
            SoundImpl* playing = sys->slots[i].sound;
            if (sys->slots[i].inUse && playing && (playing == snd || playing->parent == snd))
                handles.push_back(sys->makeHandle(int(i)));
        }
    }
    for (Channel* h : handles)
        h->stop();
    std::lock_guard<std::recursive_mutex> lock(sys->mutex);
    if (snd->parent)
    {
        // The bank's later entries move up, as a released entry leaves it.
        KitVector<SoundImpl*>& list = snd->parent->subSounds;
        auto it = std::find(list.begin(), list.end(), snd);
        if (it != list.end())
        {
            snd->parent->bankRecords.erase(snd->parent->bankRecords.begin() + (it - list.begin()));
            list.erase(it);
        }
    }
    sys->destroySound(snd);
    return kOK;
}

Result Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                   unsigned int* len2)
{
    if (!ptr1 || !len1)
        return kErrInvalidParam;
    SoundImpl* snd = Impl(this);
    *ptr1 = nullptr;
    *len1 = 0;
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    if (snd->openState.load() != kOpenStateReady)
        return kErrNotReady;
    if (snd->rendersPerVoice())
    {
        Result r = RenderModulePrefix(snd, uint64_t(offset) + length);
        if (r != kOK)
            return r;
    }
    if (snd->isStream || !snd->data.data())
        return kErrBadCommand;
    uint64_t size = snd->data.size();
    if (uint64_t(offset) >= size || length == 0)
        return kErrInvalidParam;
    uint64_t n = std::min<uint64_t>(length, size - offset);
    *ptr1 = snd->data.data() + offset;
    *len1 = unsigned(n);
    snd->locked = true;
    return kOK;
}

Result Sound::unlock(void* ptr1, void*, unsigned int len1, unsigned int)
{
    SoundImpl* snd = Impl(this);
    uint8_t* p = static_cast<uint8_t*>(ptr1);
    if (!p || p < snd->data.data() || uint64_t(p - snd->data.data()) + len1 > snd->data.size())
        return kErrInvalidParam;
    snd->locked = false;
    return kOK;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SoundImpl* snd = Impl(this);
    if (snd->openState.load() != kOpenStateReady)
        return kErrNotReady;
    if (frequency)
        *frequency = snd->defaultFrequency;
    if (volume)
        *volume = snd->defaultVolume;
    if (pan)
        *pan = snd->defaultPan;
    if (priority)
        *priority = snd->defaultPriority;
    return kOK;
}

Result Sound::getName(char* name, int namelen)
{
    CopyName(Impl(this)->name.c_str(), name, namelen);
    return kOK;
}

Result Sound::getLength(unsigned int* length, TimeUnit lengthtype)
{
    if (!length)
        return kErrInvalidParam;
    SoundImpl* snd = Impl(this);
    if (snd->openState.load() != kOpenStateReady)
        return kErrNotReady;
    uint64_t v;
    switch (lengthtype)
    {
        case kTimeUnitPCM: v = snd->lengthFrames; break;
        case kTimeUnitPCMBytes: v = snd->lengthFrames * uint64_t(snd->channels) * uint64_t(bytesPerSample(snd->format)); break;
        case kTimeUnitMS:
            v = snd->defaultFrequency > 0 ? uint64_t(double(snd->lengthFrames) * 1000.0 / snd->defaultFrequency) : 0;
            break;
        case kTimeUnitRawBytes: v = snd->rawBytes; break;
        default: return kErrInvalidParam;
    }
    *length = unsigned(std::min<uint64_t>(v, UINT32_MAX));
    return kOK;
}

Result Sound::getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits)
{
    SoundImpl* snd = Impl(this);
    if (snd->openState.load() != kOpenStateReady)
        return kErrNotReady;
    if (type)
        *type = snd->type;
    if (format)
        *format = snd->format;
    if (channels)
        *channels = snd->channels;
    if (bits)
        *bits = snd->bits;
    return kOK;
}

Result Sound::getNumSubSounds(int* numsubsounds)
{
    if (!numsubsounds)
        return kErrInvalidParam;
    SoundImpl* snd = Impl(this);
    if (snd->openState.load() != kOpenStateReady)
        return kErrNotReady;
    *numsubsounds = int(snd->subSounds.size());
    return kOK;
}

Result Sound::getSubSound(int index, Sound** subsound)
{
    if (!subsound)
        return kErrInvalidParam;
    *subsound = nullptr;
    SoundImpl* snd = Impl(this);
    if (snd->openState.load() != kOpenStateReady)
        return kErrNotReady;
    std::lock_guard<std::mutex> asked(snd->entryMutex);
    if (index < 0 || index >= int(snd->subSounds.size()))
        return kErrInvalidParam;
    SystemImpl* sys = snd->system;
    SoundImpl* sub = snd->subSounds[size_t(index)];
    if (!sub)
    {
        sub = KitNew<SoundImpl>();
        if (!sub)
            return kErrMemory;
        sub->system = sys;
        sub->parent = snd;
        sub->mode = snd->mode;
        sub->name = snd->name;
        sub->userData = snd->hasExinfo ? snd->exinfo.userdata : nullptr; // until set otherwise
        sub->hasExinfo = false;
        sub->entry = snd->bankRecords[size_t(index)];
        {
            std::lock_guard<std::recursive_mutex> lock(sys->mutex);
            snd->subSounds[size_t(index)] = sub;
        }
        if (snd->mode & kModeNonBlocking)
        {
            // Decoded on the open worker, as the bank was: the entry says
            // when it is ready.
            {
                std::lock_guard<std::mutex> lock(sys->workMutex);
                sys->openQueue.push_back(sub);
            }
            sys->workCv.notify_all();
        }
        else
        {
            sub->openResult = sys->openSound(sub, nullptr);
            sub->openState = sub->openResult == kOK ? kOpenStateReady : kOpenStateError;
        }
    }
    if (!(snd->mode & kModeNonBlocking) && sub->openResult != kOK)
        return sub->openResult;
    *subsound = sub;
    return kOK;
}

Result Sound::getOpenState(OpenState* openstate, unsigned int* percentbuffered, bool* starving)
{
    SoundImpl* snd = Impl(this);
    OpenState state = OpenState(snd->openState.load());
    if (openstate)
        *openstate = state;
    if (percentbuffered)
    {
        unsigned int pct = state == kOpenStateReady ? 100 : 0;
        if (snd->ring && state == kOpenStateReady)
        {
            uint64_t fill = snd->ring->writeFrame.load() - snd->ring->readFrame.load();
            pct = unsigned(std::min<uint64_t>(100, fill * 100 / std::max<uint64_t>(1, snd->ring->capacityFrames)));
        }
        *percentbuffered = pct;
    }
    if (starving)
    {
        // Less than two blocks decoded ahead of a stream that has not ended.
        bool low = false;
        if (snd->ring && state == kOpenStateReady && !snd->ring->ended.load())
            low = snd->ring->writeFrame.load() - snd->ring->readFrame.load() < 2ull * snd->system->blockLength;
        *starving = low;
    }
    return kOK;
}

Result Sound::setMode(Mode mode)
{
    SoundImpl* snd = Impl(this);
    Mode loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    if (mode & loopBits)
        snd->mode = (snd->mode & ~loopBits) | (mode & loopBits);
    if (mode & (kMode2D | kMode3D))
        snd->mode = (snd->mode & ~(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
    return kOK;
}

Result Sound::getMode(Mode* mode)
{
    if (!mode)
        return kErrInvalidParam;
    *mode = Impl(this)->mode;
    return kOK;
}

static bool SoundToFrames(SoundImpl* snd, unsigned int value, TimeUnit unit, uint64_t* frames)
{
    switch (unit)
    {
        case kTimeUnitPCM: *frames = value; return true;
        case kTimeUnitMS: *frames = uint64_t(double(value) * snd->defaultFrequency / 1000.0); return true;
        case kTimeUnitPCMBytes:
        {
            uint64_t fb = uint64_t(snd->channels) * uint64_t(std::max(1, bytesPerSample(snd->format)));
            *frames = fb ? value / fb : 0;
            return true;
        }
        default: return false;
    }
}

Result Sound::setLoopPoints(unsigned int loopstart, TimeUnit loopstarttype, unsigned int loopend, TimeUnit loopendtype)
{
    SoundImpl* snd = Impl(this);
    uint64_t a = 0, b = 0;
    if (!SoundToFrames(snd, loopstart, loopstarttype, &a) || !SoundToFrames(snd, loopend, loopendtype, &b))
        return kErrInvalidParam;
    if (snd->lengthFrames == 0 || a >= b || b >= snd->lengthFrames)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(snd->system->mutex);
    snd->loopStart = a;
    snd->loopEnd = b;
    if (snd->ring)
        snd->ring->loopStart = a;
    for (ChannelSlot& slot : snd->system->slots)
        if (slot.inUse && slot.sound == snd && slot.voice)
        {
            std::lock_guard<std::mutex> decode(slot.voice->ring.decodeMutex);
            slot.voice->ring.loopStart = a;
        }
    return kOK;
}

Result Sound::getMusicNumChannels(int* numchannels)
{
    SoundImpl* snd = Impl(this);
    if (numchannels)
        *numchannels = 0;
    if (snd->openState.load() != kOpenStateReady)
        return kErrNotReady;
    if (!IsTrackerType(snd->type))
        return kErrFormat;
    if (numchannels)
        *numchannels = snd->musicChannels;
    return kOK;
}

Result Sound::getMemoryInfo(unsigned int, unsigned int, unsigned int* memoryused, MemoryUsageDetails* details)
{
    const uint64_t bytes = Impl(this)->heldBytes();
    if (memoryused)
        *memoryused = unsigned(std::min<uint64_t>(bytes, UINT32_MAX));
    if (details)
    {
        std::memset(details, 0, sizeof(*details));
        details->sound = unsigned(std::min<uint64_t>(bytes, UINT32_MAX));
    }
    return kOK;
}

Result Sound::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return kOK;
}

Result Sound::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userData;
    return kOK;
}
} // namespace audiokit
