// Our "NSB1" banks: each entry is decoded when it is first asked for, to the
// same samples as its file opened on its own, and a damaged entry fails where
// it is asked for as that file fails alone.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace AudioKitBankTestsDetail
{
// One entry: its record, the name of its file alone, and the bytes its
// samples take once decoded.
struct Entry
{
    // Only labels the entry: it names the sound opened alone for comparison and is printed when a
    // check fails.
    const char* name;
    // For every type but raw, entry.data holds a whole file, header included, so the same bytes
    // can go into the bank and be opened alone.
    BankEntry entry;
    // Frames x channels x bytes per stored sample. Entries that are meant to fail carry 0, which
    // is never compared because the size check runs only when the file alone opens.
    unsigned int decodedBytes;
};

// Leaves format, channels and rate at the record's defaults, since the file's own header states
// them. Headerless data must set them itself, as the raw entry does.
BankEntry FileEntry(SoundType type, std::vector<uint8_t> bytes)
{
    BankEntry e;
    e.type = type;
    e.data = std::move(bytes);
    return e;
}

std::vector<uint8_t> BankOf(const std::vector<Entry>& entries)
{
    // Order is kept, so position i in the list is the index later passed to getSubSound.
    std::vector<BankEntry> records;
    for (const Entry& e : entries)
        records.push_back(e.entry);
    return MakeBank(records);
}

unsigned int MemoryOf(Sound* sound)
{
    // Stays 0 if the call fails, as its result is not looked at.
    unsigned int bytes = 0;
    sound->getMemoryInfo(kMemoryAll, 0, &bytes, nullptr);
    return bytes;
}

// The sound's samples as it stores them.
std::vector<uint8_t> SamplesOf(Sound* sound)
{
    unsigned int bytes = 0;
    sound->getLength(&bytes, kTimeUnitPCMBytes);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // An empty sound or a refused lock gives an empty vector, so callers see a size mismatch
    // rather than a crash. The range starts at 0 and spans the whole sound, so only the first
    // pointer and length are copied.
    if (bytes == 0 || sound->lock(0, bytes, &p1, &p2, &l1, &l2) != kOK)
        return {};
    std::vector<uint8_t> out(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + l1);
    sound->unlock(p1, p2, l1, l2);
    return out;
}

OpenState WaitForOpen(Sound* sound)
{
    OpenState state = kOpenStateLoading;
    // Any state but loading ends the wait, errors included, so callers must compare the returned
    // state themselves.
    testwait::Until([&] {
        sound->getOpenState(&state, nullptr, nullptr);
        return state != kOpenStateLoading;
    });
    return state;
}
} // namespace AudioKitBankTestsDetail

SUITE(AudioKitBankTests)
{
    using namespace AudioKitBankTestsDetail;

    TEST_FIXTURE(KitFixture, BankEntries_AreDecodedWhenFirstAsked_ToTheSamplesOfTheirFileAlone)
    {
        // stepOutput, used at the end of this test, works only with the WAV writer output.
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        BankEntry raw;
        // Raw data has no header, so the record has to say how to read it: 8-bit mono at 8000 Hz,
        // one byte per frame.
        raw.type = kSoundTypeRaw;
        raw.format = kSoundFormatPCM8;
        raw.channels = 1;
        raw.rate = 8000;
        for (int i = 0; i < 6000; ++i)
            raw.data.push_back(uint8_t(i * 7));
        // Sizes by entry: 2000 frames x 2 channels x 2 bytes = 8000; 4000 Vorbis frames x 4 bytes
        // = 16000; 6000 raw bytes; 2000 frames x 3 bytes = 6000.
        const std::vector<Entry> entries = {
            {"wav", FileEntry(kSoundTypeWAV, MakeWav(2, 44100, 16, SineFrames(2, 44100, 2000, 440, 0.5f))), 8000},
            {"ogg", FileEntry(kSoundTypeOggVorbis, MakeOggVorbis(1, 22050, SineFrames(1, 22050, 4000, 300, 0.5f))),
             16000},
            {"raw", raw, 6000},
            {"wav24", FileEntry(kSoundTypeWAV, MakeWav(1, 48000, 24, SineFrames(1, 48000, 2000, 200, 0.5f))), 6000}};
        Sound* bank = Load("bank.res", BankOf(entries));
        REQUIRE CHECK(bank != nullptr);
        int count = 0;
        CHECK_EQUAL(int(kOK), int(bank->getNumSubSounds(&count)));
        REQUIRE CHECK_EQUAL(int(entries.size()), count);
        // Asked out of order: each ask adds that entry to the bank, no other; a
        // second ask adds nothing.
        const int order[] = {2, 0, 3, 1, 0};
        // Null means not asked for yet. Index 0 comes twice in the order, so its second turn finds
        // the pointer kept from the first.
        std::vector<Sound*> asked(entries.size(), nullptr);
        for (int i : order)
        {
            const Entry& e = entries[size_t(i)];
            // Must be read before getSubSound, the call that makes the bank grow.
            const unsigned int before = MemoryOf(bank);
            Sound* sub = nullptr;
            REQUIRE CHECK_EQUAL(int(kOK), int(bank->getSubSound(i, &sub)));
            REQUIRE CHECK(sub != nullptr);
            if (asked[size_t(i)])
            {
                CHECK(asked[size_t(i)] == sub);
                CHECK_EQUAL(before, MemoryOf(bank));
            }
            else
            {
                // The entry itself and its samples, under a page besides.
                CHECK_EQUAL(before + MemoryOf(sub), MemoryOf(bank));
                // For the stereo WAV this allows 8000 to 12095 bytes, which leaves room for
                // bookkeeping but not for a second copy of the samples.
                CHECK(MemoryOf(sub) >= e.decodedBytes && MemoryOf(sub) < e.decodedBytes + 4096);
            }
            asked[size_t(i)] = sub;
            // Asked once with no wait: in a blocking bank the entry has to be ready when
            // getSubSound returns.
            OpenState state = kOpenStateLoading;
            sub->getOpenState(&state, nullptr, nullptr);
            CHECK_EQUAL(int(kOpenStateReady), int(state));
            if (e.entry.type == kSoundTypeRaw)
            {
                // With no header there is no file to open alone, so the stored samples are
                // compared with the bytes put into the bank.
                CHECK(SamplesOf(sub) == e.entry.data);
                continue;
            }
            Sound* alone = Load(std::string(e.name) + ".alone", e.entry.data);
            REQUIRE CHECK(alone != nullptr);
            SoundType typeSub, typeAlone;
            int channelsSub = 0, channelsAlone = 0;
            sub->getFormat(&typeSub, nullptr, &channelsSub, nullptr);
            alone->getFormat(&typeAlone, nullptr, &channelsAlone, nullptr);
            CHECK_EQUAL(int(typeAlone), int(typeSub));
            CHECK_EQUAL(channelsAlone, channelsSub);
            const std::vector<uint8_t> samples = SamplesOf(sub);
            CHECK_EQUAL(size_t(e.decodedBytes), samples.size());
            // The check inside compares two different strings, so it fails whenever it is reached
            // and prints the entry's name instead of thousands of bytes.
            if (samples != SamplesOf(alone))
                CHECK_EQUAL("the samples of the file alone", e.name);
            alone->release();
        }
        Channel* channel = nullptr;
        // Plays the Vorbis entry straight from the bank for two blocks; the bank is then released
        // without stopping the channel first.
        CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, asked[1], false, &channel)));
        CHECK_EQUAL(int(kOK), int(system->stepOutput(2)));
        CHECK_EQUAL(int(kOK), int(bank->release()));
    }

    TEST_FIXTURE(KitFixture, DamagedBankEntry_FailsWhereItIsAsked_AsItsFileAloneFails)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        std::vector<uint8_t> wavPastItsFile = MakeWav(1, 22050, 16, SineFrames(1, 22050, 100, 440, 0.5f));
        // The size is little-endian and was 200 (100 frames x 2 bytes), so bytes 41 and 42 are
        // zero and the field becomes 0x7F0000F0, about 2.1 billion, still positive as a signed
        // 32-bit number.
        wavPastItsFile[40] = 0xF0; // the data chunk's size runs past the file
        wavPastItsFile[43] = 0x7F;
        std::vector<uint8_t> oggOfNoise(4000, 0x5A);
        // The data starts with the Ogg page signature, but no valid page follows it.
        std::memcpy(oggOfNoise.data(), "OggS", 4);
        const std::vector<uint8_t> good = MakeOggVorbis(1, 22050, SineFrames(1, 22050, 4000, 300, 0.5f));
        // Good entries stand before and after the damaged ones, so a failure in the middle must
        // not spoil its neighbours.
        const std::vector<Entry> entries = {
            {"good wav", FileEntry(kSoundTypeWAV, MakeWav(1, 22050, 16, {0.1f, 0.2f})), 4},
            {"wav past its file", FileEntry(kSoundTypeWAV, wavPastItsFile), 0},
            {"ogg of noise", FileEntry(kSoundTypeOggVorbis, oggOfNoise), 0},
            {"good ogg", FileEntry(kSoundTypeOggVorbis, good), 16000}};
        const std::vector<uint8_t> bytes = BankOf(entries);
        WriteFileBytes(Path("bank.res"), bytes);
        for (const bool nonBlocking : {false, true})
        {
            const Mode mode = kModeSoftware | kModeCreateSample | (nonBlocking ? kModeNonBlocking : 0);
            Sound* bank = nullptr;
            REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path("bank.res").c_str(), mode, nullptr, &bank)));
            // The bank itself must open although two entries are damaged. In non-blocking mode the
            // entry count is read only after this wait.
            REQUIRE CHECK_EQUAL(int(kOpenStateReady), int(WaitForOpen(bank)));
            int count = 0;
            bank->getNumSubSounds(&count);
            CHECK_EQUAL(int(entries.size()), count);
            for (int i = 0; i < count; ++i)
            {
                const Entry& e = entries[size_t(i)];
                Sound* alone = Load("alone", e.entry.data);
                // Copied at once, because lastResult belongs to the fixture and the next Load may
                // change it.
                const Result aloneResult = lastResult;
                if (alone)
                    alone->release();
                // The second ask must answer like the first, for a failed entry as well.
                for (int ask = 0; ask < 2; ++ask)
                {
                    Sound* sub = nullptr;
                    Result r = bank->getSubSound(i, &sub);
                    if (nonBlocking && r == kOK)
                    {
                        // The entry opens on the worker and says how it went.
                        REQUIRE CHECK(sub != nullptr);
                        const OpenState state = WaitForOpen(sub);
                        CHECK_EQUAL(int(aloneResult == kOK ? kOpenStateReady : kOpenStateError), int(state));
                        // The error state carries no result code, so the result of the file alone
                        // stands in for it; the state check above has already compared success
                        // with failure.
                        r = state == kOpenStateReady ? kOK : aloneResult;
                    }
                    if (aloneResult != r)
                        CHECK_EQUAL(e.name, nonBlocking ? "non-blocking, as alone" : "as alone");
                    // A blocking ask gives a sound only on success, while a non-blocking one hands
                    // out a sound even for an entry that then fails to open.
                    if (!nonBlocking)
                        CHECK_EQUAL(aloneResult == kOK, sub != nullptr);
                    if (sub && aloneResult == kOK)
                        CHECK_EQUAL(e.decodedBytes, unsigned(SamplesOf(sub).size()));
                }
            }
            CHECK_EQUAL(int(kOK), int(bank->release()));
        }
    }

    TEST_FIXTURE(KitFixture, NonBlockingBank_ReleasedWhileItsEntriesAreStillOpening_WaitsForThemAndKeepsNothing)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        std::vector<Entry> entries;
        // One second of mono sound: 48000 samples x 4 bytes = 192000 bytes decoded, or 7.68
        // million for the 40 entries.
        const std::vector<uint8_t> tone = MakeOggVorbis(1, 48000, SineFrames(1, 48000, 48000, 300, 0.5f));
        for (int i = 0; i < 40; ++i)
            entries.push_back({"tone", FileEntry(kSoundTypeOggVorbis, tone), 48000 * 4});
        WriteFileBytes(Path("bank.res"), BankOf(entries));
        for (int round = 0; round < 3; ++round)
        {
            Sound* bank = nullptr;
            REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path("bank.res").c_str(),
                                                                  kModeSoftware | kModeCreateSample | kModeNonBlocking,
                                                                  nullptr, &bank)));
            REQUIRE CHECK_EQUAL(int(kOpenStateReady), int(WaitForOpen(bank)));
            // Each ask must return kOK without waiting for its entry, so opens pile up behind the
            // worker.
            for (int i = 0; i < int(entries.size()); ++i)
            {
                Sound* sub = nullptr;
                CHECK_EQUAL(int(kOK), int(bank->getSubSound(i, &sub)));
            }
            // Round 0 releases at once, with entries queued and one opening; the
            // others once the first or all have opened.
            Sound* first = nullptr;
            bank->getSubSound(0, &first);
            if (round >= 1)
                CHECK_EQUAL(int(kOpenStateReady), int(WaitForOpen(first)));
            if (round == 2)
            {
                Sound* last = nullptr;
                // Waiting for the last entry stands for all of them as long as the worker opens
                // them in the order asked.
                bank->getSubSound(int(entries.size()) - 1, &last);
                CHECK_EQUAL(int(kOpenStateReady), int(WaitForOpen(last)));
            }
            // The entry pointers of this round are not used after this call; the next round opens
            // the bank anew.
            CHECK_EQUAL(int(kOK), int(bank->release()));
        }
        // The worker is free again: a sound opened now opens.
        Sound* after = nullptr;
        REQUIRE CHECK_EQUAL(
            int(kOK), int(system->createSound(Path("bank.res").c_str(),
                                              kModeSoftware | kModeCreateSample | kModeNonBlocking, nullptr, &after)));
        // No entry of this bank is asked for, so only the bank's own open has to finish.
        CHECK_EQUAL(int(kOpenStateReady), int(WaitForOpen(after)));
        CHECK_EQUAL(int(kOK), int(after->release()));
    }
}
