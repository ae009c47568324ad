// The stage: a small lit set of a floor, a back wall, a pillar and a ball,
// under a warm lamp and a cool spot that both cast shadows, a low sun and a
// sky of the game's own that a clock turns from day to night, exponential
// fog, a mirror on the wall that a second camera draws into a texture, and a
// director whose legacy clips fade the lamp and move the camera.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/testing/ProbeGridTetrahedralization.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // The edge of the probes' cube: two probes along each axis, this far apart.
    const float kProbeSpacing = 4.0f;
    const ColorRGBAf kCoolProbe(0.1f, 0.15f, 0.4f, 1);
    const ColorRGBAf kWarmProbe(0.5f, 0.3f, 0.1f, 1);

    // Adds a light that casts hard shadows and returns its object, so that the caller can parent
    // it. The spot angle is set for both types, but a point light shines all round and makes no
    // use of it.
    CorpusObject AddLocalLight(CorpusFile& scene, const char* name, LightType type, const Vector3f& at,
                               const Vector3f& eulerDegrees, const ColorRGBAf& color, float intensity, float range)
    {
        CorpusObject object = scene.Object(name, at, eulerDegrees);
        Light& light = object.Add<Light>();
        light.SetType(type);
        light.SetColor(color);
        light.SetIntensity(intensity);
        light.GetWritableLightData().m_Range = range;
        light.GetWritableLightData().m_SpotAngle = 50.0f;
        light.SetShadowType(1); // hard
        return object;
    }

    // Probes a cube of four metres from the floor's middle, baked cool at
    // the left and warm at the right, so what a probe-lit object gets is
    // the blend at its place across.
    void AddLightProbes(CorpusFile& scene)
    {
        LightProbes* probes = CreateObjectFromCode<LightProbes>();
        probes->SetName("Stage Probes");
        probes->SetLightProbeData(probetest::MakeGrid(2, 2, 2, kProbeSpacing));
        // Sized from the probes themselves, so the grid has to be set first: 2 x 2 x 2 gives eight
        // entries.
        std::vector<SphericalHarmonicsL2> baked(size_t(probes->GetNumProbes()));
        for (size_t i = 0; i < baked.size(); ++i)
        {
            // Ambient light is added to what the coefficients already hold, so they start from
            // zero.
            baked[i].SetZero();
            // Even probes are the left ones and odd the right, which holds as long as the grid
            // counts along x first with two probes across. Halfway between them the blend is (0.3,
            // 0.225, 0.25).
            baked[i].AddAmbientLight(i % 2 == 0 ? kCoolProbe : kWarmProbe);
        }
        probes->SetBakedCoefficients(baked.data(), baked.size());
        scene.AddSettings(*probes);
        LightmapSettings* lightmaps = CreateObjectFromCode<LightmapSettings>();
        // The probes reach the scene through these settings, and both objects are added to the
        // file.
        lightmaps->SetLightProbes(probes);
        scene.AddSettings(*lightmaps);
    }

    // Writes the scene in the order its references need: shaders, then settings and probes, then
    // the set with its lights and cameras, and last the scripts that point at them.
    bool WriteStage(CorpusGameWriter& game)
    {
        // Each inner list is one combination of keywords. They follow the scene: squared
        // exponential fog, a point and a spot light, and both of these with shadows. A change to
        // the fog mode or the lights may need another combination here.
        const std::int64_t lit = game.GameShader("Lit", {{},
                                                         {"FOG_EXP2"},
                                                         {"POINT"},
                                                         {"SPOT"},
                                                         {"POINT", "SHADOWS_CUBE"},
                                                         {"SPOT", "SHADOWS_DEPTH"},
                                                         {"SHADOWS_DEPTH"},
                                                         {"SHADOWS_CUBE"}});
        const std::int64_t sky = game.GameShader("Sky", {{}});
        const std::int64_t mirror = game.GameShader("Mirror", {{}});
        const std::int64_t grade = game.GameShader("Grade", {{}});
        const std::int64_t flat = game.GameShader("Flat", {{}});
        // Kept by reference because the render settings and the Clock's script both point at it:
        // what the script changes is the sky being drawn.
        Norvo::Material& skyMaterial = game.Material("Sky", ColorRGBAf(0.3f, 0.5f, 0.85f, 1), sky);

        CorpusFile& scene = game.Scene();
        RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
        settings->SetUseFog(true);
        settings->SetFogMode(kFogExp2);
        settings->SetFogColor(ColorRGBAf(0.45f, 0.5f, 0.6f, 1));
        // In the usual squared exponential form the fog stays thin on the set: the back wall is
        // about 10.4 units from the camera, and 1 - exp(-(0.02 x 10.4)^2) is about 4 percent.
        settings->SetFogDensity(0.02f);
        settings->SetSkyboxMaterial(&skyMaterial);
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        settings->SetAmbientSkyColor(ColorRGBAf(0.2f, 0.2f, 0.22f, 1));
        scene.AddSettings(*settings);
        AddLightProbes(scene);

        Mesh& cube = game.Cube();
        Mesh& sphere = game.Sphere();
        // The floor's top is at y = 0, where the pillar, the ball and the back wall all stand.
        scene.Object("Floor", Vector3f(0, -0.1f, 0), Vector3f(0, 0, 0), Vector3f(12, 0.2f, 12))
            .Draw(cube, game.Material("Boards", ColorRGBAf(0.7f, 0.7f, 0.7f, 1), lit));
        scene.Object("Back Wall", Vector3f(0, 1.5f, 4), Vector3f(0, 0, 0), Vector3f(12, 3, 0.2f))
            .Draw(cube, game.Material("Plaster", ColorRGBAf(0.75f, 0.72f, 0.68f, 1), lit));
        scene.Object("Pillar", Vector3f(-1.6f, 1, 0.5f), Vector3f(0, 0, 0), Vector3f(0.6f, 2, 0.6f))
            .Draw(cube, game.Material("Brick", ColorRGBAf(0.8f, 0.3f, 0.25f, 1), lit));
        scene.Object("Ball", Vector3f(1.4f, 0.6f, 0.5f), Vector3f(0, 0, 0), Vector3f(1.2f, 1.2f, 1.2f))
            .Draw(sphere, game.Material("Ivory", ColorRGBAf(0.9f, 0.9f, 0.85f, 1), lit));
        // The wall's front face is at 4 - 0.1 = 3.9 and the mirror's back at 3.88 + 0.01 = 3.89.
        // The small gap keeps the two surfaces from flickering through each other.
        CorpusObject mirrorQuad = scene.Object("Mirror", Vector3f(0, 2.2f, 3.88f), Vector3f(0, 0, 0),
                                               Vector3f(2.4f, 1.2f, 0.02f));
        mirrorQuad.Draw(cube, game.Material("Mirror Glass", ColorRGBAf(1, 1, 1, 1), mirror));
        // Looked up after Draw, which gives the object its renderer; the Director's script gets
        // this reference.
        const Object* mirrorRenderer = mirrorQuad.gameObject().QueryComponentImplementation(MeshRenderer::kClassID);

        CorpusObject sun = scene.Sun(Vector3f(35, -30, 0));
        // Relies on Sun having put a Light on the object it returns. The Clock's script needs the
        // component itself.
        Light& sunLight = *static_cast<Light*>(sun.gameObject().QueryComponentImplementation(Light::kClassID));
        sunLight.SetIntensity(0.35f);
        // The parent of the lamp, the spot and the main camera. A legacy clip finds its targets by
        // their path below the Animation's object, so renaming or moving these children can detach
        // them from the clips.
        CorpusObject set = scene.Object("Set");
        Animation& cutscene = set.Add<Animation>();
        set.Script("CutsceneCues");
        CorpusObject lamp = AddLocalLight(scene, "Lamp", kLightPoint, Vector3f(-0.6f, 2.4f, -0.8f), Vector3f(0, 0, 0),
                                          ColorRGBAf(1.0f, 0.75f, 0.45f, 1), 0.9f, 7.0f);
        lamp.Parent(set);
        CorpusObject spot = AddLocalLight(scene, "Spot", kLightSpot, Vector3f(3.0f, 4.0f, -1.5f), Vector3f(55, -50, 0),
                                          ColorRGBAf(0.5f, 0.7f, 1.0f, 1), 1.4f, 9.0f);
        spot.Parent(set);

        CorpusObject eye = scene.Object("Main Camera", Vector3f(0, 2.6f, -6.5f), Vector3f(14, 0, 0));
        eye.Parent(set).Tag(5);
        Camera& camera = eye.Add<Camera>();
        camera.SetClearFlags(1); // the sky
        camera.SetFar(60.0f);
        eye.Add<AudioListener>();
        eye.Script("Grade", CorpusFields().Reference(&game.Material("Grade", ColorRGBAf(1, 1, 1, 1), grade)));

        // Turned 180 degrees to look back at the set from just in front of the glass at 3.87, so
        // neither the mirror nor the wall blocks its view.
        CorpusObject mirrorEye = scene.Object("Mirror Camera", Vector3f(0, 2.0f, 3.7f), Vector3f(12, 180, 0));
        Camera& mirrorCamera = mirrorEye.Add<Camera>();
        mirrorCamera.SetClearFlags(2);
        mirrorCamera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.12f, 1));
        // Cameras draw in order of rising depth, so this one comes before a camera at depth zero
        // and its picture is ready for the mirror.
        mirrorCamera.SetDepth(-1);

        scene.Object("Clock").Script("DayNight", CorpusFields().Reference(&sunLight).Reference(&skyMaterial));
        // The fields are passed without names, so their order is what ties each reference to its
        // place in the script.
        scene.Object("Director")
            .Script("Director", CorpusFields()
                                    .Reference(&cutscene)
                                    .Reference(&mirrorCamera)
                                    .Reference(mirrorRenderer)
                                    .Reference(&game.Material("Marker", ColorRGBAf(0.2f, 0.9f, 0.3f, 1), flat)))
            .Script("StageEffects");
        return true;
    }
}

CorpusGame StageGame()
{
    return {"Stage", {"Stage"}, &WriteStage};
}
