/*
 * Checks where the layer places memory: body blocks get the alignment they ask for, and an actor's
 * core begins on a 64-byte line. The first test calls the block allocator directly, fills a whole
 * batch before reading it back, then frees the batch and compares the count of live blocks. The
 * second goes through the Sdk, releases some of its actors and makes new ones, so that freed
 * places can be taken again before the cores are looked at through detail::coreOf.
 */
#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/BulletLayer.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"

// Where the layer puts the blocks every body brings.
namespace LayerMemoryTestsDetail
{
    using namespace physicssdk;

    // Masks the low six address bits: 128 leaves 0 and passes, 96 leaves 32 and fails.
    bool StartsALine(const void* p)
    {
        return ((uintptr_t)p & 63) == 0;
    }
}

SUITE(LayerMemoryTests)
{
    using namespace LayerMemoryTestsDetail;

    // Blocks asked for at a cache line's alignment start one, from the slabs
    // (several chunks' worth) and past them, hold their whole size apart from
    // each other, and each comes back (a slab keeps its chunks).
    TEST(LineAlignedBodyBlocks_StartALine_HoldTheirSize_AndAllComeBack)
    {
        struct Case
        {
            size_t size, alignment;
            int count;
        };
        // Some sizes are no multiple of their alignment: packed by size alone, the second block of
        // 80 bytes would start at offset 80, off a 64-byte line.
        const Case cases[] = {
            {64, 64, 300},   {80, 64, 300}, {448, 64, 300}, {464, 64, 300},
            {1024, 64, 200}, {48, 32, 300}, {2000, 64, 20}, {256, 128, 20},
        };
        for (const Case& c : cases)
        {
            const std::string name = std::to_string(c.size) + " bytes at " + std::to_string(c.alignment);
            std::vector<unsigned char*> blocks;
            for (int i = 0; i < c.count; ++i)
            {
                auto* block = (unsigned char*)detail::layerAllocateBodyBlock(c.size, c.alignment);
                REQUIRE CHECK(block != nullptr);
                // The fill is the index cut to a byte, so blocks 0 and 256 share a value, while
                // blocks made one after the other differ.
                std::memset(block, (unsigned char)i, c.size);
                blocks.push_back(block);
            }
            // Counted once the whole batch is filled: a block that overlaps a later one would by
            // now hold the later one's byte.
            int misaligned = 0, overwritten = 0;
            for (int i = 0; i < c.count; ++i)
            {
                // alignment - 1 works as a mask because each row's alignment is a power of two.
                misaligned += ((uintptr_t)blocks[(size_t)i] & (c.alignment - 1)) != 0;
                overwritten += std::count(blocks[(size_t)i], blocks[(size_t)i] + c.size, (unsigned char)i) !=
                               (long)c.size;
            }
            CHECK_EQUAL(name + ": 0 misaligned, 0 overwritten", name + ": " + std::to_string(misaligned) +
                                                                    " misaligned, " + std::to_string(overwritten) +
                                                                    " overwritten");
            // Read while the batch is live, so the check below measures this row's frees alone,
            // whatever other blocks exist.
            const size_t liveWithBlocks = detail::layerLiveBlocks();
            for (unsigned char* block : blocks)
                detail::layerDeallocateBodyBlock(block, c.size, c.alignment);
            CHECK_EQUAL(liveWithBlocks - blocks.size(), detail::layerLiveBlocks());
        }
    }

    // An actor's core starts a cache line, for actors made anew and in the
    // places of released ones: the step's walks read one line of each core.
    TEST(ActorCores_StartACacheLine)
    {
        Sdk* sdk = Sdk::create(SdkDesc());
        if (!sdk)
            throw std::runtime_error("the physics services are started already");
        Material* material = sdk->createMaterial(0.5f, 0.5f, 0.0f);
        Scene* scene = sdk->createScene(SceneDesc());
        std::vector<RigidActor*> actors;
        auto make = [&](int i) {
            const Pose pose(Vec3(2.0f * (float)i, 0, 0), Quat());
            RigidActor* actor = i % 4 == 0 ? (RigidActor*)sdk->createRigidStatic(pose)
                                           : (RigidActor*)sdk->createRigidDynamic(pose);
            actor->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *material);
            scene->addActor(*actor);
            actors.push_back(actor);
        };
        for (int i = 0; i < 300; ++i)
            make(i);
        // Indices 0, 3, ... 297 go: 100 places, static and dynamic ones among them, for the 100
        // actors made next.
        for (size_t i = 0; i < actors.size(); i += 3)
        {
            actors[i]->release();
            // Null marks the entry as released, and both loops below skip it.
            actors[i] = nullptr;
        }
        for (int i = 300; i < 400; ++i)
            make(i);
        int misaligned = 0;
        for (RigidActor* actor : actors)
            if (actor != nullptr && !StartsALine(&detail::coreOf(*actor)))
                ++misaligned;
        CHECK_EQUAL(0, misaligned);
        for (RigidActor* actor : actors)
            if (actor != nullptr)
                actor->release();
        scene->release();
        material->release();
        sdk->release();
    }
}
