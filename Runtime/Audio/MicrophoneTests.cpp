/*
 * Runs the audio manager's recording functions against a made-up table of recording devices, so
 * names, capabilities and frequency ranges are known in advance. The table is handed to the kit
 * before the manager starts; the tests then go from a listed name to a device index, and from the
 * index to capabilities, a recording sound or a clip. User authorization is shared by the whole
 * process, so the fixture puts it back after every test, and it also destroys the clips a test has
 * recorded. Format choice and byte counts are plain functions and are checked without a manager.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/Microphone.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>
#include <vector>

namespace
{
    struct MicrophoneFixture : audiotest::AudioManagerFixture
    {
        ~MicrophoneFixture() override
        {
            // One test narrows the authorization; without this, later tests would find the
            // microphone refused.
            GetUserAuthorizationManager().SetAuthorizedModesForTests(UserAuthorizationManager::kGrantedAtStart);
            for (int clipID : clips)
                if (Object* clip = Object::IDToPointer(clipID))
                    DestroySingleObject(clip);
        }

        // Started with recording devices of these names, all of these caps.
        AudioManager* StartWithDevices(const std::vector<const char*>& names, audiokit::Caps caps)
        {
            // The name test calls this once per case, so the devices of the case before have to
            // go.
            drivers.clear();
            for (const char* name : names)
                drivers.push_back({name, caps, 8000, 48000});
            // Set before Start, so the manager comes up with these devices in place.
            audiokit::setTestRecordDrivers(drivers.data(), int(drivers.size()));
            return Start(1024);
        }

        // A member and not a local, so the array whose pointer the kit is given stays alive while
        // the test runs.
        std::vector<audiokit::TestRecordDriver> drivers;
        std::vector<int> clips;
    };

    // With both on offer 16-bit is chosen, so the tests that use this count on 2 bytes a sample.
    const audiokit::Caps kPCM8And16 = audiokit::kCapsOutputFormatPCM8 | audiokit::kCapsOutputFormatPCM16;
}

SUITE(MicrophoneTests)
{
    TEST_FIXTURE(MicrophoneFixture, DeviceNames_TakenNamesGetTheFirstFreeNumber_AndNamesMapToTheirIndex)
    {
        struct Case
        {
            std::vector<const char*> reported;
            std::vector<std::string> listed;
        };
        // In the third row "Mic 1" is a reported name: the first "Mic" is still free, but the
        // second finds both "Mic" and "Mic 1" taken and becomes "Mic 2".
        const Case cases[] = {
            {{"Mic", "Mic"}, {"Mic", "Mic 1"}},
            {{"Mic", "Mic", "Mic"}, {"Mic", "Mic 1", "Mic 2"}},
            {{"Mic 1", "Mic", "Mic"}, {"Mic 1", "Mic", "Mic 2"}},
            {{"Line In", "Mic"}, {"Line In", "Mic"}},
        };
        for (const Case& test : cases)
        {
            AudioManager* manager = StartWithDevices(test.reported, kPCM8And16);
            REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
            const std::vector<std::string> listed = manager->GetRecordDevices();
            CHECK(test.listed == listed);
            for (size_t i = 0; i < test.listed.size(); ++i)
                CHECK_EQUAL(int(i), manager->GetMicrophoneDeviceIDFromName(test.listed[i]));
            // An unlisted name falls back to device 0.
            CHECK_EQUAL(0, manager->GetMicrophoneDeviceIDFromName("Not a device"));
            CHECK_EQUAL(0, manager->GetMicrophoneDeviceIDFromName(""));
            // Each case needs a manager started with its own devices, so this one is destroyed
            // here and taken off the fixture's list, which would otherwise keep a dangling
            // pointer.
            DestroySingleObject(manager);
            loaded.pop_back();
        }
    }

    TEST_FIXTURE(MicrophoneFixture, DeviceCaps_OfTheNamedDevice_DeviceZeroForAnUnlistedName)
    {
        // Same name but different ranges, so the frequencies read back show which index was really
        // asked.
        drivers = {{"Mic", kPCM8And16, 8000, 22050}, {"Mic", kPCM8And16, 16000, 96000}};
        audiokit::setTestRecordDrivers(drivers.data(), int(drivers.size()));
        AudioManager* manager = Start(1024);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        struct Case
        {
            const char* name;
            int minimum;
            int maximum;
        };
        // "Mic 1" is the second device under its made-unique name; "Headset" is not listed and
        // gets the range of device 0.
        const Case cases[] = {{"Mic 1", 16000, 96000}, {"Mic", 8000, 22050}, {"Headset", 8000, 22050}, {"", 8000, 22050}};
        for (const Case& test : cases)
        {
            int minimum = 0;
            int maximum = 0;
            manager->GetDeviceCaps(manager->GetMicrophoneDeviceIDFromName(test.name), &minimum, &maximum);
            CHECK_EQUAL(test.minimum, minimum);
            CHECK_EQUAL(test.maximum, maximum);
        }
        // Announced before the call that causes it: index 5 lies beyond the two devices, and the
        // kit's error code becomes part of the message.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to get record driver caps. result=37");
        int minimum = 0;
        int maximum = 0;
        manager->GetDeviceCaps(5, &minimum, &maximum);
    }

    TEST_FIXTURE(MicrophoneFixture, WithoutMicrophoneAccess_NoDevicesAndRecordingStartsNothingSilently)
    {
        AudioManager* manager = StartWithDevices({"Mic", "Mic"}, kPCM8And16);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        // Access is taken away after the devices are set up, so the empty list below comes from
        // the missing authorization and not from missing devices.
        GetUserAuthorizationManager().SetAuthorizedModesForTests(1);
        logtest::LogCapture capture;
        CHECK(manager->GetRecordDevices().empty());
        // Were the devices listed, this name would give 1; 0 shows that the map stayed empty.
        CHECK_EQUAL(0, manager->GetMicrophoneDeviceIDFromName("Mic 1"));
        CHECK_EQUAL(0, manager->StartRecord(0, false, 1, 44100));
        CHECK(!manager->IsRecording(0));
        // Refused access is not an error: neither the listing nor StartRecord may log anything.
        CHECK_EQUAL("", capture.Text());
    }

    TEST(RecordFormat_FirstCapabilityInPreferenceOrder_SixteenBitWithoutOne)
    {
        struct Case
        {
            audiokit::Caps caps;
            audiokit::SoundFormat format;
            int bytes;
        };
        // The second and third rows show that order decides, not depth: 8-bit wins over 24-bit,
        // and 24-bit over float. The last row has a capability that names no sample format and
        // gets the 16-bit default.
        const Case cases[] = {
            {kPCM8And16, audiokit::kSoundFormatPCM16, 2},
            {audiokit::kCapsOutputFormatPCM8 | audiokit::kCapsOutputFormatPCM24, audiokit::kSoundFormatPCM8, 1},
            {audiokit::kCapsOutputFormatPCM24 | audiokit::kCapsOutputFormatPCMFloat, audiokit::kSoundFormatPCM24, 3},
            {audiokit::kCapsOutputFormatPCM32, audiokit::kSoundFormatPCM32, 4},
            {audiokit::kCapsOutputFormatPCMFloat, audiokit::kSoundFormatPCMFloat, 4},
            {audiokit::kCapsHardware, audiokit::kSoundFormatPCM16, 2},
        };
        for (const Case& test : cases)
        {
            const RecordSoundFormat chosen = ChooseRecordSoundFormat(test.caps);
            CHECK_EQUAL(int(test.format), int(chosen.format));
            CHECK_EQUAL(test.bytes, chosen.bytesPerSample);
        }
        // Beyond 32 bits: an hour at 192 kHz in float is 2,764,800,000 bytes, a day far more.
        CHECK_EQUAL(2764800000ull, GetRecordSoundBytes(3600, 192000, 4));
        // The function returns the full count even above kMaxRecordSoundBytes; refusing it is left
        // to CreateRecordSound.
        CHECK_EQUAL(66355200000ull, GetRecordSoundBytes(86400, 192000, 4));
    }

    TEST_FIXTURE(MicrophoneFixture, RecordSound_TenSecondsAt44100In16Bit_Is882000BytesOfMono)
    {
        AudioManager* manager = StartWithDevices({"Mic"}, kPCM8And16);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        // With no clip to take it over, the instance belongs to the test, which destroys it at the
        // end.
        SoundHandle::Instance* instance = manager->CreateRecordSound(0, 10, 44100, nullptr);
        REQUIRE CHECK(instance != nullptr);
        // Freshly loaded, the kit sound is the instance's container.
        audiokit::Sound* sound = instance->GetSound() != nullptr ? instance->GetSound() : instance->GetContainer();
        REQUIRE CHECK(sound != nullptr);
        unsigned bytes = 0;
        sound->getLength(&bytes, audiokit::kTimeUnitPCMBytes);
        // 10 s x 44100 samples x 2 bytes x 1 channel.
        CHECK_EQUAL(882000u, bytes);
        audiokit::SoundFormat format = audiokit::kSoundFormatNone;
        int channels = 0;
        sound->getFormat(nullptr, &format, &channels, nullptr);
        CHECK_EQUAL(int(audiokit::kSoundFormatPCM16), int(format));
        CHECK_EQUAL(1, channels);
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        CHECK_EQUAL(44100.0f, frequency);
        DestroySoundHandleInstance(instance);
    }

    TEST_FIXTURE(MicrophoneFixture, RecordSound_BeyondTheKitsLimit_IsRefusedWithTheMessage)
    {
        AudioManager* manager = StartWithDevices({"Mic"}, audiokit::kCapsOutputFormatPCMFloat);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        // The size check fails before the kit is asked for a sound, and reports its
        // invalid-parameter code, 37.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to create sound clip for recording. result=37");
        CHECK(manager->CreateRecordSound(0, 86400, 192000, nullptr) == nullptr);
        // StartRecord reaches the same check through CreateRecordSound and adds no message of its
        // own, so one more is expected, not two.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to create sound clip for recording. result=37");
        CHECK_EQUAL(0, manager->StartRecord(0, false, 86400, 192000));
    }

    TEST_FIXTURE(MicrophoneFixture, StartRecord_BadLengthIsReportedBeforeBadFrequency)
    {
        AudioManager* manager = StartWithDevices({"Mic"}, kPCM8And16);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        struct Case
        {
            int length;
            int frequency;
            const char* message;
        };
        // The first row has both values wrong and must name only the length.
        const Case cases[] = {
            {0, 0, "Length of the recording must be greater than zero (0)"},
            {-3, 44100, "Length of the recording must be greater than zero (0)"},
            {1, 0, "Frequency must be greater than zero (0)"},
        };
        for (const Case& test : cases)
        {
            logtest::LogCapture capture;
            CHECK_EQUAL(0, manager->StartRecord(0, false, test.length, test.frequency));
            CHECK(capture.Text().find(test.message) != std::string::npos);
            // Exactly one line, so a refused start does not go on to log a second failure from a
            // later step.
            CHECK_EQUAL(1u, capture.Lines().size());
        }
        CHECK(!manager->IsRecording(0));
    }

    TEST_FIXTURE(MicrophoneFixture, Recording_FillsTheClipNamedMicrophoneWithTheDevicesRamp)
    {
        // Two devices, so that recording on index 1 can be told apart from recording on index 0,
        // which must stay idle.
        AudioManager* manager = StartWithDevices({"Mic", "Mic"}, kPCM8And16);
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        const int device = manager->GetMicrophoneDeviceIDFromName("Mic 1");
        CHECK_EQUAL(1, device);
        const int clipID = manager->StartRecord(device, false, 1, 48000);
        REQUIRE CHECK(clipID != 0);
        // Noted before the checks that can end the test, so the fixture destroys the clip even
        // then.
        clips.push_back(clipID);
        AudioClip* clip = dynamic_cast<AudioClip*>(Object::IDToPointer(clipID));
        REQUIRE CHECK(clip != nullptr);
        CHECK_EQUAL("Microphone", clip->GetName());
        CHECK(manager->IsRecording(device));
        CHECK(!manager->IsRecording(0));

        // Stepping the output moves the recording on. The exact position is not pinned: at least
        // 4096 samples, and no more than the 48000 of a one-second clip.
        manager->GetFMODSystem()->stepOutput(8);
        const unsigned position = manager->GetRecordPosition(device);
        CHECK(position >= 4096u);
        REQUIRE CHECK(position <= 48000u);

        // The position sizes both the buffer and the read, which is why its upper bound was
        // required and not merely checked.
        std::vector<float> samples(position);
        REQUIRE CHECK(clip->GetData(samples.data(), position, 0));
        // Counted and checked once, so a bad recording gives one failure with a number and not
        // thousands.
        int mismatches = 0;
        for (unsigned k = 0; k < position; ++k)
        {
            // Recorded in 16-bit PCM: within two steps of it.
            if (std::fabs(samples[k] - audiokit::rampRecordSample(k)) > 2.0f / 32768.0f)
                ++mismatches;
        }
        CHECK_EQUAL(0, mismatches);

        CHECK(manager->EndRecord(device));
        // EndRecord returns true whenever there is a kit, so this is the check that shows the
        // device has stopped.
        CHECK(!manager->IsRecording(device));
    }
}
