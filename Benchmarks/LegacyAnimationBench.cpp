// 500 legacy Animation components, each blending three looping states over
// a 30-transform rig, updated through the animation manager frame by frame,
// against a plain loop that advances the same states, wraps their times,
// evaluates the same curves, blends them, writes the same transforms and
// sends the rig one change notice from its top bone.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kComponents = 500;
const int kStatesPerComponent = 3;
const int kBones = 30;
// Frames per timed run: 20 frames of 500 rigs with 30 bones make 300,000 bone updates.
const int kFrames = 20;
const double kFrameStep = 1.0 / 60.0;

// Builds a clip with five keys per curve, spaced 0.25 * (variant + 1) seconds apart. The three
// variants end at 1, 2 and 3 seconds, so the blended states wrap at different moments.
AnimationClip* MakeRigClip(int variant)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    clip->SetName(("clip" + std::to_string(variant)).c_str());
    clip->SetLegacy(true);
    // PlainFrames passes the same 2 to WrapTime; change both together or the two loops sample
    // different times.
    clip->SetWrapMode(2);
    std::string path;
    for (int b = 0; b < kBones; ++b)
    {
        // The path grows with the depth: "b0", then "b0/b1", then "b0/b1/b2". It has to match the
        // names and the parent chain that Scene builds, or the curves find no transform.
        path += (b == 0 ? "" : "/") + std::string("b") + std::to_string(b);
        AnimationCurveTpl<Vector3f> position;
        AnimationCurveTpl<Quaternionf> rotation;
        for (int k = 0; k <= 4; ++k)
        {
            const float t = float(k) * 0.25f * float(variant + 1);
            position.GetKeys().push_back(KeyframeTpl<Vector3f>(t, Vector3f(std::sin(t + float(b)), float(variant), 0.1f * float(k))));
            const float angle = 0.3f * std::sin(t * 2.0f + float(b));
            // The sine and cosine of the same angle give a quaternion of length one.
            rotation.GetKeys().push_back(KeyframeTpl<Quaternionf>(t, Quaternionf(std::sin(angle), 0.0f, 0.0f, std::cos(angle))));
        }
        // Added in bone order, because PlainFrames takes the curve at index b for bone b.
        clip->AddPositionCurve(position, path.c_str());
        clip->AddQuaternionCurve(rotation, path.c_str());
    }
    // Comes after the last curve, since Scene later reads the clip's range to wrap the plain
    // loop's times.
    clip->ClearCachedRange();
    return clip;
}

// The plain loop's own copy of what a state needs, with a time that advances apart from the
// manager's clock. The clip is shared by all the rigs.
struct PlainState
{
    AnimationClip* clip;
    std::pair<float, float> range;
    double time = 0.0;
    float weight = 1.0f;
};

struct Rig
{
    Animation* animation = nullptr;
    std::vector<Transform*> bones;
    PlainState plain[kStatesPerComponent];
};

// Holds one set of rigs that both loops write to, so they do the same work on the same transforms.
// The clock now moves only in ManagerFrames.
struct Scene
{
    std::vector<AnimationClip*> clips;
    std::vector<Rig> rigs;
    double now = 0.0;

    Scene()
    {
        for (int c = 0; c < kStatesPerComponent; ++c)
            clips.push_back(MakeRigClip(c));
        rigs.resize(kComponents);
        for (Rig& rig : rigs)
        {
            Norvo::GameObject& root = CreateGameObject("Rig", "Transform", "Animation", nullptr);
            Transform* parent = root.GetTransformPtr();
            for (int b = 0; b < kBones; ++b)
            {
                Transform* bone = CreateGameObject("b" + std::to_string(b), "Transform", nullptr).GetTransformPtr();
                bone->SetParent(parent);
                rig.bones.push_back(bone);
                // Makes the bones a single chain, each the child of the one before. The root is
                // not in the list, so bones[0] is the top animated bone.
                parent = bone;
            }
            rig.animation = static_cast<Animation*>(root.QueryComponentImplementation(Animation::kClassID));
            Animation::Animations list;
            for (AnimationClip* clip : clips)
                list.push_back(PPtr<AnimationClip>(clip));
            rig.animation->SetClips(list);
            // Must follow SetClips and precede GetStateAtIndex, which fetches the states built
            // here.
            rig.animation->BuildAnimationStates();
            for (int s = 0; s < kStatesPerComponent; ++s)
            {
                AnimationState& state = *rig.animation->GetStateAtIndex(s);
                rig.animation->Blend(state, 1.0f, 0.0f);
                // Puts the state at full weight without a fade. That matches the 1.0 in
                // PlainState, so the two loops blend in the same proportions from the first frame.
                state.SetWeightTargetImmediate(1.0f, false);
                rig.plain[s].clip = clips[size_t(s)];
                rig.plain[s].range = clips[size_t(s)]->GetRange();
            }
        }
    }

    // The clock carries on from one call to the next, so repeated runs move through the clips
    // instead of replaying the same 20 frames.
    void ManagerFrames()
    {
        AnimationManager& manager = *GetAnimationManager();
        for (int f = 0; f < kFrames; ++f)
        {
            now += kFrameStep;
            manager.UpdateList(manager.GetFrameList(), now);
        }
    }

    void PlainFrames()
    {
        for (int f = 0; f < kFrames; ++f)
            for (Rig& rig : rigs)
            {
                float wrapped[kStatesPerComponent];
                float total = 0.0f;
                for (int s = 0; s < kStatesPerComponent; ++s)
                {
                    PlainState& state = rig.plain[s];
                    state.time += kFrameStep;
                    // For the clip that ends at 1 second, a state time of 1.25 is sampled at 0.25.
                    wrapped[s] = WrapTime(float(state.time), state.range, 2);
                    total += state.weight;
                }
                for (int b = 0; b < kBones; ++b)
                {
                    Vector3f position(0.0f, 0.0f, 0.0f);
                    // All zeros rather than the identity, because this is a running sum and an
                    // identity would pull the result towards no rotation.
                    Quaternionf rotation(0.0f, 0.0f, 0.0f, 0.0f);
                    for (int s = 0; s < kStatesPerComponent; ++s)
                    {
                        // Three states of weight 1 give a third each.
                        const float w = rig.plain[s].weight / total;
                        AnimationClip& clip = *rig.plain[s].clip;
                        position += clip.GetPositionCurves()[size_t(b)].curve.Evaluate(wrapped[s]) * w;
                        const Quaternionf q = clip.GetRotationCurves()[size_t(b)].curve.Evaluate(wrapped[s]);
                        // q and -q are the same rotation, but opposite signs would cancel in the
                        // sum. Adding with -w keeps the terms on one side. For the first state the
                        // dot product is 0, so q is added as it is.
                        rotation += q * (Dot(rotation, q) < 0.0f ? -w : w);
                    }
                    rig.bones[size_t(b)]->SetLocalPositionWithoutNotification(position);
                    // The weighted sum is generally shorter than one and must be normalised to be
                    // a rotation again. The setters stay silent so that one notice per rig is
                    // enough.
                    rig.bones[size_t(b)]->SetLocalRotationWithoutNotification(Normalize(rotation));
                }
                // One notice from the top of the rig reaches every bone.
                rig.bones[0]->SendTransformChanged(3);
            }
    }
};
} // namespace

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    // The manager must exist before the scene is built, as the components are expected in its
    // frame list.
    if (GetAnimationManager() == nullptr)
        AnimationManager::InitializeClass();
    Scene scene;
    AnimationManager& manager = *GetAnimationManager();
    // With components missing, the manager would be timed on less work than the plain loop.
    if (manager.GetFrameList().size_slow() != size_t(kComponents))
    {
        PrintBenchFailure("legacy-animation", "components not in the frame list");
        return 1;
    }
    // Both must move the rig before their times mean anything.
    scene.ManagerFrames();
    const Vector3f moved = scene.rigs[0].bones[5]->GetLocalPosition();
    // Written as not greater than zero so that a NaN position fails as well.
    if (!(std::fabs(moved.x) + std::fabs(moved.y) + std::fabs(moved.z) > 0.0f))
    {
        PrintBenchFailure("legacy-animation", "the manager pass wrote nothing");
        return 1;
    }
    BenchCandidate ours;
    // Both candidates refer to the same scene, which must outlive MeasureRounds.
    ours.run = [&scene] { scene.ManagerFrames(); };
    BenchCandidate plain;
    plain.run = [&scene] { scene.PlainFrames(); };
    MeasureRounds(7, ours, plain);
    ReportRounds("legacy-animation", ours, "plain-loop", plain);
    return 0;
}
