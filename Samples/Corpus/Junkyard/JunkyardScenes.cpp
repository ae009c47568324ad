// The junkyard: contraptions of 3-D joints stored in the scene (a door on a
// motorised hinge, a weight on a spring, a block on a slide of one free
// axis), a lift, a crate left to sleep, and the parts a script builds (a
// chain, a sign glued to a pole, a cloth flag).
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace junkyard_scenes
{
    void AddDoor(CorpusGameWriter& game, CorpusFile& scene)
    {
        Mesh& cube = game.Cube();
        // The post's right face is at x -6, the line the door turns about. It is only drawn here
        // and gets no collider or body.
        scene.Object("Door Post", Vector3f(-6.1f, 1.5f, 0), Vector3f(0, 0, 0), Vector3f(0.2f, 3, 0.2f))
            .Draw(cube, game.Material("Post", ColorRGBAf(0.35f, 0.25f, 0.15f, 1)));
        CorpusObject door = scene.Object("Door", Vector3f(-5, 1.5f, 0), Vector3f(0, 0, 0), Vector3f(2, 3, 0.2f));
        door.Draw(cube, game.Material("Door Paint", ColorRGBAf(0.9f, 0.55f, 0.1f, 1)));
        door.Add<Rigidbody>().SetMass(10);
        door.Add<BoxCollider>();
        // Hung on its left edge, turned open by its motor up to its stop.
        HingeJoint& hinge = door.Add<HingeJoint>();
        // Turned off before the anchors are set, as the joint would otherwise work out the
        // connected anchor itself and ignore the one given below.
        hinge.SetAutoConfigureConnectedAnchor(false);
        // The anchor is in the door's local space, so its scale applies: -0.5 times a width of 2
        // is one unit left of the centre, x -5 - 1 = -6.
        hinge.SetAnchor(Vector3f(-0.5f, 0, 0));
        // No connected body is set, so this is a point in the world. It has to match where the
        // anchor falls, or the joint would pull the door aside at the start.
        hinge.SetConnectedAnchor(Vector3f(-6, 1.5f, 0));
        hinge.SetAxis(Vector3f(0, 1, 0));
        JointMotor motor;
        // In degrees a second: at full speed the door needs about one second to its stop at 90.
        // The force caps how hard the motor may push to reach that speed.
        motor.targetVelocity = 90;
        motor.force = 500;
        hinge.SetMotor(motor);
        // The motor's values do nothing until this switch is on. The limits below have a switch of
        // their own.
        hinge.SetUseMotor(true);
        JointLimits limits;
        // Angles count from the pose the door is stored in, so 0 is closed and the door cannot
        // swing the other way.
        limits.min = 0;
        limits.max = 90;
        hinge.SetLimits(limits);
        hinge.SetUseLimits(true);
    }

    // The hook is only a drawn marker. The spring holds the weight to a fixed point in the world
    // at the hook's centre, so moving the hook means changing the connected anchor as well.
    void AddSpringWeight(CorpusGameWriter& game, CorpusFile& scene)
    {
        scene.Object("Hook", Vector3f(-1.5f, 4.5f, 0), Vector3f(0, 0, 0), Vector3f(0.3f, 0.3f, 0.3f))
            .Draw(game.Cube(), game.Material("Steel", ColorRGBAf(0.6f, 0.6f, 0.65f, 1)));
        CorpusObject weight = scene.Object("Weight", Vector3f(-1.5f, 3, 0), Vector3f(0, 0, 0),
                                           Vector3f(0.5f, 0.5f, 0.5f));
        weight.Draw(game.Sphere(), game.Material("Weight Paint", ColorRGBAf(0.2f, 0.3f, 0.9f, 1)));
        weight.Add<Rigidbody>().SetMass(1);
        weight.Add<SphereCollider>();
        SpringJoint& spring = weight.Add<SpringJoint>();
        spring.SetAutoConfigureConnectedAnchor(false);
        spring.SetAnchor(Vector3f(0, 0, 0));
        spring.SetConnectedAnchor(Vector3f(-1.5f, 4.5f, 0));
        // The weight starts 1.5 units below the anchor, so the first pull is 50 * 1.5 = 75, far
        // above its own weight. It shoots up and swings until the damper calms it. Under a gravity
        // of 9.81 it comes to rest about 0.2 below the hook.
        spring.SetSpring(50);
        spring.SetDamper(2);
        // With both distances at zero the spring has no slack: it pulls as soon as the weight is
        // away from the anchor.
        spring.SetMinDistance(0);
        spring.SetMaxDistance(0);
    }

    // The joint has no connected body, so the block is held to the world at the place where it is
    // stored.
    void AddSlide(CorpusGameWriter& game, CorpusFile& scene)
    {
        CorpusObject block = scene.Object("Slide Block", Vector3f(2, 1, 0), Vector3f(0, 0, 0),
                                          Vector3f(0.6f, 0.6f, 0.6f));
        block.Draw(game.Cube(), game.Material("Block Paint", ColorRGBAf(0.8f, 0.1f, 0.6f, 1)));
        block.Add<Rigidbody>().SetMass(2);
        block.Add<BoxCollider>();
        // Up and down only, as far as its limit; no turning.
        ConfigurableJoint& slide = block.Add<ConfigurableJoint>();
        // The values the joint stores for its motions, named here for the calls below.
        enum
        {
            kLocked = 0,
            kLimited = 1
        };
        slide.SetXMotion(kLocked);
        slide.SetYMotion(kLimited);
        slide.SetZMotion(kLocked);
        slide.SetAngularXMotion(kLocked);
        slide.SetAngularYMotion(kLocked);
        slide.SetAngularZMotion(kLocked);
        SoftJointLimit limit;
        // Measured to each side of the start: the centre moves between y 0.5 and 1.5. The block is
        // 0.6 high, so its underside stays 0.2 above the ground even at the lowest point.
        limit.limit = 0.5f;
        slide.SetLinearLimit(limit);
    }

    void AddLiftAndCrate(CorpusGameWriter& game, CorpusFile& scene)
    {
        Mesh& cube = game.Cube();
        CorpusObject lift = scene.Object("Lift", Vector3f(6, 0.25f, 0), Vector3f(0, 0, 0), Vector3f(2, 0.5f, 2));
        lift.Draw(cube, game.Material("Lift Paint", ColorRGBAf(0.2f, 0.7f, 0.3f, 1)));
        // Kinematic, so it moves only as its script says and carries the rider through contact,
        // without sinking under the load.
        lift.Add<Rigidbody>().SetIsKinematic(true);
        lift.Add<BoxCollider>();
        // The lift's top is at y 0.5 and the rider's half height is 0.25, so at 0.75 it starts
        // resting on the lift, neither overlapping nor dropping.
        CorpusObject rider = scene.Object("Rider", Vector3f(6, 0.75f, 0), Vector3f(0, 0, 0),
                                          Vector3f(0.5f, 0.5f, 0.5f));
        Norvo::Material& wood = game.Material("Crate Wood", ColorRGBAf(0.6f, 0.4f, 0.2f, 1));
        rider.Draw(cube, wood);
        rider.Add<Rigidbody>().SetMass(1);
        rider.Add<BoxCollider>();
        // It rests on the ground, clear of the lift's edge at x 5, so that nothing here touches it
        // and it can fall asleep.
        CorpusObject crate = scene.Object("Crate", Vector3f(3.5f, 0.25f, 2.5f), Vector3f(0, 0, 0),
                                          Vector3f(0.5f, 0.5f, 0.5f));
        crate.Draw(cube, wood);
        crate.Add<Rigidbody>().SetMass(1);
        crate.Add<BoxCollider>();
    }

    // The blast's smoke: an emitter of the old particle kit that emits only
    // when the blast says, its particles pushed up by the animator.
    void AddSmoke(CorpusGameWriter& game, CorpusFile& scene)
    {
        CorpusObject smoke = scene.Object("Smoke", Vector3f(3.4f, 2.2f, -2.6f));
        EllipsoidParticleEmitter& emitter = smoke.Add<EllipsoidParticleEmitter>();
        // Off in the stored scene, or smoke would rise from the moment it loads.
        emitter.SetEmit(false);
        emitter.SetEllipsoid(Vector3f(0.3f, 0.3f, 0.3f));
        smoke.Add<ParticleAnimator>();
        smoke.Script("Smoke");
        ParticleRenderer& renderer = smoke.Add<ParticleRenderer>();
        // The slot has to exist before a material is put at index 0.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Norvo::Material>(&game.Material("Smoke", ColorRGBAf(0.7f, 0.7f, 0.7f, 1))), 0);
    }

    bool WriteJunkyard(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 4, -13), Vector3f(10, 0, 0), ColorRGBAf(0.55f, 0.7f, 0.85f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        // The slab is one unit thick and centred at -0.5, so its top is at y 0. The heights in the
        // helpers above count from there.
        scene.Object("Ground", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(40, 1, 40))
            .Draw(game.Cube(), game.Material("Gravel", ColorRGBAf(0.45f, 0.42f, 0.38f, 1)))
            .Add<BoxCollider>();
        AddDoor(game, scene);
        AddSpringWeight(game, scene);
        AddSlide(game, scene);
        AddLiftAndCrate(game, scene);
        AddSmoke(game, scene);
        // The chain, sign and flag are not in the scene, so the script gets their materials as
        // references. The values carry no names here: keep their order of chain, sign, flag in
        // step with the script.
        scene.Object("Junkyard")
            .Script("Junkyard", CorpusFields()
                                    .Reference(&game.Material("Chain Steel", ColorRGBAf(0.3f, 0.3f, 0.3f, 1)))
                                    .Reference(&game.Material("Sign Paint", ColorRGBAf(0.95f, 0.95f, 0.2f, 1)))
                                    .Reference(&game.Material("Flag Cloth", ColorRGBAf(0.9f, 0.1f, 0.1f, 1))))
            .Script("Lift")
            .Script("Fence", CorpusFields().Reference(&game.Material("Fence Paint", ColorRGBAf(0.2f, 0.6f, 0.9f, 1))))
            .Script("Blaster", CorpusFields().Bool(false));
        return true;
    }
}

CorpusGame JunkyardGame()
{
    return {"Junkyard", {"Junkyard"}, &junkyard_scenes::WriteJunkyard};
}
