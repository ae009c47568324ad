// The third-person character: a hero of boxes on an animator (a blend tree
// of idle, walk and run by speed, a jump, and a wave on an upper-body layer),
// moved by the root motion of its clips, with two villagers strolling by
// theirs, waypoints of a tour, and a camera that follows the player.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Samples/Corpus/Kit/CorpusAnimatorClip.h"
#include "Samples/Corpus/Kit/CorpusAnimatorController.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Builds a scene of animated box characters along with the clips and state machines that drive
    // them. WriteHero runs the stages in order: MakeClips fills a HeroClips set, the two
    // controller builders refer to those clips by index, and AddCharacter lays out the boxes the
    // curves target by name. Object names, rest heights and speeds are repeated between the
    // stages, so a change to one has to be carried to the others.
    const unsigned kPlayerTag = 6;
    // These count from the first custom tag in the order HeroGame lists the names: Villager is
    // entry 0, Waypoint entry 1. Reordering that list alone would put the wrong tags on the
    // objects.
    const unsigned kVillagerTag = kCorpusFirstTag;
    const unsigned kWaypointTag = kCorpusFirstTag + 1;

    // Both limbs of a pair swing opposite ways through the cycle.
    std::vector<CorpusClipCurve> Swing(const char* left, const char* right, float degrees, float length)
    {
        // The last key repeats the first, so a looping clip closes without a jerk. With 30 degrees
        // over 1 second the left limb goes 30, -30, 30 while the right goes -30, 30, -30.
        const float half = length / 2;
        return {{left,
                 true,
                 {{0, Vector3f(degrees, 0, 0)}, {half, Vector3f(-degrees, 0, 0)}, {length, Vector3f(degrees, 0, 0)}}},
                {right,
                 true,
                 {{0, Vector3f(-degrees, 0, 0)}, {half, Vector3f(degrees, 0, 0)}, {length, Vector3f(-degrees, 0, 0)}}}};
    }

    // The body bobs twice a cycle, once a step.
    CorpusClipCurve Bob(float height, float length)
    {
        // The 0.1 is the resting height AddCharacter gives Body, as the curve replaces the local
        // position. For the walk the peaks of 0.14 fall at 0.25 and 0.75, the times of its
        // footstep events.
        return {"Body",
                false,
                {{0, Vector3f(0, 0.1f, 0)},
                 {length / 4, Vector3f(0, 0.1f + height, 0)},
                 {length / 2, Vector3f(0, 0.1f, 0)},
                 {3 * length / 4, Vector3f(0, 0.1f + height, 0)},
                 {length, Vector3f(0, 0.1f, 0)}}};
    }

    // The first list is taken by value and extended, so calls can nest and the caller's own list
    // stays as it was.
    std::vector<CorpusClipCurve> Join(std::vector<CorpusClipCurve> a, const std::vector<CorpusClipCurve>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    struct HeroClips
    {
        AnimationClip* idle;
        AnimationClip* walk;
        AnimationClip* run;
        AnimationClip* jump;
        AnimationClip* wave;
    };

    HeroClips MakeClips(CorpusGameWriter& game)
    {
        HeroClips clips;
        clips.idle = MakeCorpusAnimatorClip({"Idle", 2.0f, true, {Bob(0.01f, 2.0f)}});
        // Arms are passed left first and legs right first, so the left arm swings in step with the
        // right leg, as in a natural gait.
        clips.walk = MakeCorpusAnimatorClip(
            {"Walk",
             1.0f,
             true,
             Join(Join(Swing("ArmL", "ArmR", 30, 1.0f), Swing("LegR", "LegL", 25, 1.0f)), {Bob(0.04f, 1.0f)}),
             Vector3f(0, 0, 1.5f),
             {{0.25f, "FootStep", "left"}, {0.75f, "FootStep", "right"}}});
        // Travel is for the whole clip, not per second: 2.4 over 0.6 seconds is 4 a second, the
        // run's threshold in the hero's blend. Changing the length alone would change that speed
        // and move the events off the peaks of the bob.
        clips.run = MakeCorpusAnimatorClip(
            {"Run",
             0.6f,
             true,
             Join(Join(Swing("ArmL", "ArmR", 60, 0.6f), Swing("LegR", "LegL", 50, 0.6f)), {Bob(0.08f, 0.6f)}),
             Vector3f(0, 0, 2.4f),
             {{0.15f, "FootStep", "left"}, {0.45f, "FootStep", "right"}}});
        // This clip does not loop, so it can end and hand back to Locomotion. The rise is in
        // Body's curve, 0.6 above rest at the middle; the root itself travels forward by 1.
        clips.jump = MakeCorpusAnimatorClip(
            {"Jump",
             1.0f,
             false,
             {{"Body", false, {{0, Vector3f(0, 0.1f, 0)}, {0.5f, Vector3f(0, 0.7f, 0)}, {1.0f, Vector3f(0, 0.1f, 0)}}},
              {"LegL", true, {{0, Vector3f(0, 0, 0)}, {0.5f, Vector3f(-40, 0, 0)}, {1.0f, Vector3f(0, 0, 0)}}},
              {"LegR", true, {{0, Vector3f(0, 0, 0)}, {0.5f, Vector3f(-40, 0, 0)}, {1.0f, Vector3f(0, 0, 0)}}}},
             Vector3f(0, 0, 1.0f),
             {{0.1f, "JumpTakeOff"}, {0.9f, "JumpLanded", "", 0.6f, 1}}});
        // Keys nothing but the right arm. The event at 0.5 falls in the middle of the hold at 150
        // degrees, from 0.3 to 0.7.
        clips.wave = MakeCorpusAnimatorClip({"Wave",
                                             1.0f,
                                             false,
                                             {{"ArmR",
                                               true,
                                               {{0, Vector3f(0, 0, 0)},
                                                {0.3f, Vector3f(0, 0, 150)},
                                                {0.7f, Vector3f(0, 0, 150)},
                                                {1.0f, Vector3f(0, 0, 0)}}}},
                                             Vector3f(0, 0, 0),
                                             {{0.5f, "WaveHello", "hello"}}});
        for (AnimationClip* clip : {clips.idle, clips.walk, clips.run, clips.jump, clips.wave})
            game.AddAsset(*clip);
        return clips;
    }

    // Locomotion blends idle, walk and run by "Speed"; the trigger "Jump"
    // plays the jump once; on the upper body, "Wave" raises the right arm.
    AnimatorController* MakeHeroController(CorpusGameWriter& game, const HeroClips& clips)
    {
        using namespace kinetra::statemachine;
        auto logger = [&game](const char* label) {
            return &game.ScriptAsset("StateLogger", CorpusFields().String(label));
        };
        // States hold clip numbers from the list passed below: 0 idle, 1 walk, 2 run, 3 jump.
        // Thresholds pair with clips by position, so a Speed of 2.75, halfway from 1.5 to 4, mixes
        // walk and run equally. The way back from Jump names no parameter, so nothing has to be
        // set for it.
        CorpusAnimatorLayer base{"Base Layer",
                                 {{"Locomotion", {0, 1, 2}, "Speed", {0.0f, 1.5f, 4.0f}, {logger("Locomotion")}},
                                  {"Jump", {3}, nullptr, {}, {logger("Jump")}}},
                                 {{0, 1, "Jump", kConditionIf, 0, 0.1f}, {1, 0, nullptr, 0, 0, 0.1f}}};
        // Empty has no clips, so the layer brings no pose of its own until the trigger. The mask
        // names ArmR, which leaves the legs, body and left arm to the base layer while the hero
        // waves.
        CorpusAnimatorLayer upper{"Upper Body",
                                  {{"Empty"}, {"Wave", {4}, nullptr, {}, {logger("Wave")}}},
                                  {{0, 1, "Wave", kConditionIf, 0}, {1, 0, nullptr, 0, 0}},
                                  0.0f,
                                  {"ArmR"}};
        // Parameter names must match those in the states and transitions above. A trigger clears
        // itself once a transition takes it, so setting it once gives one play.
        return MakeCorpusAnimatorController(
            "Hero",
            {{"Speed", kinetra::kValueFloat}, {"Jump", kinetra::kValueTrigger}, {"Wave", kinetra::kValueTrigger}},
            {base, upper}, {clips.idle, clips.walk, clips.run, clips.jump, clips.wave});
    }

    // A villager strolls by its walk and waves back on "Wave".
    AnimatorController* MakeVillagerController(const HeroClips& clips)
    {
        using namespace kinetra::statemachine;
        // In this shorter clip list wave is number 2, not 4. It shares the one layer with
        // Locomotion and so replaces the walk, and as the clip has no travel, root motion carries
        // the villager nowhere meanwhile.
        CorpusAnimatorLayer base{"Base Layer",
                                 {{"Locomotion", {0, 1}, "Speed", {0.0f, 1.5f}}, {"Wave", {2}}},
                                 {{0, 1, "Wave", kConditionIf, 0, 0.1f}, {1, 0, nullptr, 0, 0, 0.1f}}};
        return MakeCorpusAnimatorController("Villager",
                                            {{"Speed", kinetra::kValueFloat}, {"Wave", kinetra::kValueTrigger}}, {base},
                                            {clips.idle, clips.walk, clips.wave});
    }

    // A character of boxes: a body, a head, and arms and legs turning at
    // their shoulders and hips, each a pivot over its box.
    CorpusObject AddCharacter(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& position,
                              float yaw, const ColorRGBAf& shirt)
    {
        Mesh& cube = game.Cube();
        Mesh& sphere = game.Sphere();
        // Parts hang from this unscaled root and not from Body, whose scale would stretch them.
        CorpusObject root = scene.Object(name, position, Vector3f(0, yaw, 0));
        scene.Object("Body", Vector3f(0, 0.1f, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.9f, 0.35f))
            .Draw(cube, game.Material(name, shirt))
            .Parent(root);
        scene.Object("Head", Vector3f(0, 0.8f, 0), Vector3f(0, 0, 0), Vector3f(0.35f, 0.35f, 0.35f))
            .Draw(sphere, game.Material("Skin", ColorRGBAf(0.95f, 0.8f, 0.65f, 1)))
            .Parent(root);
        // A leg pivot at -0.35 with a length of 0.55 puts the soles at -0.9, half the controller's
        // height of 1.8. A root placed at 0.9 therefore stands on ground at 0.
        const struct
        {
            const char* pivot;
            Vector3f at;
            float length;
            float width;
            const char* material;
        } limbs[] = {{"ArmL", Vector3f(-0.4f, 0.5f, 0), 0.65f, 0.15f, "Skin"},
                     {"ArmR", Vector3f(0.4f, 0.5f, 0), 0.65f, 0.15f, "Skin"},
                     {"LegL", Vector3f(-0.15f, -0.35f, 0), 0.55f, 0.2f, "Trousers"},
                     {"LegR", Vector3f(0.15f, -0.35f, 0), 0.55f, 0.2f, "Trousers"}};
        for (const auto& limb : limbs)
        {
            // The pivot takes the rotation and the box below it takes the scale. An arm of 0.65 is
            // centred at -0.325, so its top end stays at the shoulder as it turns.
            CorpusObject pivot = scene.Object(limb.pivot, limb.at);
            pivot.Parent(root);
            // The std::string makes this compare text; two plain pointers would be compared by
            // address.
            const ColorRGBAf color = std::string(limb.material) == "Skin" ? ColorRGBAf(0.95f, 0.8f, 0.65f, 1)
                                                                          : ColorRGBAf(0.25f, 0.2f, 0.15f, 1);
            scene
                .Object("Limb", Vector3f(0, -limb.length / 2, 0), Vector3f(0, 0, 0),
                        Vector3f(limb.width, limb.length, limb.width))
                .Draw(cube, game.Material(limb.material, color))
                .Parent(pivot);
        }
        CharacterController& body = root.Add<CharacterController>();
        body.SetHeight(1.8f);
        body.SetRadius(0.35f);
        return root;
    }

    bool WriteHero(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        const HeroClips clips = MakeClips(game);
        AnimatorController* heroController = MakeHeroController(game, clips);
        AnimatorController* villagerController = MakeVillagerController(clips);
        game.AddAsset(*heroController);
        game.AddAsset(*villagerController);

        CorpusFile& scene = game.Scene();
        // The main camera follows the player.
        CorpusObject eye = scene.Object("Main Camera", Vector3f(0, 3.4f, -10), Vector3f(15, 0, 0));
        Camera& camera = eye.Add<Camera>();
        camera.SetBackgroundColor(ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        camera.SetClearFlags(2);
        eye.Tag(5);
        eye.Add<AudioListener>();
        // The camera already starts at these offsets from the hero: 0.9 + 2.5 = 3.4 high and -4 -
        // 6 = -10 in z.
        eye.Script("FollowCamera", CorpusFields().Float(6.0f).Float(2.5f));
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Ground", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(40, 1, 40))
            .Draw(cube, game.Material("Grass", ColorRGBAf(0.35f, 0.6f, 0.3f, 1)))
            .Add<BoxCollider>();
        // The tour's stops, found by their tag and named in order.
        const Vector3f stops[] = {Vector3f(0, 0, 0), Vector3f(0, 0, 6), Vector3f(6, 0, 6)};
        // The number in the name carries the order, since a search by tag promises none.
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Waypoint " + std::to_string(i + 1);
            scene.Object(name.c_str(), stops[i], Vector3f(0, 0, 0), Vector3f(0.3f, 0.05f, 0.3f))
                .Draw(cube, game.Material("Marker", ColorRGBAf(0.9f, 0.8f, 0.2f, 1)))
                .Tag(kWaypointTag);
        }

        CorpusObject hero = AddCharacter(game, scene, "Hero", Vector3f(0, 0.9f, -4), 0,
                                         ColorRGBAf(0.2f, 0.35f, 0.85f, 1));
        hero.Tag(kPlayerTag);
        Animator& animator = hero.Add<Animator>();
        // A culled animator could stop applying root motion, and the character would halt while
        // out of view.
        animator.SetCullingMode(Animator::kAnimatorCullNone);
        animator.SetApplyRootMotion(true);
        animator.SetRuntimeAnimatorController(heroController);
        // The first two values equal the walk and run thresholds of the blend, so change them
        // together.
        hero.Script("HeroController", CorpusFields().Float(1.5f).Float(4.0f).Float(90.0f).Float(0.05f));
        hero.Script("HeroTour");

        // Yaws of 90 and -90 face the two toward each other's side, on lines at z 2 and 3. The gap
        // of 1 exceeds two radii of 0.35, so they can pass.
        const struct
        {
            const char* name;
            Vector3f at;
            float yaw;
            ColorRGBAf shirt;
        } villagers[] = {{"Villager Ann", Vector3f(-3, 0.9f, 2), 90, ColorRGBAf(0.8f, 0.3f, 0.25f, 1)},
                         {"Villager Bob", Vector3f(3, 0.9f, 3), -90, ColorRGBAf(0.3f, 0.7f, 0.35f, 1)}};
        for (const auto& villager : villagers)
        {
            CorpusObject body = AddCharacter(game, scene, villager.name, villager.at, villager.yaw, villager.shirt);
            body.Tag(kVillagerTag);
            Animator& walker = body.Add<Animator>();
            walker.SetCullingMode(Animator::kAnimatorCullNone);
            walker.SetApplyRootMotion(true);
            walker.SetRuntimeAnimatorController(villagerController);
            body.Script("Villager");
        }
        return true;
    }
}

CorpusGame HeroGame()
{
    // Add a new tag at the end of the last list, so the entries before it keep their numbers.
    return {"Hero", {"Hero"}, &WriteHero, {}, {"Villager", "Waypoint", "Friend"}};
}
