// Readers of the formats the kit opens: WAV, raw PCM, Ogg Vorbis and our
// "NSB1" bank. Every count, rate and range read from a header is checked
// against the kit's limits and the bytes really there before it is used.
#include "Platform/AudioKit/AudioKitInternal.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace audiokit
{
namespace detail
{
namespace
{
// ParseWav, MakePCMDecoder and MakeVorbisDecoder share this channel limit; the WAV and Vorbis
// readers also share the rate range below.
constexpr int kCodecMaxChannels = 8;
constexpr int kCodecMinRate = 1000;
constexpr int kCodecMaxRate = 384000;
// Bounds the table that ParseBank allocates: 65536 records of 32 bytes come to 2 MiB.
constexpr uint32_t kCodecMaxBankEntries = 65536;

// Builds the value from single bytes, low byte first, so neither the host's byte order nor the
// pointer's alignment matters. The bytes are widened before the shift because p[3] << 24 could
// overflow a signed int.
uint32_t CodecReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t CodecReadU16(const uint8_t* p)
{
    // The bytes 0x44 0xAC give 0xAC44, which is 44100.
    return uint16_t(p[0] | p[1] << 8);
}
uint64_t CodecReadU64(const uint8_t* p)
{
    return uint64_t(CodecReadU32(p)) | uint64_t(CodecReadU32(p + 4)) << 32;
}

// Default file access when the engine installed none: the C library.
Result CodecStdOpen(const char* name, int, uint64_t* filesize, void** handle, void**)
{
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return kErrFileNotFound;
    // The size is measured by seeking to the end, so a file that cannot seek is refused here and
    // its handle closed at once.
    if (std::fseek(f, 0, SEEK_END) != 0)
    {
        std::fclose(f);
        return kErrFileBad;
    }
    // A failed ftell is negative and is reported as size 0; OpenFile then accepts no offset or
    // length above zero. The seek back hands the handle over at its start.
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    *filesize = size < 0 ? 0 : static_cast<uint64_t>(size);
    *handle = f;
    return kOK;
}
Result CodecStdClose(void* handle, void*)
{
    return std::fclose(static_cast<FILE*>(handle)) == 0 ? kOK : kErrFileBad;
}
Result CodecStdRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesread, void*)
{
    // With an element size of 1, fread returns a byte count, so a short read still reports exactly
    // what arrived.
    size_t n = std::fread(buffer, 1, size, static_cast<FILE*>(handle));
    *bytesread = static_cast<unsigned int>(n);
    // A short read returns an error together with its bytes; readAt keeps those bytes and then
    // stops.
    return n == size ? kOK : kErrFileEOF;
}
Result CodecStdSeek(void* handle, uint64_t pos, void*)
{
    return fseeko(static_cast<FILE*>(handle), static_cast<off_t>(pos), SEEK_SET) == 0 ? kOK : kErrFileCouldNotSeek;
}
} // namespace

// ---- ByteSource -------------------------------------------------------------
ByteSource::~ByteSource()
{
    // Only OpenFile sets m_OwnsHandle, so a window does not close its parent's file. The close
    // callback may be null because OpenFile insists only on open, read and seek.
    if (m_OwnsHandle && m_Callbacks.close)
        m_Callbacks.close(m_Handle, m_UserData);
}

// Opens a window of a file; length 0 means up to the file's end. In a 1000-byte file, offset 200
// with length 0 gives 800 bytes, while length 900 is refused since only 800 remain.
Result ByteSource::OpenFile(const FileCallbacks& callbacks, const char* name, uint64_t offset, uint64_t length,
                            std::unique_ptr<ByteSource>* out)
{
    if (!name)
        return kErrInvalidParam;
    FileCallbacks cb = callbacks;
    // One missing callback replaces the whole set, because a handle from one set's open means
    // nothing to another set's read or seek.
    if (!cb.open || !cb.read || !cb.seek)
        cb = FileCallbacks{CodecStdOpen, CodecStdClose, CodecStdRead, CodecStdSeek};
    uint64_t fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    Result r = cb.open(name, 0, &fileSize, &handle, &userData);
    // Bad file, out of memory and not ready reach the caller as they are; other failures become
    // file not found.
    if (r != kOK)
        return r == kErrFileBad || r == kErrMemory || r == kErrNotReady ? r : kErrFileNotFound;
    // The source takes the handle before the window is checked, so the error return below closes
    // the file through the destructor.
    std::unique_ptr<ByteSource> src(new ByteSource());
    src->m_Callbacks = cb;
    src->m_Handle = handle;
    src->m_UserData = userData;
    src->m_OwnsHandle = true;
    // The window must lie inside the file.
    if (offset > fileSize || (length != 0 && length > fileSize - offset))
        return kErrFileBad;
    src->m_Base = offset;
    src->m_Size = length ? length : fileSize - offset;
    src->m_FileName = name;
    *out = std::move(src);
    return kOK;
}

// Without copy the source only points at the caller's bytes, which must then outlive it and its
// windows. With copy it owns a duplicate and the caller may free the original.
Result ByteSource::OpenMemory(const void* data, uint64_t length, bool copy, std::unique_ptr<ByteSource>* out)
{
    if (!data || length == 0)
        return kErrInvalidParam;
    std::unique_ptr<ByteSource> src(new ByteSource());
    if (copy)
    {
        if (!src->m_Copy.allocate(length))
            return kErrMemory;
        std::memcpy(src->m_Copy.data(), data, static_cast<size_t>(length));
        src->m_Memory = src->m_Copy.data();
    }
    else
        src->m_Memory = static_cast<const uint8_t*>(data);
    src->m_Size = length;
    *out = std::move(src);
    return kOK;
}

// Reads at a position relative to this source and returns the bytes obtained, which may be fewer
// than asked at the end or on a failure. A window adds its base and asks its parent, so nested
// windows resolve step by step down to the root, which owns the file position, the lock and the
// not-ready flag.
uint64_t ByteSource::readAt(uint64_t pos, void* buffer, uint64_t bytes)
{
    if (pos >= m_Size)
        return 0;
    // The test above guarantees pos < m_Size, so this subtraction cannot wrap.
    bytes = std::min(bytes, m_Size - pos);
    if (m_Parent)
        return m_Parent->readAt(m_Base + pos, buffer, bytes);
    if (m_Memory)
    {
        std::memcpy(buffer, m_Memory + m_Base + pos, static_cast<size_t>(bytes));
        return bytes;
    }
    // The handle has a single position, so the seek and the reads after it must stay together when
    // threads share the source. Memory reads have returned already and take no lock.
    std::lock_guard<std::mutex> lock(m_Mutex);
    uint64_t filePos = m_Base + pos;
    // Reads that follow on from the last one skip the seek.
    if (m_FilePos != filePos)
    {
        if (m_Callbacks.seek(m_Handle, filePos, m_UserData) != kOK)
        {
            // After a failed seek the real position is unknown; this value makes the next read
            // seek again.
            m_FilePos = UINT64_MAX;
            return 0;
        }
        m_FilePos = filePos;
    }
    uint64_t done = 0;
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    while (done < bytes)
    {
        // The callback counts in unsigned int, so a 64-bit request is split into pieces of at most
        // 1 GiB.
        unsigned int chunk = static_cast<unsigned int>(std::min<uint64_t>(bytes - done, 1u << 30));
        unsigned int got = 0;
        Result r = m_Callbacks.read(m_Handle, dst + done, chunk, &got, m_UserData);
        // A callback that claims more than it was asked for would otherwise push done past the
        // requested size.
        if (got > chunk)
            got = chunk;
        done += got;
        // The count alone cannot tell late data from the end of the file, so the stall is
        // remembered for takeNotReady.
        if (r == kErrNotReady)
            m_NotReady = true;
        // Stopping on zero bytes keeps a callback that returns success with no data from looping
        // forever.
        if (r != kOK || got == 0)
            break;
    }
    m_FilePos = filePos + done;
    return done;
}

// Reports and clears the stall in one step, so a stall is seen once. Windows forward to the root
// because readAt sets the flag there.
bool ByteSource::takeNotReady()
{
    if (m_Parent)
        return m_Parent->takeNotReady();
    std::lock_guard<std::mutex> lock(m_Mutex);
    bool was = m_NotReady;
    m_NotReady = false;
    return was;
}

// Finds where this source begins in the root's file by adding up the bases. A window at 100,
// inside a window at 50, of a file opened at 1000 starts at 1150. A root without a file name, such
// as memory, returns false and leaves both outputs alone.
bool ByteSource::fileWindow(KitString* name, uint64_t* offset) const
{
    uint64_t at = 0;
    const ByteSource* source = this;
    for (; source->m_Parent; source = source->m_Parent)
        at += source->m_Base;
    if (source->m_FileName.empty())
        return false;
    *name = source->m_FileName;
    *offset = at + source->m_Base;
    return true;
}

// The window borrows this source through a plain pointer, so the parent must outlive it. Length 0
// here is an empty window, not the rest of the data as in OpenFile.
std::unique_ptr<ByteSource> ByteSource::window(uint64_t offset, uint64_t length)
{
    if (offset > m_Size || length > m_Size - offset)
        return nullptr;
    std::unique_ptr<ByteSource> src(new ByteSource());
    src->m_Parent = this;
    src->m_Base = offset;
    src->m_Size = length;
    return src;
}

// ---- PCM conversion -----------------------------------------------------------
namespace
{
// The format is a template argument so that PCMToFloat chooses it once for a block and the loop
// runs with a constant.
template<SoundFormat Format>
void ReadPCMSamples(const uint8_t* in, float* out, uint64_t samples)
{
    for (uint64_t i = 0; i < samples; ++i)
        out[i] = ReadPCMSample(Format, in, i);
}
}

// The count is in samples, not frames, so callers multiply by the channels. An unknown format
// writes silence rather than leaving the output unset.
void PCMToFloat(SoundFormat format, const uint8_t* in, float* out, uint64_t samples)
{
    switch (format)
    {
        case kSoundFormatPCM8: ReadPCMSamples<kSoundFormatPCM8>(in, out, samples); break;
        case kSoundFormatPCM16: ReadPCMSamples<kSoundFormatPCM16>(in, out, samples); break;
        case kSoundFormatPCM24: ReadPCMSamples<kSoundFormatPCM24>(in, out, samples); break;
        case kSoundFormatPCM32: ReadPCMSamples<kSoundFormatPCM32>(in, out, samples); break;
        case kSoundFormatPCMFloat:
            std::memcpy(out, in, static_cast<size_t>(samples * 4));
            break;
        default:
            std::memset(out, 0, static_cast<size_t>(samples * 4));
            break;
    }
}

void FloatToPCM(SoundFormat format, const float* in, uint8_t* out, uint64_t samples)
{
    for (uint64_t i = 0; i < samples; ++i)
    {
        float f = in[i];
        // Only NaN differs from itself. It would pass through the clamp, and rounding it to an
        // integer has no defined result, so it becomes silence.
        if (!(f == f))
            f = 0.0f;
        switch (format)
        {
            case kSoundFormatPCM8:
                // Eight-bit output is signed: 0.5 becomes 64, and 1.0 scales to 128 and is clamped
                // to 127, since 128 would wrap to -128.
                out[i] = static_cast<uint8_t>(static_cast<int8_t>(std::lrint(std::clamp(f * 128.0f, -128.0f, 127.0f))));
                break;
            case kSoundFormatPCM16:
            {
                int16_t v = static_cast<int16_t>(std::lrint(std::clamp(f * 32768.0f, -32768.0f, 32767.0f)));
                // The copy avoids a 16-bit store to an address that may not be aligned.
                std::memcpy(out + 2 * i, &v, 2);
                break;
            }
            case kSoundFormatPCM24:
            {
                int32_t v = static_cast<int32_t>(std::lrint(std::clamp(f * 8388608.0f, -8388608.0f, 8388607.0f)));
                // Stored low byte first: 0.5 is 0x400000 and is written as 00 00 40.
                out[3 * i] = uint8_t(v);
                out[3 * i + 1] = uint8_t(v >> 8);
                out[3 * i + 2] = uint8_t(v >> 16);
                break;
            }
            case kSoundFormatPCM32:
            {
                // This case needs double: a float cannot hold 2147483647 and would round the upper
                // limit to 2147483648, which overflows the result.
                int32_t v = static_cast<int32_t>(std::llrint(std::clamp(double(f) * 2147483648.0, -2147483648.0, 2147483647.0)));
                std::memcpy(out + 4 * i, &v, 4);
                break;
            }
            case kSoundFormatPCMFloat:
                std::memcpy(out + 4 * i, &f, 4);
                break;
            default:
                break;
        }
    }
}

// ---- WAV -----------------------------------------------------------------------
Result ParseWav(ByteSource& source, ParsedPCM* out)
{
    uint8_t hdr[12];
    // The size field in bytes 4 to 7 is not consulted; the chunk walk relies on the source's own
    // size.
    if (source.readAt(0, hdr, 12) != 12 || std::memcmp(hdr, "RIFF", 4) != 0 || std::memcmp(hdr + 8, "WAVE", 4) != 0)
        return kErrFormat;
    uint64_t pos = 12;
    bool haveFmt = false;
    ParsedPCM pcm;
    int formatTag = 0, bits = 0;
    // Walks the chunks until the first data chunk ends the search. Running out of headers first
    // leaves the loop and fails as a bad file.
    while (pos + 8 <= source.size())
    {
        uint8_t ch[8];
        if (source.readAt(pos, ch, 8) != 8)
            return kErrFileBad;
        // Held in 64 bits so that adding the body position and the pad byte below cannot wrap.
        uint64_t chunkSize = CodecReadU32(ch + 4);
        uint64_t body = pos + 8;
        bool isData = std::memcmp(ch, "data", 4) == 0;
        // A chunk must fit the file; a data chunk may only be cut short
        // by a writer that never patched its size (0xFFFFFFFF).
        if (chunkSize > source.size() - body)
        {
            if (!(isData && CodecReadU32(ch + 4) == 0xFFFFFFFFu))
                return kErrFileBad;
            // With the body at 44 in a 1044-byte file, the unpatched size becomes 1000.
            chunkSize = source.size() - body;
        }
        if (std::memcmp(ch, "fmt ", 4) == 0)
        {
            // The fields up to the bit depth at byte 14 need 16 bytes.
            if (chunkSize < 16)
                return kErrFileBad;
            uint8_t f[40] = {};
            uint64_t n = std::min<uint64_t>(chunkSize, sizeof(f));
            if (source.readAt(body, f, n) != n)
                return kErrFileBad;
            formatTag = CodecReadU16(f);
            pcm.channels = CodecReadU16(f + 2);
            uint32_t rate = CodecReadU32(f + 4);
            int blockAlign = CodecReadU16(f + 12);
            bits = CodecReadU16(f + 14);
            // The sub-format's tag is trusted only if the chunk is long enough to hold it. A
            // shorter one keeps 0xFFFE and is refused below as an unsupported format.
            if (formatTag == 0xFFFE && chunkSize >= 40)
                formatTag = CodecReadU16(f + 24); // extensible: the sub-format's tag
            if (pcm.channels < 1 || pcm.channels > kCodecMaxChannels)
                return kErrFileBad;
            if (rate < uint32_t(kCodecMinRate) || rate > uint32_t(kCodecMaxRate))
                return kErrFileBad;
            pcm.rate = static_cast<int>(rate);
            if (formatTag == 1)
            {
                switch (bits)
                {
                    // WAV stores 8-bit samples unsigned while the kit's PCM8 is signed; the flag
                    // tells PCMDecoder to convert them.
                    case 8: pcm.format = kSoundFormatPCM8; pcm.unsigned8 = true; break;
                    case 16: pcm.format = kSoundFormatPCM16; break;
                    case 24: pcm.format = kSoundFormatPCM24; break;
                    case 32: pcm.format = kSoundFormatPCM32; break;
                    default: return kErrFormat;
                }
            }
            else if (formatTag == 3 && bits == 32)
                pcm.format = kSoundFormatPCMFloat;
            else
                return kErrFormat;
            // Ensures the file's frame size equals the one computed from channels and format
            // later: two channels of 16 bits must say 4.
            if (blockAlign != pcm.channels * bits / 8)
                return kErrFileBad;
            haveFmt = true;
        }
        else if (isData)
        {
            // The frame size comes from the format chunk, so data placed before it cannot be
            // measured.
            if (!haveFmt)
                return kErrFileBad;
            uint64_t frameBytes = uint64_t(pcm.channels) * bytesPerSample(pcm.format);
            pcm.dataOffset = body;
            // Drops an incomplete last frame: 1003 bytes with 4-byte frames leave 1000.
            pcm.dataBytes = chunkSize - chunkSize % frameBytes;
            *out = pcm;
            return kOK;
        }
        // RIFF pads chunks to an even length: a body at 20 with 5 bytes puts the next header at
        // 26.
        pos = body + chunkSize + (chunkSize & 1);
    }
    return kErrFileBad;
}

namespace
{
// Reads frames straight from a borrowed source, which must outlive the decoder. The position is
// kept here as a frame number, so decoders sharing a source do not move one another. A read
// returns the frames delivered, 0 at the end or while data is late, and -1 when the data is
// missing.
class PCMDecoder : public Decoder
{
public:
    ByteSource* source = nullptr;
    ParsedPCM pcm;
    uint64_t frame = 0;
    KitVector<uint8_t> scratch;
    int64_t read(float* out, uint64_t frames) override
    {
        // The inner minimum keeps the subtraction from wrapping if frame is past the end. At frame
        // 990 of 1000, a request for 64 becomes 10.
        frames = std::min(frames, lengthFrames - std::min(frame, lengthFrames));
        if (frames == 0)
            return 0;
        uint64_t frameBytes = uint64_t(channels) * bytesPerSample(pcm.format);
        scratch.resize(static_cast<size_t>(frames * frameBytes));
        uint64_t got = source->readAt(pcm.dataOffset + frame * frameBytes, scratch.data(), frames * frameBytes);
        // Only whole frames count. Bytes of a partial one are dropped and read again next time,
        // since frame advances by whole frames.
        uint64_t gotFrames = got / frameBytes;
        // Flipping the top bit turns unsigned into signed: 128, the silent level, becomes 0 and
        // 255 becomes 127.
        if (pcm.unsigned8)
            for (uint64_t i = 0; i < gotFrames * channels; ++i)
                scratch[i] ^= 0x80;
        PCMToFloat(pcm.format, scratch.data(), out, gotFrames * channels);
        frame += gotFrames;
        if (gotFrames == 0 && source->takeNotReady())
        {
            notReady = true; // still arriving
            return 0;
        }
        if (gotFrames == 0)
            return -1; // the file ended before its data
        return static_cast<int64_t>(gotFrames);
    }
    bool seek(uint64_t f) override
    {
        // Seeking exactly to the end is allowed; the next read then returns 0.
        if (f > lengthFrames)
            return false;
        frame = f;
        return true;
    }
};

// ByteSource reads at explicit positions, so the stream position vorbisfile expects is kept here.
struct VorbisCodecSource
{
    ByteSource* source;
    uint64_t pos;
};

size_t VorbisCodecRead(void* ptr, size_t size, size_t nmemb, void* datasource)
{
    VorbisCodecSource* s = static_cast<VorbisCodecSource*>(datasource);
    if (size == 0 || nmemb == 0)
        return 0;
    uint64_t want = uint64_t(size) * nmemb;
    uint64_t got = s->source->readAt(s->pos, ptr, want);
    s->pos += got;
    return static_cast<size_t>(got / size);
}
int VorbisCodecSeek(void* datasource, ogg_int64_t offset, int whence)
{
    VorbisCodecSource* s = static_cast<VorbisCodecSource*>(datasource);
    // A whence other than SEEK_SET or SEEK_CUR counts from the end.
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->pos) : int64_t(s->source->size());
    int64_t to = base + offset;
    // The position just past the last byte is valid, because vorbisfile seeks to the end to learn
    // the length.
    if (to < 0 || uint64_t(to) > s->source->size())
        return -1;
    s->pos = static_cast<uint64_t>(to);
    return 0;
}
long VorbisCodecTell(void* datasource)
{
    return static_cast<long>(static_cast<VorbisCodecSource*>(datasource)->pos);
}

// The library keeps a pointer to src inside this object, so the object must stay at its address
// while the stream is open.
class VorbisDecoder : public Decoder
{
public:
    VorbisCodecSource src{};
    OggVorbis_File vf{};
    bool open = false;
    uint64_t frame = 0;
    ~VorbisDecoder() override
    {
        // ov_clear may run only after a successful open; a failed one has already cleaned up vf.
        if (open)
            ov_clear(&vf);
    }
    int64_t read(float* out, uint64_t frames) override
    {
        uint64_t done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int bitstream = 0;
            // The cap keeps the count within int. The library may return fewer frames than asked,
            // hence the loop.
            int want = static_cast<int>(std::min<uint64_t>(frames - done, 4096));
            long n = ov_read_float(&vf, &pcm, want, &bitstream);
            // A hole marks a gap or damage in the data; decoding resumes with the next call.
            if (n == OV_HOLE)
                continue;
            if (n < 0)
                return done ? static_cast<int64_t>(done) : -1;
            if (n == 0)
            {
                // Zero means the end of the stream or data that has not arrived, and only the
                // source can tell which.
                if (src.source->takeNotReady())
                    notReady = true; // still arriving
                break;
            }
            if (n > want)
                n = want;
            // A chained stream that changes its layout midway is refused.
            vorbis_info* info = ov_info(&vf, -1);
            // The current link's channel count must match, since both the output buffer and the
            // pcm pointers are indexed by channels below.
            if (!info || info->channels != channels)
                return -1;
            // The library returns one array per channel while the kit wants interleaved frames;
            // mono needs only a copy and stereo has its own loop.
            float* dst = out + done * channels;
            if (channels == 1)
                std::memcpy(dst, pcm[0], size_t(n) * sizeof(float));
            else if (channels == 2)
            {
                const float* l = pcm[0];
                const float* r = pcm[1];
                for (long i = 0; i < n; ++i)
                {
                    dst[2 * i] = l[i];
                    dst[2 * i + 1] = r[i];
                }
            }
            else
                for (long i = 0; i < n; ++i)
                    for (int c = 0; c < channels; ++c)
                        dst[i * channels + c] = pcm[c][i];
            done += uint64_t(n);
        }
        frame += done;
        return static_cast<int64_t>(done);
    }
    bool seek(uint64_t f) override
    {
        if (ov_pcm_seek(&vf, static_cast<ogg_int64_t>(f)) != 0)
            return false;
        frame = f;
        return true;
    }
};
} // namespace

Result MakePCMDecoder(ByteSource& source, const ParsedPCM& pcm, std::unique_ptr<Decoder>* out)
{
    int bps = bytesPerSample(pcm.format);
    // A zero sample size or channel count would divide by zero in the length below.
    if (bps == 0 || pcm.channels < 1 || pcm.channels > kCodecMaxChannels)
        return kErrFormat;
    if (pcm.dataOffset > source.size() || pcm.dataBytes > source.size() - pcm.dataOffset)
        return kErrFileBad;
    std::unique_ptr<PCMDecoder> d(new PCMDecoder());
    // The decoder does not own the source, so the caller must keep it alive.
    d->source = &source;
    d->pcm = pcm;
    d->channels = pcm.channels;
    d->rate = pcm.rate;
    d->format = pcm.format;
    d->lengthFrames = pcm.dataBytes / (uint64_t(pcm.channels) * bps);
    *out = std::move(d);
    return kOK;
}

Result MakeVorbisDecoder(ByteSource& source, std::unique_ptr<Decoder>* out)
{
    uint8_t magic[4];
    // A wrong signature is reported as a format error, distinct from the bad-file result for an
    // Ogg stream that fails later.
    if (source.readAt(0, magic, 4) != 4 || std::memcmp(magic, "OggS", 4) != 0)
        return kErrFormat;
    std::unique_ptr<VorbisDecoder> d(new VorbisDecoder());
    d->src = VorbisCodecSource{&source, 0};
    // No close callback is given because the source is only borrowed, so ov_clear leaves it open.
    ov_callbacks cb{VorbisCodecRead, VorbisCodecSeek, nullptr, VorbisCodecTell};
    if (ov_open_callbacks(&d->src, &d->vf, nullptr, 0, cb) != 0)
        return kErrFileBad;
    // Set straight after the open so that the error returns below clear the stream through the
    // destructor.
    d->open = true;
    vorbis_info* info = ov_info(&d->vf, -1);
    if (!info || info->channels < 1 || info->channels > kCodecMaxChannels || info->rate < kCodecMinRate ||
        info->rate > kCodecMaxRate)
        return kErrFileBad;
    // The argument -1 asks for the total over all chained links.
    ogg_int64_t total = ov_pcm_total(&d->vf, -1);
    if (total < 0)
        return kErrFileBad;
    d->channels = info->channels;
    d->rate = static_cast<int>(info->rate);
    d->lengthFrames = static_cast<uint64_t>(total);
    d->format = kSoundFormatPCMFloat;
    *out = std::move(d);
    return kOK;
}

// ---- bank ------------------------------------------------------------------------
Result ParseBank(ByteSource& source, KitVector<BankRecord>* out)
{
    uint8_t hdr[8];
    if (source.readAt(0, hdr, 8) != 8 || std::memcmp(hdr, "NSB1", 4) != 0)
        return kErrFormat;
    uint32_t count = CodecReadU32(hdr + 4);
    constexpr uint64_t kRecordBytes = 32;
    // Computed in 64 bits before anything is allocated: 3 records need 8 + 96 = 104 bytes. An
    // empty bank is refused.
    if (count == 0 || count > kCodecMaxBankEntries || 8 + uint64_t(count) * kRecordBytes > source.size())
        return kErrFileBad;
    KitVector<uint8_t> table(static_cast<size_t>(count * kRecordBytes));
    if (source.readAt(8, table.data(), table.size()) != table.size())
        return kErrFileBad;
    // The list is emptied before the records are checked, so after a bad record it holds the ones
    // before it and counts only when the result is kOK.
    out->clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* p = table.data() + i * kRecordBytes;
        // A record is four 32-bit fields followed by two 64-bit ones at bytes 16 and 24, which
        // makes 32 bytes.
        BankRecord r{CodecReadU32(p), CodecReadU32(p + 4), CodecReadU32(p + 8), CodecReadU32(p + 12),
                     CodecReadU64(p + 16), CodecReadU64(p + 24)};
        // Offsets count from the start of the source, not from the end of the table. Testing the
        // offset first keeps the subtraction from wrapping.
        if (r.offset > source.size() || r.size > source.size() - r.offset || r.size == 0)
            return kErrFileBad;
        out->push_back(r);
    }
    return kOK;
}
} // namespace detail
} // namespace audiokit
