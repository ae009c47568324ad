// Seeds of the audio kit's sound readers: WAV in every sample format, Ogg
// Vorbis, MP3, MP2, tracker modules, a bank of both and raw samples, and
// headers whose counts, rates and ranges promise more than the bytes hold.
#include "Fuzz/Seeds/SeedSet.h"
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include <cstring>

namespace
{
    // Makes one good sound of each kind, then damages copies by overwriting fields at fixed
    // offsets. The WAV and Ogg bytes are used again as bank entries, and the finished bank is the
    // base of several hostile seeds. The helper writes four bytes in the machine's own order and
    // leaves the seed unchanged if they would not fit, so an offset must be kept in step with the
    // builder's layout.
    void AudioSeedPut32(SeedBytes& bytes, size_t at, std::uint32_t value)
    {
        if (at + 4 <= bytes.size())
            std::memcpy(bytes.data() + at, &value, 4);
    }
}

void WriteAudioSoundSeeds(SeedSet& seeds)
{
    using namespace audiokit_testing;
    const std::vector<float> mono = SineFrames(1, 8000, 300, 440.0f, 0.5f);
    for (int bits : {8, 16, 24, 32})
        seeds.AddValid("wav-" + std::to_string(bits), MakeWav(1, 8000, bits, mono));
    const SeedBytes wav = MakeWav(2, 11025, 16, SineFrames(2, 11025, 200, 300.0f, 0.5f));
    const SeedBytes ogg = MakeOggVorbis(1, 8000, SineFrames(1, 8000, 2000, 440.0f, 0.5f), 0.0f);
    seeds.AddValid("ogg-mono", ogg);
    std::vector<BankEntry> entries(3);
    entries[0].data = wav;
    entries[1].type = audiokit::kSoundTypeOggVorbis;
    entries[1].data = ogg;
    entries[2].type = audiokit::kSoundTypeRaw;
    entries[2].format = audiokit::kSoundFormatPCM16;
    entries[2].channels = 2;
    entries[2].rate = 22050;
    // Two channels of 16-bit samples take 4 bytes a frame, so 400 bytes are 100 frames.
    entries[2].data.assign(400, 0x11);
    const SeedBytes bank = MakeBank(entries);
    seeds.AddValid("bank-wav-ogg-raw", bank);

    const std::vector<float> tone = SineFrames(1, 16000, 2000, 440.0f, 0.5f);
    seeds.AddValid("mp3-mono", MakeMp3(1, 16000, tone, 32));
    seeds.AddValid("mp2-mono", MakeMp2(1, 16000, tone, 32));
    TrackerSong song = SimpleTrackerSong(4);
    song.rows = 4;
    song.wave.resize(8);
    const SeedBytes mod = MakeMod(song);
    const SeedBytes xm = MakeXm(song);
    seeds.AddValid("mod", mod);
    seeds.AddValid("xm", xm);
    seeds.AddValid("s3m", MakeS3m(song));
    seeds.AddValid("it", MakeIt(song));
    // The wave has 8 points and its data is counted as 8 * 64 = 512 bytes, which puts the length
    // field 552 bytes before the end.
    SeedBytes xmSample = xm;
    // The sample header's length: the last 40-byte header before the data.
    AudioSeedPut32(xmSample, xmSample.size() - song.wave.size() * 64 - 40, 0x7FFFFFF0u);
    seeds.AddHostile("xm-sample-past-the-file", xmSample);

    SeedBytes dataPastEnd = wav;
    // In a plain 44-byte WAV header the data chunk's size is at offset 40.
    AudioSeedPut32(dataPastEnd, 40, 0x7FFFFFF0u);
    seeds.AddHostile("wav-data-size-past-the-file", dataPastEnd);
    SeedBytes channels = wav;
    // The channel count is the 16-bit field at 22; the four-byte write also covers the low half of
    // the sample rate after it.
    AudioSeedPut32(channels, 22, 0xFFFF);
    seeds.AddHostile("wav-65535-channels", channels);
    SeedBytes count = bank;
    AudioSeedPut32(count, 4, 0xFFFFFFFFu);
    seeds.AddHostile("bank-count-past-the-bytes", count);
    SeedBytes offset = bank;
    // Entry records start at 8. The two halves of the first one's offset make 2^64 - 256, so
    // adding a size of 256 or more wraps round.
    AudioSeedPut32(offset, 8 + 16, 0xFFFFFF00u);
    AudioSeedPut32(offset, 8 + 20, 0xFFFFFFFFu);
    seeds.AddHostile("bank-offset-past-the-end", offset);
    SeedBytes size = bank;
    // Together the halves make the largest signed 64-bit value, which overflows once any positive
    // offset is added.
    AudioSeedPut32(size, 8 + 24, 0xFFFFFFFFu);
    AudioSeedPut32(size, 8 + 28, 0x7FFFFFFFu);
    seeds.AddHostile("bank-size-wraps", size);
    SeedBytes rawLayout = bank;
    // A record is 32 bytes, so 64 skips the WAV and Ogg entries and lands on the raw one.
    AudioSeedPut32(rawLayout, 8 + 64 + 8, 0);
    seeds.AddHostile("bank-raw-without-channels", rawLayout);
}
