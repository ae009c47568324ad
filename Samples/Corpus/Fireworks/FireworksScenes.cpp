// The fireworks show: a night sky over a field, a launcher that fires
// rockets from a pool, and the rocket the pool is cloned from: a small body
// with a trail and a burst of sparks, whose two children the burst's
// sub-emitters use (a sparkle born along each spark, a crackle where each
// spark dies). The scripts set the particle systems' modules.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace fireworksscene
{
    bool WriteFireworks(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 8, -22), Vector3f(0, 0, 0), ColorRGBAf(0.02f, 0.03f, 0.1f, 1));
        scene.Sun(Vector3f(30, 20, 0));
        scene.Object("Field", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(40, 1, 40))
            .Draw(game.Cube(), game.Material("Grass", ColorRGBAf(0.1f, 0.3f, 0.12f, 1)))
            .Script("Field")
            .Add<BoxCollider>();

        // The pool's template, left inactive: its body drawn by a child, so
        // that the particle systems under it keep a scale of one.
        CorpusObject rocket = scene.Object("Rocket", Vector3f(0, 0.5f, 0));
        scene.Object("Body", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.2f, 0.5f, 0.2f))
            .Parent(rocket)
            .Draw(game.Cube(), game.Material("Rocket", ColorRGBAf(0.9f, 0.9f, 0.95f, 1)));
        TrailRenderer& trail = rocket.Add<TrailRenderer>();
        trail.SetTime(0.4f);
        trail.SetStartWidth(0.25f);
        trail.SetEndWidth(0.0f);
        trail.SetMaterialCount(1);
        trail.SetMaterial(PPtr<Norvo::Material>(&game.Material("Trail", ColorRGBAf(1, 0.6f, 0.2f, 1))), 0);
        rocket.Inactive();

        // The burst and its sub-emitters' systems.
        CorpusObject burst = scene.Object("Burst");
        burst.Parent(rocket);
        CorpusParticles(burst, game.Material("Spark", ColorRGBAf(1, 0.35f, 0.3f, 1)), 0.25f, 2.0f);
        CorpusObject sparkle = scene.Object("Sparkle");
        sparkle.Parent(burst);
        CorpusParticles(sparkle, game.Material("Sparkle", ColorRGBAf(1, 0.85f, 0.4f, 1)), 0.12f, 0.4f);
        CorpusObject crackle = scene.Object("Crackle");
        crackle.Parent(burst);
        CorpusParticles(crackle, game.Material("Crackle", ColorRGBAf(0.9f, 0.9f, 1, 1)), 0.15f, 0.3f);
        rocket.Script("Rocket");

        scene.Object("Launcher").Script("Launcher", CorpusFields().Reference(&rocket.gameObject()).Int(8).Int(18));
        scene.Object("Show").Script("Show");
        return true;
    }
}

CorpusGame FireworksGame()
{
    return {"Fireworks", {"Fireworks"}, &fireworksscene::WriteFireworks};
}
