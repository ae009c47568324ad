// Tests only: writers of the audio files the kit reads.
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitByteWriting.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace audiokit_testing
{
namespace
{
// Writes the characters without the terminating zero, so a four-letter tag takes exactly four
// bytes.
void BuilderPutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (const char* p = tag; *p; ++p)
        out.push_back(uint8_t(*p));
}
void BuilderPut64(std::vector<uint8_t>& out, uint64_t v)
{
    PutLE32(out, uint32_t(v));
    PutLE32(out, uint32_t(v >> 32));
}

// Builds the fixed 44-byte header, with format tag 3 for float and 1 for integer samples. Nothing
// patches it later, so dataBytes must match what the caller appends.
std::vector<uint8_t> BuilderWavHeader(int channels, int rate, int bits, bool isFloat, uint32_t dataBytes)
{
    std::vector<uint8_t> out;
    out.reserve(44);
    BuilderPutTag(out, "RIFF");
    // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 header bytes plus
    // the data.
    PutLE32(out, 36 + dataBytes);
    BuilderPutTag(out, "WAVEfmt ");
    PutLE32(out, 16);
    PutLE16(out, isFloat ? 3 : 1);
    PutLE16(out, uint32_t(channels));
    PutLE32(out, uint32_t(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 48000 gives 192000 and 4.
    PutLE32(out, uint32_t(rate * channels * bits / 8));
    PutLE16(out, uint32_t(channels * bits / 8));
    PutLE16(out, uint32_t(bits));
    BuilderPutTag(out, "data");
    PutLE32(out, dataBytes);
    return out;
}
} // namespace

std::vector<float> SineFrames(int channels, int rate, uint64_t frames, float hz, float amplitude)
{
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (uint64_t i = 0; i < frames; ++i)
    {
        // The phase comes from the frame index rather than a running sum, so rounding errors don't
        // build up over long signals. All channels get the same value.
        float v = amplitude * float(std::sin(2.0 * M_PI * double(hz) * double(i) / double(rate)));
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * size_t(channels) + size_t(c)] = v;
    }
    return out;
}

std::vector<uint8_t> MakeWav(int channels, int rate, int bitsPerSample, const std::vector<float>& interleaved)
{
    const bool isFloat = bitsPerSample == 32;
    const int bytes = bitsPerSample / 8;
    std::vector<uint8_t> out =
        BuilderWavHeader(channels, rate, bitsPerSample, isFloat, uint32_t(interleaved.size() * size_t(bytes)));
    for (float f : interleaved)
    {
        // Only the integer depths use the clamped value; the 32-bit case writes f itself, so
        // samples beyond full scale survive there.
        float c = std::clamp(f, -1.0f, 1.0f);
        switch (bitsPerSample)
        {
            // 8-bit WAV samples are unsigned around 128: -1.0 becomes 0, 0.0 becomes 128, and 1.0
            // is held at 127 and becomes 255.
            case 8: out.push_back(uint8_t(int(std::lrint(std::clamp(c * 128.0f, -128.0f, 127.0f))) + 128)); break;
            // Full scale is uneven: -1.0 reaches -32768, while 1.0 would be 32768 and is held at
            // 32767 instead of wrapping to negative.
            case 16: PutLE16(out, uint32_t(int16_t(std::lrint(std::clamp(c * 32768.0f, -32768.0f, 32767.0f))))); break;
            case 24:
            {
                int32_t v = int32_t(std::lrint(std::clamp(c * 8388608.0f, -8388608.0f, 8388607.0f)));
                out.push_back(uint8_t(v));
                out.push_back(uint8_t(v >> 8));
                out.push_back(uint8_t(v >> 16));
                break;
            }
            default:
            {
                uint32_t u;
                std::memcpy(&u, &f, 4);
                PutLE32(out, u);
                break;
            }
        }
    }
    return out;
}

// Takes the integers as they are, so a test that needs exact sample values avoids the float
// rounding of MakeWav.
std::vector<uint8_t> MakeWav16(int channels, int rate, const std::vector<int16_t>& interleaved)
{
    std::vector<uint8_t> out = BuilderWavHeader(channels, rate, 16, false, uint32_t(interleaved.size() * 2));
    for (int16_t v : interleaved)
        PutLE16(out, uint32_t(uint16_t(v)));
    return out;
}

std::vector<uint8_t> MakeOggVorbis(int channels, int rate, const std::vector<float>& interleaved, float quality)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number is fixed, so it doesn't vary from run to run.
    ogg_stream_init(&os, 0x4E53);
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    auto emit = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    // Flushing forces the three header packets out now, because Vorbis audio must begin on a fresh
    // page.
    while (ogg_stream_flush(&os, &og) != 0)
        emit(og);
    const size_t frames = interleaved.size() / size_t(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        // Input goes in by blocks of at most 1024 frames: 2500 frames give 1024, 1024 and 452,
        // then a round with 0 that ends the stream.
        size_t n = std::min<size_t>(1024, frames - done);
        // Writing 0 frames tells the encoder the input is over, so it can release its last blocks
        // and mark the final packet.
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        // One write may complete no block or several, so blocks, packets and pages are each
        // drained until none is left.
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op))
            {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0)
                {
                    emit(og);
                    if (ogg_page_eos(&og))
                        eos = true;
                }
            }
        }
        // Ends the loop after the closing round even if no end page came out in it; the flush
        // below writes what the stream still holds.
        if (n == 0)
            eos = true;
    }
    while (ogg_stream_flush(&os, &og) != 0)
        emit(og);
    // The block and the analysis state are cleared before vi, which the analysis state points to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Layout: a tag and an entry count, then a 32-byte record per entry, then the entries' data back
// to back in the same order.
std::vector<uint8_t> MakeBank(const std::vector<BankEntry>& entries)
{
    std::vector<uint8_t> out;
    BuilderPutTag(out, "NSB1");
    PutLE32(out, uint32_t(entries.size()));
    // Offsets count from the start of the bank. With two entries the first data begins at 8 + 64 =
    // 72; if it holds 100 bytes, the second begins at 172.
    uint64_t offset = 8 + 32 * uint64_t(entries.size());
    for (const BankEntry& e : entries)
    {
        PutLE32(out, uint32_t(e.type));
        PutLE32(out, uint32_t(e.format));
        PutLE32(out, uint32_t(e.channels));
        PutLE32(out, uint32_t(e.rate));
        BuilderPut64(out, offset);
        BuilderPut64(out, e.data.size());
        offset += e.data.size();
    }
    for (const BankEntry& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the test so that it runs even after a short write; it can also fail
    // itself, when buffered bytes don't reach the file.
    return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened and an empty one both give an empty vector.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// Reads just the layout BuilderWavHeader writes, with the samples at byte 44, and doesn't search
// for chunks. On a refused file channels and rate are left untouched.
std::vector<float> ReadFloatWav(const std::string& path, int* channels, int* rate)
{
    std::vector<float> out;
    std::vector<uint8_t> b = ReadFileBytes(path);
    // Bytes 20 and 34 are the low bytes of the format tag and of the bits per sample; the size
    // test comes first so these reads stay inside the buffer.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || b[20] != 3 || b[34] != 32)
        return out;
    uint32_t dataBytes;
    std::memcpy(&dataBytes, b.data() + 40, 4);
    // A declared size beyond the end of the file is cut to what is there: a 50-byte file claiming
    // 100 data bytes has 6, which yield one float.
    dataBytes = std::min<uint32_t>(dataBytes, uint32_t(b.size() - 44));
    out.resize(dataBytes / 4);
    std::memcpy(out.data(), b.data() + 44, out.size() * 4);
    if (channels)
        *channels = b[22];
    if (rate)
    {
        uint32_t r;
        std::memcpy(&r, b.data() + 24, 4);
        *rate = int(r);
    }
    return out;
}
} // namespace audiokit_testing
