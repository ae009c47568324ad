// Seeds of the occlusion tome reader: tomes of our test layout, empty and
// with objects, clusters and gates, and headers whose counts promise more
// than the bytes hold.
#include "Fuzz/Seeds/SeedSet.h"
#include "Platform/Occlusion/testing/TomeWriter.h"
#include <cstring>

namespace
{
    void PutWord(SeedBytes& bytes, size_t word, std::uint32_t value)
    {
        if (word * 4 + 4 <= bytes.size())
            std::memcpy(bytes.data() + word * 4, &value, 4);
    }
}

void WriteOcclusionTomeSeeds(SeedSet& seeds)
{
    seeds.AddValid("tome-empty", Umbra::WriteTome(Umbra::TomeContents()));
    Umbra::TomeContents scene;
    for (int i = 0; i < 40; ++i)
        scene.objectUserIDs.push_back(i);
    scene.gateUserIDs = {40, 41, 45, -1, 7};
    scene.clusterCount = 12;
    const SeedBytes baked = Umbra::WriteTome(scene);
    seeds.AddValid("tome-objects-gates-clusters", baked);

    SeedBytes manyObjects = baked;
    PutWord(manyObjects, 3, 0x7FFFFFFFu);
    seeds.AddHostile("tome-object-count-past-the-bytes", manyObjects);
    SeedBytes wrapping = baked;
    PutWord(wrapping, 3, 0xFFFFFFFFu);
    PutWord(wrapping, 5, 6);
    seeds.AddHostile("tome-counts-wrap-to-the-size", wrapping);
    SeedBytes clusters = baked;
    PutWord(clusters, 4, 0xFFFFFFFFu);
    seeds.AddHostile("tome-huge-cluster-count", clusters);
    SeedBytes sizeWord = baked;
    PutWord(sizeWord, 2, 24);
    seeds.AddHostile("tome-size-word-short", sizeWord);
}
