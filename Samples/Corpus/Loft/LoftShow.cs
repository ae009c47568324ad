using System;
using System.Collections;
using NorvoEngine;
using NorvoEngine.Rendering;
using NorvoEngine.SceneManagement;

// The loft's show: the realtime GI lights the probes and the floor from the
// sun, brighter for a stronger sun or a higher indirect scale, the probes'
// light turning with the sun and taking the sky's colour when the
// environment is sent again, and the floor glowing red when the game sets
// its emission. Each step waits a bounded number of frames for the GI.
public class LoftShow : MonoBehaviour
{
    const int GIFrames = 60;

    // The sunset sky the loft is lit by in the end.
    public Material sunset;
    static readonly Vector3 Middle = new Vector3(0, 1.5f, 0);

    Light sun;
    SunArc arc;
    Renderer floor;
    Camera eye;

    IEnumerator Start()
    {
        Verdict.Begin("Loft");
        sun = GameObject.Find("Directional Light").GetComponent<Light>();
        arc = sun.GetComponent<SunArc>();
        floor = GameObject.Find("Floor").GetComponent<Renderer>();
        eye = Camera.main;
        DynamicGI.synchronousMode = true;
        Verdict.Check("the GI's updates made in their frame", DynamicGI.synchronousMode, "synchronousMode false");
        Verdict.Equal("the floor's realtime lightmap", 0, floor.realtimeLightmapIndex);
        Verdict.Equal("the floor's place in it", new Vector4(1, 1, 0, 0), floor.realtimeLightmapScaleOffset);
        Verdict.Equal("the probes the scene brings", 8, LightmapSettings.lightProbes.count);

        yield return Lit();
        yield return Stronger();
        yield return Turned();
        yield return Sky();
        yield return Lamps();
        yield return Paint();
        yield return Glow();
        yield return Rooms();
        Verdict.End();
    }

    static SphericalHarmonicsL2 Probe()
    {
        return Probe(Middle);
    }

    static SphericalHarmonicsL2 Probe(Vector3 at)
    {
        SphericalHarmonicsL2 probe;
        LightProbes.GetInterpolatedProbe(at, null, out probe);
        return probe;
    }

    // Red, green and blue of the probe's constant term.
    static Vector3 Constant(SphericalHarmonicsL2 probe)
    {
        return new Vector3(probe[0, 0], probe[1, 0], probe[2, 0]);
    }

    // Frames until the condition holds, at most GIFrames.
    IEnumerator WaitFor(Func<bool> condition, string what)
    {
        for (int i = 0; i < GIFrames; i++)
        {
            if (condition())
                yield break;
            yield return null;
        }
        Verdict.GiveUp(what);
    }

    IEnumerator Lit()
    {
        yield return WaitFor(() => Constant(Probe()).x > 0.01f, "the probes lit by the realtime GI");
        yield return null;
        Vector3 lit = Constant(Probe());
        Verdict.Check("the realtime GI lit the probes in the sun's warm white", lit.x > 0.05f && lit.x >= lit.z, lit.ToString("F4"));
        if (!Application.isBatchmode)
            yield return FloorBrightness(v => high = v);
    }

    float high;
    float low;

    IEnumerator Stronger()
    {
        float before = Constant(Probe()).x;
        sun.intensity = 2.0f;
        yield return WaitFor(() => Constant(Probe()).x > 3.0f * before, "the probes brighter for a stronger sun");
        // The sun's colour times its intensity is made linear: twice the
        // intensity gives two to the power 2.2.
        Verdict.Near("the probes' light 2^2.2 as bright for a sun twice as strong", 4.595f, Constant(Probe()).x / before, 0.1f);
        sun.intensity = 1.0f;
        yield return WaitFor(() => Constant(Probe()).x < 1.1f * before, "the probes back with the sun");

        Verdict.Near("the indirect scale starts at one", 1.0f, DynamicGI.indirectScale, 0.001f);
        DynamicGI.indirectScale = 3.0f;
        yield return WaitFor(() => Constant(Probe()).x > 5.0f * before, "the probes brighter for the indirect scale");
        // The realtime GI scales its light, and the probes weigh their
        // realtime part by the scale again.
        Verdict.Near("the probes' light nine times for an indirect scale of three", 9.0f, Constant(Probe()).x / before, 0.2f);
        DynamicGI.indirectScale = 1.0f;
        yield return WaitFor(() => Constant(Probe()).x < 1.1f * before, "the probes back with the scale");
        DynamicGI.updateThreshold = 0.5f;
        Verdict.Near("the update threshold as set", 0.5f, DynamicGI.updateThreshold, 0.001f);
        DynamicGI.updateThreshold = 0.0f;
    }

    // The sun from overhead to low in the front: the probes' light comes
    // from above, then from the front.
    IEnumerator Turned()
    {
        SphericalHarmonicsL2 overhead = Probe();
        arc.height = 15.0f;
        yield return WaitFor(() => arc.Arrived, "the sun low");
        SphericalHarmonicsL2 before = Probe();
        yield return WaitFor(() => Math.Abs(Probe()[0, 2] - before[0, 2]) > 1e-5f || Math.Abs(Probe()[0, 1] - before[0, 1]) > 1e-5f,
                             "the probes turned with the sun");
        yield return null;
        SphericalHarmonicsL2 front = Probe();
        Verdict.Check("the probes' light from above with the sun overhead", Math.Abs(overhead[0, 1]) > 3.0f * Math.Abs(overhead[0, 2]),
                      "y " + overhead[0, 1] + ", z " + overhead[0, 2]);
        Verdict.Check("the probes' light from the front with the sun low", Math.Abs(front[0, 2]) > 2.0f * Math.Abs(front[0, 1]),
                      "y " + front[0, 1] + ", z " + front[0, 2]);
        if (!Application.isBatchmode)
        {
            yield return FloorBrightness(v => low = v);
            Verdict.Check("the floor's GI dimmer with the sun low", high > 1.8f * low, "high " + high + ", low " + low);
        }
        arc.height = 80.0f;
        yield return WaitFor(() => arc.Arrived, "the sun high again");
        yield return Frames(2);
    }

    IEnumerator Frames(int count)
    {
        for (int i = 0; i < count; i++)
            yield return null;
    }

    // A blue sky sent again: the probes take its colour.
    IEnumerator Sky()
    {
        Vector3 before = Constant(Probe());
        RenderSettings.ambientLight = new Color(0.1f, 0.2f, 0.9f);
        DynamicGI.UpdateEnvironment();
        yield return WaitFor(() => Constant(Probe()).z > before.z + 0.05f, "the probes blue from the sky");
        Vector3 after = Constant(Probe());
        Verdict.Check("the sky's blue reached the probes", after.z - before.z > 2.0f * (after.x - before.x),
                      before.ToString("F4") + " to " + after.ToString("F4"));
        RenderSettings.ambientLight = Color.black;
        DynamicGI.UpdateEnvironment();
        yield return WaitFor(() => Constant(Probe()).z < before.z + 0.01f, "the probes back from the sky");

        // A sky of three colours: its green ground reaches the probes.
        RenderSettings.ambientMode = AmbientMode.Trilight;
        RenderSettings.ambientSkyColor = Color.black;
        RenderSettings.ambientEquatorColor = Color.black;
        RenderSettings.ambientGroundColor = new Color(0.1f, 0.9f, 0.1f);
        DynamicGI.UpdateEnvironment();
        yield return WaitFor(() => Constant(Probe()).y > before.y + 0.05f, "the probes green from the ground");
        Vector3 ground = Constant(Probe());
        Verdict.Check("the trilight's green ground reached the probes", ground.y - before.y > 2.0f * (ground.z - before.z),
                      before.ToString("F4") + " to " + ground.ToString("F4"));

        // The sunset skybox: drawn into the environment's faces, which batch
        // mode's null device cannot.
        RenderSettings.skybox = sunset;
        RenderSettings.ambientMode = AmbientMode.Skybox;
        DynamicGI.UpdateEnvironment();
        if (!Application.isBatchmode)
        {
            yield return WaitFor(() => Constant(Probe()).x > before.x + 0.05f, "the probes red from the sunset");
            Vector3 evening = Constant(Probe());
            Verdict.Check("the sunset sky's red reached the probes", evening.x - before.x > 1.5f * (evening.z - before.z),
                          before.ToString("F4") + " to " + evening.ToString("F4"));
        }
        else
            yield return Frames(2);
        RenderSettings.ambientMode = AmbientMode.Flat;
        RenderSettings.skybox = null;
        RenderSettings.ambientLight = Color.black;
        DynamicGI.UpdateEnvironment();
        yield return WaitFor(() => Constant(Probe()).x < before.x + 0.01f && Constant(Probe()).y < before.y + 0.01f,
                             "the probes back from the skies");
    }

    // The green lamp and then the blue spot turned on over the probes: their
    // colour reaches them, and goes when they are turned off.
    IEnumerator Lamps()
    {
        Vector3 before = Constant(Probe());
        Light lamp = GameObject.Find("Lamp").GetComponent<Light>();
        lamp.enabled = true;
        yield return WaitFor(() => Constant(Probe()).y > before.y + 0.05f, "the probes green from the lamp");
        Vector3 lit = Constant(Probe());
        Verdict.Check("the lamp's green reached the probes", lit.y - before.y > 2.0f * (lit.x - before.x),
                      before.ToString("F4") + " to " + lit.ToString("F4"));
        lamp.enabled = false;
        yield return WaitFor(() => Constant(Probe()).y < before.y + 0.01f, "the probes without the lamp");

        // The spot shines down on the probe in its corner, under it.
        Light spot = GameObject.Find("Spot").GetComponent<Light>();
        Vector3 corner = spot.transform.position + new Vector3(0, -1.4f, 0);
        Vector3 across = spot.transform.position + new Vector3(2.0f, -1.4f, 2.0f);
        Vector3 dark = Constant(Probe(corner));
        Vector3 acrossDark = Constant(Probe(across));
        spot.enabled = true;
        yield return WaitFor(() => Constant(Probe(corner)).z > dark.z + 0.03f, "the probe blue from the spot");
        Vector3 under = Constant(Probe(corner));
        Verdict.Check("the spot's blue reached the probe under it", under.z - dark.z > 2.0f * (under.x - dark.x),
                      dark.ToString("F4") + " to " + under.ToString("F4"));
        Verdict.Near("the probe across the loft outside the spot's cone", 0.0f, Constant(Probe(across)).z - acrossDark.z, 0.005f);
        spot.enabled = false;
        yield return WaitFor(() => Constant(Probe(corner)).z < dark.z + 0.005f, "the probe without the spot");
    }

    // The floor painted blue: once its GI materials are updated its bounce
    // light is blue too, and the red falls by far more than the paint's.
    IEnumerator Paint()
    {
        if (Application.isBatchmode)
            yield break;
        Color plain = Color.black;
        yield return FloorColour(c => plain = c);
        Color white = floor.material.color;
        floor.material.color = new Color(0.3f, 0.3f, 0.9f);
        DynamicGI.UpdateMaterials(floor);
        Color painted = plain;
        for (int i = 0; i < GIFrames && painted.r > 0.2f * plain.r; i++)
            yield return FloorColour(c => painted = c);
        Verdict.Check("the floor's bounce light blue once its GI materials are updated",
                      painted.r < 0.2f * plain.r && painted.b > 0.8f * plain.b, plain + " to " + painted);
        floor.material.color = white;
        DynamicGI.UpdateMaterials(floor);
        Color back = painted;
        for (int i = 0; i < GIFrames && back.r < 0.9f * plain.r; i++)
            yield return FloorColour(c => back = c);
        Verdict.Near("the floor's light back with its paint", plain.r, back.r, 0.05f);
    }

    // The floor glows red by the emission the game sets.
    IEnumerator Glow()
    {
        if (Application.isBatchmode)
            yield break;
        Color plain = Color.black;
        yield return FloorColour(c => plain = c);
        DynamicGI.SetEmissive(floor, new Color(0.6f, 0.0f, 0.0f));
        Color glowing = plain;
        for (int i = 0; i < GIFrames && glowing.r < plain.r + 0.1f; i++)
            yield return FloorColour(c => glowing = c);
        Verdict.Check("the floor glows red by its emission", glowing.r > plain.r + 0.1f && Math.Abs(glowing.g - plain.g) < 0.03f,
                      plain + " to " + glowing);
        Verdict.Screenshot();
        yield return null;
    }

    IEnumerator FloorBrightness(Action<float> take)
    {
        yield return FloorColour(c => take(c.grayscale));
    }

    // The colour of the floor's middle on the screen, after the frame.
    IEnumerator FloorColour(Action<Color> take)
    {
        yield return ColourAt(Vector3.zero, take);
    }

    // The colour on the screen at a point of the world, after the frame.
    IEnumerator ColourAt(Vector3 point, Action<Color> take)
    {
        yield return new WaitForEndOfFrame();
        Vector3 at = eye.WorldToScreenPoint(point);
        Texture2D frame = new Texture2D(8, 8);
        frame.ReadPixels(new Rect(at.x - 4, at.y - 4, 8, 8), 0, 0, false);
        frame.Apply();
        take(frame.GetPixel(4, 4));
        Destroy(frame);
    }

    // The annex and the porch load beside the loft, each with its floor's
    // realtime GI in an atlas after the ones before; the annex unloads and
    // the porch's floor takes its atlas's place, still lit.
    IEnumerator Rooms()
    {
        Renderer annex = null;
        Renderer porch = null;
        SceneManager.LoadScene("Annex", LoadSceneMode.Additive);
        yield return WaitFor(() => (annex = Find("Annex Floor")) != null, "the annex loaded");
        Verdict.Equal("the annex floor's realtime lightmap after the loft's", 1, annex.realtimeLightmapIndex);
        SceneManager.LoadScene("Porch", LoadSceneMode.Additive);
        yield return WaitFor(() => (porch = Find("Porch Floor")) != null, "the porch loaded");
        Verdict.Equal("the porch floor's realtime lightmap after the annex's", 2, porch.realtimeLightmapIndex);
        if (!Application.isBatchmode)
            yield return Lit(porch, "the porch floor lit by its realtime GI");
        Verdict.Check("the annex unloads", SceneManager.UnloadScene("Annex"), "false");
        yield return WaitFor(() => Find("Annex Floor") == null, "the annex gone");
        yield return null;
        Verdict.Equal("the porch floor's realtime lightmap in the annex's place", 1, porch.realtimeLightmapIndex);
        Verdict.Equal("the loft floor's realtime lightmap kept", 0, floor.realtimeLightmapIndex);
        if (!Application.isBatchmode)
        {
            yield return Lit(porch, "the porch floor still lit with the annex gone");
            yield return Lit(floor, "the loft floor still lit with the annex gone");
        }
    }

    static Renderer Find(string name)
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.GetComponent<Renderer>() : null;
    }

    // The renderer's middle on the screen lit within the GI's frames.
    IEnumerator Lit(Renderer lit, string what)
    {
        Color seen = Color.black;
        for (int i = 0; i < GIFrames && seen.grayscale < 0.2f; i++)
            yield return ColourAt(lit.bounds.center + new Vector3(0, 0.05f, 0), c => seen = c);
        Verdict.Check(what, seen.grayscale >= 0.2f, seen.ToString());
    }
}
