// The comet chaser: a ship under three ice rocks in front of a nebula. The
// ship's exhaust, the nebula and each rock's shatter are particle systems
// that play only when the scripts tell them; the scripts set their modules.
// A comet passes above, shedding dust from its head through the old
// particle kit.
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace cometscene
{
    bool WriteComet(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 0, -12), Vector3f(0, 0, 0), ColorRGBAf(0.01f, 0.01f, 0.05f, 1));
        scene.Sun(Vector3f(30, 20, 0));

        CorpusObject nebula = scene.Object("Nebula", Vector3f(0, 2, 6));
        CorpusParticles(nebula, game.Material("Nebula", ColorRGBAf(0.8f, 0.2f, 0.8f, 1)), 0.8f, 6.0f);

        CorpusObject ship = scene.Object("Ship", Vector3f(0, -3.5f, 0));
        scene.Object("Hull", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.8f, 0.4f))
            .Parent(ship)
            .Draw(game.Cube(), game.Material("Hull", ColorRGBAf(0.2f, 0.9f, 0.3f, 1)));
        CorpusObject exhaust = scene.Object("Exhaust", Vector3f(0, -0.5f, 0), Vector3f(90, 0, 0));
        exhaust.Parent(ship);
        CorpusParticles(exhaust, game.Material("Exhaust", ColorRGBAf(1, 0.6f, 0.2f, 1)), 0.2f, 0.5f);
        CorpusObject flash = scene.Object("Flash");
        CorpusParticles(flash, game.Material("Flash", ColorRGBAf(1, 1, 0.3f, 1)), 0.3f, 0.5f);

        const float xs[] = {-3.0f, 0.0f, 3.0f};
        const char* names[] = {"Rock 1", "Rock 2", "Rock 3"};
        for (int i = 0; i < 3; i++)
        {
            CorpusObject rock = scene.Object(names[i], Vector3f(xs[i], 2.0f, 0));
            rock.Draw(game.Sphere(), game.Material("Ice", ColorRGBAf(0.7f, 0.85f, 1, 1)));
            CorpusObject shatter = scene.Object("Shatter");
            shatter.Parent(rock);
            CorpusParticles(shatter, game.Material("Shard", ColorRGBAf(0.85f, 0.95f, 1, 1)), 0.2f, 1.0f);
            if (i == 1)
            {
                // Where the middle rock's shards strike the ship's shield.
                CorpusObject sparks = scene.Object("Sparks");
                sparks.Parent(shatter);
                CorpusParticles(sparks, game.Material("Spark", ColorRGBAf(1, 0.9f, 0.4f, 1)), 0.1f, 0.3f);
            }
        }

        // The dust leaves the head's surface along its normals; its object
        // goes once its last grain is gone.
        CorpusObject head = scene.Object("Comet", Vector3f(-4.5f, 3.2f, 2));
        head.Draw(game.Sphere(), game.Material("Head", ColorRGBAf(0.9f, 0.95f, 1, 1)));
        CorpusObject dust = scene.Object("Dust");
        dust.Parent(head);
        MeshParticleEmitter& emitter = dust.Add<MeshParticleEmitter>();
        emitter.SetEmit(false);
        emitter.SetMesh(PPtr<Mesh>(&game.Sphere()));
        emitter.SetNormalVelocity(0.5f, 0.5f);
        dust.Add<ParticleAnimator>();
        ParticleRenderer& renderer = dust.Add<ParticleRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Norvo::Material>(&game.Material("Dust", ColorRGBAf(0.6f, 0.8f, 1, 1))), 0);

        scene.Object("Game").Script("Comet");
        return true;
    }
}

CorpusGame CometGame()
{
    return {"Comet", {"Comet"}, &cometscene::WriteComet};
}
