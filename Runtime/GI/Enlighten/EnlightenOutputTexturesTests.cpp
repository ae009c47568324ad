/*
 * Exercises the manager's per-atlas texture records: how systems share them, where a system's
 * texels lie, when the dirty flags go up and down, and which requests are refused. Most tests
 * write systems with the builder, set a mapping with UseAtlases, call Resync and then read the
 * record straight from GetOutputTextures. The kit works through its commands on its own time, so
 * tests flush it before they look at use counts, and run UpdateAndWait before they look at solved
 * texels. A test that calls GetSystemTexturePointer itself takes a use on the record and has to
 * give it back. The last tests check the texture builders, the falloff table and the system
 * queries.
 */
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace
{
    using gitest::CountOf;
    using gitest::SystemHash;

    // Matches the end of the warning for a system without output, so one search finds it whichever
    // system hash stands before it.
    const char kMissingOutput[] = "is missing.";
    // Logged by ReleaseTextures when a record still has uses. Finding it zero times shows that a
    // record was let go only after its last use.
    const char kInUse[] = "Attempting to release atlas texture that is in use. Cannot release texture.";

    struct OutputFixture : gitest::RuntimeFixture
    {
        // Looks the atlas up without making a record or taking a use. Null means that no output
        // was asked for there, or that the record has been dropped.
        DynamicOutputTextures* Record(int atlas) const
        {
            auto found = manager->GetOutputTextures().find(AtlasHash(atlas));
            return found != manager->GetOutputTextures().end() ? found->second : nullptr;
        }

        // The 4-byte texel (x, y) of the slot's texture in the record.
        const uint8_t* Texel(const DynamicOutputTextures& record, int slot, int x, int y) const
        {
            // A slot without a texture, or a texture without data, gives null, which LitTexels
            // counts as unlit. The coordinates are not checked, so callers keep x and y inside the
            // atlas.
            Texture2D* texture = record.GetTexture(slot);
            if (texture == nullptr || texture->GetTexData() == nullptr)
                return nullptr;
            // Rows are as wide as the texture's own data. In an 8-texel atlas, texel (5, 1) starts
            // (1 * 8 + 5) * 4 = 52 bytes in.
            const int size = texture->GetDataWidth();
            return texture->GetTexData()->GetImageData(0) + (size_t(y) * size_t(size) + size_t(x)) * 4;
        }

        // Texels of the system's 4 × 4 rectangle at (x, y) that are not zero.
        int LitTexels(const DynamicOutputTextures& record, int slot, int x, int y) const
        {
            int lit = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                {
                    const uint8_t* texel = Texel(record, slot, x + i, y + j);
                    const uint8_t zero[4] = {};
                    // All four bytes are compared, so a texel with nothing but its last byte set
                    // still counts as lit.
                    lit += texel != nullptr && std::memcmp(texel, zero, 4) != 0 ? 1 : 0;
                }
            return lit;
        }

        // Brings the registered systems in line with the mapping last given to UseAtlases. Tests
        // that call GetSystemTexturePointer directly do without it.
        void Resync() { manager->SyncRuntimeData(folderText); }
    };

    // A device whose render thread, while held, stays inside the texture
    // upload it took: the texture's pixels stay shared with it meanwhile.
    class HeldUploadDevice : public GfxDeviceRecording
    {
    public:
        void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize,
                             int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                             TextureUsageMode usageMode, TextureColorSpace colorSpace) override
        {
            {
                // The count goes up before the wait, so WaitForAnUpload sees the thread arrive
                // even while it is held. Waiting gives up the mutex, which is what lets Release
                // take it; when nothing is held the condition is true at once and the upload
                // passes straight through.
                std::unique_lock<std::mutex> lock(m_Mutex);
                ++m_Entered;
                m_Changed.notify_all();
                m_Changed.wait(lock, [&] { return !m_Held; });
            }
            // Runs after the inner scope has dropped the mutex, so recording an upload does not
            // block Hold or Release.
            GfxDeviceRecording::UploadTexture2D(texture, dimension, srcData, srcSize, width, height, format, mipCount,
                                                uploadFlags, usageMode, colorSpace);
        }

        // Catches uploads that reach the wait after this call, so it has to come before the work
        // whose upload the test wants to hold.
        void Hold()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Held = true;
        }
        // Harmless when nothing is held, so the fixture's destructor can call it whether or not
        // the test already did.
        void Release()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Held = false;
            m_Changed.notify_all();
        }
        // True once the render thread is inside an upload.
        bool WaitForAnUpload()
        {
            // m_Entered does not go down again, so an upload that began before this call counts
            // too. The ten seconds make a test without an upload fail instead of hang.
            std::unique_lock<std::mutex> lock(m_Mutex);
            return m_Changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_Entered > 0; });
        }

    private:
        // Guards m_Held and m_Entered, which the test's thread and the render thread share.
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        bool m_Held = false;
        // Uploads begun so far, whether they were held or not.
        int m_Entered = 0;
    };

    // Carries the fixture's device to the factory's create lambda, which captures nothing. There
    // is one such pointer, so only one of these fixtures can be set up at a time.
    GfxDevice* gHeldUploadDevice = nullptr;

    // The GI fixture with the held device behind a client and its render
    // thread, current while it lives.
    struct RenderThreadOutputFixture : OutputFixture
    {
        // The host's devices are kept first: the client's worker registers
        // the held device as the real one when it starts.
        RenderThreadOutputFixture() : hostDevices(GetUncheckedGfxDevice(), GetUncheckedRealGfxDevice())
        {
            // Has to be set before the client is created, because create reads it to hand out the
            // device.
            gHeldUploadDevice = &device;
            RealGfxDeviceFactory factory;
            factory.create = [](GfxDeviceRenderer, bool) { return gHeldUploadDevice; };
            // The device is a member of the fixture, so the factory must not free it.
            factory.destroy = [](GfxDevice*) {};
            client = static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererNull, 1u, factory));
            clientScope.reset(new ScopedGfxDeviceForTests(client, &device));
        }
        ~RenderThreadOutputFixture() override
        {
            // A render thread still waiting inside an upload could not serve the teardown below,
            // and a test that fails early may leave it held.
            device.Release();
            // The atlas textures go while the client still serves them.
            ReplaceManager();
            // Ends the client's time as the current device before the client is deleted.
            clientScope.reset();
            NORVO_DELETE(client, kMemGfxDevice);
        }

        // Members are destroyed in reverse order, so this first one goes last, after the held
        // device is gone.
        ScopedGfxDeviceForTests hostDevices;
        HeldUploadDevice device;
        GfxDeviceClient* client = nullptr;
        std::unique_ptr<ScopedGfxDeviceForTests> clientScope;
    };
}

SUITE(EnlightenOutputTexturesTests)
{
    TEST_FIXTURE(OutputFixture, TwoDirectionalSystemsInOneAtlas_ShareOneRecord_UntilBothAreGone)
    {
        logtest::LogCapture log;
        for (int i = 0; i < 2; ++i)
            REQUIRE CHECK(builder.WriteSystem(SystemHash(i)));
        // Each entry gives a system, its atlas and the x and y of its rectangle; the second list
        // gives the atlas sizes by index. The two rectangles, 4 texels wide, lie side by side in
        // the 8-texel atlas.
        UseAtlases({{SystemHash(0), 0, 0, 0}, {SystemHash(1), 0, 4, 0}}, {8});
        Resync();
        REQUIRE CHECK_EQUAL(1u, manager->GetOutputTextures().size());
        DynamicOutputTextures* record = Record(0);
        REQUIRE CHECK(record != nullptr);
        // Irradiance and directional output of each system.
        CHECK_EQUAL(4, record->m_SystemUseCount.load());
        // Kept to show later that the textures stay the same objects when one of the two systems
        // goes.
        int ids[3];
        for (int slot = 0; slot < 3; ++slot)
        {
            ids[slot] = record->m_TextureIDs[slot];
            CHECK(record->GetTexture(slot) != nullptr);
        }
        CHECK(ids[0] != ids[1] && ids[1] != ids[2]);
        CHECK_EQUAL(std::string("Norvo GI SystemTex RGBM"), std::string(record->GetTexture(0)->GetName()));
        CHECK_EQUAL(std::string("Norvo GI SystemTex Directionality"), std::string(record->GetTexture(2)->GetName()));
        CHECK_EQUAL(61, record->GetTexture(0)->GetHideFlags());
        CHECK_EQUAL(kTexUsageLightmapRGBM, record->GetTexture(1)->GetUsageMode());
        CHECK_EQUAL(kTexUsageNone, record->GetTexture(2)->GetUsageMode());
        // The lightmap settings address the atlas's three textures.
        const LightmapTables& tables = settings->GetRenderTables();
        REQUIRE CHECK_EQUAL(1u, tables.realtimeLightmaps.size());
        CHECK(tables.realtimeLightmaps[0].lightmap == record->GetTexture(0)->GetTextureID());
        // The normal entry is fed from slot 2, the slot that receives the systems' precomputed
        // textures.
        CHECK(tables.realtimeLightmaps[0].normal == record->GetTexture(2)->GetTextureID());

        // Dropping system 0 gives back its two uses, 4 - 2 = 2, and system 1 keeps the record
        // alive.
        UseAtlases({{SystemHash(1), 0, 4, 0}}, {8});
        Resync();
        // Uses are given back as the kit works through its commands, so the count is read after
        // the flush.
        Kit().FlushCommands();
        CHECK_EQUAL(2, record->m_SystemUseCount.load());
        UpdateAndWait();
        REQUIRE CHECK(Record(0) == record);
        for (int slot = 0; slot < 3; ++slot)
            CHECK_EQUAL(ids[slot], record->m_TextureIDs[slot]);

        UseAtlases({}, {});
        Resync();
        Kit().FlushCommands();
        // The record outlives its last use until the manager's next update, which is why it can
        // still be read here. After UpdateAndWait below the pointer must not be touched.
        CHECK_EQUAL(0, record->m_SystemUseCount.load());
        UpdateAndWait();
        CHECK(manager->GetOutputTextures().empty());
        // The record that knew the texture is gone, so the texture is looked up by its instance
        // ID. Null shows that the texture object was destroyed along with the record.
        PPtr<Texture2D> gone;
        gone.SetInstanceID(ids[0]);
        CHECK(static_cast<Texture2D*>(gone) == nullptr);
        CHECK_EQUAL(0u, CountOf(log.Text(), kInUse));
    }

    TEST_FIXTURE(OutputFixture, SystemPointer_IsItsFirstTexelInTheAtlas_AndThePitchTheAtlasRow)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseAtlases({{SystemHash(0), 0, 6, 3}}, {512});
        const Geo::GeoGuid guid = Hash128ToGuid(SystemHash(0));
        // The pitch is the whole atlas row and not the system's 4 texels: 512 texels * 4 bytes =
        // 2048. A system without a mapping gets 0.
        CHECK_EQUAL(2048, manager->GetSystemTexturePitch(guid, 0));
        CHECK_EQUAL(0, manager->GetSystemTexturePitch(Hash128ToGuid(SystemHash(9)), 0));

        DynamicOutputTextures* record = nullptr;
        // The first request makes the record and the slot's texture, and takes one use for the
        // caller.
        uint8_t* texel = static_cast<uint8_t*>(manager->GetSystemTexturePointer(guid, record, 0, 4, 4));
        REQUIRE CHECK(texel != nullptr);
        REQUIRE CHECK(record == Record(0));
        const uint8_t* base = record->GetTexture(0)->GetTexData()->GetImageData(0);
        // Three full rows and six texels: 6144 + 24 = 6168 bytes past the start of the atlas.
        CHECK_EQUAL(3 * 2048 + 6 * 4, texel - base);
        // Handing out the pointer is enough to mark the slot, before anything has been written
        // through it.
        CHECK(record->m_Dirty[0]);
        // Only the irradiance slot was asked for.
        CHECK_EQUAL(0, record->m_TextureIDs[1]);
        CHECK_EQUAL(0, record->m_TextureIDs[2]);
        // Gives back the use taken by the pointer request; with it still counted, ReleaseTextures
        // would refuse to free the textures.
        record->m_SystemUseCount.fetch_sub(1);
    }

    TEST_FIXTURE(OutputFixture, RectangleOutsideItsAtlas_GetsNoOutputAndTakesNoUse)
    {
        struct Case
        {
            int atlasSize, x, y, width, height;
        };
        // The first five have a good atlas size and a rectangle that sticks out, such as x 5 + 4 =
        // 9 > 8. The next three have an atlas size that is refused although the rectangle starts
        // at the corner. In the last one 2147483640 + 16 is more than an int can hold, so a bounds
        // check that adds in int could wrap to a negative sum and let it through.
        const Case cases[] = {
            {8, -1, 0, 4, 4}, {8, 0, -2, 4, 4}, {8, 5, 0, 4, 4}, {8, 0, 6, 4, 4}, {8, 0, 0, 9, 1},
            {0, 0, 0, 4, 4},  {-8, 0, 0, 4, 4}, {32768, 0, 0, 4, 4}, {8, 2147483640, 0, 16, 4},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            UseAtlases({{SystemHash(0), 0, c.x, c.y}}, {c.atlasSize});
            // Starts as an address that is not null and must not be followed, so the check below
            // proves that a refused request writes null to it.
            DynamicOutputTextures* record = reinterpret_cast<DynamicOutputTextures*>(1);
            CHECK(manager->GetSystemTexturePointer(Hash128ToGuid(SystemHash(0)), record, 0, c.width, c.height) == nullptr);
            CHECK(record == nullptr);
            // The refusal comes before a record is made, so bad mappings leave no empty records
            // behind.
            CHECK(manager->GetOutputTextures().empty());
            CHECK_EQUAL(1u, CountOf(log.Text(), "does not lie inside its atlas"));
        }
        // In the atlas: the pointer and one record.
        UseAtlases({{SystemHash(0), 0, 4, 4}}, {8});
        DynamicOutputTextures* record = nullptr;
        CHECK(manager->GetSystemTexturePointer(Hash128ToGuid(SystemHash(0)), record, 0, 4, 4) != nullptr);
        REQUIRE CHECK(record != nullptr);
        // The accepted request did take a use, which the test returns itself.
        record->m_SystemUseCount.fetch_sub(1);
    }

    TEST_FIXTURE(OutputFixture, AtlasWhoseRecordWasBuiltAtAnotherSize_GetsNoOutputAndTakesNoUse)
    {
        UseAtlases({{SystemHash(0), 0, 0, 0}}, {8});
        const Geo::GeoGuid first = Hash128ToGuid(SystemHash(0));
        DynamicOutputTextures* record = nullptr;
        REQUIRE CHECK(manager->GetSystemTexturePointer(first, record, 0, 4, 4) != nullptr);
        REQUIRE CHECK(record != nullptr);
        // A later mapping gives the same atlas a larger size: the rectangle
        // fits its size but not the 8 x 8 texture the record holds.
        for (int type = 0; type < 2; ++type)
        {
            logtest::LogCapture log;
            // The rectangle runs from 12 to 16 and so lies wholly past the record's 8 texels. A
            // pointer worked out from the mapping alone would land outside the texture's memory.
            UseAtlases({{SystemHash(1), 0, 12, 12}}, {16});
            DynamicOutputTextures* other = reinterpret_cast<DynamicOutputTextures*>(1);
            // Type 0 meets a texture that exists already and type 1 a slot that is still empty, so
            // both ways to a pointer are checked.
            CHECK(manager->GetSystemTexturePointer(Hash128ToGuid(SystemHash(1)), other, type, 4, 4) == nullptr);
            CHECK(other == nullptr);
            // The one use left is that of the first system; a refused request must not add to it,
            // or the record could never be released.
            CHECK_EQUAL(1, record->m_SystemUseCount.load());
            CHECK_EQUAL(1u, CountOf(log.Text(), "does not lie inside its atlas"));
        }
        // The request for slot 1 was refused before a texture was made for it.
        CHECK_EQUAL(0, record->m_TextureIDs[1]);
        record->m_SystemUseCount.fetch_sub(1);
    }

    TEST_FIXTURE(OutputFixture, SystemWithoutAtlasOrMapping_GetsNullAndNothingIsMade)
    {
        // System 0 names atlas 3 while a size is given for atlas 0 alone. System 4, asked for
        // below, has no mapping at all.
        UseAtlases({{SystemHash(0), 3, 0, 0}}, {8});
        DynamicOutputTextures* record = nullptr;
        CHECK(manager->GetSystemTexturePointer(Hash128ToGuid(SystemHash(0)), record, 0, 4, 4) == nullptr);
        CHECK(manager->GetSystemTexturePointer(Hash128ToGuid(SystemHash(4)), record, 1, 4, 4) == nullptr);
        CHECK(record == nullptr);
        CHECK(manager->GetOutputTextures().empty());
    }

    TEST_FIXTURE(OutputFixture, NormalSlot_GetsEachDirectionalSystemsTextureAtItsOffset)
    {
        for (int i = 0; i < 2; ++i)
            REQUIRE CHECK(builder.WriteSystem(SystemHash(i)));
        UseAtlases({{SystemHash(0), 0, 0, 0}, {SystemHash(1), 0, 4, 4}}, {8});
        Resync();
        DynamicOutputTextures* record = Record(0);
        REQUIRE CHECK(record != nullptr);
        // Resync alone fills and marks this slot; no solve is needed, because the texture comes
        // from the system's precomputed data.
        CHECK(record->m_Dirty[2]);
        // The builder's precomputed textures are 2 × 2 texels of 0x80.
        struct Case
        {
            int x, y;
            uint8_t expected;
        };
        // System 0 starts at (0, 0) and system 1 at (4, 4), and each fills 2 × 2 texels. So (5, 5)
        // is texel (1, 1) of system 1, while (2, 0) and (6, 4) lie in a system's rectangle but
        // past its texture and stay zero.
        const Case cases[] = {{0, 0, 0x80}, {1, 1, 0x80}, {2, 0, 0}, {3, 3, 0}, {4, 4, 0x80}, {5, 5, 0x80}, {6, 4, 0}, {7, 7, 0}};
        for (const Case& c : cases)
        {
            const uint8_t* texel = Texel(*record, 2, c.x, c.y);
            REQUIRE CHECK(texel != nullptr);
            CHECK_EQUAL(int(c.expected), int(texel[0]));
            CHECK_EQUAL(int(c.expected), int(texel[3]));
        }
        // The upload clears the flags.
        UpdateAndWait();
        CHECK(!record->m_Dirty[2]);
    }

    TEST_FIXTURE(OutputFixture, LightChange_ChangesTheAtlasTexels_AndMarksTheSlotDirty)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseAtlases({{SystemHash(0), 0, 4, 0}}, {8});
        Resync();
        DynamicOutputTextures* record = Record(0);
        REQUIRE CHECK(record != nullptr);
        UpdateAndWait();
        // Without a light the solve leaves the rectangle black, so what is lit below comes from
        // the sun alone.
        CHECK_EQUAL(0, LitTexels(*record, 0, 4, 0));

        AddSun(1, 0.5f, 0.25f);
        UpdateAndWait();
        // All 4 * 4 texels of the rectangle.
        CHECK_EQUAL(16, LitTexels(*record, 0, 4, 0));
        // Nothing outside the system's rectangle is written.
        CHECK_EQUAL(0, LitTexels(*record, 0, 0, 0));
        // The light arrives straight from above: +y, one byte 255 × 1.
        const uint8_t* direction = Texel(*record, 1, 5, 1);
        REQUIRE CHECK(direction != nullptr);
        // A component of 0 is stored as 128 and one of +1 as 255, so x reads 128 and y reads 255.
        CHECK_EQUAL(128, int(direction[0]));
        CHECK_EQUAL(255, int(direction[1]));
        CHECK_EQUAL(255, int(direction[3]));
        uint8_t before[4];
        // Copied out, since the texel's memory is written again by the next solve and a pointer
        // would show the new value on both sides.
        std::memcpy(before, Texel(*record, 0, 5, 1), 4);

        // The kit passes the new texels on at its next update, and the
        // manager uploads them after it.
        Kit().Update();
        // The flags go up as the kit's commands are worked through, so they are read after the
        // flush and before the manager's update clears them.
        Kit().FlushCommands();
        CHECK(record->m_Dirty[0]);
        CHECK(record->m_Dirty[1]);
        manager->Update();
        CHECK(!record->m_Dirty[0]);
        AddSun(0.25f, 1.0f, 0.25f);
        UpdateAndWait();
        CHECK(std::memcmp(before, Texel(*record, 0, 5, 1), 4) != 0);
    }

    // A system registered into an atlas whose upload the render thread
    // still holds writes into the same pixels as the systems registered
    // before it, which keep solving into the texture (the same lit scene
    // loaded twice over, additively).
    TEST_FIXTURE(RenderThreadOutputFixture,
                 SystemAddedWhileTheRenderThreadHoldsTheAtlasUpload_EarlierSystemsKeepTheirPixels)
    {
        // Without a worker thread the upload would run on the test's own thread, and Hold would
        // block the test for good.
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        for (int i = 0; i < 2; ++i)
            REQUIRE CHECK(builder.WriteSystem(SystemHash(i)));
        // Comes before the first Resync so that the atlas's first upload is the one caught.
        device.Hold();
        UseAtlases({{SystemHash(0), 0, 0, 0}}, {8});
        Resync();
        REQUIRE CHECK(device.WaitForAnUpload());
        // The new texels are handed to the render thread behind the held one.
        UpdateManager();
        // System 1 asks for its place in the atlas while the render thread still shares the
        // pixels. If that request gave the texture a fresh copy, system 0 would go on writing to
        // the old one.
        UseAtlases({{SystemHash(0), 0, 0, 0}, {SystemHash(1), 0, 4, 0}}, {8});
        Resync();
        Kit().FlushCommands();
        // Has to come before FinishRendering, which would otherwise wait on a render thread that
        // is itself waiting.
        device.Release();
        client->FinishRendering();

        AddSun(1, 0.5f, 0.25f);
        UpdateAndWait();
        DynamicOutputTextures* record = Record(0);
        REQUIRE CHECK(record != nullptr);
        // Had the pixels been split, system 0's light would have gone to memory the record no
        // longer shows, and this rectangle would read 0.
        CHECK_EQUAL(16, LitTexels(*record, 0, 0, 0));
        CHECK_EQUAL(16, LitTexels(*record, 0, 4, 0));
    }

    TEST_FIXTURE(OutputFixture, DirtySlots_HoldConvergence_UntilTheUploadThatAsksForARepaint)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseAtlases({{SystemHash(0), 0, 4, 0}}, {8});
        Resync();
        DynamicOutputTextures* record = Record(0);
        REQUIRE CHECK(record != nullptr);
        AddSun(1, 0.5f, 0.25f);
        UpdateAndWait();
        Kit().Update();
        Kit().FlushCommands();
        REQUIRE CHECK(record->m_Dirty[0]);
        // The solve is done, but texels that have not been uploaded yet still count as work to do.
        CHECK(!manager->IsConverged());

        // Made after the earlier updates, so that it counts only the repaints asked for from here
        // on.
        gitest::RepaintCounter repaints;
        const int uploads = manager->GetOutputUpdateCount();
        manager->Update();
        CHECK(manager->IsConverged());
        // One pass over the dirty slots counts as one upload and asks for one repaint.
        CHECK_EQUAL(uploads + 1, manager->GetOutputUpdateCount());
        CHECK_EQUAL(1, repaints.count);

        // A slot whose texture is gone neither holds convergence nor uploads.
        const int irradiance = record->m_TextureIDs[0];
        // An ID of 0 means that the slot has no texture. The flag is raised by hand to bring about
        // a mark without anything to upload.
        record->m_TextureIDs[0] = 0;
        record->m_Dirty[0] = true;
        CHECK(manager->IsConverged());
        manager->Update();
        // The flag is cleared even though nothing was uploaded, so it does not linger.
        CHECK(!record->m_Dirty[0]);
        // Put back so that the record knows its texture again and can release it at teardown.
        record->m_TextureIDs[0] = irradiance;
    }

    TEST_FIXTURE(OutputFixture, AtlasWithoutIrradiance_WarnsAndHandsTheBlackTexture)
    {
        logtest::LogCapture log;
        // Nothing written for the system: it never registers.
        UseAtlases({{SystemHash(3), 0, 0, 0}}, {8});
        Resync();
        CHECK_EQUAL(1u, CountOf(log.Text(), "GI output for inputsystem: " + std::string(Hash128ToString(SystemHash(3)).c_str()) + " (" +
                                                std::string(Hash128ToString(SystemHash(3)).c_str()) + ") is missing."));
        const LightmapTables& tables = settings->GetRenderTables();
        // The atlas keeps its entry in the table although it has no output, so atlas indices still
        // line up with the entries.
        REQUIRE CHECK_EQUAL(1u, tables.realtimeLightmaps.size());
        const TextureID black = builtintex::GetBlackTextureID();
        CHECK(tables.realtimeLightmaps[0].lightmap == black);
        CHECK(tables.realtimeLightmaps[0].directionality == black);
        CHECK(tables.realtimeLightmaps[0].normal == black);

        // No atlases: no entries, no warning.
        logtest::LogCapture quiet;
        UseAtlases({}, {});
        Resync();
        CHECK(settings->GetRenderTables().realtimeLightmaps.empty());
        // The second capture was opened after the warning above, so it holds only what the empty
        // mapping logs.
        CHECK_EQUAL(0u, CountOf(quiet.Text(), kMissingOutput));
    }

    TEST(ReleaseTextures_OfARecordInUse_LogsAndKeepsTheTextures)
    {
        // A new record starts with one use already counted, that of the request which makes it.
        // This is why the release below is refused although no system was added.
        DynamicOutputTextures record;
        Texture2D* texture = BuildSystemTexture(4, 4, kTexFormatRGBA32, kTexUsageNone, "test");
        REQUIRE CHECK(texture != nullptr);
        // The record keeps instance IDs rather than pointers, and GetTexture finds the object
        // through them.
        record.m_TextureIDs[0] = texture->GetInstanceID();
        {
            logtest::LogCapture log;
            record.ReleaseTextures();
            CHECK_EQUAL(1u, CountOf(log.Text(), kInUse));
            CHECK(record.GetTexture(0) == texture);
        }
        // Stands in for the last system giving back its use.
        record.m_SystemUseCount.store(0);
        logtest::LogCapture log;
        record.ReleaseTextures();
        CHECK_EQUAL(0u, log.Count());
        CHECK(record.GetTexture(0) == nullptr);
    }

    TEST(BuildSystemTexture_IsZeroedWithoutMipMaps_AndRefusesWhatCannotBeMade)
    {
        Texture2D* texture = BuildSystemTexture(8, 4, kTexFormatRGBA32, kTexUsageLightmapRGBM, "zeroed");
        REQUIRE CHECK(texture != nullptr);
        CHECK_EQUAL(1, texture->CountDataMipmaps());
        const SharedTextureData* data = texture->GetTexData();
        REQUIRE CHECK(data != nullptr && data->HasData());
        int nonZero = 0;
        for (int i = 0; i < data->GetImageSize(); ++i)
            nonZero += data->GetImageData(0)[i] != 0 ? 1 : 0;
        CHECK_EQUAL(0, nonZero);
        // The caller owns what the builder returns, so each texture made here is destroyed by the
        // test.
        DestroySingleObject(texture);

        logtest::LogCapture log;
        CHECK(BuildSystemTexture(20000, 4, kTexFormatRGBA32, kTexUsageNone, "huge") == nullptr);
        CHECK(BuildSystemTexture(12, kTexFormatRGBA32, kTexUsageNone, true) == nullptr);
        // The overload with a single size makes a cubemap instead of a 2D texture.
        Cubemap* cubemap = BuildSystemTexture(8, kTexFormatRGBA32, kTexUsageNone, false);
        REQUIRE CHECK(cubemap != nullptr);
        CHECK_EQUAL(std::string("Norvo GI cubemap"), std::string(cubemap->GetName()));
        DestroySingleObject(cubemap);
    }

    TEST(FalloffTable_StartsWithTwoZeros_ThenTheEnginesAttenuation)
    {
        // No fixture and no Prepare: the table is there for a manager that has not been set up.
        EnlightenRuntimeManager manager;
        Enlighten::InputLightFalloffTable* table = manager.GetFalloffTable();
        REQUIRE CHECK(table != nullptr);
        // Later calls return the same table, so the pointer can be kept while the manager lives.
        CHECK(manager.GetFalloffTable() == table);
        CHECK_EQUAL(0.0f, table->m_Values[0]);
        CHECK_EQUAL(0.0f, table->m_Values[1]);
        for (int i = 2; i <= 14; ++i)
        {
            // The table is sampled by distance, while LightAttenuateNormalized takes the squared
            // distance; a sample at 0.5 would be looked up as 0.25.
            const float d = Enlighten::InputLightFalloffTable::g_TableSampleIndices[i];
            CHECK_CLOSE(LightAttenuateNormalized(d * d), table->m_Values[i], 1e-6f);
        }
        // The kit's own value at its last sample stays.
        CHECK_EQUAL(Enlighten::InputLightFalloffTable().m_Values[15], table->m_Values[15]);
    }

    TEST_FIXTURE(OutputFixture, SystemQueries_AnswerForRegisteredSystemsOnly)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseAtlases({{SystemHash(0), 0, 0, 0}}, {8});
        Resync();
        Kit().FlushCommands();
        CHECK(manager->HasSystem(SystemHash(0)));
        CHECK(!manager->HasSystem(SystemHash(1)));
        CHECK(manager->GetSystemHash(Hash128ToGuid(SystemHash(0))) == SystemHash(0));
        // An unknown system gives the default hash instead of an error, so callers compare with
        // Hash128().
        CHECK(manager->GetSystemHash(Hash128ToGuid(SystemHash(1))) == Hash128());
        CHECK(manager->GetSystemTexture(SystemHash(0), 0) != nullptr);
        // Slots run from 0 to 2, so 3 is out of range and gives null even for a registered system.
        CHECK(manager->GetSystemTexture(SystemHash(0), 3) == nullptr);
        CHECK(manager->GetSystemTexture(SystemHash(1), 0) == nullptr);
    }
}
