/*
 * Encodes interleaved float samples to MPEG layer 3 or layer 2 in memory, and decodes an MPEG file
 * back to floats as a reference. Both encoders go through the same steps: set the parameters,
 * initialise, encode the whole input in one call, flush, then trim the buffer to the bytes
 * written. Failures come back as an empty vector, with the encoder closed on each path.
 */
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"

#include <lame/lame.h>
#include <mpg123.h>
#include <twolame.h>

#include <cstring>

namespace audiokit_testing
{
std::vector<uint8_t> MakeMp3(int channels, int rate, const std::vector<float>& interleaved, int kbps)
{
    lame_global_flags* lame = lame_init();
    if (lame == nullptr)
        return {};
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_brate(lame, kbps);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_bWriteVbrTag(lame, 1);
    std::vector<uint8_t> out;
    if (lame_init_params(lame) < 0)
    {
        lame_close(lame);
        return out;
    }
    const size_t frames = interleaved.size() / size_t(channels);
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        left[i] = interleaved[i * channels];
        // With one channel the added index is 0, so right repeats left; with two it is 1, the
        // second sample of the frame.
        right[i] = interleaved[i * channels + (channels - 1)];
    }
    // LAME's worst case for one encode call is 1.25 bytes per frame plus 7200, and the flush may
    // need another 7200. For 1152 frames that is 1152 + 288 + 14400 = 15840 bytes.
    out.resize(frames + frames / 4 + 7200 + 7200);
    int written = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), int(frames), out.data(), int(out.size()));
    // The flush appends right behind the encoded bytes and is skipped after a failed encode, whose
    // negative result would be a bad offset.
    int flushed = written < 0 ? -1 : lame_encode_flush(lame, out.data() + written, int(out.size()) - written);
    if (written < 0 || flushed < 0)
    {
        lame_close(lame);
        return {};
    }
    out.resize(size_t(written + flushed));
    // The first frame is the placeholder of the tag that carries the gaps.
    uint8_t tag[2880];
    // The tag holds totals that are complete only after the flush, and it needs the encoder still
    // open.
    size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof(tag));
    if (tagBytes > 0 && tagBytes <= out.size())
        std::memcpy(out.data(), tag, tagBytes);
    lame_close(lame);
    return out;
}

std::vector<uint8_t> MakeMp2(int channels, int rate, const std::vector<float>& interleaved, int kbps)
{
    twolame_options* options = twolame_init();
    if (options == nullptr)
        return {};
    twolame_set_num_channels(options, channels);
    twolame_set_in_samplerate(options, rate);
    twolame_set_out_samplerate(options, rate);
    twolame_set_bitrate(options, kbps);
    twolame_set_mode(options, channels == 1 ? TWOLAME_MONO : TWOLAME_STEREO);
    std::vector<uint8_t> out;
    if (twolame_init_params(options) != 0)
    {
        twolame_close(&options);
        return out;
    }
    const size_t frames = interleaved.size() / size_t(channels);
    out.resize(frames * 2 + 16384);
    std::vector<float> pcm(interleaved);
    int written = twolame_encode_buffer_float32_interleaved(options, pcm.data(), int(frames), out.data(), int(out.size()));
    int flushed = written < 0 ? -1 : twolame_encode_flush(options, out.data() + written, int(out.size()) - written);
    // The output is already in our own buffer, so one close here serves success and failure alike.
    twolame_close(&options);
    if (written < 0 || flushed < 0)
        return {};
    out.resize(size_t(written + flushed));
    return out;
}

std::vector<float> DecodeMpegWithLibrary(const std::string& path, int* channels, int* rate)
{
    std::vector<float> frames;
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (handle == nullptr)
        return frames;
    // Forced float output is what lets the read loop treat the returned bytes as floats.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    long fileRate = 0;
    int fileChannels = 0, encoding = 0;
    if (mpg123_open(handle, path.c_str()) == MPG123_OK && mpg123_getformat(handle, &fileRate, &fileChannels, &encoding) == MPG123_OK)
    {
        float block[4096];
        for (;;)
        {
            size_t done = 0;
            int r = mpg123_read(handle, reinterpret_cast<unsigned char*>(block), sizeof(block), &done);
            // Appended before the result is checked, because a read that ends the file can still
            // deliver samples. 8192 bytes done adds 2048 floats.
            frames.insert(frames.end(), block, block + done / sizeof(float));
            // A format change is no error and reading goes on, but the reported channels and rate
            // stay those of the first format.
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
                break;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    if (channels)
        *channels = fileChannels;
    if (rate)
        *rate = int(fileRate);
    return frames;
}
} // namespace audiokit_testing
