// The mime: a humanoid actor of boxes walking on the spot by a humanoid clip
// of muscle curves, on a human avatar built from its rig as the editor's
// importer builds one, looking at a ball and reaching for a lamp by IK; a
// smaller puppet of the same rig but without an avatar, which the game gives
// one at run time; and an extra that the game strips of its bones.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Samples/Corpus/Kit/CorpusAnimatorClip.h"
#include "Samples/Corpus/Kit/CorpusAnimatorController.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <cmath>
#include <string>
#include <vector>

namespace mimescenes
{
    // The stride's walk forward a second, in the human's own scale.
    const float kStride = 1.2f;
    // How far the side step opens the right leg, as a muscle's value.
    const float kSideStep = 0.8f;

    // A rig of the humanoid's rows (no fingers), its bones drawn as boxes
    // between each joint and its children, scaled by size about its root.
    struct Rig
    {
        CorpusObject root;
        HumanDescription description;
    };

    Rig AddRig(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& position, float size,
               const ColorRGBAf& colour)
    {
        const std::vector<kinetra::testing::TestHumanoidRow> rows = kinetra::testing::TestHumanoidRows();
        Norvo::Material& material = game.Material(name, colour);
        Mesh& cube = game.Cube();
        std::vector<int> kept(rows.size(), -1);
        std::vector<CorpusObject> joints;
        Rig rig{scene.Object(name, position), HumanDescription()};
        for (size_t i = 1; i < rows.size(); ++i)
        {
            const kinetra::testing::TestHumanoidRow& row = rows[i];
            if (row.handBone >= 0 || kept[size_t(row.parent)] == -2)
            {
                kept[i] = -2;
                continue;
            }
            const float* at = row.position;
            const float* from = rows[size_t(row.parent)].position;
            CorpusObject joint = scene.Object(row.name.c_str(),
                                              Vector3f(at[0] - from[0], at[1] - from[1], at[2] - from[2]) * size);
            joint.Parent(row.parent == 0 ? rig.root : joints[size_t(kept[size_t(row.parent)])]);
            kept[i] = int(joints.size());
            joints.push_back(joint);
            if (row.bone >= 0)
            {
                rig.description.m_Human.push_back(HumanBone(HumanTrait::Body::GetBoneName(row.bone)));
                rig.description.m_Human.back().m_BoneName = row.name.c_str();
            }
            // The bone from the parent to this joint, drawn on the parent.
            if (row.parent == 0)
                continue;
            const Vector3f offset = Vector3f(at[0] - from[0], at[1] - from[1], at[2] - from[2]) * size;
            const float thick = 0.09f * size;
            scene
                .Object("Bone", offset * 0.5f, Vector3f(0, 0, 0),
                        Vector3f(std::fabs(offset.x) + thick, std::fabs(offset.y) + thick, std::fabs(offset.z) + thick))
                .Draw(cube, material)
                .Parent(joints[size_t(kept[size_t(row.parent)])]);
        }
        return rig;
    }

    // The editor's importer builds the avatar from the rig in its T-pose.
    Avatar* BuildAvatar(CorpusGameWriter& game, const Rig& rig, const char* name)
    {
        Avatar* avatar = CreateObjectFromCode<Avatar>();
        avatar->SetName(name);
        AvatarBuilder::Options options;
        options.avatarType = kHumanoid;
        options.readTransform = true;
        if (!AvatarBuilder::BuildAvatar(*avatar, rig.root.gameObject(), false, rig.description, options).empty())
            return nullptr;
        game.AddAsset(*avatar);
        return avatar;
    }

    // The body's place in the T-pose, as the clip's root curves store it
    // (in the human's own scale).
    Vector3f BodyPosition(Avatar& avatar, const Rig& rig)
    {
        HumanPoseHandler handler(&avatar, rig.root.gameObject().GetTransformPtr());
        Vector3f body(0, 1, 0);
        Quaternionf rotation;
        std::vector<float> muscles(size_t(HumanTrait::kMuscleCount), 0.0f);
        if (!handler.GetHumanPose(body, rotation, muscles.data()))
            return Vector3f(0, 1, 0);
        return body / avatar.GetHumanScale();
    }

    // A step a second: each leg swings forward as its arm swings back; a
    // stride carries the body forward by that much a second (none on the
    // spot), in the human's own scale.
    AnimationClip* MakeWalk(const char* name, const Vector3f& body, float stride)
    {
        const std::vector<std::pair<float, float>> forward = {{0.0f, 0.6f}, {0.5f, -0.6f}, {1.0f, 0.6f}};
        const std::vector<std::pair<float, float>> back = {{0.0f, -0.6f}, {0.5f, 0.6f}, {1.0f, -0.6f}};
        const std::vector<std::pair<float, float>> down = {{0.0f, -0.7f}, {1.0f, -0.7f}};
        return MakeCorpusAnimatorClip(
            {name,
             1.0f,
             true,
             {},
             Vector3f(0, 0, 0),
             {},
             {{"RootT.x", {{0.0f, body.x}, {1.0f, body.x}}},
              {"RootT.y",
               {{0.0f, body.y}, {0.25f, body.y + 0.02f}, {0.5f, body.y}, {0.75f, body.y + 0.02f}, {1.0f, body.y}}},
              {"RootT.z", {{0.0f, body.z}, {1.0f, body.z + stride}}},
              {"RootQ.x", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
              {"RootQ.y", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
              {"RootQ.z", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
              {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
              {"Left Upper Leg Front-Back", forward},
              {"Right Upper Leg Front-Back", back},
              {"Left Arm Front-Back", back},
              {"Right Arm Front-Back", forward},
              {"Left Arm Down-Up", down},
              {"Right Arm Down-Up", down}}});
    }

    // A pose held for a second: the body where it stands and the muscles
    // of the list at their values.
    AnimationClip* MakeHeld(const char* name, const Vector3f& body,
                            const std::vector<std::pair<const char*, float>>& muscles)
    {
        auto held = [](float value) { return std::vector<std::pair<float, float>>{{0.0f, value}, {1.0f, value}}; };
        CorpusClip clip{name, 1.0f, true, {}, Vector3f(0, 0, 0), {}, {}};
        clip.muscles = {{"RootT.x", held(body.x)}, {"RootT.y", held(body.y)}, {"RootT.z", held(body.z)},
                        {"RootQ.x", held(0.0f)},   {"RootQ.y", held(0.0f)},   {"RootQ.z", held(0.0f)},
                        {"RootQ.w", held(1.0f)}};
        for (const auto& [muscle, value] : muscles)
            clip.muscles.push_back({muscle, held(value)});
        return MakeCorpusAnimatorClip(clip);
    }

    bool WriteMime(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 1.3f, 4.2f), Vector3f(5, 180, 0), ColorRGBAf(0.2f, 0.22f, 0.3f, 1));
        scene.Sun(Vector3f(40, 200, 0));
        scene.Object("Floor", Vector3f(0, -0.05f, 0), Vector3f(0, 0, 0), Vector3f(8, 0.1f, 6))
            .Draw(cube, game.Material("Floor", ColorRGBAf(0.55f, 0.5f, 0.45f, 1)));

        // The actor faces the camera; the ball it looks at and the lamp it
        // reaches for stand between them.
        Rig actor = AddRig(game, scene, "Actor", Vector3f(-0.9f, 0, 0), 1.0f, ColorRGBAf(0.2f, 0.35f, 0.85f, 1));
        Avatar* avatar = BuildAvatar(game, actor, "ActorAvatar");
        if (avatar == nullptr)
            return false;
        const Vector3f body = BodyPosition(*avatar, actor);
        AnimationClip* walk = MakeWalk("Walk", body, 0.0f);
        AnimationClip* stride = MakeWalk("Stride", body, kStride);
        game.AddAsset(*walk);
        game.AddAsset(*stride);
        // A step to the right: the right leg out and the right arm up; and
        // standing with the arms down.
        AnimationClip* side = MakeHeld("SideStep", body,
                                       {{"Right Upper Leg In-Out", kSideStep}, {"Right Arm Down-Up", 0.5f}});
        AnimationClip* idle = MakeHeld("Idle", body, {{"Left Arm Down-Up", -0.7f}, {"Right Arm Down-Up", -0.7f}});
        game.AddAsset(*side);
        game.AddAsset(*idle);
        // "Steps" blends standing, the walk forward and back, and the side
        // step to the right and, mirrored, to the left, by "X" and "Y".
        CorpusAnimatorState steps{
            "Steps", {3, 0, 2, 2, 0}, "X", {}, {}, "Y", {{0, 0}, {0, 1}, {1, 0}, {-1, 0, true}, {0, -1}}};
        AnimatorController* controller = MakeCorpusAnimatorController(
            "Mime", {{"X", kinetra::kValueFloat}, {"Y", kinetra::kValueFloat}},
            {{"Base Layer", {{"Walk", {0}}, {"Stride", {1}}, steps}, {}}}, {walk, stride, side, idle});
        game.AddAsset(*controller);

        Rig puppet = AddRig(game, scene, "Puppet", Vector3f(0.9f, 0, 0), 0.7f, ColorRGBAf(0.9f, 0.5f, 0.15f, 1));
        Rig extra = AddRig(game, scene, "Extra", Vector3f(2.2f, 0, -1.5f), 0.8f, ColorRGBAf(0.3f, 0.65f, 0.3f, 1));
        Avatar* extraAvatar = BuildAvatar(game, extra, "ExtraAvatar");
        if (extraAvatar == nullptr)
            return false;
        for (const auto& placed : {std::make_pair(&actor, avatar), std::make_pair(&puppet, (Avatar*)nullptr),
                                   std::make_pair(&extra, extraAvatar)})
        {
            Animator& animator = placed.first->root.Add<Animator>();
            animator.SetCullingMode(Animator::kAnimatorCullNone);
            if (placed.second != nullptr)
                animator.SetAvatar(placed.second);
            // The extra walks off by its clip's root motion.
            animator.SetApplyRootMotion(placed.first == &extra);
            animator.SetRuntimeAnimatorController(controller);
        }
        CorpusObject ball = scene.Object("Ball", Vector3f(0, 1.6f, 1.2f), Vector3f(0, 0, 0),
                                         Vector3f(0.2f, 0.2f, 0.2f));
        ball.Draw(game.Sphere(), game.Material("Ball", ColorRGBAf(0.95f, 0.85f, 0.2f, 1)));
        CorpusObject lamp = scene.Object("Lamp", Vector3f(-1.3f, 1.15f, 0.25f), Vector3f(0, 0, 0),
                                         Vector3f(0.12f, 0.12f, 0.12f));
        lamp.Draw(cube, game.Material("Lamp", ColorRGBAf(0.95f, 0.95f, 0.9f, 1)));
        CorpusObject box = scene.Object("Step", Vector3f(-1.0f, 0.15f, 0.35f), Vector3f(0, 0, 0),
                                        Vector3f(0.25f, 0.3f, 0.25f));
        box.Draw(cube, game.Material("Step", ColorRGBAf(0.5f, 0.35f, 0.2f, 1)));
        actor.root.Script("Gaze", CorpusFields()
                                      .Reference(&ball.gameObject())
                                      .Reference(&lamp.gameObject())
                                      .Float(0)
                                      .Float(0)
                                      .Reference(&box.gameObject())
                                      .Float(0));
        puppet.root.Script("Puppeteer", CorpusFields().Reference(&actor.root.gameObject()));
        scene.Object("Mark", Vector3f(2.6f, 0.01f, 0.2f), Vector3f(0, 0, 0), Vector3f(0.3f, 0.02f, 0.3f))
            .Draw(cube, game.Material("Mark", ColorRGBAf(0.85f, 0.15f, 0.15f, 1)));
        scene.Object("Show").Script("MimeShow", CorpusFields().Float(kStride).Float(kSideStep));
        return true;
    }
}

CorpusGame MimeGame()
{
    return {"Mime", {"Mime"}, &mimescenes::WriteMime};
}
