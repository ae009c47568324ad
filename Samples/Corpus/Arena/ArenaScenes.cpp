// The 3-D action game: a character on physics ground with an animator, coins
// to pick up, targets behind a glass pane on a layer of their own, a particle
// burst for hits and smoke that drifts out of view, a pooled tracer, and the
// main camera beside a rear view and a minimap camera.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Samples/Corpus/Kit/CorpusAnimatorController.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Used both to place the targets and to name the layer in ArenaGame, so the two can't drift
    // apart.
    const int kTargetsLayer = 8;

    // Idle and Run by the bool "Running"; the trigger "Fire" plays Fire,
    // which goes back to Idle once played.
    AnimatorController* MakeArenaController()
    {
        using namespace kinetra::statemachine;
        // Each row starts with source and target as indices into the state names: 0 Idle, 1 Run, 2
        // Fire. Fire is entered only from Idle, so a running player has to drop back to Idle
        // before the shot's state can play. The last row has no parameter and leads from Fire to
        // Idle.
        return MakeCorpusAnimatorController(
            "Player", {{"Running", kinetra::kValueBool}, {"Fire", kinetra::kValueTrigger}}, {"Idle", "Run", "Fire"},
            {{0, 1, "Running", kConditionIf, 0},
             {1, 0, "Running", kConditionIfNot, 0},
             {0, 2, "Fire", kConditionIf, 0},
             {2, 0, nullptr, 0, 0}});
    }

    // Nothing plays until a script starts it. At a rate of 20 and a lifetime of 2 seconds, a
    // playing system settles at about 40 live particles; at rate 0 it emits nothing by itself, so
    // bursts must be asked for.
    ParticleSystem& AddParticles(CorpusObject& object, Norvo::Material& material, float rate)
    {
        ParticleSystem& particles = object.Add<ParticleSystem>();
        particles.SetPlayOnAwake(false);
        particles.SetEmissionRate(rate);
        particles.SetStartLifeTime(2.0f);
        particles.SetStartSize(0.2f);
        ParticleSystemRenderer& renderer = object.Add<ParticleSystemRenderer>();
        // The slot has to exist before material 0 is assigned to it.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Norvo::Material>(&material), 0);
        return particles;
    }

    bool WriteArena(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        Mesh& sphere = game.Sphere();
        AnimatorController* controller = MakeArenaController();
        // The controller is built in code, so it is added to the game's assets here; the player's
        // animator later refers to this same object.
        game.AddAsset(*controller);

        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 7, -14), Vector3f(25, 0, 0), ColorRGBAf(0.55f, 0.65f, 0.8f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        // Despite its name, this camera sits 14 units up and is pitched 90 degrees, looking
        // straight down like the minimap's.
        CorpusObject rear = scene.Object("Rear Camera", Vector3f(0, 14, 0), Vector3f(90, 0, 0));
        Camera& rearCamera = rear.Add<Camera>();
        rearCamera.SetDepth(1.0f);
        rearCamera.SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.25f, 1));
        rearCamera.SetClearFlags(2);
        CorpusObject minimap = scene.Object("Minimap Camera", Vector3f(0, 20, 0), Vector3f(90, 0, 0));
        Camera& minimapCamera = minimap.Add<Camera>();
        minimapCamera.SetClearFlags(2);
        // A lower depth than the rear camera's 1, so this camera renders before it.
        minimapCamera.SetDepth(-1.0f);

        // One unit thick and centred at -0.5, which puts the walking surface at height 0.
        scene.Object("Ground", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(20, 1, 20))
            .Draw(cube, game.Material("Grass", ColorRGBAf(0.3f, 0.6f, 0.3f, 1)))
            .Add<BoxCollider>();
        // Spans x from -1.5 to 0 at z 1.5, between the player's start and the targets at z 6. It
        // isn't put on the targets' layer, so a ray limited to that layer passes through it.
        scene.Object("Glass", Vector3f(-0.75f, 1.0f, 1.5f), Vector3f(0, 0, 0), Vector3f(1.5f, 2, 0.1f))
            .Draw(cube, game.Material("Glass", ColorRGBAf(0.7f, 0.85f, 0.95f, 1)))
            .Add<BoxCollider>();

        // Collects the Target script components rather than their objects, in order 1 to 3, for
        // the player's script.
        std::vector<const Object*> targets;
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Target " + std::to_string(i + 1);
            CorpusObject target = scene.Object(name.c_str(), Vector3f(-3.0f + 3.0f * i, 1.0f, 6.0f));
            target.Draw(cube, game.Material("Target", ColorRGBAf(0.85f, 0.25f, 0.2f, 1))).Layer(kTargetsLayer);
            target.Add<BoxCollider>();
            target.Add<AudioSource>().SetPlayOnAwake(false);
            // All three flags get the same position although their targets stand 3 units apart,
            // since it serves as an offset from the parent.
            CorpusObject flag = scene.Object("Flag", Vector3f(0.6f, 0.8f, 0), Vector3f(0, 0, 0),
                                             Vector3f(0.1f, 0.6f, 0.1f));
            flag.Draw(cube, game.Material("Gold", ColorRGBAf(0.9f, 0.75f, 0.2f, 1))).Parent(target);
            // The flag is made first because the script's fields refer to its transform.
            target.Script("Target", CorpusFields().Int(3).Reference(flag.gameObject().GetTransformPtr()));
            targets.push_back(&target.Behaviour("Target"));
        }
        for (int i = 0; i < 3; ++i)
        {
            // Pairs of x and z; the height is fixed at 0.8, so coin 1 lies at (-2, 0.8, -4).
            const float route[3][2] = {{-2, -4}, {0, -2}, {2, -2}};
            const std::string name = "Coin " + std::to_string(i + 1);
            CorpusObject coin = scene.Object(name.c_str(), Vector3f(route[i][0], 0.8f, route[i][1]), Vector3f(0, 0, 0),
                                             Vector3f(0.5f, 0.5f, 0.1f));
            coin.Draw(cube, game.Material("Gold", ColorRGBAf(0.9f, 0.75f, 0.2f, 1)));
            SphereCollider& pickup = coin.Add<SphereCollider>();
            // As a trigger the coin reports the overlap without blocking the player.
            pickup.SetIsTrigger(true);
            coin.Script("Pickup");
        }

        Norvo::Material& spark = game.Material("Spark", ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
        // Parked below the ground, whose underside is at -1, until hits need it.
        CorpusObject hits = scene.Object("Hits", Vector3f(0, -5, 0));
        ParticleSystem& hitParticles = AddParticles(hits, spark, 0.0f);
        // The pitch of -90 turns the object's z axis upwards.
        CorpusObject smoke = scene.Object("Smoke", Vector3f(4, 0, 2), Vector3f(-90, 0, 0));
        ParticleSystem& smokeParticles = AddParticles(smoke, game.Material("Smoke", ColorRGBAf(0.5f, 0.5f, 0.5f, 1)),
                                                      20.0f);

        CorpusObject tracer = scene.Object("Tracer", Vector3f(0, 0, 0), Vector3f(0, 0, 0),
                                           Vector3f(0.15f, 0.15f, 0.15f));
        // Starts inactive, so it stays unseen and its script doesn't run until something activates
        // it or a copy.
        tracer.Draw(sphere, spark).Script("Tracer").Inactive();

        // With a height of 1.8 the capsule's bottom starts at 2.5 - 0.9 = 1.6 above the ground. A
        // character controller has no gravity of its own, so a script must bring it down.
        CorpusObject player = scene.Object("Player", Vector3f(0, 2.5f, -6));
        CharacterController& body = player.Add<CharacterController>();
        body.SetHeight(1.8f);
        body.SetRadius(0.4f);
        // Visual only, with no collider. Its 0.8 by 1.8 size matches the controller's diameter and
        // height, so change them together.
        scene.Object("Body", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.8f, 1.8f, 0.8f))
            .Draw(cube, game.Material("Player", ColorRGBAf(0.25f, 0.45f, 0.9f, 1)))
            .Parent(player);
        Animator& animator = player.Add<Animator>();
        // Keeps the animator updating even when the body is outside every camera's view.
        animator.SetCullingMode(Animator::kAnimatorCullNone);
        animator.SetRuntimeAnimatorController(controller);
        // These fields refer to the tracer, the hit particles and the targets, so the player is
        // written after all of them.
        player.Script(
            "ArenaPlayer",
            CorpusFields().Float(4.0f).Reference(&tracer.gameObject()).Reference(&hitParticles).References(targets));
        player.Script("ArenaDirector",
                      CorpusFields().Reference(&rearCamera).Reference(&minimapCamera).Reference(&smokeParticles));
        return true;
    }
}

CorpusGame ArenaGame()
{
    return {"Arena", {"Arena"}, &WriteArena, {{kTargetsLayer, "Targets"}}};
}
