/*
 * Exercises the callbacks by direct calls first, then through the kit system an audio manager
 * creates. Memory and open-file counts are compared with values taken earlier in the same test,
 * because the process may already hold some of either. The stored-file test also changes the
 * current directory and puts it back as its last step.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    // Adds nothing to the shared fixture; it only gives it a name local to these tests.
    struct AudioKitCallbacksManagerFixture : audiotest::AudioManagerFixture
    {
    };
}

SUITE(AudioKitCallbacksTests)
{
    TEST(MemoryLabel_ChosenFromTheLowSixteenBitsOfTheKitsType)
    {
        struct Case
        {
            audiokit::MemoryType type;
            MemLabelIdentifier label;
        };
        // The last two rows are the edge cases. 0x10004 has a bit above the low 16 that must be
        // ignored, leaving sample data; 0x3 sets two low bits at once, matches no single kind and
        // gets the general label.
        const Case cases[] = {
            {audiokit::kMemoryNormal, kMemFMODId},
            {audiokit::kMemoryStreamFile, kMemFMODStreamId},
            {audiokit::kMemoryStreamDecode, kMemFMODStreamId},
            {audiokit::kMemorySampleData, kMemFMODSampleId},
            {audiokit::kMemoryDSPOutputBuffer, kMemFMODExtraDSPId},
            {0x10004u, kMemFMODSampleId},
            {0x3u, kMemFMODId},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(int(test.label), int(GetAudioKitMemoryLabel(test.type).identifier));
    }

    TEST(Memory_AllocatedAlignedUnderTheKindsLabel_AndFreedAgain)
    {
        const size_t before = GetMemoryManager().GetAllocatedMemory(kMemFMODSample);
        void* block = AudioKitMemoryAlloc(1000, audiokit::kMemorySampleData, "test");
        REQUIRE CHECK(block != nullptr);
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % 16);
        // At least, not exactly: the manager may count more than the bytes asked for.
        CHECK(GetMemoryManager().GetAllocatedMemory(kMemFMODSample) >= before + 1000);
        memset(block, 7, 1000);
        block = AudioKitMemoryRealloc(block, 5000, audiokit::kMemorySampleData, "test");
        REQUIRE CHECK(block != nullptr);
        // Byte 999 is the last of the original 1000, so it shows that growing the block kept all
        // of its length.
        CHECK_EQUAL(7, static_cast<unsigned char*>(block)[999]);
        AudioKitMemoryFree(block, audiokit::kMemorySampleData, "test");
        // Exact equality holds only if the reallocation and the free were both booked under the
        // label of the first allocation.
        CHECK_EQUAL(before, GetMemoryManager().GetAllocatedMemory(kMemFMODSample));
    }

    TEST(Files_ReadThroughTheFileSystem_WithTheKitsResults)
    {
        logtest::TemporaryFolder folder;
        const std::string path = folder.Path() + "/clip.bytes";
        {
            // The inner scope closes the stream, so the ten bytes are written out before the kit
            // opens the file.
            std::ofstream out(path, std::ios::binary);
            out << "0123456789";
        }
        const int openBefore = GetAudioKitOpenFileCount();
        void* handle = nullptr;
        uint64_t size = 0;
        CHECK_EQUAL(int(audiokit::kErrFileNotFound), int(AudioKitFileOpen((folder.Path() + "/missing.wav").c_str(), 0, &size, &handle, nullptr)));
        CHECK(handle == nullptr);
        CHECK_EQUAL(openBefore, GetAudioKitOpenFileCount());

        REQUIRE CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileOpen(path.c_str(), 0, &size, &handle, nullptr)));
        CHECK_EQUAL(10u, size);
        CHECK_EQUAL(openBefore + 1, GetAudioKitOpenFileCount());
        char buffer[16] = {};
        unsigned read = 0;
        // Reading 3 bytes from offset 6 gives "678" and leaves the position at 9. The next read
        // asks for 8, finds one byte left, and must report both the end of the file and that
        // single byte.
        CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileSeek(handle, 6, nullptr)));
        CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileRead(handle, buffer, 3, &read, nullptr)));
        CHECK_EQUAL(3u, read);
        CHECK_EQUAL("678", std::string(buffer, 3));
        CHECK_EQUAL(int(audiokit::kErrFileEOF), int(AudioKitFileRead(handle, buffer, 8, &read, nullptr)));
        CHECK_EQUAL(1u, read);
        CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileClose(handle, nullptr)));
        CHECK_EQUAL(openBefore, GetAudioKitOpenFileCount());

        // Read and seek answer a null handle with the internal error, unlike close, which calls it
        // an invalid parameter.
        CHECK_EQUAL(int(audiokit::kErrInternal), int(AudioKitFileRead(nullptr, buffer, 1, &read, nullptr)));
        CHECK_EQUAL(int(audiokit::kErrInternal), int(AudioKitFileSeek(nullptr, 0, nullptr)));
    }

    TEST(StoredFileName_ReadsTheJudgedDescriptorWhateverTheNameNowHolds_AndOpensNothingOnceLetGo)
    {
        logtest::TemporaryFolder folder;
        const std::string saved = File::GetCurrentDirectory();
        // The stored file is opened by a relative name, which has to resolve inside the temporary
        // folder.
        File::SetCurrentDirectory(folder.Path());
        // The unnamed stream is destroyed at the end of this statement, so the file is complete
        // before the next line opens it.
        std::ofstream(folder.Path() + "/clip.bytes", std::ios::binary) << "0123456789";
        std::shared_ptr<const StoredFile> file = OpenStoredFile("clip.bytes", std::string());
        REQUIRE CHECK_EQUAL(int(StoredFile::kOpened), int(file->GetState()));
        const std::string name = AudioKitNameOfStoredFile(file);
        // Asking again for a live file must find its existing serial, not issue a new one.
        CHECK_EQUAL(name, AudioKitNameOfStoredFile(file));
        // Another file takes the name: the kit still reads the one judged.
        std::ofstream(folder.Path() + "/other.bytes", std::ios::binary) << "abcdefghij";
        // Both files are ten bytes long, so the size cannot tell them apart. The content can:
        // offset 6 holds "678" in the first file and "ghi" in the one that replaced it.
        std::filesystem::rename(folder.Path() + "/other.bytes", folder.Path() + "/clip.bytes");

        void* handle = nullptr;
        uint64_t size = 0;
        REQUIRE CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileOpen(name.c_str(), 0, &size, &handle, nullptr)));
        CHECK_EQUAL(10u, size);
        char buffer[16] = {};
        unsigned read = 0;
        CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileSeek(handle, 6, nullptr)));
        CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileRead(handle, buffer, 3, &read, nullptr)));
        CHECK_EQUAL("678", std::string(buffer, 3));
        CHECK_EQUAL(int(audiokit::kErrFileEOF), int(AudioKitFileRead(handle, buffer, 8, &read, nullptr)));
        CHECK_EQUAL(1u, read);
        CHECK_EQUAL(int(audiokit::kOK), int(AudioKitFileClose(handle, nullptr)));

        // Closing the handle dropped the kit's reference, so this lets go of the last one held
        // here and the name must stop resolving.
        file.reset();
        handle = nullptr;
        CHECK_EQUAL(int(audiokit::kErrFileNotFound), int(AudioKitFileOpen(name.c_str(), 0, &size, &handle, nullptr)));
        // A serial that was never issued fails too; the path at the end of the name is not used as
        // a fallback.
        CHECK_EQUAL(int(audiokit::kErrFileNotFound),
                    int(AudioKitFileOpen("storedfile:999999:/etc/hostname", 0, &size, &handle, nullptr)));
        CHECK(handle == nullptr);
        File::SetCurrentDirectory(saved);
    }

    TEST(KitCheck_LogsTheCallAndTheKitsText_OnlyOnFailure)
    {
        logtest::LogCapture capture;
        CHECK(CheckAudioKitResult(audiokit::kOK, "Unit.cpp", 12, "group->setVolume(1)"));
        CHECK_EQUAL("", capture.Text());
        CHECK(!CheckAudioKitResult(audiokit::kErrInvalidParam, "Unit.cpp", 12, "group->setVolume(1)"));
        // The blank before the closing bracket comes from the kit's own text; the format string
        // adds none.
        CHECK(capture.Text().find("Unit.cpp(12) : Error executing group->setVolume(1) (An invalid parameter was passed to this function. )") !=
              std::string::npos);
        // 96 and -1 lie on either side of the kit's table of texts.
        CHECK_EQUAL("Unknown error.", std::string(GetAudioKitErrorText(96)));
        CHECK_EQUAL("Unknown error.", std::string(GetAudioKitErrorText(-1)));
    }

    TEST_FIXTURE(AudioKitCallbacksManagerFixture, ManagersKit_OpensFilesOnlyTheFileSystemHas_AndAnswers23ForMissingOnes)
    {
        AudioManager* manager = Start();
        audiokit::System* system = manager->GetFMODSystem();
        REQUIRE CHECK(system != nullptr);
        // The clip exists only in this handler's memory, so the kit can load it only by way of the
        // virtual file system.
        TestMemoryHandler memory("audiomanagervfs:");
        GetFileSystem().MountHandler(&memory);
        const std::vector<uint8_t> wav = audiokit_testing::MakeWav16(1, 48000, std::vector<int16_t>(480, 1234));
        memory.SetContents("audiomanagervfs:clips/tone.wav", std::string(wav.begin(), wav.end()));
        const int openBefore = GetAudioKitOpenFileCount();

        audiokit::Sound* sound = nullptr;
        const audiokit::Mode mode = audiokit::kModeSoftware | audiokit::kModeCreateSample;
        CHECK_EQUAL(int(audiokit::kOK), int(system->createSound("audiomanagervfs:clips/tone.wav", mode, nullptr, &sound)));
        unsigned frames = 0;
        // A failed CHECK does not end the test, so a null sound has to be skipped here.
        if (sound != nullptr)
        {
            sound->getLength(&frames, audiokit::kTimeUnitPCM);
            sound->release();
        }
        CHECK_EQUAL(480u, frames);
        CHECK(memory.Events().size() >= 3);

        // Cleared because the pointer still holds the released sound, which would defeat the null
        // check below.
        sound = nullptr;
        CHECK_EQUAL(int(audiokit::kErrFileNotFound), int(system->createSound("audiomanagervfs:clips/missing.wav", mode, nullptr, &sound)));
        CHECK(sound == nullptr);
        CHECK_EQUAL(openBefore, GetAudioKitOpenFileCount());
        // The handler is a local object and must be unmounted before it goes out of scope.
        GetFileSystem().UnmountHandler(&memory);
    }

    TEST_FIXTURE(AudioKitCallbacksManagerFixture, KitMemory_IsTheEnginesUnderTheKitsLabels_AndGoesWithTheManager)
    {
        // Taken before Start, so it leaves out the kit's own memory. The two labels are summed
        // because the kit's blocks are split between them.
        const size_t before = GetMemoryManager().GetAllocatedMemory(kMemFMOD) + GetMemoryManager().GetAllocatedMemory(kMemFMODExtraDSP);
        AudioManager* manager = Start();
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        const size_t running = GetMemoryManager().GetAllocatedMemory(kMemFMOD) + GetMemoryManager().GetAllocatedMemory(kMemFMODExtraDSP);
        CHECK(running > before);
        DestroySingleObject(manager);
        // The manager was destroyed by hand, so its entry leaves the fixture's list as well.
        loaded.pop_back();
        CHECK_EQUAL(before, GetMemoryManager().GetAllocatedMemory(kMemFMOD) + GetMemoryManager().GetAllocatedMemory(kMemFMODExtraDSP));
    }
}
