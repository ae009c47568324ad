/*
 * Runs the skin matrix function on a small optimised character and compares the three matrices it
 * writes. SkinFixture puts chosen global matrices straight into the animator's output pose, then
 * hands over a task for the hip, the knee and an index outside the skeleton. The cases cover the
 * root frame, global poses, bind poses, the rest pose used before the first write, and an animator
 * without a pose.
 */
#include "Runtime/Animation/AnimatorSkinMatrices.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Tests/OptimizedCharacterFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <cmath>
#include <new>
#include <string>

using animatortest::OptimizedCharacterFixture;

namespace skintest
{
// Compares each element with an absolute tolerance. The negated less-than also makes a NaN count
// as different.
bool NearMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < 1e-4f))
            return false;
    return true;
}

Matrix4x4f TRS(const Vector3f& t, const Quaternionf& q, float scale)
{
    Matrix4x4f m;
    m.SetTRS(t, q, Vector3f(scale, scale, scale));
    return m;
}

// Keeps the three axis columns and the translation; the bottom row is dropped, so the matrix must
// be affine.
math::affineX Affine(const Matrix4x4f& m)
{
    const float* d = m.m_Data;
    return math::affineX(math::_float4(d[0], d[1], d[2], 0.0f), math::_float4(d[4], d[5], d[6], 0.0f), math::_float4(d[8], d[9], d[10], 0.0f),
                         math::_float4(d[12], d[13], d[14], 0.0f));
}

// Prepares the optimised character and runs tasks against it. The bones and output arrays are
// members because the task only points to them.
struct SkinFixture : OptimizedCharacterFixture
{
    SkinFixture()
    {
        Optimize(false);
        animator->CreateObject();
        // No expected matrix has a scale of 9, so an entry the function fails to write shows up as
        // a mismatch.
        for (Matrix4x4f& m : output)
            m.SetScale(Vector3f(9.0f, 9.0f, 9.0f));
    }

    // The animator's global pose as a write step would leave it.
    void SetWrittenPose(const Matrix4x4f& rootNode, const Matrix4x4f& hipNode, const Matrix4x4f& kneeNode)
    {
        kinetra::skeleton::SkeletonPoseT<math::affineX>& pose = *OutputPose();
        pose.m_X[0] = Affine(rootNode);
        pose.m_X[Node("Hip")] = Affine(hipNode);
        pose.m_X[Node("Hip/Knee")] = Affine(kneeNode);
        // With this flag set the animator returns the pose written above; otherwise it would build
        // the rest pose and the chosen matrices would go unused.
        animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady = true;
    }

    // Runs the function as the renderer hands it a task: bones Hip, Knee and
    // one past the skeleton.
    void Run(std::uint16_t rootIndex, bool worldSpace, SharedMeshData* mesh = nullptr)
    {
        bones[0] = std::uint16_t(Node("Hip"));
        bones[1] = std::uint16_t(Node("Hip/Knee"));
        bones[2] = 200;
        // Must be allocated separately, since the function under test frees the task. Nothing may
        // read it after the call.
        CalculateSkinMatricesTask* task =
            static_cast<CalculateSkinMatricesTask*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CalculateSkinMatricesTask), 16));
        new (task) CalculateSkinMatricesTask();
        task->animator = animator;
        task->skeletonIndices = bones;
        task->rootIndex = rootIndex;
        task->boneCount = 3;
        // A mesh given here passes one of its references to the task, which drops it when it is
        // freed.
        task->sharedMeshData = mesh;
        task->worldSpace = worldSpace;
        task->output = output;
        DoCalculateAnimatorSkinMatrices(task);
    }

    std::uint16_t bones[3] = {0, 0, 0};
    Matrix4x4f output[3];
};
} // namespace skintest

using skintest::Affine;
using skintest::NearMatrix;
using skintest::TRS;
using skintest::SkinFixture;

SUITE(AnimatorSkinMatrices)
{
    TEST_FIXTURE(SkinFixture, MatricesAreInTheRootFrameWithoutItsRotationAndTranslationButWithItsScale)
    {
        const float half = std::sqrt(0.5f);
        // Equal z and w of sqrt(0.5) make a quarter turn about z.
        const Quaternionf turned(0.0f, 0.0f, half, half);
        struct Case
        {
            const char* name;
            Matrix4x4f rootNode;
            Matrix4x4f kneeNode;
            // The knee in the root frame, as expected.
            Matrix4x4f kneeInRoot;
        };
        const Matrix4x4f rootTurned = TRS(Vector3f(5.0f, 6.0f, 7.0f), turned, 2.0f);
        const Matrix4x4f kneeOffset = TRS(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity(), 1.0f);
        Matrix4x4f flat;
        // Zero scale makes all three axis columns zero, so no rotation can be read from them. The
        // translation is then set by hand.
        flat.SetScale(Vector3f(0.0f, 0.0f, 0.0f));
        flat.m_Data[12] = 5.0f;
        flat.m_Data[13] = 6.0f;
        flat.m_Data[14] = 7.0f;
        Matrix4x4f moved;
        // The knee at (1, 0, 0) less the root's (5, 6, 7) gives (-4, -6, -7).
        moved.SetTranslate(Vector3f(-4.0f, -6.0f, -7.0f));
        // In the first row the knee sits one unit along the root's turned and doubled x axis.
        // Undoing the turn and the translation but keeping the scale leaves it at (2, 0, 0) with
        // scale 2.
        const Case cases[] = {
            {"turned and uniformly scaled", rootTurned, rootTurned * kneeOffset, TRS(Vector3f(2.0f, 0.0f, 0.0f), Quaternionf::identity(), 2.0f)},
            // No direction to take: only the translation is undone.
            {"degenerate", flat, kneeOffset, moved},
        };
        for (const Case& test : cases)
        {
            SetWrittenPose(test.rootNode, test.rootNode, test.kneeNode);
            Run(0, false);
            // Comparing names and not booleans makes a failure print which row broke.
            CHECK_EQUAL(std::string(test.name), std::string(NearMatrix(output[1], test.kneeInRoot) ? test.name : "knee off"));
            // A bone node outside the skeleton gets no transform at all.
            CHECK_EQUAL(std::string(test.name), std::string(NearMatrix(output[2], Matrix4x4f::identity) ? test.name : "stale bone moved"));
        }
    }

    TEST_FIXTURE(SkinFixture, BindPosesComeLastAndGlobalPosesSkipTheRootFrame)
    {
        const Matrix4x4f rootNode = TRS(Vector3f(0.0f, 3.0f, 0.0f), Quaternionf::identity(), 2.0f);
        const Matrix4x4f hip = TRS(Vector3f(1.0f, 3.0f, 0.0f), Quaternionf::identity(), 2.0f);
        const Matrix4x4f knee = TRS(Vector3f(1.0f, 3.0f, 2.0f), Quaternionf::identity(), 2.0f);
        SetWrittenPose(rootNode, hip, knee);

        // The root index is 0 and that node is moved and scaled, yet the outputs must equal the
        // global matrices.
        Run(0, true);
        CHECK(NearMatrix(output[0], hip));
        CHECK(NearMatrix(output[1], knee));

        Mesh* mesh = NewTestObject<Mesh>(true);
        Matrix4x4f bindPoses[3];
        bindPoses[0].SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
        bindPoses[1].SetTranslate(Vector3f(0.0f, 0.0f, -1.0f));
        bindPoses[2].SetIdentity();
        mesh->SetBindposes(bindPoses, 3);
        SharedMeshData* shared = mesh->AcquireSharedMeshData();
        // Counted before the run, which must give back exactly the one reference handed to the
        // task.
        const int references = shared->GetRefCount();
        // With the hip as root only its translation (1, 3, 0) is undone, so the hip becomes a
        // plain scale of 2. Its bind pose of -1 along y is then doubled to -2.
        Run(Node("Hip"), false, shared);
        // In the hip's frame: the knee two units along z, then its bind pose.
        CHECK(NearMatrix(output[0], TRS(Vector3f(0.0f, -2.0f, 0.0f), Quaternionf::identity(), 2.0f)));
        // The knee's 2 along z and its bind pose of -1 doubled to -2 cancel out, which leaves only
        // the scale.
        CHECK(NearMatrix(output[1], TRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(), 2.0f)));
        CHECK_EQUAL(references - 1, shared->GetRefCount());
    }

    TEST_FIXTURE(SkinFixture, BeforeTheFirstWriteStepTheRestPoseIsUsed)
    {
        // The flag must still be clear, or the run would not take the path that builds a temporary
        // pose.
        REQUIRE CHECK(!animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady);
        Run(0, false);
        CHECK(NearMatrix(output[0], TRS(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf::identity(), 1.0f)));
        CHECK(NearMatrix(output[1], TRS(Vector3f(0.0f, 1.0f, 1.0f), Quaternionf::identity(), 1.0f)));
    }

    TEST_FIXTURE(SkinFixture, WithoutAPoseTheMatricesAreIdentityAndAnErrorIsLogged)
    {
        // Once rebuilt with its transform hierarchy, the animator has no global skeleton pose to
        // offer, so the function must log the error and fill in identities.
        animator->SetHasTransformHierarchy(true);
        animator->CreateObject();
        logtest::LogCapture capture;
        Run(0, false);
        for (const Matrix4x4f& m : output)
            CHECK(NearMatrix(m, Matrix4x4f::identity));
        CHECK(capture.Text().find("no animated pose. thread failure.") != std::string::npos);
    }
}
