using System.Collections;
using System.Linq;
using NorvoEngine;
using NorvoEngine.Rendering;

// Runs the show: the first frame's photo, the mirror's texture, a marker
// drawn by a command buffer, the cutscene of the lamp dimming and the camera
// moving in (legacy clips made here, cross-faded, calling cues), then the
// clock from noon to midnight, the effects plug-in and, in a window, the
// keys.
public class Director : MonoBehaviour
{
    public Animation cutscene;
    public Camera mirrorCamera;
    public Renderer mirror;
    public Material marker;

    Light lamp;
    Light spot;
    Camera eye;
    RenderTexture reflection;
    CommandBuffer markerBuffer;
    readonly Vector3 markerAt = new Vector3(0.0f, 0.5f, -1.5f);
    AnimationCurve dimming = new AnimationCurve(new Keyframe(0, 0.9f, -0.7f, -0.7f), new Keyframe(1, 0.2f, -0.7f, -0.7f));
    AnimationCurve spotGreen = AnimationCurve.Linear(0, 0.7f, 1, 0.3f);
    AnimationCurve panning = AnimationCurve.Linear(0, 0, 1, 1.2f);

    void Start()
    {
        Verdict.Begin("Stage");
        lamp = GameObject.Find("Lamp").GetComponent<Light>();
        spot = GameObject.Find("Spot").GetComponent<Light>();
        eye = Camera.main;

        reflection = new RenderTexture(128, 64, 16);
        reflection.name = "Mirror";
        mirrorCamera.targetTexture = reflection;
        mirror.material.mainTexture = reflection;

        markerBuffer = new CommandBuffer();
        markerBuffer.name = "Marker";
        Mesh cube = GameObject.Find("Floor").GetComponent<MeshFilter>().sharedMesh;
        markerBuffer.DrawMesh(cube, Matrix4x4.TRS(markerAt, Quaternion.Euler(0, 45, 0), Vector3.one * 0.4f), marker);
        eye.AddCommandBuffer(CameraEvent.AfterForwardOpaque, markerBuffer);

        MakeClips();
        Verdict.Screenshot();
        StartCoroutine(Show());
    }

    void MakeClips()
    {
        AnimationClip dim = new AnimationClip();
        dim.legacy = true;
        dim.wrapMode = WrapMode.ClampForever;
        dim.SetCurve("Lamp", typeof(Light), "m_Intensity", dimming);
        dim.SetCurve("Spot", typeof(Light), "m_Color.g", spotGreen);
        AnimationEvent dimmed = new AnimationEvent();
        dimmed.time = 0.3f;
        dimmed.functionName = "Cue";
        dimmed.stringParameter = "the lamp dims";
        dim.AddEvent(dimmed);
        cutscene.AddClip(dim, "Dim");

        AnimationClip pan = new AnimationClip();
        pan.legacy = true;
        pan.wrapMode = WrapMode.ClampForever;
        pan.SetCurve("Main Camera", typeof(Transform), "localPosition.x", panning);
        AnimationEvent arrived = new AnimationEvent();
        arrived.time = 0.9f;
        arrived.functionName = "Cue";
        arrived.stringParameter = "the camera arrives";
        pan.AddEvent(arrived);
        cutscene.AddClip(pan, "Pan");
    }

    IEnumerator Show()
    {
        yield return new WaitForEndOfFrame();
        CheckFirstFrame();
        CheckLights();
        CheckMirrorAndMarker();
        yield return StartCoroutine(PlayCutscene());
        yield return StartCoroutine(TurnTheClock());
        if (!Application.isBatchmode)
            yield return StartCoroutine(ReadTheFrame());
        yield return StartCoroutine(GetComponent<StageEffects>().Run());
        yield return StartCoroutine(Keys());
        Verdict.End();
    }

    void CheckFirstFrame()
    {
        Verdict.Equal("the photo and the first look come in the first frame", 1, Time.frameCount);
        if (Application.isBatchmode)
            return;
        Texture2D frame = new Texture2D(Screen.width, Screen.height);
        frame.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0, false);
        frame.Apply();
        float lit = 0;
        for (int y = 0; y < frame.height; y += 8)
            for (int x = 0; x < frame.width; x += 8)
                lit += frame.GetPixel(x, y).grayscale;
        lit /= (frame.width / 8) * (frame.height / 8);
        Verdict.Check("the first frame is the lit stage, not black", lit > 0.15f, "mean grey " + lit);
        Destroy(frame);
    }

    void CheckLights()
    {
        Verdict.Equal("the lamp is a point light", LightType.Point, lamp.type);
        Verdict.Equal("the lamp casts hard shadows", LightShadows.Hard, lamp.shadows);
        Verdict.Near("the lamp's range", 7.0f, lamp.range, 0.001f);
        Verdict.Equal("the spot is a spot light", LightType.Spot, spot.type);
        Verdict.Equal("the spot casts hard shadows", LightShadows.Hard, spot.shadows);
        Verdict.Near("the spot's cone", 50.0f, spot.spotAngle, 0.001f);
        Verdict.Equal("fog is exponential squared", FogMode.ExponentialSquared, RenderSettings.fogMode);
        Verdict.Check("fog is on", RenderSettings.fog, "off");
        Verdict.Near("the fog's density", 0.02f, RenderSettings.fogDensity, 0.0001f);
    }

    void CheckMirrorAndMarker()
    {
        Verdict.Equal("the mirror's camera draws into its texture", reflection, mirrorCamera.targetTexture);
        Verdict.Equal("the mirror shows that texture", (Texture)reflection, mirror.sharedMaterial.mainTexture);
        CommandBuffer[] held = eye.GetCommandBuffers(CameraEvent.AfterForwardOpaque);
        Verdict.Check("the camera holds the marker's command buffer after the opaque objects",
                      held.Length == 1 && held[0].name == "Marker", held.Length + " buffers");
        Verdict.Equal("no command buffer at another event", 0, eye.GetCommandBuffers(CameraEvent.BeforeSkybox).Length);
    }

    IEnumerator PlayCutscene()
    {
        Debug.Log("The cutscene starts");
        cutscene.Play("Dim");
        AnimationState dim = cutscene["Dim"];
        int frames = 0;
        while (dim.time < 0.5f)
        {
            if (++frames > 40)
            {
                Verdict.GiveUp("the lamp's clip half way");
                yield break;
            }
            yield return null;
        }
        yield return new WaitForEndOfFrame();
        Verdict.Near("the clip dims the lamp as its curve says", dimming.Evaluate(dim.time), lamp.intensity, 0.06f);
        Color shade = spot.color;
        Verdict.Check("the clip dims the spot's green alone",
                      Mathf.Abs(shade.g - spotGreen.Evaluate(dim.time)) < 0.04f && Mathf.Abs(shade.r - 0.5f) < 0.001f &&
                          Mathf.Abs(shade.b - 1.0f) < 0.001f,
                      "colour " + shade + " at " + dim.time);
        Verdict.Check("the lamp's cue came at its time", CutsceneCues.Heard.SequenceEqual(new[] { "the lamp dims" }),
                      string.Join(", ", CutsceneCues.Heard.ToArray()));

        cutscene.CrossFade("Pan", 0.4f);
        AnimationState pan = cutscene["Pan"];
        for (int i = 0; i < 6; i++)
            yield return null;
        Verdict.Check("half way through the cross-fade both clips play",
                      cutscene.IsPlaying("Dim") && cutscene.IsPlaying("Pan") && dim.weight > 0.2f && dim.weight < 0.8f &&
                          pan.weight > 0.2f && pan.weight < 0.8f,
                      "weights " + dim.weight + " and " + pan.weight);
        frames = 0;
        while (pan.time < 1.0f)
        {
            if (++frames > 60)
            {
                Verdict.GiveUp("the camera's clip at its end");
                yield break;
            }
            yield return null;
        }
        yield return new WaitForEndOfFrame();
        Verdict.Near("the clip moved the camera in", 1.2f, eye.transform.localPosition.x, 0.001f);
        Verdict.Near("the camera keeps its height", 2.6f, eye.transform.localPosition.y, 0.001f);
        Verdict.Check("the cross-fade stopped the lamp's clip", !cutscene.IsPlaying("Dim") && pan.weight == 1.0f,
                      "lamp's clip " + cutscene.IsPlaying("Dim") + ", weight " + pan.weight);
        Verdict.Check("the cues came in order",
                      CutsceneCues.Heard.SequenceEqual(new[] { "the lamp dims", "the camera arrives" }),
                      string.Join(", ", CutsceneCues.Heard.ToArray()));
        Debug.Log("The cutscene ends");
    }

    IEnumerator TurnTheClock()
    {
        DayNight clock = DayNight.Instance;
        SameColour("the noon ambient", clock.Ambient, RenderSettings.ambientLight);
        CheckTheBallsProbe();
        for (int hour = 0; hour < 12; hour++)
        {
            clock.Advance(1);
            yield return null;
        }
        Verdict.Near("the clock reaches midnight", 0.0f, clock.Hour, 0.001f);
        SameColour("the midnight ambient", clock.Ambient, RenderSettings.ambientLight);
        SameColour("the midnight sky", clock.Sky, RenderSettings.skybox.GetColor("_Color"));
        SameColour("the midnight fog", clock.Fog, RenderSettings.fogColor);
        Verdict.Near("the sun is out at midnight", 0.0f, clock.sun.intensity, 0.001f);
    }

    // The stage's probes are baked cool at the left (x 0) and warm at the
    // right (x 4): the ball between gets their blend at its place.
    void CheckTheBallsProbe()
    {
        LightProbes probes = LightmapSettings.lightProbes;
        Verdict.Check("the stage has its baked light probes", probes != null && probes.count == 8,
                      probes == null ? "none" : probes.count + " probes");
        Transform ball = GameObject.Find("Ball").transform;
        SphericalHarmonicsL2 probe;
        LightProbes.GetInterpolatedProbe(ball.position, ball.GetComponent<Renderer>(), out probe);
        float across = ball.position.x / 4.0f;
        SphericalHarmonicsL2 blend = new SphericalHarmonicsL2();
        blend.AddAmbientLight(Color.Lerp(new Color(0.1f, 0.15f, 0.4f), new Color(0.5f, 0.3f, 0.1f), across));
        Verdict.Check("the ball's light probe is the blend of the probes round it",
                      Mathf.Abs(probe[0, 0] - blend[0, 0]) < 0.002f && Mathf.Abs(probe[2, 0] - blend[2, 0]) < 0.002f,
                      "red " + probe[0, 0] + " and blue " + probe[2, 0] + " where the blend gives " + blend[0, 0] + " and " + blend[2, 0]);
    }

    static void SameColour(string what, Color expected, Color seen)
    {
        Verdict.Check(what, Mathf.Abs(expected.r - seen.r) + Mathf.Abs(expected.g - seen.g) + Mathf.Abs(expected.b - seen.b) < 0.003f,
                      "expected " + expected + ", seen " + seen);
    }

    // After the cutscene: the bars of the look, the marker, and the mirror's
    // picture.
    IEnumerator ReadTheFrame()
    {
        yield return new WaitForEndOfFrame();
        Verdict.Check("the look is drawn over every frame", Grade.Frames >= Time.frameCount - 1,
                      Grade.Frames + " looks in " + Time.frameCount + " frames");
        Texture2D frame = new Texture2D(Screen.width, Screen.height);
        frame.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0, false);
        frame.Apply();
        Color bar = frame.GetPixel(Screen.width / 2, Screen.height - 3);
        Verdict.Check("the look's black bar at the top", bar.maxColorComponent < 0.02f, bar.ToString());
        Vector3 at = eye.WorldToScreenPoint(markerAt);
        Color drawn = frame.GetPixel((int)at.x, (int)at.y);
        Verdict.Check("the command buffer drew the marker", drawn.g > 0.3f && drawn.g > 1.5f * drawn.r && drawn.g > 1.5f * drawn.b,
                      drawn + " at " + at);
        Destroy(frame);

        RenderTexture.active = reflection;
        Texture2D seen = new Texture2D(reflection.width, reflection.height);
        seen.ReadPixels(new Rect(0, 0, reflection.width, reflection.height), 0, 0, false);
        seen.Apply();
        RenderTexture.active = null;
        int room = 0;
        Color background = mirrorCamera.backgroundColor;
        for (int y = 0; y < seen.height; y += 4)
            for (int x = 0; x < seen.width; x += 4)
            {
                Color c = seen.GetPixel(x, y);
                if (Mathf.Abs(c.r - background.r) + Mathf.Abs(c.g - background.g) + Mathf.Abs(c.b - background.b) > 0.1f)
                    room++;
            }
        Verdict.Check("the mirror's texture shows the room", room > seen.width * seen.height / 64, room + " samples of the room");
        Destroy(seen);
    }

    IEnumerator Keys()
    {
        DayNight clock = DayNight.Instance;
        Debug.Log("Press Right to turn the clock to morning");
        if (Application.isBatchmode)
            clock.Advance(6);
        float giveUpAt = Time.realtimeSinceStartup + 20;
        while (clock.Hour != 6)
        {
            if (Time.realtimeSinceStartup > giveUpAt)
            {
                Verdict.GiveUp("the right arrow");
                yield break;
            }
            yield return null;
        }
        SameColour("morning's ambient", clock.Ambient, RenderSettings.ambientLight);
        Verdict.Near("morning's sun", 0.175f, clock.sun.intensity, 0.001f);

        Debug.Log("Press Return to roll the cutscene again");
        giveUpAt = Time.realtimeSinceStartup + 20;
        while (!Input.GetKeyDown(KeyCode.Return) && !Application.isBatchmode)
        {
            if (Time.realtimeSinceStartup > giveUpAt)
            {
                Verdict.GiveUp("the return key");
                yield break;
            }
            yield return null;
        }
        cutscene.Play("Dim");
        yield return null;
        yield return new WaitForEndOfFrame();
        Verdict.Check("the cutscene rolls again from the lamp at full", lamp.intensity > 0.85f && cutscene.IsPlaying("Dim"),
                      "intensity " + lamp.intensity);
    }
}
