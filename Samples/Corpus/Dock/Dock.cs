using NorvoEngine;
using NorvoEngine.Rendering;

// Docking at a station under a low sun: the pilot taps the thrusters and
// side jets, the ship coasts to the bay's mouth, and the dock takes it when
// it comes slow enough and straight; too fast or askew it is turned back to
// its start. A guide drawn by a command buffer shows, green or red, whether
// the approach is within the rules; a thermal view shows the engine's heat;
// the bay's probe and a cube map of the bay shine on the hull and canopy.
// The fewest frames of flight to a dock are kept across sessions. In a
// window the log asks for each tap and the window check's keyboard presses
// it; in batch mode the same taps play themselves.
public class Dock : MonoBehaviour
{
    public Camera thermalCamera;
    public Material guideMaterial;
    public Material warningMaterial;

    const float kMouthZ = 4.0f;
    const float kSpeedLimit = 2.5f;
    const float kHeadingLimit = 3.0f;
    const int kThermalWidth = 160;
    const int kThermalHeight = 120;

    // Each session's approaches, a string of taps each: u d l r. The first
    // session comes in askew, then straight but too fast, then docks; the
    // second docks at once.
    static readonly string[][] kPlans = {
        new[] {"u", "rruu", "rruud"},
        new[] {"rru"},
    };

    int session;
    string[] plan;
    int approach;
    int step;
    bool asked;
    bool coasting;
    float waitingSince;
    int flightFrames;
    int endAt = -1;
    int screenshotAt = -1;
    bool scanned;
    Ship ship;
    CommandBuffer guide;
    Mesh guideMesh;
    ReflectionProbe probe;
    int probeRender = -1;
    int probeAskedAt;
    Shader thermal;
    RenderTexture thermalView;
    Cubemap bayCube;
    string status = "";

    void Start()
    {
        Verdict.Begin("Dock");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        plan = kPlans[Mathf.Min(session, kPlans.Length) - 1];
        ship = GameObject.Find("Ship").GetComponent<Ship>();
        if (session == 1)
            Verdict.Check("no best docking before the first session", !PlayerPrefs.HasKey("best frames"), "a best is kept");
        else
            Verdict.Equal("the first session's best docking is read back", 148, PlayerPrefs.GetInt("best frames", -1));

        SunAndHalos();
        Guide();
        Thermal();
        BayCube();
        BayProbe();
        DeferredView.Check();
    }

    // The sun's flare and the halos draw themselves; the picture holds them.
    void SunAndHalos()
    {
        Light sun = GameObject.Find("Directional Light").GetComponent<Light>();
        Verdict.Check("the sun has its lens flare", sun.flare != null, "no flare");
        LensFlare dockingLight = GameObject.Find("Docking Light").GetComponent<LensFlare>();
        Verdict.Check("the docking light has its flare", dockingLight.flare != null, "no flare");
        Verdict.Equal("the docking light's flare is green", new Color(0.3f, 1.0f, 0.4f, 1.0f), dockingLight.color);
        dockingLight.brightness = 1.5f;
        Verdict.Near("the docking light's flare is brightened", 1.5f, dockingLight.brightness, 0.0001f);
        Behaviour halo = (Behaviour)ship.transform.Find("Engine").GetComponent("Halo");
        Verdict.Check("the engine has its halo, shining", halo != null && halo.enabled, halo == null ? "none" : "disabled");
        // Where the flare shows: the top right of the view.
        Vector3 onScreen = Camera.main.WorldToScreenPoint(Camera.main.transform.position - sun.transform.forward * 100.0f);
        Debug.Log("The sun is at (" + (int)onScreen.x + ", " + (int)(Screen.height - onScreen.y) + ") of the screen");
    }

    void Guide()
    {
        guideMesh = GameObject.Find("Bay Floor").GetComponent<MeshFilter>().sharedMesh;
        guide = new CommandBuffer();
        guide.name = "Docking guide";
        Camera.main.AddCommandBuffer(CameraEvent.AfterForwardOpaque, guide);
        Verdict.Equal("the main camera holds one command buffer", 1, Camera.main.commandBufferCount);
        CommandBuffer[] after = Camera.main.GetCommandBuffers(CameraEvent.AfterForwardOpaque);
        Verdict.Check("the guide is the buffer after the opaque objects",
                      after.Length == 1 && after[0].name == "Docking guide", after.Length + " buffers");
        Verdict.Equal("no buffer before the opaque objects", 0,
                      Camera.main.GetCommandBuffers(CameraEvent.BeforeForwardOpaque).Length);
        DrawGuide();
    }

    bool WithinRules()
    {
        return ship.speed <= kSpeedLimit && Mathf.Abs(ship.heading) <= kHeadingLimit;
    }

    // A bar on the bay's axis from the ship's nose to the mouth.
    void DrawGuide()
    {
        float length = Mathf.Max(0.05f, kMouthZ - ship.Nose);
        Matrix4x4 bar = Matrix4x4.TRS(new Vector3(0.0f, -0.55f, ship.Nose + length * 0.5f), Quaternion.identity,
                                      new Vector3(0.1f, 0.05f, length));
        guide.Clear();
        guide.DrawMesh(guideMesh, bar, WithinRules() ? guideMaterial : warningMaterial);
    }

    void Thermal()
    {
        thermal = Shader.Find("Dock/Thermal");
        Verdict.Check("the thermal shader is found by name", thermal != null, "null");
        thermalView = new RenderTexture(kThermalWidth, kThermalHeight, 16);
        thermalCamera.targetTexture = thermalView;
        thermalCamera.SetReplacementShader(thermal, "RenderType");
        thermalCamera.enabled = true;

        // The thermal screen's scanlines, drawn over the camera's picture by a
        // command buffer of its own.
        CommandBuffer scanlines = new CommandBuffer();
        scanlines.name = "Scanlines";
        int copy = Shader.PropertyToID("_ThermalCopy");
        scanlines.GetTemporaryRT(copy, kThermalWidth, kThermalHeight);
        scanlines.Blit(BuiltinRenderTextureType.CurrentActive, copy);
        scanlines.SetGlobalFloat("_ScanDim", 0.5f);
        scanlines.Blit(copy, BuiltinRenderTextureType.CameraTarget, new Material(Shader.Find("Dock/Scanlines")));
        scanlines.ReleaseTemporaryRT(copy);
        thermalCamera.AddCommandBuffer(CameraEvent.AfterEverything, scanlines);
        Verdict.Equal("the thermal camera holds its own command buffer", 1, thermalCamera.commandBufferCount);
        Verdict.Check("the scanlines' buffer holds its commands", scanlines.sizeInBytes > 0, "empty");
    }

    // The bay seen from its middle, for the canopy's glass.
    void BayCube()
    {
        bayCube = new Cubemap(32, TextureFormat.ARGB32, true);
        GameObject eye = new GameObject("Bay Eye");
        eye.transform.position = new Vector3(0.0f, 0.0f, 6.5f);
        Camera eyeCamera = eye.AddComponent<Camera>();
        eyeCamera.enabled = false;
        eyeCamera.backgroundColor = new Color(0.0f, 0.0f, 0.05f, 1.0f);
        eyeCamera.clearFlags = CameraClearFlags.SolidColor;
        bool drawn = eyeCamera.RenderToCubemap(bayCube, 63);
        Verdict.Equal("the bay's cube map is drawn where the device draws into cube maps", SystemInfo.supportsRenderToCubemap, drawn);
        Destroy(eye);
        if (drawn && !Application.isBatchmode)
        {
            Color back = bayCube.GetPixel(CubemapFace.PositiveZ, 16, 16);
            Color front = bayCube.GetPixel(CubemapFace.NegativeZ, 16, 16);
            Verdict.Check("the cube map's face into the bay holds its lamp-lit back wall", back.r > 0.2f && back.r > back.b + 0.1f, back.ToString());
            Verdict.Check("the face out of the bay is darker", front.grayscale < back.grayscale, front + " against " + back);
        }
        // Smoothed, the faces meet without a seam: the texels of an edge two
        // faces share are one.
        bayCube.SmoothEdges(2);
        if (drawn && !Application.isBatchmode)
        {
            float seam = 0.0f;
            for (int y = 1; y < 31; y++)
            {
                Color a = bayCube.GetPixel(CubemapFace.PositiveZ, 31, y);
                Color b = bayCube.GetPixel(CubemapFace.PositiveX, 0, y);
                seam = Mathf.Max(seam, Mathf.Abs(a.r - b.r) + Mathf.Abs(a.g - b.g) + Mathf.Abs(a.b - b.b));
            }
            Verdict.Check("the smoothed cube map's faces meet without a seam", seam < 0.02f, "a step of " + seam);
        }
        ship.transform.Find("Canopy").GetComponent<Renderer>().material.SetTexture("_Cube", bayCube);
    }

    void BayProbe()
    {
        probe = GameObject.Find("Bay Probe").GetComponent<ReflectionProbe>();
        Verdict.Check("the bay's probe is realtime, refreshed by the script at once",
                      probe.mode == ReflectionProbeMode.Realtime && probe.refreshMode == ReflectionProbeRefreshMode.ViaScripting &&
                          probe.timeSlicingMode == ReflectionProbeTimeSlicingMode.NoTimeSlicing,
                      probe.mode + ", " + probe.refreshMode + ", " + probe.timeSlicingMode);
        probeRender = probe.RenderProbe();
        probeAskedAt = Time.frameCount;
        Verdict.Equal("the probe's render is named by this frame", Time.frameCount, probeRender);
        Verdict.Check("the probe's render is not done yet", !probe.IsFinishedRendering(probeRender), "done at once");
    }

    // Only a device that draws renders the probe.
    void WatchProbe()
    {
        if (probeRender <= 0 || Application.isBatchmode)
            return;
        if (probe.IsFinishedRendering(probeRender))
        {
            Verdict.InRange("the probe finished rendering within a few frames", 0, 4, Time.frameCount - probeAskedAt);
            probeRender = -1;
        }
        else if (Time.frameCount - probeAskedAt > 30)
        {
            Verdict.Check("the probe finished rendering within a few frames", false, "not after 30 frames");
            probeRender = -1;
        }
    }

    static KeyCode KeyOf(char tap)
    {
        switch (tap)
        {
            case 'u': return KeyCode.UpArrow;
            case 'd': return KeyCode.DownArrow;
            case 'l': return KeyCode.LeftArrow;
            default: return KeyCode.RightArrow;
        }
    }

    static string KeyName(char tap)
    {
        switch (tap)
        {
            case 'u': return "Up";
            case 'd': return "Down";
            case 'l': return "Left";
            default: return "Right";
        }
    }

    void Update()
    {
        WatchProbe();
        if (endAt >= 0)
        {
            if (Time.frameCount == screenshotAt)
                Verdict.Screenshot();
            if (Time.frameCount >= endAt)
                Verdict.End();
            return;
        }
        if (Time.frameCount < 3)
            return;
        if (coasting)
        {
            Coast();
            return;
        }
        Tap();
    }

    // Waits for the next tap of the plan; the ship holds still meanwhile.
    void Tap()
    {
        string taps = plan[approach];
        if (!asked)
        {
            asked = true;
            waitingSince = Time.realtimeSinceStartup;
            if (!Application.isBatchmode)
                Debug.Log("Approach " + (approach + 1) + " tap " + (step + 1) + ": press " + KeyName(taps[step]));
        }
        KeyCode key = KeyOf(taps[step]);
        if (!Application.isBatchmode && !Input.GetKeyDown(key))
        {
            // The keyboard is a person's: a wait on it is bounded in real time.
            if (Time.realtimeSinceStartup - waitingSince > 60.0f)
                Verdict.GiveUp("tap " + (step + 1) + " of approach " + (approach + 1));
            return;
        }
        ship.Tap(key);
        DrawGuide();
        asked = false;
        if (key == KeyCode.UpArrow && !scanned)
            Scan();
        if (++step == taps.Length)
        {
            step = 0;
            coasting = true;
            status = "Approach " + (approach + 1) + ": " + ship.speed + " m/s, heading " + ship.heading;
            Debug.Log(status);
        }
    }

    void Coast()
    {
        ship.Coast();
        flightFrames++;
        DrawGuide();
        // The picture: the last approach under way, the guide green.
        if (approach == plan.Length - 1 && ship.Nose >= 0.5f && screenshotAt < 0)
        {
            screenshotAt = Time.frameCount;
            Verdict.Screenshot();
        }
        if (ship.Nose < kMouthZ)
            return;
        coasting = false;
        if (WithinRules())
            Docked();
        else
            TurnedBack();
    }

    void TurnedBack()
    {
        Debug.Log("Approach " + (approach + 1) + " turned back at " + ship.speed + " m/s, heading " + ship.heading);
        Verdict.Check("the turned-back approach broke a rule", ship.speed > kSpeedLimit || Mathf.Abs(ship.heading) > kHeadingLimit,
                      ship.speed + " m/s");
        approach++;
        if (approach == plan.Length)
        {
            Verdict.Check("the session's last approach docks", false, "turned back");
            endAt = Time.frameCount + 2;
            return;
        }
        ship.Restart();
        DrawGuide();
    }

    void Docked()
    {
        Debug.Log("Docked after " + flightFrames + " frames of flight in " + (approach + 1) + " approaches");
        Verdict.Equal("the session docks on its planned approach", plan.Length - 1, approach);
        Verdict.Equal("the docking's frames of flight", session == 1 ? 148 : 59, flightFrames);
        Camera.main.RemoveCommandBuffer(CameraEvent.AfterForwardOpaque, guide);
        Verdict.Equal("the guide is taken off once docked", 0, Camera.main.commandBufferCount);
        int best = PlayerPrefs.GetInt("best frames", int.MaxValue);
        if (flightFrames < best)
        {
            PlayerPrefs.SetInt("best frames", flightFrames);
            PlayerPrefs.Save();
        }
        Verdict.Equal("the best docking is kept", Mathf.Min(best, flightFrames), PlayerPrefs.GetInt("best frames", -1));
        status = "Docked in " + flightFrames + " frames, best " + PlayerPrefs.GetInt("best frames", -1);
        endAt = Time.frameCount + 3;
    }

    // The thermal camera drawn at once by the replacement shader, right after
    // the first burn: the engine white-hot, the hull and the station cold.
    void Scan()
    {
        scanned = true;
        RenderTexture scan = RenderTexture.GetTemporary(kThermalWidth, kThermalHeight, 16);
        thermalCamera.targetTexture = scan;
        thermalCamera.RenderWithShader(thermal, "RenderType");
        thermalCamera.targetTexture = thermalView;
        if (Application.isBatchmode)
        {
            RenderTexture.ReleaseTemporary(scan);
            return;
        }
        RenderTexture.active = scan;
        Texture2D read = new Texture2D(kThermalWidth, kThermalHeight, TextureFormat.RGB24, false);
        read.ReadPixels(new Rect(0, 0, kThermalWidth, kThermalHeight), 0, 0, false);
        read.Apply();
        RenderTexture.active = null;
        RenderTexture.ReleaseTemporary(scan);
        Color engine = Sample(read, ship.transform.Find("Engine").position);
        Color station = Sample(read, new Vector3(-4.0f, 0.0f, 4.0f));
        Color space = read.GetPixel(2, kThermalHeight - 3);
        Verdict.Check("the thermal view shows the burning engine white-hot", engine.r > 0.8f && engine.b > 0.8f, engine.ToString());
        Verdict.Check("the thermal view shows the station cold", station.b > 0.2f && station.r < 0.15f, station.ToString());
        Verdict.Check("the thermal view shows space black", space.grayscale < 0.05f, space.ToString());
    }

    // The scanlines dim every other row: the brighter of the point's row and
    // the next.
    Color Sample(Texture2D read, Vector3 world)
    {
        Vector3 at = thermalCamera.WorldToScreenPoint(world);
        int x = Mathf.RoundToInt(at.x), y = Mathf.RoundToInt(at.y);
        Color here = read.GetPixel(x, y), next = read.GetPixel(x, y + 1);
        return here.grayscale >= next.grayscale ? here : next;
    }

    void OnGUI()
    {
        GUI.DrawTexture(new Rect(10, Screen.height - kThermalHeight - 10, kThermalWidth, kThermalHeight), thermalView);
        GUI.Label(new Rect(10, 10, 400, 24), status);
    }
}
