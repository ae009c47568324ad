// The flight: a plane over a ground of a few boxes, three balloons drifting
// ahead of it, each with a blip that only the radar's camera sees, the
// radar's camera looking down on them, and the template of a homing missile
// with its trail that the game's script clones into a pool.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace SkywardScenesDetail
{
    // The layer of the radar's blips, which only the radar's camera draws.
    const int kRadarLayer = 9;

    struct Balloon
    {
        const char* name;
        Vector3f at;
    };
    const Balloon kBalloons[] = {
        {"Balloon 1", Vector3f(0, 4, 26)},
        {"Balloon 2", Vector3f(-13, 5, 23)},
        {"Balloon 3", Vector3f(13, 4.5f, 23)},
    };

    void Ground(CorpusGameWriter& game, CorpusFile& scene)
    {
        Norvo::Material& green = game.Material("Ground", ColorRGBAf(0.25f, 0.6f, 0.25f, 1));
        Norvo::Material& hill = game.Material("Hill", ColorRGBAf(0.45f, 0.4f, 0.25f, 1));
        scene.Object("Ground", Vector3f(0, -0.5f, 20), Vector3f(0, 0, 0), Vector3f(60, 1, 70)).Draw(game.Cube(), green);
        scene.Object("Hill 1", Vector3f(-8, 0.5f, 14), Vector3f(0, 20, 0), Vector3f(4, 1.5f, 4))
            .Draw(game.Cube(), hill);
        scene.Object("Hill 2", Vector3f(9, 0.5f, 30), Vector3f(0, -15, 0), Vector3f(6, 2, 5)).Draw(game.Cube(), hill);
    }

    void Balloons(CorpusGameWriter& game, CorpusFile& scene)
    {
        Norvo::Material& skin = game.Material("Balloon", ColorRGBAf(1, 0.55f, 0.1f, 1));
        Norvo::Material& blip = game.Material("Blip", ColorRGBAf(1, 0.1f, 0.1f, 1));
        for (const Balloon& balloon : kBalloons)
        {
            CorpusObject target = scene.Object(balloon.name, balloon.at, Vector3f(0, 0, 0), Vector3f(0.6f, 0.6f, 0.6f));
            target.Draw(game.Sphere(), skin);
            target.Add<SphereCollider>();
            Rigidbody& body = target.Add<Rigidbody>();
            body.SetUseGravity(false);
            body.SetIsKinematic(true);
            target.Script("Balloon");
            // A flat square above the balloon, seen from the radar's camera
            // as a dot of its own.
            scene.Object("Blip", Vector3f(0, 2, 0), Vector3f(0, 0, 0), Vector3f(4, 0.2f, 4))
                .Parent(target)
                .Draw(game.Cube(), blip)
                .Layer(kRadarLayer);
        }
    }

    bool WriteSkyward(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        const std::int64_t glow = game.GameShader("Glow", {{}});
        if (glow == 0)
            return false;
        Camera& camera = scene.MainCamera(Vector3f(-6, 7, -8), Vector3f(14, 18, 0), ColorRGBAf(0.5f, 0.7f, 0.95f, 1));
        camera.SetCullingMask(~(1u << kRadarLayer));
        scene.Sun(Vector3f(70, 20, 0));
        Ground(game, scene);
        Balloons(game, scene);

        CorpusObject radar = scene.Object("Radar Camera", Vector3f(0, 40, 18), Vector3f(90, 0, 0));
        Camera& radarCamera = radar.Add<Camera>();
        radarCamera.SetOrthographic(true);
        radarCamera.SetOrthographicSize(20);
        radarCamera.SetClearFlags(2);
        radarCamera.SetBackgroundColor(ColorRGBAf(0.02f, 0.15f, 0.05f, 1));
        radarCamera.SetCullingMask(1u << kRadarLayer);
        radarCamera.SetDepth(-2);

        CorpusObject plane = scene.Object("Plane", Vector3f(0, 3, 0), Vector3f(0, 0, 0), Vector3f(1.4f, 0.25f, 1.8f));
        plane.Draw(game.Cube(), game.Material("Plane", ColorRGBAf(0.85f, 0.85f, 0.9f, 1)));
        plane.Script("Plane");
        // On an object of its own: a renderer's bounds are its game object's
        // first renderer's, and the script reads the line's.
        LineRenderer& lock = scene.Object("Lock Line").Add<LineRenderer>();
        lock.SetUseWorldSpace(true);
        lock.SetWidth(0.08f, 0.08f);
        lock.SetVertexCount(0);
        lock.SetMaterialCount(1);
        lock.SetMaterial(PPtr<Norvo::Material>(&game.Material("Lock", ColorRGBAf(1, 0.1f, 0.9f, 1), glow)), 0);

        // The body drawn by a child, so that the trail is the missile's only
        // renderer and its bounds the trail's.
        CorpusObject missile = scene.Object("Missile");
        scene.Object("Body", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.15f, 0.15f, 0.15f))
            .Parent(missile)
            .Draw(game.Sphere(), game.Material("Missile", ColorRGBAf(0.2f, 0.2f, 0.25f, 1)));
        missile.Add<SphereCollider>().SetRadius(0.075f);
        Rigidbody& body = missile.Add<Rigidbody>();
        body.SetUseGravity(false);
        body.SetMass(0.1f);
        TrailRenderer& trail = missile.Add<TrailRenderer>();
        trail.SetTime(5.0f);
        trail.SetStartWidth(0.3f);
        trail.SetEndWidth(0.05f);
        trail.SetMaterialCount(1);
        trail.SetMaterial(PPtr<Norvo::Material>(&game.Material("Trail", ColorRGBAf(1, 1, 0.3f, 1), glow)), 0);
        missile.Script("Missile");
        missile.Inactive();

        scene.Object("Game").Script("Skyward", CorpusFields().Reference(&missile.gameObject()).Reference(&radarCamera));
        return true;
    }
}

CorpusGame SkywardGame()
{
    return {"Skyward", {"Skyward"}, &SkywardScenesDetail::WriteSkyward, {{SkywardScenesDetail::kRadarLayer, "Radar"}}};
}
