#include "Runtime/Animation/Tests/AnimatorCrowdScene.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Testing/StateHash.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <vector>

namespace AnimatorPassDeterminismTestsDetail
{
// Every bone's local position, rotation and scale after frames of the two
// passes over a fresh crowd with the given job workers.
uint64_t CrowdPoseHash(int workers, int frames)
{
    JobSystemForTests jobs(workers);
    animatortest::AnimatorCrowdScene crowd(24, 12);
    if (crowd.Playing() != 24)
        return 0;
    // An uneven delta, so the clips' times fall between their samples.
    crowd.Frames(frames, 1.0f / 47.0f);
    StateHash hash;
    for (Transform* bone : crowd.bones)
        hash.Add(bone->GetLocalPosition()).Add(bone->GetLocalRotation()).Add(bone->GetLocalScale());
    return crowd.Checksum() > 0.0f ? hash.Value() : 0;
}
} // namespace AnimatorPassDeterminismTestsDetail

SUITE(AnimatorPassDeterminismTests)
{
    // The passes run one job per animator on however many workers there
    // are: which worker ran which animator must not show in the poses.
    TEST(BlendedClipsOnTwentyFourAnimators_GiveOnePoseHash_OnZeroOneTwoAndSevenWorkers)
    {
        using AnimatorPassDeterminismTestsDetail::CrowdPoseHash;
        const uint64_t reference = CrowdPoseHash(0, 90);
        REQUIRE CHECK(reference != 0);
        for (int workers : {1, 2, 7})
            CHECK_EQUAL(reference, CrowdPoseHash(workers, 90));
    }
}
