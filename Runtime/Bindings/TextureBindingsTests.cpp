/*
 * Tests the script-facing texture calls by running named scenarios of a managed probe class and
 * comparing the text each returns with an expected string. Native textures are built first, handed
 * to the probe as script wrappers, and then often inspected again from the native side, so a test
 * sees both what a script receives and what really changed. Refusals show up in two ways, as a
 * logged error or as an exception whose text becomes the probe's result. An expected log is
 * registered before the call that triggers it. One fixture supplies in-memory textures, while the
 * other writes a level to disk and loads it through the scene manager.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>
#include <vector>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // A readable 64 x 64 DXT5 texture with its seven levels and a readable
    // 16 x 16 RGBA one without mip maps.
    struct TextureBindingsFixture : TextureDeviceScope, scriptframetest::ScriptFrameFixture
    {
        // The render buffer manager is a global that may already exist. The fixture notes whether
        // it had to create it, so that teardown removes only a manager of its own.
        TextureBindingsFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            compressed = NewTestObject<Texture2D>(true);
            // Halving from 64 gives 64, 32, 16, 8, 4, 2 and 1, the seven levels the mip range
            // tests rely on.
            compressed->InitTexture(64, 64, kTexFormatDXT5, Texture2D::kMipMapFlag);
            compressed->SetIsReadable(true);
            plain = NewTestObject<Texture2D>(true);
            plain->InitTexture(16, 16, kTexFormatRGBA32, 0);
            plain->SetIsReadable(true);
            // The name is part of the exception text expected by the unreadable texture test, so
            // the two must change together.
            plain->SetName("Plain");
        }
        ~TextureBindingsFixture() override
        {
            // Teardown order matters: the back buffer becomes the active target first, so no
            // pooled texture is still active when the pool is emptied, and the manager goes last
            // because the line before still uses it.
            RenderTexture::SetActiveBackBuffer();
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        // Runs one scenario of the probe class. The adders are passed on in order, so they must
        // match the parameters the scenario takes.
        template<class... Adders>
        std::string TextureProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("TextureBindingProbe", scenario, adders...);
        }

        static MonoObject* Script(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        bool ownsPool;
        Texture2D* compressed;
        Texture2D* plain;
    };

    // A level of one game object and a readable 4 x 4 texture whose pixels
    // lie in a resource stream beside the level file, as a built game
    // stores them; loaded by the scene manager with the test game's scripts.
    struct StreamedTextureSceneFixture : TextureDeviceScope, loadtest::LoadingFixture
    {
        // Runs after the base fixtures and the scripts member have been constructed, and before a
        // test body can call LoadLevel, whose texture has its pixels in a separate file.
        StreamedTextureSceneFixture() { InitializeAsyncReadManager(); }

        // Texel i is (i, 2i, 3i, 255 - i).
        static std::vector<uint8_t> Pixels()
        {
            std::vector<uint8_t> pixels;
            // The largest product is 3 * 15 = 45, so no channel wraps in a byte. Each texel is
            // distinct, which makes a shifted or swapped read visible.
            for (int i = 0; i < 16; ++i)
                pixels.insert(pixels.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(255 - i)});
            return pixels;
        }

        // The texture's stored record as the live texture writes it, its
        // pixels moved out to the stream.
        std::vector<uint8_t> StreamedRecord(const std::string& streamPath, uint32_t offset)
        {
            // This texture exists only to be serialized. It is created with false and destroyed by
            // hand below, before the level loads; otherwise LoadLevel's search for an unnamed
            // texture of width 4 could return it instead of the loaded one.
            Texture2D* live = NewTestObject<Texture2D>(false);
            live->InitTexture(4, 4, kTexFormatRGBA32, 0);
            live->SetIsReadable(true);
            const std::vector<uint8_t> pixels = Pixels();
            memcpy(live->GetTexData()->GetRawData(), pixels.data(), pixels.size());
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToVector(*live, &written, kNoTransferInstructionFlags);
            DestroySingleObject(live);
            // An unnamed texture: the pixel count at 60, the pixels after it,
            // then the stream record.
            std::vector<uint8_t> record(written.begin(), written.begin() + 60);
            // Appends four bytes in the byte order of the machine running the test, at the end of
            // the record, so the order of the calls below is the layout.
            auto word = [&record](uint32_t value) {
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
                record.insert(record.end(), bytes, bytes + 4);
            };
            // A pixel count of zero says that no pixels follow inline. Next come the stream
            // offset, the byte size (16 texels * 4 = 64) and the path with its length in front.
            word(0);
            word(offset);
            word(uint32_t(pixels.size()));
            word(uint32_t(streamPath.size()));
            record.insert(record.end(), streamPath.begin(), streamPath.end());
            // Pads the path to a four-byte boundary. The length word was written before this and
            // counts only the path's own characters: a path of 13 gets three zero bytes but still
            // records 13.
            while (record.size() % 4 != 0)
                record.push_back(0);
            return record;
        }

        // Writes the stream file and the level, loads the level additively and returns the
        // streamed texture, or null if the load does not finish or no matching texture turns up.
        Texture2D* LoadLevel()
        {
            const std::string stream = folder / "level.resS";
            // Sixteen filler bytes come before the pixels, matching the offset of 16 given to
            // StreamedRecord below. A reader that ignored the offset would return 0xEE (238)
            // instead of the first texel.
            std::vector<uint8_t> streamBytes(16, 0xEE);
            const std::vector<uint8_t> pixels = Pixels();
            streamBytes.insert(streamBytes.end(), pixels.begin(), pixels.end());
            WriteBytesToFile(streamBytes.data(), streamBytes.size(), stream);

            loadtest::FileContents level;
            level.AddGameObject("Holder");
            SerializedFileBuilder& builder = level.Build();
            const std::vector<uint8_t> record = StreamedRecord(stream, 16);
            builder.AddObject(100, Texture2D::kClassID, record.data(), record.size());
            WriteFile("level", builder);

            NorvoScene* scene = nullptr;
            PreloadManagerOperation* operation = scenes.LoadSceneAsync(
                NorvoStr("Assets/level.scene"), "level", "", NorvoGUID(), -1, RuntimeSceneManager::kLoadSceneAdditive,
                false, scene);
            // The result is kept in a local because the operation is released on both paths and
            // must not be touched afterwards.
            const bool done = RunUntilDone(*operation);
            operation->Release();
            if (!done)
                return nullptr;
            // The texture is looked up among all live ones by its empty name and its width of 4.
            // Another unnamed texture of that width alive at this point would make the match
            // ambiguous.
            dynamic_array<Object*> textures(kMemTempAlloc);
            Object::FindObjectsOfType(Texture2D::kClassID, textures);
            for (Object* texture : textures)
                if (std::string(texture->GetName()).empty() && static_cast<Texture2D*>(texture)->GetDataWidth() == 4)
                    return static_cast<Texture2D*>(texture);
            return nullptr;
        }

        // As a member it is constructed after both base fixtures and destroyed before them, so
        // scripting lives entirely inside the device and loading setup.
        scriptframetest::ScriptFrameFixture scripts;
    };

    // Counts the live objects of a class, letting a test compare before and after to show that a
    // failed creation left nothing behind.
    size_t TextureBindingsCountOf(ClassIDType classID)
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(classID, found);
        return found.size();
    }
}

SUITE(TextureBindingsTests)
{
    // A script reads the pixels of a readable texture whose pixels came in
    // a resource stream: the stream's bytes, not white and no error.
    TEST_FIXTURE(StreamedTextureSceneFixture, StreamedReadableTexture_LoadedWithItsLevel_GivesScriptsItsPixels)
    {
        Texture2D* texture = LoadLevel();
        REQUIRE CHECK(texture != nullptr);
        // A stream path on the loaded texture shows that it came through the streamed form of the
        // record and not with inline pixels. The read back below then covers the first texel and
        // the last, i = 15: 15, 30, 45 and 255 - 15 = 240.
        CHECK(!texture->GetStreamData().path.empty());
        CHECK_EQUAL("0,0,0,255 15,30,45,240 1 png",
                    ProbeOf("TextureBindingProbe", "ReadBack", Obj(Scripting::ScriptingWrapperFor(texture))));
    }

    TEST_FIXTURE(ScriptFrameFixture, Census_EveryDeclaredCallOfTheAreaResolves)
    {
        struct Case
        {
            const char* className;
            int calls;
        };
        // Exact number of internal calls declared per class. Declaring or removing one on the
        // script side means updating its number here.
        const Case cases[] = {{"Texture", 18}, {"Texture2D", 26}, {"Cubemap", 9}, {"Texture3D", 8}, {"SparseTexture", 7}, {"RenderTexture", 44}};
        for (const Case& test : cases)
        {
            // Declared inside the loop so each class starts from an empty list and a zero count.
            // Comparing the list with an empty string makes a failure print the names that did not
            // resolve.
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.calls, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(TextureBindingsFixture, GetPixels32_SizesByTheFormatsSmallestLevel_RefusesLevelsOutsideTheChain)
    {
        CHECK_EQUAL(7, compressed->CountDataMipmaps());
        // Level 5 of a 64 x 64 texture is 2 x 2, but DXT5 stores whole 4 x 4 blocks, so the call
        // returns 16 pixels and not 4.
        CHECK_EQUAL("16", TextureProbe("Pixels32Count", Obj(Script(compressed)), Int(5)));
        CHECK_EQUAL("4096", TextureProbe("Pixels32Count", Obj(Script(compressed)), Int(0)));
        // One below the first level and one past the last. The 7 in the message is the level
        // count, so level 7 is itself refused.
        const int refused[] = {-1, 7};
        for (int level : refused)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "GetPixels32 failed: invalid miplevel, must be between 0 and 7");
            CHECK_EQUAL("null", TextureProbe("Pixels32Count", Obj(Script(compressed)), Int(level)));
        }
    }

    TEST_FIXTURE(TextureBindingsFixture, SetPixels32Block_AreaMustFitTheArray_NothingWrittenOtherwise)
    {
        struct Case
        {
            int width, height, length;
            const char* message;
        };
        // The first array is one element short of 4 * 4 = 16. The second area has a product of -4,
        // which a plain signed comparison with 16 would let through. The third is 2^32, which
        // wraps to 0 in 32 bits and would then fit an empty array.
        const Case refused[] = {{4, 4, 15, "SetPixels32 failed: array of size 15 cannot contain 4x4 area"},
                                {-1, 4, 16, "SetPixels32 failed: array of size 16 cannot contain -1x4 area"},
                                {65536, 65536, 0, "SetPixels32 failed: array of size 0 cannot contain 65536x65536 area"}};
        const ColorRGBAf before = plain->GetPixel(0, 0, 0);
        for (const Case& test : refused)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, test.message);
            // The probe still answers "done" for a refused block, since the refusal is only
            // logged. The unchanged red value is what shows that nothing was written.
            CHECK_EQUAL("done", TextureProbe("SetBlock32", Obj(Script(plain)), Int(test.width), Int(test.height), Int(test.length)));
            CHECK_EQUAL(before.r, plain->GetPixel(0, 0, 0).r);
        }
        CHECK_EQUAL("done", TextureProbe("SetBlock32", Obj(Script(plain)), Int(4), Int(4), Int(16)));
        // An array of exactly 16 is enough for 4 x 4. The tolerance is smaller than one 8-bit step
        // (1 / 255 is about 0.0039), so a neighbouring value would fail.
        CHECK_CLOSE(200.0f / 255.0f, plain->GetPixel(0, 0, 0).r, 1e-3f);
    }

    TEST_FIXTURE(TextureBindingsFixture, GetPixels_BlockProductInSixtyFourBits_NegativeOrHugeRefused)
    {
        CHECK_EQUAL("32", TextureProbe("PixelsCount", Obj(Script(plain)), Int(8), Int(4)));
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetPixels failed: invalid block size -4x4");
        CHECK_EQUAL("null", TextureProbe("PixelsCount", Obj(Script(plain)), Int(-4), Int(4)));
        // 2^32 wraps to 0 in 32 bits.
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetPixels failed: 4294967296 pixels cannot be one array");
        CHECK_EQUAL("null", TextureProbe("PixelsCount", Obj(Script(plain)), Int(65536), Int(65536)));
    }

    TEST_FIXTURE(TextureBindingsFixture, PackTextures_PlacesReadableTextures_NullAndUnreadableGetEmptyRects)
    {
        Texture2D* second = NewTestObject<Texture2D>(true);
        second->InitTexture(8, 16, kTexFormatRGBA32, 0);
        second->SetIsReadable(true);
        Texture2D* unreadable = NewTestObject<Texture2D>(true);
        unreadable->InitTexture(8, 8, kTexFormatRGBA32, 0);
        unreadable->SetIsReadable(false);
        Texture2D* atlas = NewTestObject<Texture2D>(true);
        atlas->InitTexture(4, 4, kTexFormatRGBA32, 0);
        atlas->SetIsReadable(true);

        // The rects come back in input order. The 16 x 16 texture sits at x = 0 and the 8 x 16 one
        // at x = 16, which uses 24 columns of an atlas that grows from 4 x 4 to 32 x 16.
        const std::string packed = TextureProbe("Pack", Obj(Script(atlas)), Obj(Script(plain)), Obj(Script(second)), Obj(nullptr));
        CHECK_EQUAL("3 0,0,16,16 16,0,8,16 0,0,0,0 32x16", packed);

        // Only the unreadable element logs; null counts as an empty entry too.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture atlas needs textures to have Readable flag set!");
        // Skipped textures keep their slot, so a script can still match rects to inputs by index.
        // The atlas is reused and shrinks to 16 x 16, showing that its size follows the current
        // input and not the previous pack.
        CHECK_EQUAL("3 0,0,16,16 0,0,0,0 0,0,0,0 16x16", TextureProbe("Pack", Obj(Script(atlas)), Obj(Script(plain)), Obj(Script(unreadable)), Obj(nullptr)));
    }

    TEST_FIXTURE(TextureBindingsFixture, PackTextures_MadeUnreadable_KeepsItsDeviceCopyThroughATextureReload)
    {
        Texture2D* second = NewTestObject<Texture2D>(true);
        second->InitTexture(8, 16, kTexFormatRGBA32, 0);
        second->SetIsReadable(true);
        Texture2D* atlas = NewTestObject<Texture2D>(true);
        atlas->InitTexture(4, 4, kTexFormatRGBA32, 0);
        atlas->SetIsReadable(true);

        // Without its CPU pixels the atlas cannot be uploaded again: a reload
        // that dropped it would leave it black and log that it is on no disk.
        CHECK_EQUAL(
            "2", TextureProbe("PackUnreadableThenReload", Obj(Script(atlas)), Obj(Script(plain)), Obj(Script(second))));
        // The three checks belong together: the atlas is closed to scripts, its CPU copy is gone,
        // and the device copy is the one that remains after the reload.
        CHECK(!atlas->IsReadable());
        CHECK(atlas->GetTexData() == nullptr);
        CHECK(atlas->IsTextureUploaded());
    }

    TEST_FIXTURE(TextureBindingsFixture, Unreadable_PixelCallsRaiseTheReadableException)
    {
        plain->SetIsReadable(false);
        CHECK_EQUAL("NorvoEngine.NorvoException: Texture 'Plain' is not readable, the texture memory can not be accessed from scripts. You "
                    "can make the texture readable in the Texture Import Settings.",
                    TextureProbe("GetPixel", Obj(Script(plain))));
    }

    TEST_FIXTURE(TextureBindingsFixture, Create_OutOfRangeWidthRaises_AndLeavesNoTexture)
    {
        CHECK_EQUAL("32x8 5", TextureProbe("Create2D", Int(32), Int(8)));
        // Counted after the successful creation, so that texture is already included and only one
        // left by the failed call could change the number. The failure both logs an error and
        // raises an exception.
        const size_t before = TextureBindingsCountOf(Texture2D::kClassID);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture has out of range width / height");
        CHECK_EQUAL("NorvoEngine.NorvoException: Failed to create texture because of invalid parameters.", TextureProbe("Create2D", Int(16385), Int(4)));
        CHECK_EQUAL(before, TextureBindingsCountOf(Texture2D::kClassID));
    }

    TEST_FIXTURE(TextureBindingsFixture, CubeAndVolumeLevels_OutsideZeroToThirtyOne_AreRefusedBeforeShifting)
    {
        Cubemap* cubemap = NewTestObject<Cubemap>(true);
        cubemap->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipMapFlag, 6);
        cubemap->SetIsReadable(true);
        Texture3D* volume = NewTestObject<Texture3D>(true);
        volume->InitTexture(4, 8, 2, kTexFormatRGBA32, true);
        // Level 1 of the 8 x 8 cubemap is 4 x 4 = 16 pixels. Level 2 of the 4 x 8 x 2 volume
        // shifts to 1, 2 and 0, and the depth is held at 1, giving 1 * 2 * 1 = 2.
        CHECK_EQUAL("16", TextureProbe("CubePixels", Obj(Script(cubemap)), Int(1)));
        CHECK_EQUAL("2", TextureProbe("VolumePixels", Obj(Script(volume)), Int(2)));
        // Shifting a 32-bit size by a negative count or by 32 or more is undefined in C++. On
        // processors that mask the count, 32 would act like level 0 and 40 like level 8.
        const int refused[] = {-1, 32, 40};
        for (int level : refused)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid mip level");
            CHECK_EQUAL("null", TextureProbe("CubePixels", Obj(Script(cubemap)), Int(level)));
            ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid mip level");
            CHECK_EQUAL("null", TextureProbe("VolumePixels", Obj(Script(volume)), Int(level)));
        }
    }

    TEST_FIXTURE(TextureBindingsFixture, RenderTextureDepth_BitsMapToNoneSixteenOrTwentyFour)
    {
        CHECK_EQUAL("16 24 24 0 16 24 0", TextureProbe("Depths"));
        // Each row holds the requested depth bits and the expected answer. Requests of 1 and 16
        // both give 16, while 24 and 32 both give 24.
        const char* const temporary[][2] = {{"24", "24 16"}, {"32", "24 16"}, {"1", "16 16"}, {"16", "16 16"}};
        for (const auto& test : temporary)
            CHECK_EQUAL(test[1], TextureProbe("Temporary", Int(std::stoi(test[0]))));
    }

    TEST_FIXTURE(TextureBindingsFixture, RenderTextureShape_PowerOfTwoCountsZero_SettersWithoutEffect_CubemapOffIsPlain)
    {
        // Of the six flags only the first and the third follow the size: 300 turns both off. A
        // zero width leaves them on, just as a bare x & (x - 1) test accepts zero.
        CHECK_EQUAL("True False True True False False", TextureProbe("Shape", Int(256), Int(512)));
        CHECK_EQUAL("False False False True False False", TextureProbe("Shape", Int(300), Int(256)));
        CHECK_EQUAL("True False True True False False", TextureProbe("Shape", Int(0), Int(256)));
    }

    TEST_FIXTURE(TextureBindingsFixture, ReleaseTemporary_OfATextureNotFromThePool_LogsAndNullIsIgnored)
    {
        RenderTexture* own = NewTestObject<RenderTexture>(true);
        // The texture was created directly and not taken from the pool, so releasing it logs an
        // error but raises nothing in the script. No log is expected for the null call that
        // follows.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Attempting to release RenderTexture that were not gotten as a temp buffer");
        CHECK_EQUAL("done", TextureProbe("ReleaseTemporary", Obj(Script(own))));
        CHECK_EQUAL("done", TextureProbe("ReleaseTemporary", Obj(nullptr)));
    }

    TEST_FIXTURE(TextureBindingsFixture, WorkerThreadIsRefused_DestroyedSelfRaisesNullReference)
    {
        const char* const message = "set_filterMode can only be called from the main thread.";
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        const std::string seen = TextureProbe("OnWorker", Obj(Script(plain)));
        // Only the start of the text is compared, because an argument exception may add more after
        // its message. A missing prefix makes find return something other than 0.
        CHECK_EQUAL(0u, seen.find(std::string("System.ArgumentException: ") + message));

        Texture2D* doomed = NewTestObject<Texture2D>(false);
        // The wrapper has to be taken while the native texture is still alive. After the
        // destruction the native pointer dangles, and only the script object is used.
        MonoObject* destroyed = Script(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", TextureProbe("OnDestroyed", Obj(destroyed)));
    }
}
