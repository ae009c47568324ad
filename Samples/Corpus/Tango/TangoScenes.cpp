// The dance-off: two dancers of boxes on one controller of steps (a 2-D
// freeform directional tree by the step's direction, a freeform cartesian
// sway, a direct tree of flourishes and a bow), the rival dancing it through
// clips of its own, and the floor's light show, a rig of a light, the
// floor, a sign and the crowd's cheer on an animator of its own.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Samples/Corpus/Kit/CorpusAnimatorClip.h"
#include "Samples/Corpus/Kit/CorpusAnimatorController.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Builds one scene and the assets it plays: nine clips, a controller shared by three dancers,
    // and a second controller for the show. WriteTango runs in dependency order, clips first, then
    // the controllers that hold them, then the objects whose animators take those controllers.
    // Clips are passed about by their position in the vector from MakeClips, so that order is a
    // contract with the blend states and the caller's script. Curves find their targets by object
    // name beneath the animator, so the names in the clips and in the scene must stay the same.
    const int kGameObjectClassID = 1;
    const int kMeshRendererClassID = 23;
    const int kLightClassID = 108;
    const int kScriptClassID = 114;

    // A pose held through the clip: each limb's Euler angles.
    CorpusClipCurve Hold(const char* limb, const Vector3f& degrees, float length)
    {
        // Two keys of equal value, at the start and the end, keep the limb still for the whole
        // clip.
        return {limb, true, {{0, degrees}, {length, degrees}}};
    }

    AnimationClip* Pose(const char* name, const std::vector<std::pair<const char*, Vector3f>>& limbs)
    {
        // The clip's length of one second has to match the length given to Hold below, or the last
        // key would not fall on the clip's end.
        CorpusClip clip{name, 1.0f, true, {}};
        for (const auto& limb : limbs)
            clip.curves.push_back(Hold(limb.first, limb.second, 1.0f));
        return MakeCorpusAnimatorClip(clip);
    }

    // Stand, the four steps, the hips and arms of the flourish, the bow,
    // then the rival's own step forward.
    std::vector<AnimationClip*> MakeClips(CorpusGameWriter& game)
    {
        // Positions matter here: 0 to 4 are the blend tree's steps, 5 and 6 the flourish, 7 the
        // bow and 8 the rival's. Insert a clip only at the end, or renumber the states and the
        // caller's references. RivalForward turns the leg as Forward does, by -40, and differs
        // only in the arm, 150 against 30.
        std::vector<AnimationClip*> clips = {
            Pose("Stand", {{"LegL", Vector3f(0, 0, 0)}, {"ArmL", Vector3f(0, 0, 0)}}),
            Pose("Forward", {{"LegL", Vector3f(-40, 0, 0)}, {"ArmL", Vector3f(30, 0, 0)}}),
            Pose("Back", {{"LegL", Vector3f(40, 0, 0)}, {"ArmL", Vector3f(-30, 0, 0)}}),
            Pose("Left", {{"LegL", Vector3f(0, 0, -40)}, {"ArmL", Vector3f(0, 0, -60)}}),
            Pose("Right", {{"LegL", Vector3f(0, 0, 20)}, {"ArmL", Vector3f(0, 0, 20)}}),
            Pose("Hips", {{"Body", Vector3f(0, 0, 20)}}),
            Pose("ArmsUp", {{"ArmR", Vector3f(0, 0, 160)}}),
            Pose("Bow", {{"Body", Vector3f(40, 0, 0)}}),
            Pose("RivalForward", {{"LegL", Vector3f(-40, 0, 0)}, {"ArmL", Vector3f(150, 0, 0)}}),
        };
        for (AnimationClip* clip : clips)
            game.AddAsset(*clip);
        return clips;
    }

    AnimatorController* MakeDancerController(CorpusGameWriter& game, const std::vector<AnimationClip*>& clips)
    {
        using namespace kinetra::animation;
        using namespace kinetra::statemachine;
        // Point i belongs to clip i of the states below: (0, 0) is Stand, (0, 1) Forward, (0, -1)
        // Back, (-1, 0) Left and (1, 0) Right. With StepX at -1 and StepY at 0 the dancer is
        // therefore wholly in Left.
        const std::vector<CorpusBlendPoint> compass = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        CorpusAnimatorState steps{"Steps", {0, 1, 2, 3, 4}, "StepX", {}, {}, "StepY", compass};
        steps.planarKind = kBlendFreeformDirectional2d;
        CorpusAnimatorState sway{"Sway", {0, 1, 2, 3, 4}, "StepX", {}, {}, "StepY", compass};
        // Sway has the same clips, parameters and points as Steps, so the kind of blend is all
        // that sets their poses apart for equal input.
        sway.planarKind = kBlendFreeformCartesian2d;
        CorpusAnimatorState flourish{"Flourish", {5, 6}};
        // Parameters pair with the state's clips by position: Hips weighs clip 5, Arms weighs clip
        // 6. One clip turns Body and the other ArmR, so the two never compete for a limb.
        flourish.directParameters = {"Hips", "Arms"};
        CorpusAnimatorState bow{"Bow", {7}, nullptr, {}, {&game.ScriptAsset("Applause", CorpusFields().Int(0).Int(0))}};
        // The transition names its states by their place in this list: 2 is Flourish and 3 is Bow,
        // so reordering the states would redirect it.
        CorpusAnimatorLayer base{"Base Layer", {steps, sway, flourish, bow}, {{2, 3, "Bow", kConditionIf, 0, 0.2f}}};
        // Parameter names must match the strings the states and the transition use. The first
        // eight clips go in, so the states' indices 0 to 7 hold here too, and RivalForward at 8
        // stays out of the controller.
        AnimatorController* controller = MakeCorpusAnimatorController(
            "Dancer",
            {{"StepX", kinetra::kValueFloat},
             {"StepY", kinetra::kValueFloat},
             {"Hips", kinetra::kValueFloat},
             {"Arms", kinetra::kValueFloat},
             {"Bow", kinetra::kValueTrigger},
             {"Round", kinetra::kValueInt},
             {"Cheering", kinetra::kValueBool}},
            {base}, std::vector<AnimationClip*>(clips.begin(), clips.begin() + 8));
        game.AddAsset(*controller);
        return controller;
    }

    // The show's one clip, two seconds a round of the four steps: the light
    // dims and comes back, the grey floor turns blue, warms and cools, the
    // sign goes dark a beat and at the end, the cheer rises, and the
    // confetti falls at the last beat.
    AnimatorController* MakeShowController(CorpusGameWriter& game)
    {
        CorpusClip show{"LightShow", 2.0f, false, {}};
        // Names are looked up from the object with the animator, the show's rig, and the empty
        // name is the rig itself. At one second the floor is keyed to (0.9, 0.3, 0.3), from (0.2,
        // 0.3, 0.6) at the start.
        show.properties = {
            {"Spot", kLightClassID, "m_Color.g", {{0, 1.0f}, {1, 0.2f}, {2, 1.0f}}},
            // A colour keyed as the editor keys it, every channel.
            {"Floor", kMeshRendererClassID, "material._Color.r", {{0, 0.2f}, {1, 0.9f}, {2, 0.2f}}},
            {"Floor", kMeshRendererClassID, "material._Color.g", {{0, 0.3f}, {2, 0.3f}}},
            {"Floor", kMeshRendererClassID, "material._Color.b", {{0, 0.6f}, {1, 0.3f}, {2, 0.6f}}},
            {"Floor", kMeshRendererClassID, "material._Color.a", {{0, 1.0f}, {2, 1.0f}}},
            {"Sign",
             kMeshRendererClassID,
             "m_Enabled",
             {{0, 1}, {0.9f, 1}, {1, 0}, {1.4f, 0}, {1.5f, 1}, {1.9f, 1}, {2, 0}}},
            {"", kScriptClassID, "cheer", {{0, 0}, {1, 4}, {2, 8}}, &game.Script("Crowd")},
            {"Confetti", kGameObjectClassID, "m_IsActive", {{0, 0}, {1.9f, 0}, {2, 1}}},
        };
        AnimationClip* clip = MakeCorpusAnimatorClip(show);
        game.AddAsset(*clip);
        // No parameters and no transitions: the single state plays clip 0 of the one-clip list.
        AnimatorController* controller = MakeCorpusAnimatorController("Show", {},
                                                                      {{"Base Layer", {{"Lights", {0}}}, {}}}, {clip});
        game.AddAsset(*controller);
        return controller;
    }

    // A dancer of boxes facing the floor's front: a body, a head, and arms
    // and legs turning at their shoulders and hips.
    CorpusObject AddDancer(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& position,
                           const ColorRGBAf& shirt, AnimatorController* controller)
    {
        Mesh& cube = game.Cube();
        CorpusObject root = scene.Object(name, position, Vector3f(0, 180, 0));
        CorpusObject body = scene.Object("Body", Vector3f(0, 0, 0));
        body.Parent(root);
        scene.Object("Torso", Vector3f(0, 0.1f, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.9f, 0.35f))
            .Draw(cube, game.Material(name, shirt))
            .Parent(body);
        scene.Object("Head", Vector3f(0, 0.8f, 0), Vector3f(0, 0, 0), Vector3f(0.35f, 0.35f, 0.35f))
            .Draw(game.Sphere(), game.Material("Skin", ColorRGBAf(0.95f, 0.8f, 0.65f, 1)))
            .Parent(body);
        const struct
        {
            // Each pivot's name is what the pose curves look for, so renaming one would leave its
            // limb unmoved.
            const char* pivot;
            Vector3f at;
            float length;
        } limbs[] = {{"ArmL", Vector3f(-0.4f, 0.5f, 0), 0.65f},
                     {"ArmR", Vector3f(0.4f, 0.5f, 0), 0.65f},
                     {"LegL", Vector3f(-0.15f, -0.35f, 0), 0.55f},
                     {"LegR", Vector3f(0.15f, -0.35f, 0), 0.55f}};
        for (const auto& limb : limbs)
        {
            CorpusObject pivot = scene.Object(limb.pivot, limb.at);
            // Pivots hang from the root, not from Body, so the bow and the hips tilt the torso and
            // head without carrying the arms and legs along.
            pivot.Parent(root);
            // Lowering the box by half its length puts its top at the pivot, so it swings from the
            // joint and not about its middle. An arm of 0.65 is centred at -0.325 and reaches from
            // 0 to -0.65.
            scene
                .Object("Limb", Vector3f(0, -limb.length / 2, 0), Vector3f(0, 0, 0),
                        Vector3f(0.16f, limb.length, 0.16f))
                .Draw(cube, game.Material("Skin", ColorRGBAf(0.95f, 0.8f, 0.65f, 1)))
                .Parent(pivot);
        }
        Animator& animator = root.Add<Animator>();
        // Without culling the animator keeps evaluating off screen, which matters for a dancer
        // standing far to the side.
        animator.SetCullingMode(Animator::kAnimatorCullNone);
        animator.SetRuntimeAnimatorController(controller);
        return root;
    }

    bool WriteTango(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        const std::vector<AnimationClip*> clips = MakeClips(game);
        AnimatorController* dancer = MakeDancerController(game, clips);
        AnimatorController* show = MakeShowController(game);

        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 2.2f, -7), Vector3f(10, 0, 0), ColorRGBAf(0.12f, 0.08f, 0.2f, 1));
        scene.Sun(Vector3f(40, 20, 0));

        CorpusObject rig = scene.Object("Show");
        CorpusObject spot = scene.Object("Spot", Vector3f(0, 3, -1.5f));
        Light& light = spot.Add<Light>();
        light.SetType(kLightPoint);
        light.SetColor(ColorRGBAf(1, 1, 1, 1));
        light.SetIntensity(1.5f);
        // From the light's place the floor's farthest top corner, (4, 0, 2.5), is about 6.4 away,
        // so a range of 8 covers the whole floor.
        light.GetWritableLightData().m_Range = 8;
        spot.Parent(rig);
        scene.Object("Floor", Vector3f(0, -0.1f, 0), Vector3f(0, 0, 0), Vector3f(8, 0.2f, 5))
            .Draw(cube, game.Material("Floor", ColorRGBAf(0.5f, 0.5f, 0.5f, 1)))
            .Parent(rig);
        scene.Object("Sign", Vector3f(0, 3.2f, 2.5f), Vector3f(0, 0, 0), Vector3f(3, 0.6f, 0.1f))
            .Draw(cube, game.Material("Neon", ColorRGBAf(1.0f, 0.85f, 0.1f, 1)))
            .Parent(rig);
        // Starts inactive, in step with the clip's first key of 0; the key at two seconds switches
        // it on.
        scene.Object("Confetti", Vector3f(0, 2.4f, 1), Vector3f(0, 0, 45), Vector3f(0.5f, 0.5f, 0.5f))
            .Draw(cube, game.Material("Confetti", ColorRGBAf(0.95f, 0.3f, 0.9f, 1)))
            .Parent(rig)
            .Inactive();
        Animator& lights = rig.Add<Animator>();
        lights.SetCullingMode(Animator::kAnimatorCullNone);
        lights.SetRuntimeAnimatorController(show);
        // The script sits on the rig because the cheer curve has an empty name and so looks on the
        // animator's own object.
        rig.Script("Crowd", CorpusFields().Float(0));

        // The height of 0.9 stands the feet on the floor: hips at -0.35 and legs of 0.55 reach 0.9
        // below the root, and the floor's top is at 0.
        AddDancer(game, scene, "Dancer", Vector3f(-1.5f, 0.9f, 0), ColorRGBAf(0.85f, 0.15f, 0.2f, 1), dancer);
        AddDancer(game, scene, "Rival", Vector3f(1.5f, 0.9f, 0), ColorRGBAf(0.1f, 0.6f, 0.3f, 1), dancer);
        // At x = 14 this one stands well beyond the floor, whose edge is at 4.
        AddDancer(game, scene, "Understudy", Vector3f(14, 0.9f, 0), ColorRGBAf(0.9f, 0.6f, 0.1f, 1), dancer);
        // The references are, in order, RivalForward, Forward, Bow and Left; RivalForward reaches
        // the scene by this route alone.
        scene.Object("Caller").Script(
            "DanceOff", CorpusFields().Reference(clips[8]).Reference(clips[1]).Reference(clips[7]).Reference(clips[3]));
        return true;
    }
}

// Hands over the writer as a function pointer, so nothing is built until that is called.
CorpusGame TangoGame()
{
    return {"Tango", {"Tango"}, &WriteTango};
}
