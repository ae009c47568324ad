// The walk in the dark: a courtyard at night under a weak moon, a shed in
// its middle baked out of the navigation mesh, two guards on the mesh, a
// sneaker on a character controller carrying a spot light, a crate before
// him, a key in the north-west and the gate in the west wall.
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace NightwatchScenesDetail
{
    // The shed stands on the cells from x 4 to 6, z 3 to 7.
    bool IsShed(int x, int z)
    {
        // Both upper bounds are exclusive: cells 4 and 5 in x and 3 to 6 in z are shed, so (5, 6)
        // is cut out and (6, 6) is not. The "Shed" block in WriteNightwatch covers the same
        // rectangle, so the two have to move together.
        return x >= 4 && x < 6 && z >= 3 && z < 7;
    }

    NavMeshData* BakeYard()
    {
        return CorpusGridFloor("NightwatchYard", IsShed);
    }

    CorpusObject Block(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& at,
                       const Vector3f& size, const ColorRGBAf& colour)
    {
        CorpusObject block = scene.Object(name, at, Vector3f(0, 0, 0), size);
        block.Draw(game.Cube(), game.Material(name, colour)).Add<BoxCollider>();
        return block;
    }

    void AddGuard(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& post,
                  const ColorRGBAf& colour)
    {
        CorpusObject guard = scene.Object(name, post, Vector3f(0, -90, 0));
        NavMeshAgent& agent = guard.Add<NavMeshAgent>();
        // Radius and height match the body box below: half its 0.6 width and its full 1.8 height.
        agent.SetRadius(0.3f);
        agent.SetHeight(1.8f);
        agent.SetSpeed(1.2f);
        agent.SetAcceleration(8.0f);
        agent.SetStoppingDistance(0.1f);
        // The guard's origin is at its feet, so the body is a child raised by half its height: 0.9
        // for 1.8 puts its underside at y 0.
        scene.Object("Body", Vector3f(0, 0.9f, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 1.8f, 0.6f))
            .Draw(game.Cube(), game.Material(name, colour))
            .Parent(guard);
        guard.Script("Guard");
    }

    bool WriteNightwatch(CorpusGameWriter& game)
    {
        // The baked mesh is used twice: as an asset of the game and, through the settings object,
        // as the scene's navigation mesh.
        NavMeshData* navigation = BakeYard();
        game.AddAsset(*navigation);
        CorpusFile& scene = game.Scene();
        NavMeshSettings* settings = CreateObjectFromCode<NavMeshSettings>();
        settings->SetNavMeshData(navigation);
        scene.AddSettings(*settings);
        scene.MainCamera(Vector3f(5, 13, -3), Vector3f(65, 0, 0), ColorRGBAf(0.01f, 0.01f, 0.03f, 1));
        CorpusObject moon = scene.Sun(Vector3f(70, 30, 0));
        // The moon is the kit's sun turned down. The lookup by class ID depends on Sun having put
        // a Light on the object it returns.
        static_cast<Light*>(moon.gameObject().QueryComponentImplementation(Light::kClassID))->SetIntensity(0.12f);

        // Centred half its height below zero, the floor has its top at y 0. It runs from x -2 to
        // 10, so it goes on beyond the gate, which stands from x -0.3 to 0.
        Block(game, scene, "Cobbles", Vector3f(4, -0.5f, 5), Vector3f(12, 1, 10), ColorRGBAf(0.7f, 0.7f, 0.65f, 1));
        Block(game, scene, "Shed", Vector3f(5, 1, 5), Vector3f(2, 2, 4), ColorRGBAf(0.45f, 0.3f, 0.2f, 1));
        Block(game, scene, "Crate", Vector3f(1.6f, 0.3f, 3.0f), Vector3f(0.6f, 0.6f, 0.6f),
              ColorRGBAf(0.75f, 0.55f, 0.25f, 1));
        Block(game, scene, "Gate", Vector3f(-0.15f, 0.75f, 5), Vector3f(0.3f, 1.5f, 2),
              ColorRGBAf(0.3f, 0.3f, 0.35f, 1));

        CorpusObject key = scene.Object("Key", Vector3f(0.7f, 0.5f, 7.5f), Vector3f(0, 0, 0),
                                        Vector3f(0.3f, 0.3f, 0.3f));
        key.Draw(game.Sphere(), game.Material("Brass", ColorRGBAf(1, 0.85f, 0.2f, 1)));
        // A trigger reports the overlap without blocking, so the sneaker can walk into the key.
        key.Add<SphereCollider>().SetIsTrigger(true);

        AddGuard(game, scene, "Watchman", Vector3f(8.5f, 0, 2), ColorRGBAf(0.9f, 0.2f, 0.15f, 1));
        AddGuard(game, scene, "Warden", Vector3f(7.5f, 0, 7.5f), ColorRGBAf(0.2f, 0.8f, 0.3f, 1));

        // The capsule is centred on the object: at y 1.05 with a height of 2 its lower end starts
        // 0.05 above the floor, not in it.
        CorpusObject sneaker = scene.Object("Sneaker", Vector3f(0.7f, 1.05f, 1.0f));
        CharacterController& body = sneaker.Add<CharacterController>();
        body.SetHeight(2.0f);
        body.SetRadius(0.35f);
        scene.Object("Body", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 2.0f, 0.6f))
            .Draw(game.Sphere(), game.Material("Cloak", ColorRGBAf(0.3f, 0.4f, 0.9f, 1)))
            .Parent(sneaker);
        // As a child the lamp moves and turns with the sneaker, and the pitch of 50 degrees tips
        // its beam down to the ground ahead.
        CorpusObject lamp = scene.Object("Spot", Vector3f(0, 0.6f, 0.6f), Vector3f(50, 0, 0)).Parent(sneaker);
        Light& spot = lamp.Add<Light>();
        spot.SetType(kLightSpot);
        spot.SetColor(ColorRGBAf(1, 0.95f, 0.8f, 1));
        spot.SetIntensity(1.6f);
        spot.GetWritableLightData().m_Range = 9;
        spot.GetWritableLightData().m_SpotAngle = 60.0f;
        spot.SetShadowType(1); // hard
        sneaker.Script("Sneaker", CorpusFields().Float(2.5f));
        scene.Object("Night").Script("Nightwatch");
        return true;
    }
}

CorpusGame NightwatchGame()
{
    return {"Nightwatch", {"Nightwatch"}, &NightwatchScenesDetail::WriteNightwatch};
}
