#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Graphics/Substance/testing/RockMaterialFixture.h"
#include "Runtime/Misc/CachingTestFixture.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
    void FreeResults(std::map<int, SubstanceTexture_>& results)
    {
        for (auto& entry : results)
            SubstanceSystem::OnFree(entry.second.buffer);
        results.clear();
    }

    // A caching, readable Rock material with two raw outputs, generated
    // once by the procedural system under a fresh cache home: its cache is
    // written. Passes then run on copies while the worker is idle.
    struct CacheFixture : RockMaterialFixture
    {
        CacheFixture()
        {
            material = NewRockMaterial(ProceduralMaterialData::kFlagReadable, ProceduralMaterial::kCache, {20, 21});
            material->GetProceduralData().m_Hash = Hash128(uint64_t(0x00000000FF0001ull), uint64_t(0));
            material->GetInputs()[0].value.scalar[0] = 0.5f;
            material->AwakeFromLoad(kAwakeDefault);
            GetSubstanceSystem().WaitFinished(*material);
            folder = material->GetProceduralData().GetCacheFolder(false);
        }
        ~CacheFixture() override { GetSubstanceSystem().WaitFinished(); }

        // A copy as the next run would make it: nothing written yet.
        ProceduralMaterialData Copy() const
        {
            ProceduralMaterialData copy;
            copy.CopyFromMaterial(*material);
            copy.m_Flags &= ~uint32_t(ProceduralMaterialData::kFlagCacheWritten);
            return copy;
        }

        // Another material of the same hash and inputs, loaded and waited for.
        ProceduralMaterial* LoadAnotherOverTheCache()
        {
            ProceduralMaterial* other = NewRockMaterial(ProceduralMaterialData::kFlagReadable, ProceduralMaterial::kCache, {20, 21});
            other->GetProceduralData().m_Hash = material->GetProceduralData().m_Hash;
            other->GetInputs() = material->GetInputs();
            other->AwakeFromLoad(kAwakeDefault);
            GetSubstanceSystem().WaitFinished(*other);
            return other;
        }

        // The worker's generation of a copy, callbacks and all.
        bool Generate(ProceduralMaterialData& copy) { return gSubstanceEngineHooks.Get().generate(copy, outputs); }

        unsigned Computed() const { return substanceHandleGetComputedCount(material->GetSubstanceHandle()); }
        std::string File(uint32_t uid) const { return folder + "/" + std::to_string(uid) + ".cache"; }

        std::string ReadFile(uint32_t uid) const
        {
            std::string bytes;
            ReadStringFromFile(&bytes, File(uid));
            return bytes;
        }

        cachetest::ScopedCacheHome home;
        ProceduralMaterial* material;
        std::string folder;
        std::map<int, SubstanceTexture_> outputs;
    };
}

namespace ProceduralCacheTestsDetail
{
    // A caching material generated while its cache folder cannot be made.
    struct UnmadeFolderFixture : RockMaterialFixture
    {
        ProceduralMaterial* Generate()
        {
            ProceduralMaterial* material = NewRockMaterial(ProceduralMaterialData::kFlagReadable,
                                                           ProceduralMaterial::kCache, {20, 21});
            material->GetProceduralData().m_Hash = Hash128(uint64_t(0x00000000FF0002ull), uint64_t(0));
            material->AwakeFromLoad(kAwakeDefault);
            GetSubstanceSystem().WaitFinished(*material);
            return material;
        }

        // What the material would have written outside any cache folder.
        static std::vector<std::string> StrayFiles()
        {
            std::vector<std::string> found;
            // The cache's own folder, as a path without a home names it.
            const std::string cacheName = GetLastPathNameComponent(
                GetCachingManager().GetCurrentCache().GetFolder("", false));
            const std::string paths[] = {"/20.cache", "/21.cache", "__info", "20.cache", "10255000000000000000",
                                         cacheName};
            for (const std::string& path : paths)
                if (IsFileCreated(path) || IsDirectoryCreated(path))
                    found.push_back(path);
            return found;
        }

        cachetest::ScopedCacheHome home;
    };
}

using ProceduralCacheTestsDetail::UnmadeFolderFixture;

SUITE(ProceduralCacheTests)
{
    // A home whose cache folder cannot be made (a file where the folder
    // goes), or no home at all: the material still generates, and nothing
    // lands at the root or in the working directory.
    TEST_FIXTURE(UnmadeFolderFixture, NoCacheFolder_GeneratesWithoutWritingAnywhere)
    {
        const std::string home = std::getenv("HOME");
        REQUIRE CHECK(WriteBytesToFile("x", 1, home + "/Library"));
        const bool unsetHomes[] = {false, true};
        for (bool unsetHome : unsetHomes)
        {
            if (unsetHome)
                unsetenv("HOME");
            ProceduralMaterial* material = Generate();
            CHECK(material->GetSubstanceHandle() != nullptr);
            CHECK((material->GetFlags() & ProceduralMaterialData::kFlagCacheWritten) == 0);
            const std::string folder = material->GetProceduralData().GetCacheFolder(false);
            CHECK(folder.empty() || !IsDirectoryCreated(folder));
            const std::vector<std::string> stray = StrayFiles();
            CHECK_EQUAL(0u, stray.size());
            for (const std::string& path : stray)
                DeleteFileOrDirectory(path);
        }
        setenv("HOME", home.c_str(), 1);
    }

    // One folder per hash, its bytes in decimal; one file per output, a
    // preamble, the header and the LZ4 block; listed in the info file.
    TEST_FIXTURE(CacheFixture, Generation_WritesOneFilePerOutput_UnderTheHashFolder)
    {
        REQUIRE CHECK(material->GetSubstanceHandle() != nullptr);
        CHECK(folder.size() > 19);
        CHECK_EQUAL("/10255" + std::string(13, '0'), folder.substr(folder.size() - 19));
        for (uint32_t uid : {20u, 21u})
        {
            const std::string bytes = ReadFile(uid);
            REQUIRE CHECK(bytes.size() > 20);
            CHECK_EQUAL(std::string("\x01\x0D\x00\xF0", 4), bytes.substr(0, 4));
            const uint32_t compressed = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8) | (uint8_t(bytes[14]) << 16) | (uint32_t(uint8_t(bytes[15])) << 24);
            CHECK_EQUAL(bytes.size(), size_t(compressed) + 20);
        }
        std::vector<std::string> listed;
        int32_t stamp = 0;
        REQUIRE CHECK(CachingManager::ReadInfoFile(folder, &stamp, &listed));
        CHECK(std::set<std::string>(listed.begin(), listed.end()) == std::set<std::string>({File(20), File(21)}));
        CHECK((material->GetFlags() & ProceduralMaterialData::kFlagCacheWritten) != 0);
        CHECK(material->GetProceduralData().IsCachedDataAvailable());
    }

    // The next run reads both outputs and the engine computes nothing.
    TEST_FIXTURE(CacheFixture, AFullCacheHit_DeliversTheStoredPixels_WithoutTheEngine)
    {
        ProceduralMaterialData copy = Copy();
        copy.m_Inputs[0].flags = SubstanceInput::kFlagApply;
        const unsigned before = Computed();
        CHECK(Generate(copy));
        CHECK_EQUAL(before, Computed());
        CHECK_EQUAL(0u, copy.m_Inputs[0].flags);
        REQUIRE CHECK_EQUAL(2u, outputs.size());
        ProceduralTexture* diffuse = material->GetTextures()[0];
        const SubstanceTexture_& read = outputs[diffuse->GetInstanceID()];
        REQUIRE CHECK_EQUAL(int(diffuse->GetDataWidth()), int(read.level0Width));
        const std::vector<uint8_t>& generated = diffuse->GetBakedData();
        CHECK_ARRAY_EQUAL(generated.data(), static_cast<const uint8_t*>(read.buffer), int(generated.size()));
        FreeResults(outputs);
    }

    // A material loaded later over the same cache (its own link and handle)
    // takes its pixels from the disk: its handle computes nothing.
    TEST_FIXTURE(CacheFixture, ALaterMaterialOverTheSameCache_ReadsItsOutputs)
    {
        ProceduralMaterial* later = LoadAnotherOverTheCache();
        REQUIRE CHECK(later->GetSubstanceHandle() != nullptr);
        CHECK(later->GetSubstanceHandle() != material->GetSubstanceHandle());
        CHECK_EQUAL(0u, substanceHandleGetComputedCount(later->GetSubstanceHandle()));
        ProceduralTexture* read = later->GetTextures()[0];
        ProceduralTexture* generated = material->GetTextures()[0];
        CHECK(read->HasBeenGenerated());
        CHECK(read->GetBakedData() == generated->GetBakedData());
    }

    // The next run: a fresh procedural system (its own worker and engine
    // context) over the same cache folder delivers both outputs from the
    // disk, and its engine renders nothing.
    TEST_FIXTURE(CacheFixture, AFreshSystemOverTheSameCache_ReadsItWithoutRendering)
    {
        // The system of this run rendered the outputs it wrote.
        CHECK(substanceContextGetComputedCount(GetSubstanceSystem().GetContext()) >= 2);
        const std::vector<uint8_t> generated = static_cast<ProceduralTexture*>(material->GetTextures()[1])->GetBakedData();
        REQUIRE CHECK(!generated.empty());
        SubstanceSystem::Shutdown();
        CHECK(SubstanceSystem::GetSubstanceSystemPtr() == nullptr);
        SubstanceSystem::Initialize();
        SubstanceContext* fresh = GetSubstanceSystem().GetContext();

        ProceduralMaterial* next = LoadAnotherOverTheCache();
        REQUIRE CHECK(next->GetSubstanceHandle() != nullptr);
        CHECK_EQUAL(0u, substanceContextGetComputedCount(fresh));
        ProceduralTexture* read = next->GetTextures()[1];
        CHECK(read->HasBeenGenerated());
        CHECK(read->GetBakedData() == generated);
        CHECK(next->GetProceduralData().IsCachedDataAvailable());
    }

    // A damaged file is deleted, its output computed alone and written again.
    TEST_FIXTURE(CacheFixture, ADamagedFile_IsRegenerated_TheOtherOutputComesFromTheCache)
    {
        const std::string good = ReadFile(21);
        struct Case
        {
            const char* what;
            int lengthChange;
            int patchAt;
        };
        const Case cases[] = {{"one byte more", 1, -1}, {"one byte less", -1, -1}, {"wrong uncompressed size", 0, 16},
                              {"wrong preamble", 0, 0}, {"wrong width", 0, 4}, {"wrong pixel format", 0, 8},
                              {"wrong mip count", 0, 10}};
        for (const Case& test : cases)
        {
            std::string damaged = good;
            if (test.lengthChange > 0)
                damaged.push_back('\0');
            if (test.lengthChange < 0)
                damaged.pop_back();
            if (test.patchAt >= 0)
                damaged[size_t(test.patchAt)] = char(damaged[size_t(test.patchAt)] + 1);
            REQUIRE CHECK(WriteBytesToFile(damaged.data(), damaged.size(), File(21)));
            CHECK(!material->GetProceduralData().IsCachedDataAvailable());

            ProceduralMaterialData copy = Copy();
            const unsigned before = Computed();
            CHECK(Generate(copy));
            CHECK_EQUAL(before + 1, Computed());
            CHECK_EQUAL(good, ReadFile(21));
            CHECK(material->GetProceduralData().IsCachedDataAvailable());
            FreeResults(outputs);
        }
    }

    // Inputs changed by a script: the cache is neither read nor written.
    TEST_FIXTURE(CacheFixture, AfterAScriptChange_TheCacheIsLeftAlone)
    {
        material->SetSubstanceFloat("color", 0.25f);
        CHECK((material->GetFlags() & ProceduralMaterialData::kFlagChangedSinceCache) != 0);
        DeleteFileOrDirectory(File(20));
        ProceduralMaterialData copy = Copy();
        const unsigned before = Computed();
        CHECK(Generate(copy));
        CHECK_EQUAL(before + 2, Computed());
        CHECK(!IsFileCreated(File(20)));
        FreeResults(outputs);
    }
}
