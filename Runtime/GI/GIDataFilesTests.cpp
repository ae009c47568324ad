/*
 * Exercises the GI data file functions on real files in a temporary folder and on a bundle held in
 * memory. Most tests write a file's bytes under a hash, read them back through ReadHashedData, and
 * check the returned flag, the output pointer and the number of logged lines together, since each
 * of these can change without the others. The fixture makes its temporary folder the current one,
 * because files are opened only inside the game's data folder. A structure that was read belongs
 * to the test, which frees it with the release call of its kind.
 */
#include "Runtime/GI/GIDataFiles.h"

#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Runtime/GI/ChartMask.h"
#include "Runtime/GI/ProbeSetPositions.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <string>

namespace
{
    // Overwrites the two leading bytes of a fixed hash, so hashes made here differ at most in
    // those bytes. The first byte becomes the subfolder: 0x3f and 0x07 give digits starting "3f07"
    // and the folder "3f".
    Hash128 HashStartingWith(uint8_t first, uint8_t second)
    {
        Hash128 hash(0x1122334455667788ull, 0x99AABBCCDDEEFF00ull);
        hash.hashData.bytes[0] = first;
        hash.hashData.bytes[1] = second;
        return hash;
    }

    // Converts with the explicit size, giving a std::string that the checks can concatenate,
    // search and print.
    std::string Text(const core::string& text)
    {
        return std::string(text.c_str(), text.size());
    }

    // The GI folder inside the game's data folder, which the player makes the
    // current one: GI files are opened as stored files, never outside it.
    struct FolderFixture
    {
        FolderFixture() : builder(folder.Path()), hash(HashStartingWith(0x3f, 0x07)) {}
        core::string Folder() const { return core::string(folder.Path().c_str()); }

        // Declaration order matters: the folder is constructed first because the next two members
        // take its path, and it is destroyed last, after the scope that made it current has ended.
        logtest::TemporaryFolder folder;
        gitest::CurrentFolderScope inData{folder.Path()};
        gitest::GIDataBuilder builder;
        Hash128 hash;
    };

    // Reads one structure kind from the fixture's folder; silent off.
    template<class T>
    T* ReadFrom(const FolderFixture& fixture, bool& result)
    {
        // Starting from null means that a pointer returned non-null was set by the read. The
        // result goes out separately because a true result alone does not prove that there is a
        // structure.
        T* out = nullptr;
        result = ReadHashedData(&out, fixture.Folder(), fixture.hash, Enlighten::SOLVER_CURRENT_PLATFORM, false);
        return out;
    }
}

SUITE(GIDataFilesTests)
{
    TEST(RelativeNames_FollowTheHashDigitsAndThePlatformPostfix)
    {
        const Hash128 hash = HashStartingWith(0x3f, 0x07);
        const std::string digits = Text(Hash128ToString(hash));
        // The platform postfix arrives as part of the extension; the path function adds just the
        // one dot before "iws.sse".
        CHECK_EQUAL("3f/" + digits + ".iws.sse", Text(GetRelativeHashFilePath(hash, "iws.sse")));
        CHECK_EQUAL("3f07", digits.substr(0, 4));
        // A first byte below 0x10 keeps its leading zero, and letters come out in lower case: 0x0a
        // and 0xBC give "0a/" followed by digits that begin "0abc" again.
        CHECK_EQUAL("0a/", Text(GetRelativeHashFilePath(HashStartingWith(0x0a, 0xBC), "ecm")).substr(0, 3));
        CHECK_EQUAL("0abc", Text(GetRelativeHashFilePath(HashStartingWith(0x0a, 0xBC), "ecm")).substr(3, 4));
        CHECK_EQUAL("3f/" + digits, Text(GetRelativeHashFilePath(hash, "")));

        struct Case
        {
            Enlighten::eSolverType solver;
            const char* current;
            const char* postfix;
        };
        // The two functions differ for -1 alone: the current-platform lookup turns it into "sse",
        // while the postfix lookup treats it as out of range. The rows 6, 7 and -2 lie outside the
        // table on either side and give "nil" from both.
        const Case cases[] = {{-1, "sse", "nil"}, {0, "ref", "ref"}, {1, "sse", "sse"}, {3, "ps3", "ps3"},
                              {5, "neo", "neo"}, {6, "nil", "nil"}, {7, "nil", "nil"}, {-2, "nil", "nil"}};
        for (const Case& c : cases)
        {
            // UnitTest++ compares C strings by content here, not by address, so the returned
            // pointers need not be the literals in the table.
            CHECK_EQUAL(c.current, GetCurrentPlatformExtension(c.solver));
            CHECK_EQUAL(c.postfix, GetEnlightenPlatformPostfix(c.solver));
        }
        // The cast selects one of the four overloads; a bare nullptr would be ambiguous. A null
        // core counts as one without a structure.
        CHECK_EQUAL("ref", GetPlatformSpecificExtension(static_cast<const Enlighten::RadSystemCore*>(nullptr)));
    }

    TEST(BuildTargets_MapToTheirSolverTypes)
    {
        // Pairs of build target number and expected solver type. Solver 1 selects the "sse" files,
        // 5 the "neo" files and 0 the "ref" files; the last two rows show that -2 and 0 also end
        // at 0.
        const std::pair<int, Enlighten::eSolverType> cases[] = {
            {2, 1}, {4, 1}, {19, 1}, {33, 1}, {9, 5}, {13, 5}, {37, 5}, {1, 0}, {3, 0}, {38, 0}, {-2, 0}, {0, 0}};
        for (const auto& c : cases)
            CHECK_EQUAL(c.second, GetSolverTypeForBuildTarget(BuildTargetPlatform(c.first)));
    }

    TEST_FIXTURE(FolderFixture, EveryKindReads_WithTheBlocksItsSectionsSelect)
    {
        // Width and height differ so that a swap of the two would show in the checks on the core
        // and its half-size texture below.
        gitest::SystemDescription system;
        system.outputWidth = 6;
        system.outputHeight = 4;
        // REQUIRE ends the test when its check fails, which matters wherever later lines
        // dereference what was checked.
        REQUIRE CHECK(builder.WriteSystem(hash, system));
        // Eight numbers for two probes, four per probe; the positions read back below must
        // therefore have a size of 2.
        REQUIRE CHECK(builder.WriteProbeSet(hash, {1, 2, 3, 0, 4, 5, 6, 0}));
        REQUIRE CHECK(builder.WriteCubeMap(hash));
        // Starts after the files are written, so the count of zero further down covers the nine
        // reads.
        logtest::LogCapture log;
        bool ok = false;

        Enlighten::InputWorkspace* workspace = ReadFrom<Enlighten::InputWorkspace>(*this, ok);
        REQUIRE CHECK(ok && workspace != nullptr);
        // The system id stored in the metadata is the same 16 bytes as the hash that names the
        // file.
        CHECK(std::memcmp(&workspace->m_MetaData.m_SystemId, hash.hashData.bytes, 16) == 0);
        CHECK(workspace->m_DebugData.m_DataStart != nullptr);
        CHECK_EQUAL("sse", GetPlatformSpecificExtension(workspace));

        // The radiosity core skips its fourth block (the output texels).
        Enlighten::RadSystemCore* core = ReadFrom<Enlighten::RadSystemCore>(*this, ok);
        REQUIRE CHECK(ok && core != nullptr);
        CHECK_EQUAL(6, core->m_MetaData.m_OutputWidth);
        CHECK_EQUAL(1, core->m_RadiosityPrecomp.m_DataType);
        // The output has 6 * 4 = 24 texels, so the expected block length is 4 + 24 * 28 = 676
        // bytes.
        CHECK_EQUAL(4 + 24 * 28, core->m_RadiosityPrecomp.m_Length);
        CHECK(core->m_ClusterData.m_DataStart != nullptr);
        CHECK(core->m_OutputPixelData.m_DataStart == nullptr);
        int width = 0, height = 0;
        // Level 1 halves both sides of the 6 by 4 output, giving 3 by 2.
        CHECK(Enlighten::GetTextureSize(core, 1, width, height));
        CHECK_EQUAL(3, width);
        CHECK_EQUAL(2, height);

        Enlighten::RadProbeSetCore* probes = ReadFrom<Enlighten::RadProbeSetCore>(*this, ok);
        REQUIRE CHECK(ok && probes != nullptr);
        CHECK(probes->m_ProbeSetDebugData.m_DataStart != nullptr);
        // The loaded structure must start on a 16-byte boundary.
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(probes) % 16);

        Enlighten::RadCubeMapCore* cube = ReadFrom<Enlighten::RadCubeMapCore>(*this, ok);
        REQUIRE CHECK(ok && cube != nullptr);
        // One cube map block is loaded while the other keeps a null data pointer, so users of the
        // core must not expect both to be present.
        CHECK(cube->m_v2_ClusterCubeMapPrecomp.m_DataStart != nullptr);
        CHECK(cube->m_InputLightingCubeMapPrecomp.m_DataStart == nullptr);

        Enlighten::ClusterAlbedoWorkspaceMaterialData* albedo = ReadFrom<Enlighten::ClusterAlbedoWorkspaceMaterialData>(*this, ok);
        CHECK(ok && albedo != nullptr && albedo->m_MaterialGuids.m_Length == 16);
        Enlighten::PrecomputedVisibilityData* visibility = ReadFrom<Enlighten::PrecomputedVisibilityData>(*this, ok);
        CHECK(ok && visibility != nullptr);
        Geo::GeoRGBXTexture* texture = ReadFrom<Geo::GeoRGBXTexture>(*this, ok);
        REQUIRE CHECK(ok && texture != nullptr);
        CHECK_EQUAL(3, texture->GetWidth());
        CHECK_EQUAL(0x80, texture->GetTexels()[5]);
        ChartMask* mask = ReadFrom<ChartMask>(*this, ok);
        CHECK(ok && mask != nullptr && mask->width == 3 && mask->data[5] == 1u);
        ProbeSetPositions* positions = ReadFrom<ProbeSetPositions>(*this, ok);
        CHECK(ok && positions != nullptr && positions->positions.size() == 2);
        CHECK_EQUAL(0u, log.Count());

        // The kinds are not freed alike: five go through ReleaseStructure, visibility data has its
        // own function, the texture and the mask release themselves, and the positions use a
        // static call.
        Enlighten::ReleaseStructure(workspace);
        Enlighten::ReleaseStructure(core);
        Enlighten::ReleaseStructure(probes);
        Enlighten::ReleaseStructure(cube);
        Enlighten::ReleaseStructure(albedo);
        ReleaseVisibilityData(visibility);
        texture->Release();
        // The mask was tested with a plain CHECK, which lets the test go on after a failure, so it
        // can still be null here.
        if (mask != nullptr)
            mask->Release();
        ProbeSetPositions::Release(positions);
    }

    TEST_FIXTURE(FolderFixture, MissingAndUnreadableFiles_LogOnceUnlessSilent)
    {
        logtest::LogCapture log;
        const std::string relative = "3f/" + Text(Hash128ToString(hash)) + ".rsc.sse";
        // A marker address that is never dereferenced. It tells an output that was left alone from
        // one that was set to null.
        Enlighten::RadSystemCore* untouched = reinterpret_cast<Enlighten::RadSystemCore*>(uintptr_t(16));
        Enlighten::RadSystemCore* out = untouched;
        CHECK(!ReadHashedData(&out, Folder(), hash, -1, false));
        // When the file does not open, the output is not written at all; a caller has to
        // initialise its pointer itself.
        CHECK(out == untouched);
        CHECK(log.Text().find("Failed opening GI file: '" + relative + "'.") != std::string::npos);
        CHECK_EQUAL(1u, log.Count());
        log.Clear();
        // Silence removes the log line but not the failure: a missing file still gives false.
        CHECK(!ReadHashedData(&out, Folder(), hash, -1, true));
        CHECK_EQUAL(0u, log.Count());

        // A version off by one opens but does not read.
        gitest::SystemDescription system;
        gitest::Bytes file = gitest::GIDataBuilder::RadSystemCoreFile(hash, system);
        // The version follows the four magic bytes. A valid file of this kind carries 36, as in
        // the files built by hand in the next test.
        file[4] = 37;
        builder.WriteFile(hash, "rsc.sse", file);
        CHECK(!ReadHashedData(&out, Folder(), hash, -1, false));
        CHECK(out == nullptr);
        CHECK(log.Text().find("Failed reading from: '" + relative + "'.") != std::string::npos);
        CHECK_EQUAL(1u, log.Count());
        log.Clear();
        // Puts the marker back, so that the null checked below must come from this read and not
        // from the one before.
        out = untouched;
        // With silent on, a file that opens but does not read gives true. Callers must test the
        // pointer as well as the result.
        CHECK(ReadHashedData(&out, Folder(), hash, -1, true));
        CHECK(out == nullptr);
        CHECK_EQUAL(0u, log.Count());
    }

    TEST_FIXTURE(FolderFixture, DamagedStructureFiles_AreRefusedWithoutAllocatingWhatTheyClaim)
    {
        const gitest::Bytes good = gitest::GIDataBuilder::RadSystemCoreFile(hash, gitest::SystemDescription());
        // Offsets in the radiosity core file: header 8, metadata 48, then blocks.
        const size_t firstLength = 8 + 48 + 4;
        struct Case
        {
            const char* what;
            size_t offset;
            uint32_t value;
            size_t cutTo;
        };
        // The first block's length is stored at 8 + 48 + 4 = 60. The first value there is huge but
        // still positive as a signed number. The second equals the whole file's size, which cannot
        // fit either because the header, metadata and block header come before the payload.
        const Case cases[] = {
            {"wrong magic", 0, 0x12345678u, 0},
            {"payload longer than the file", firstLength, 0x7FFFFFF0u, 0},
            {"payload just past the end", firstLength, uint32_t(good.size()), 0},
            {"truncated in the third block", 0, 0, 0},
        };
        logtest::LogCapture log;
        for (const Case& c : cases)
        {
            // A fresh copy per case keeps one damage from hiding the next. The truncated case
            // removes 75 bytes: 8 + 16 * 4 = 72 for the whole fourth block, then 3 from the
            // payload of the third.
            gitest::Bytes file = good;
            // The fourth block (16 texels' words and its header) is skipped
            // by seeking, so the cut goes into the third, which is read.
            if (std::strcmp(c.what, "truncated in the third block") == 0)
                file.resize(file.size() - (8 + 64) - 3);
            else
                std::memcpy(file.data() + c.offset, &c.value, 4);
            builder.WriteFile(hash, "rsc.sse", file);
            Enlighten::RadSystemCore* out = nullptr;
            CHECK(!ReadHashedData(&out, Folder(), hash, -1, false));
            CHECK(out == nullptr);
        }
        // One line for each of the four cases, which also shows that a refused read does not
        // report twice.
        CHECK_EQUAL(4u, log.Count());

        // A skipped block whose length is negative would seek backwards.
        std::vector<gitest::Block> blocks(4);
        // The override writes storedLength into the block header in place of the payload's real
        // size.
        blocks[3].overrideLength = true;
        blocks[3].storedLength = -64;
        builder.WriteFile(hash, "rsc.sse", gitest::StructureFile(36, 48, gitest::Bytes(), blocks));
        Enlighten::RadSystemCore* out = nullptr;
        // Being silent, the read reports true; the null output is what shows the refusal.
        CHECK(ReadHashedData(&out, Folder(), hash, -1, true));
        CHECK(out == nullptr);

        // Zero-length blocks have no payload and the next header follows at once.
        blocks[3].storedLength = 0;
        // Blocks 0, 1 and 3 stay empty, so the three bytes sit between headers that have no
        // payload after them.
        blocks[2].payload = {1, 2, 3};
        builder.WriteFile(hash, "rsc.sse", gitest::StructureFile(36, 48, gitest::Bytes(), blocks));
        CHECK(ReadHashedData(&out, Folder(), hash, -1, false));
        REQUIRE CHECK(out != nullptr);
        // An empty block is valid: it has length 0 and a null data pointer, so code using a block
        // must look at the length before the pointer.
        CHECK(out->m_RadiosityPrecomp.m_DataStart == nullptr);
        CHECK_EQUAL(0, out->m_RadiosityPrecomp.m_Length);
        CHECK_EQUAL(3, out->m_ClusterData.m_Length);
        // The second byte being 2 proves that the payload was read from the right place, after two
        // headers without data.
        CHECK_EQUAL(2, static_cast<uint8_t*>(out->m_ClusterData.m_DataStart)[1]);
        Enlighten::ReleaseStructure(out);
    }

    TEST_FIXTURE(FolderFixture, DamagedSmallFiles_AreRefused)
    {
        logtest::LogCapture log;
        // The cluster albedo data checks its stream like every other kind.
        gitest::Bytes albedo = gitest::GIDataBuilder::ClusterAlbedoFile(hash);
        // Five bytes are missing at the end, so the header is intact and the read fails further
        // in.
        albedo.resize(albedo.size() - 5);
        builder.WriteFile(hash, "caw", albedo);
        Enlighten::ClusterAlbedoWorkspaceMaterialData* material = nullptr;
        CHECK(!ReadHashedData(&material, Folder(), hash, -1, false));
        CHECK(material == nullptr);

        gitest::Bytes visibility;
        // The leading word claims nearly 4 GB, while the file is padded to just 64 bytes.
        gitest::Append32(visibility, 0xFFFFFFF0u);
        visibility.resize(64, 0);
        builder.WriteFile(hash, "vis", visibility);
        Enlighten::PrecomputedVisibilityData* data = nullptr;
        CHECK(!ReadHashedData(&data, Folder(), hash, -1, false));
        // Two bytes are fewer than the leading four-byte word, so even the size cannot be read.
        builder.WriteFile(hash, "vis", {1, 0});
        CHECK(!ReadHashedData(&data, Folder(), hash, -1, false));

        Geo::GeoRGBXTexture* texture = nullptr;
        // 40000 * 40000 is 1.6 billion texels. At four bytes each that makes 6.4 billion bytes,
        // more than 32 bits can hold, while 16 bytes of texels are present.
        const gitest::Bytes huge = gitest::TextureFile(40000, 40000, gitest::Bytes(16, 1));
        builder.WriteFile(hash, "rgb", huge);
        CHECK(!ReadHashedData(&texture, Folder(), hash, -1, false));
        gitest::Bytes otherForm = gitest::TextureFile(1, 1, gitest::Bytes(4, 1));
        // Replaces the four-byte form tag at offset 8. The size and the texel count still match,
        // so the tag alone causes the refusal.
        std::memcpy(otherForm.data() + 8, "RTEY", 4);
        builder.WriteFile(hash, "rgb", otherForm);
        CHECK(!ReadHashedData(&texture, Folder(), hash, -1, false));
        CHECK(texture == nullptr);
        // One line for the albedo file, two for visibility and two for the textures.
        CHECK_EQUAL(5u, log.Count());
    }

    TEST_FIXTURE(FolderFixture, FilesOpenAsStoredFilesDo_PipesLinksOutAndFoldersOutsideTheGameAreRefused)
    {
        // A pipe at the hashed name (a blocking open would hold the load for
        // good), a link to a valid file outside the game, and a scene folder
        // whose ".." leaves the data folder.
        const std::string outside = folder.Path() + "/../" + GetLastPathNameComponent(folder.Path()) + "-outside";
        // The outside folder is a sibling whose name begins with the fixture folder's full name,
        // as "/a/x-outside" does beside "/a/x". A test for being inside that compared path text
        // without the separator would accept it.
        std::filesystem::create_directories(outside);
        gitest::GIDataBuilder outsideBuilder(outside);
        // The mask is a valid file, so the link and the ".." folder are refused for where they
        // lead and not for their contents.
        const gitest::Bytes mask = gitest::ChartMaskFile(1, 1, {7});
        const Hash128 piped = HashStartingWith(0x0c, 0x01), linked = HashStartingWith(0x0d, 0x01);
        const std::string pipePath = folder.Path() + "/" + Text(GetRelativeHashFilePath(piped, "ecm"));
        // The hashed name includes a subfolder, which has to exist before the pipe can be made in
        // it.
        std::filesystem::create_directories(DeleteLastPathNameComponent(pipePath));
        CHECK_EQUAL(0, mkfifo(pipePath.c_str(), 0600));
        outsideBuilder.WriteFile(linked, "ecm", mask);
        const std::string linkPath = folder.Path() + "/" + Text(GetRelativeHashFilePath(linked, "ecm"));
        std::filesystem::create_directories(DeleteLastPathNameComponent(linkPath));
        // The link itself lies inside the game folder under the right name; what it points to does
        // not.
        std::filesystem::create_symlink(outside + "/" + Text(GetRelativeHashFilePath(linked, "ecm")), linkPath);
        // The third row's folder steps into "GI", goes up twice to the parent of the game folder
        // and then down into the outside folder, where the linked hash names a real file.
        const struct
        {
            core::string folder;
            Hash128 hash;
            const char* line;
        } refused[] = {
            {Folder(), piped, "which is no regular file of the game"},
            {Folder(), linked, "which lies outside the game's data folder"},
            {core::string((folder.Path() + "/GI/../../" + GetLastPathNameComponent(outside)).c_str()), linked,
             "which lies outside the game's data folder"},
        };
        for (const auto& file : refused)
        {
            logtest::LogCapture log;
            ChartMask* out = nullptr;
            // Silent is on, yet one line is expected each time: silence covers files that are
            // missing, not files that are refused.
            CHECK(!ReadHashedData(&out, file.folder, file.hash, -1, true));
            CHECK(out == nullptr);
            CHECK(log.Text().find(file.line) != std::string::npos);
            CHECK_EQUAL(1u, log.Count());
        }
        // This folder lies beside the temporary one, so it has to be removed separately.
        std::filesystem::remove_all(outside);
    }

    TEST(BundleSceneFolders_AreRetriedInTheirLightmapsFolder)
    {
        TestMemoryHandler bundle("archive:/");
        // The file system is given the address of a local object, so the handler is unmounted
        // before the test ends.
        GetFileSystem().MountHandler(&bundle);
        const Hash128 hash = HashStartingWith(0x0a, 0x01);
        const core::string relative = GetRelativeHashFilePath(hash, "ecm");
        const gitest::Bytes mask = gitest::ChartMaskFile(1, 1, {7});
        // The mask is stored under "Lightmaps" alone. Reading with the folder
        // "archive:/CAB-1/GI/Scene" misses there first and succeeds on the second try.
        bundle.SetContents(("archive:/CAB-1/Lightmaps/" + Text(relative)).c_str(), std::string(mask.begin(), mask.end()));
        {
            logtest::LogCapture log;
            ChartMask* out = nullptr;
            CHECK(ReadHashedData(&out, core::string("archive:/CAB-1/GI/Scene"), hash, -1, false));
            REQUIRE CHECK(out != nullptr);
            CHECK_EQUAL(7u, out->data[0]);
            out->Release();
            // The miss in the scene's own folder is not reported when the retry finds the file.
            CHECK_EQUAL(0u, log.Count());

            // Missing in both places: one error.
            const Hash128 other = HashStartingWith(0x0b, 0x01);
            CHECK(!ReadHashedData(&out, core::string("archive:/CAB-1/GI/Scene"), other, -1, false));
            CHECK_EQUAL(1u, log.Count());
        }
        GetFileSystem().UnmountHandler(&bundle);
    }

    TEST(HashVariants_SeedWithTheHashAndDifferByText)
    {
        const Hash128 base(1, 2);
        CHECK(CreateHashVariant("a", base) == CreateHashVariant("a", base));
        CHECK(!(CreateHashVariant("a", base) == CreateHashVariant("b", base)));
        // Swapping the halves changes the result, so each half acts as its own seed and their
        // order counts.
        CHECK(!(CreateHashVariant("a", base) == CreateHashVariant("a", Hash128(2, 1))));
    }

    TEST_FIXTURE(FolderFixture, MoveFile_ReplacesAnExistingDestination)
    {
        // Both files share one hash and differ in the extension, so they lie in the same "3f"
        // folder and the destination exists before the move.
        builder.WriteFile(hash, "vis", {1, 2, 3});
        builder.WriteFile(hash, "ecm", {9});
        const std::string digits = Text(Hash128ToString(hash));
        const std::string from = folder.Path() + "/3f/" + digits + ".vis";
        const std::string to = folder.Path() + "/3f/" + digits + ".ecm";
        CHECK(MoveFile(core::string(from.c_str()), core::string(to.c_str())));
        CHECK_EQUAL(std::string("\1\2\3", 3), logtest::ReadFile(to));
        // The first move took the source away, so repeating it has nothing to move and must fail.
        CHECK(!MoveFile(core::string(from.c_str()), core::string(to.c_str())));
    }
}
