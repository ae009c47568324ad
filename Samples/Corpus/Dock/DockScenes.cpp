// The dock: a station's face with a lit bay in it under a sun low over its
// rim, a ship waiting in front of the bay (a shiny hull, a canopy, a hot
// engine with a halo), beacons with halos of their own at the bay's mouth, a
// probe in the bay for the hull to reflect, and a thermal camera that the
// game's script gives its shader and its texture.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <algorithm>
#include <cmath>

namespace DockScenesDetail
{
    // A soft round glow, brightest in its middle, in the top half of the
    // texture (the one large image of the flare's first layout); the small
    // images below it stay black.
    ColorRGBA32 GlowTexel(int x, int y)
    {
        const float u = (x + 0.5f) / 64.0f * 2.0f - 1.0f;
        const float v = (y - 32 + 0.5f) / 32.0f * 2.0f - 1.0f;
        const float fall = std::max(0.0f, 1.0f - std::sqrt(u * u + v * v));
        const auto channel = [](float value) { return std::uint8_t(std::min(255.0f, value * 255.0f)); };
        return y >= 32 ? ColorRGBA32(channel(fall), channel(fall * 0.95f), channel(fall * 0.7f), 255)
                       : ColorRGBA32(0, 0, 0, 255);
    }

    Flare& SunFlare(CorpusGameWriter& game, Texture2D& glowTexture)
    {
        Flare& flare = *CreateObjectFromCode<Flare>();
        flare.SetName("Sun Flare");
        flare.SetTexture(&glowTexture);
        flare.SetTextureLayout(0);
        flare.SetUseFog(false);
        dynamic_array<Flare::FlareElement> elements;
        Flare::FlareElement glow;
        glow.m_ImageIndex = 0;
        glow.m_Position = 0;
        glow.m_Size = 14;
        glow.m_Color = ColorRGBAf(1, 0.9f, 0.6f, 1);
        elements.push_back(glow);
        // A ghost on the way to the view's centre, as lenses give.
        Flare::FlareElement ghost = glow;
        ghost.m_Position = 0.6f;
        ghost.m_Size = 5;
        ghost.m_Color = ColorRGBAf(0.5f, 0.8f, 1, 1);
        elements.push_back(ghost);
        flare.SetElements(elements);
        game.AddAsset(flare);
        return flare;
    }

    // The docking light's small star, in its component's colour.
    Flare& DockingFlare(CorpusGameWriter& game, Texture2D& glowTexture)
    {
        Flare& flare = *CreateObjectFromCode<Flare>();
        flare.SetName("Docking Flare");
        flare.SetTexture(&glowTexture);
        flare.SetTextureLayout(0);
        flare.SetUseFog(false);
        dynamic_array<Flare::FlareElement> elements;
        Flare::FlareElement star;
        star.m_Size = 4;
        star.m_Color = ColorRGBAf(1, 1, 1, 1);
        star.m_UseLightColor = true;
        star.m_Fade = true;
        elements.push_back(star);
        flare.SetElements(elements);
        game.AddAsset(flare);
        return flare;
    }

    void Station(CorpusGameWriter& game, CorpusFile& scene)
    {
        Norvo::Material& hull = game.Material("Station", ColorRGBAf(0.55f, 0.57f, 0.6f, 1));
        Norvo::Material& bay = game.Material("Bay Wall", ColorRGBAf(0.9f, 0.55f, 0.2f, 1));
        Mesh& cube = game.Cube();
        // The face round the bay's mouth, 3 m wide and high at x, y = 0.
        scene.Object("Face Left", Vector3f(-4.5f, 0, 4.5f), Vector3f(0, 0, 0), Vector3f(6, 8, 1)).Draw(cube, hull);
        scene.Object("Face Right", Vector3f(4.5f, 0, 4.5f), Vector3f(0, 0, 0), Vector3f(6, 8, 1)).Draw(cube, hull);
        scene.Object("Face Top", Vector3f(0, 2.75f, 4.5f), Vector3f(0, 0, 0), Vector3f(3, 2.5f, 1)).Draw(cube, hull);
        scene.Object("Face Bottom", Vector3f(0, -2.75f, 4.5f), Vector3f(0, 0, 0), Vector3f(3, 2.5f, 1))
            .Draw(cube, hull);
        // The bay: a box open to space, lit inside.
        scene.Object("Bay Back", Vector3f(0, 0, 9), Vector3f(0, 0, 0), Vector3f(3, 3, 0.5f)).Draw(cube, bay);
        scene.Object("Bay Floor", Vector3f(0, -1.6f, 6.75f), Vector3f(0, 0, 0), Vector3f(3, 0.2f, 4.5f))
            .Draw(cube, bay);
        scene.Object("Bay Ceiling", Vector3f(0, 1.6f, 6.75f), Vector3f(0, 0, 0), Vector3f(3, 0.2f, 4.5f))
            .Draw(cube, bay);
        scene.Object("Bay Left", Vector3f(-1.6f, 0, 6.75f), Vector3f(0, 0, 0), Vector3f(0.2f, 3, 4.5f)).Draw(cube, bay);
        scene.Object("Bay Right", Vector3f(1.6f, 0, 6.75f), Vector3f(0, 0, 0), Vector3f(0.2f, 3, 4.5f)).Draw(cube, bay);
        CorpusObject bayLight = scene.Object("Bay Light", Vector3f(0, 0, 7));
        Light& inside = bayLight.Add<Light>();
        inside.SetType(kLightPoint);
        inside.SetColor(ColorRGBAf(1, 0.85f, 0.6f, 1));
        inside.SetIntensity(1.5f);
        inside.GetWritableLightData().m_Range = 5;
        // The mouth's two beacons on the face, each with its halo.
        for (float side : {-1.0f, 1.0f})
        {
            CorpusObject lamp = scene.Object(side < 0 ? "Beacon Left" : "Beacon Right",
                                             Vector3f(2.6f * side, 1.9f, 3.7f));
            Light& light = lamp.Add<Light>();
            light.SetType(kLightPoint);
            light.SetColor(ColorRGBAf(1, 0.25f, 0.2f, 1));
            light.SetIntensity(1);
            light.GetWritableLightData().m_Range = 2;
            light.GetWritableLightData().m_DrawHalo = true;
        }
        // The bay's probe, realtime, rendered when the game's script asks.
        CorpusObject probe = scene.Object("Bay Probe", Vector3f(0, 0, 6.5f));
        ReflectionProbe& reflections = probe.Add<ReflectionProbe>();
        reflections.SetBoxSize(Vector3f(30, 20, 40));
        reflections.SetResolution(64);
        reflections.SetHDR(false);
        reflections.SetMode(ReflectionProbe::kProbeRealtime);
        reflections.SetRefreshMode(ReflectionProbe::kRefreshByScript);
        reflections.SetTimeSlicingMode(ReflectionProbe::kSliceNone);
    }

    void Ship(CorpusGameWriter& game, CorpusFile& scene, std::int64_t chrome, std::int64_t canopy, std::int64_t glow)
    {
        CorpusObject ship = scene.Object("Ship", Vector3f(0, 0, -1));
        scene.Object("Hull", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0.55f, 2.2f))
            .Parent(ship)
            .Draw(game.Sphere(), game.Material("Hull", ColorRGBAf(0.9f, 0.9f, 0.95f, 1), chrome));
        scene.Object("Canopy", Vector3f(0, 0.3f, 0.45f), Vector3f(0, 0, 0), Vector3f(0.45f, 0.3f, 0.7f))
            .Parent(ship)
            .Draw(game.Sphere(), game.Material("Canopy", ColorRGBAf(1, 1, 1, 1), canopy));
        CorpusObject engine = scene.Object("Engine", Vector3f(0, 0, -1.15f), Vector3f(0, 0, 0),
                                           Vector3f(0.5f, 0.3f, 0.2f));
        engine.Parent(ship).Draw(game.Cube(), game.Material("Engine", ColorRGBAf(0.4f, 0.8f, 1, 1), glow));
        Halo& halo = engine.Add<Halo>();
        halo.SetColor(ColorRGBA32(90, 180, 255, 255));
        halo.SetSize(0.9f);
        ship.Script("Ship");
    }

    bool WriteDock(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        const std::int64_t chrome = game.GameShader("Chrome", {{}});
        const std::int64_t canopy = game.GameShader("Canopy", {{}});
        const std::int64_t glow = game.GameShader("Glow", {{}});
        const std::int64_t thermal = game.GameShader("Thermal", {{}});
        const std::int64_t scanlines = game.GameShader("Scanlines", {{}});
        if (chrome == 0 || canopy == 0 || glow == 0 || thermal == 0 || scanlines == 0)
            return false;
        Camera& camera = scene.MainCamera(Vector3f(0, 3, -6.5f), Vector3f(20, 0, 0),
                                          ColorRGBAf(0.01f, 0.01f, 0.03f, 1));
        CorpusObject(scene, *camera.GetGameObjectPtr()).Add<FlareLayer>();

        // The sun ahead, over the station's right shoulder, shining at the ship.
        CorpusObject sun = scene.Sun(Vector3f(7, 208, 0));
        Texture2D& glowTexture = game.MakeTexture("Flare Glow", 64, 64, &GlowTexel);
        static_cast<Light*>(sun.gameObject().QueryComponentImplementation(Light::kClassID))
            ->SetFlare(&SunFlare(game, glowTexture));
        // The bay's docking light at its mouth's right foot, a flare of its own.
        LensFlare& dockingLight = scene.Object("Docking Light", Vector3f(1.3f, -1.45f, 3.8f)).Add<LensFlare>();
        dockingLight.SetFlare(&DockingFlare(game, glowTexture));
        dockingLight.SetColor(ColorRGBAf(0.3f, 1, 0.4f, 1));

        Station(game, scene);
        Ship(game, scene, chrome, canopy, glow);

        // The thermal camera sees what the main one does, into a texture
        // the game's script makes.
        CorpusObject thermalEye = scene.Object("Thermal Camera", Vector3f(0, 3, -6.5f), Vector3f(20, 0, 0));
        Camera& thermalCamera = thermalEye.Add<Camera>();
        thermalCamera.SetClearFlags(2);
        thermalCamera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        thermalCamera.SetDepth(-2);
        thermalCamera.SetEnabled(false);

        scene.Object("Game").Script(
            "Dock", CorpusFields()
                        .Reference(&thermalCamera)
                        .Reference(&game.Material("Guide", ColorRGBAf(0.1f, 1, 0.2f, 1), glow))
                        .Reference(&game.Material("Guide Warning", ColorRGBAf(1, 0.15f, 0.1f, 1), glow)));
        return true;
    }
}

CorpusGame DockGame()
{
    return {"Dock", {"Dock"}, &DockScenesDetail::WriteDock};
}
