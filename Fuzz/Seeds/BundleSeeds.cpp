// Bundle archives: a serialized file with a bundle object and two assets in
// every block form the converter takes (stored, LZ4 chunks, LZMA stream),
// with and without type trees, plus archives without a serialized file,
// with a damaged file and with hostile preload runs.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <climits>

namespace
{
    // Serializes a bundle object into a file, wraps that file and a resource file in an archive,
    // and adds the result as a seed. The preload table has two entries in every bundle, so a run
    // of index 0 and size 2 covers it exactly, and the hostile runs are wrong against that length.
    SeedBytes BundleFile(bool trees, std::int32_t runIndex, std::int32_t runSize)
    {
        Object* made = Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        AssetBundle& bundle = *static_cast<AssetBundle*>(made);
        bundle.m_AssetBundleName = "seed";
        bundle.m_PreloadTable.resize_initialized(2);
        AssetBundle::AssetInfo info;
        info.preloadIndex = runIndex;
        info.preloadSize = runSize;
        bundle.m_Container.insert(AssetBundle::Container::value_type(NorvoStr("assets/seed.prefab"), info));
        // The container entry and the main asset carry the same run, so a hostile one is met
        // through either.
        bundle.m_MainAsset = info;
        SerializedFileBuilder builder;
        builder.typeTrees = trees;
        builder.AddObject(1, bundle);
        // The builder was handed the live bundle, so the bytes are built before it is destroyed.
        const dynamic_array<std::uint8_t> bytes = builder.Build();
        DestroySingleObject(made);
        return SeedBytes(bytes.begin(), bytes.end());
    }

    // Passing 0 as flags keeps the file's bytes but drops the mark that it is a serialized file.
    SeedBytes Archive(const SeedBytes& file, std::uint32_t form, std::uint32_t flags = TestArchive::kNodeSerializedFile)
    {
        TestArchive::Builder builder;
        builder.AddFile("CAB-seed", file, flags);
        builder.AddFile("CAB-seed.resS", TestArchive::PatternBytes(3000, 1));
        if (form == TestArchive::kLzma)
            builder.PlanStream(TestArchive::kLzma);
        else
            builder.PlanChunks(form, 4096);
        return builder.BuildCurrent();
    }
}

void WriteBundleSeeds(SeedSet& seeds)
{
    const std::uint32_t forms[] = {TestArchive::kNone, TestArchive::kLz4, TestArchive::kLzma};
    // Three forms with and without trees give six seeds.
    for (std::uint32_t form : forms)
        for (bool trees : {false, true})
            seeds.AddValid(Format("bundle-form%u-%s", form, trees ? "trees" : "notrees"), Archive(BundleFile(trees, 0, 2), form));
    seeds.AddValid("bundle-no-serialized-file", Archive(BundleFile(false, 0, 2), TestArchive::kLz4, 0));
    SeedBytes damaged = BundleFile(false, 0, 2);
    // Cut before it is archived, so the archive's own records agree and only the file inside is
    // short.
    damaged.resize(damaged.size() / 2);
    seeds.AddHostile("bundle-file-cut-in-half", Archive(damaged, TestArchive::kLz4));
    // 1 + INT_MAX does not fit in 32 bits and would wrap to a negative end.
    seeds.AddHostile("bundle-run-past-table", Archive(BundleFile(false, 1, INT_MAX), TestArchive::kNone));
    // INT_MIN + 2 is still far below the table's length, so only a check for a negative index
    // catches it.
    seeds.AddHostile("bundle-run-negative", Archive(BundleFile(false, INT_MIN, 2), TestArchive::kNone));
}
