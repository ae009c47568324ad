// The lantern yard at night: a flashlight and a torch over the yard, each
// casting a post's shadow; a mine-sweeper tile with its number and a score
// over a crate, the yard's keeper placing things (a translucent placement
// ghost, a tinted marker, a patch of terrain, all made by its script) and a
// drag-select box over them.
#include "Runtime/Camera/Lighting/Light.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace LanternScenesDetail
{
    CorpusObject AddLight(CorpusFile& scene, const char* name, LightType type, const Vector3f& at,
                          const Vector3f& eulerDegrees, const ColorRGBAf& color, float range)
    {
        CorpusObject object = scene.Object(name, at, eulerDegrees);
        Light& light = object.Add<Light>();
        light.SetType(type);
        light.SetColor(color);
        light.SetIntensity(1.0f);
        light.GetWritableLightData().m_Range = range;
        light.GetWritableLightData().m_SpotAngle = 50.0f;
        light.SetShadowType(1); // hard
        return object;
    }

    // A 3-D text facing the camera, in front of what it labels.
    void AddText(CorpusFile& scene, const char* name, const Vector3f& at, const char* text, const ColorRGBA32& colour)
    {
        CorpusObject label = scene.Object(name, at, Vector3f(45, 0, 0));
        label.DrawText(text, 64, 0.12f, colour);
    }

    bool WriteLantern(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 9, -9), Vector3f(45, 0, 0), ColorRGBAf(0.02f, 0.02f, 0.05f, 1));
        // A low moon, so what no lamp lights stays dim.
        CorpusObject moon = scene.Sun(Vector3f(70, 0, 0));
        static_cast<Light*>(moon.gameObject().QueryComponentImplementation(Light::kClassID))->SetIntensity(0.25f);
        Mesh& cube = game.Cube();
        scene.Object("Yard", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(14, 1, 12))
            .Draw(cube, game.Material("Gravel", ColorRGBAf(0.6f, 0.6f, 0.6f, 1)));
        const ColorRGBAf wood(0.45f, 0.3f, 0.15f, 1);
        // The flashlight straight down on the left, its post in the cone's
        // edge; the torch low on the right, its post between it and the back.
        AddLight(scene, "Flashlight", kLightSpot, Vector3f(-3.5f, 5, 1.5f), Vector3f(90, 0, 0),
                 ColorRGBAf(1, 1, 0.9f, 1), 12);
        scene.Object("Flashlight Post", Vector3f(-2.8f, 1, 1.5f), Vector3f(0, 0, 0), Vector3f(0.4f, 2, 0.4f))
            .Draw(cube, game.Material("Post", wood));
        AddLight(scene, "Torch", kLightPoint, Vector3f(3.5f, 1.2f, 0.5f), Vector3f(0, 0, 0),
                 ColorRGBAf(1, 0.8f, 0.5f, 1), 5);
        scene.Object("Torch Post", Vector3f(3.5f, 0.75f, 1.5f), Vector3f(0, 0, 0), Vector3f(0.5f, 1.5f, 0.5f))
            .Draw(cube, game.Material("Post", wood));

        // The front row: a mine-sweeper tile with its number, a crate with
        // the score over it.
        Sprite& tile = game.MakeSprite("Tile", 32, 32, 16, [](int x, int y) {
            const bool rim = x < 2 || y < 2 || x > 29 || y > 29;
            return rim ? ColorRGBA32(90, 90, 100, 255) : ColorRGBA32(150, 150, 160, 255);
        });
        scene.Object("Tile", Vector3f(-4.5f, 0.9f, -3), Vector3f(45, 0, 0)).DrawSprite(tile);
        AddText(scene, "Tile Number", Vector3f(-4.5f, 1.2f, -3.3f), "3", ColorRGBA32(255, 230, 40, 255));
        scene.Object("Crate", Vector3f(-1.5f, 0.75f, -3), Vector3f(0, 0, 0), Vector3f(1.5f, 1.5f, 1.5f))
            .Draw(cube, game.Material("Crate", ColorRGBAf(0.15f, 0.25f, 0.8f, 1)));
        AddText(scene, "Score", Vector3f(-1.5f, 1.9f, -3.9f), "88", ColorRGBA32(255, 230, 40, 255));

        scene.Object("Keeper").Script("YardKeeper");
        return true;
    }
}

CorpusGame LanternGame()
{
    return {"Lantern", {"Lantern"}, &LanternScenesDetail::WriteLantern};
}
