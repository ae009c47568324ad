using System;
using System.Collections;
using System.IO;
using System.Runtime.InteropServices;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// The cube's script for the checks of a small game of one's own
// (scripts/check-own-game.sh), with the cube's stored fields: what it does
// comes from OWN_GAME_PROBE, and each line it logs starts "Own game: ".
//   restart        logs the scene at each start; restarts it by its name,
//                  then by its path, then quits
//   folders        lists Application.dataPath and reads OWN_GAME_FILE
//                  through it, then reads "hello.txt" of
//                  Application.streamingAssetsPath; logs each path
//   pace           sets Application.targetFrameRate to OWN_GAME_RATE when
//                  given, then from its tenth frame counts OWN_GAME_FRAMES
//                  frames with a coroutine waiting 0.25 s again and again,
//                  and says whether they took the real and game time the
//                  rate (1000 a second by default) gives them at least
//   throws         its behaviours throw from Awake, OnEnable, Start and
//                  Update, made by code (AddComponent) and loaded with the
//                  scene (the scene loaded again, its cube's Awake throwing);
//                  a kept object quits 30 frames later
//   huge request   asks for one array of OWN_GAME_BYTES bytes in its Start,
//                  which throws; logs that its Update ran after it, and quits;
//                  with OWN_GAME_EVERY, asks again every that many frames,
//                  OWN_GAME_TIMES times in all, each time first keeping
//                  OWN_GAME_KEPT bytes more in 1 MB arrays (0 by default)
//   fill the heap  keeps every array of OWN_GAME_BYTES bytes it makes, a
//                  thousand a frame, and logs each frame's total
//   repeats        for OWN_GAME_FRAMES frames: a behaviour's Update throws,
//                  another's throws the same text from another place, a
//                  static constructor's exception comes again in a third's,
//                  and every fifth frame the first logs an error of its own
//                  text; quits, saying how often each threw
//   primitives     hides the cube and makes each primitive in a row across
//                  the view, logging its mesh's size and where it shows on
//                  the screen, and the screen's size and the camera's aspect;
//                  with OWN_GAME_SHOT takes a screenshot there in its fifth
//                  frame and quits three later, else quits at once
//   prefs          logs the string of PlayerPrefs key "best", then sets it
//                  to OWN_GAME_BEST when given, or with OWN_GAME_DELETE_ALL
//                  deletes every key; saves, and quits
//   screenshot     takes a screenshot into Application.dataPath's
//                  "shot.png" in its fifth frame, and quits three later
//   software cursor
//                  sets a software cursor (hot spot 4 4) of a 32 x 32
//                  magenta texture uploaded without its CPU copy, waits for
//                  the pointer at OWN_GAME_POINTER ("x y" from the window's
//                  top left) and takes the screenshot OWN_GAME_SHOT there;
//                  then sets one of a cyan texture that drops its copy just
//                  after, plays 30 frames and takes "<OWN_GAME_SHOT>.dropped.png"
//   plug-in        calls into the native plug-in it ships, "NorvoTestRecorder"
//                  (the recorder of Runtime/PluginInterface/TestPlugins),
//                  which answers with what the player told it; raises the
//                  plug-in's render event 42 and plays a source through the
//                  project's spatializer; logs what the plug-in had been told
//                  on its first call, and then, the frame after, and quits
// A probe that never ends is said after 600 frames (beyond the ones it
// counts; the pointer's wait is bounded in real time), and the game quits.
public class Spinner : MonoBehaviour
{
    public float degreesPerSecond = 45.0f;
    public float quitAfterSeconds = 0.0f;
    public string screenshotPath = "";
    public float screenshotAfterSeconds = 1.0f;
    public int exitCode = -1;
    public float hangAfterSeconds = 0.0f;
    public int resolutionWidth = 0;
    public int resolutionHeight = 0;
    public bool resolutionFullScreen = false;
    public int targetFrameRate = 0;

    // Where the cube's next Awake throws (the throws probe's scene load).
    static string s_ThrowFrom = "";
    static int s_Starts = 0;
    static System.Collections.Generic.List<byte[]> s_Kept = new System.Collections.Generic.List<byte[]>();
    long m_Bytes;
    string m_Probe;
    int m_Frames = 0;
    int m_PaceRate = 1000;
    int m_PaceFrames = 0;
    // The frames a probe counts, beyond which it is said never to end.
    int m_CountedFrames = 0;
    int m_Every = 0;
    int m_Times = 0;
    int m_Asked = 0;
    long m_Kept = 0;
    float m_PaceRealStart;
    float m_PaceGameStart;
    int m_Ticks = 0;
    Texture2D[] m_CursorTextures;
    Vector2 m_Pointer;
    int m_CursorStage = 0;
    int m_CursorStageFrame = 0;

    static void Say(string line) { Debug.Log("Own game: " + line); }

    void Start()
    {
        m_Probe = Environment.GetEnvironmentVariable("OWN_GAME_PROBE") ?? "";
        switch (m_Probe)
        {
            case "restart": Restart(); break;
            case "folders": Folders(); break;
            case "screenshot": Time.captureFramerate = 30; break;
            case "pace": StartPace(); break;
            case "primitives": Primitives(); break;
            case "prefs": Prefs(); break;
            case "open a page": OpenPage(); break;
            case "permissions": StartCoroutine(Permissions()); break;
            case "throws": Throws(); break;
            case "software cursor": StartSoftwareCursor(); break;
            case "plug-in": StartPlugIn(); break;
            case "huge request":
                m_Bytes = long.Parse(Environment.GetEnvironmentVariable("OWN_GAME_BYTES"));
                m_Every = int.Parse(Environment.GetEnvironmentVariable("OWN_GAME_EVERY") ?? "0");
                m_Times = int.Parse(Environment.GetEnvironmentVariable("OWN_GAME_TIMES") ?? "1");
                m_Kept = long.Parse(Environment.GetEnvironmentVariable("OWN_GAME_KEPT") ?? "0");
                m_CountedFrames = m_Every * m_Times;
                if (m_Every == 0)
                    AskHuge();
                break;
            case "fill the heap": m_Bytes = long.Parse(Environment.GetEnvironmentVariable("OWN_GAME_BYTES")); break;
            case "repeats":
                m_CountedFrames = int.Parse(Environment.GetEnvironmentVariable("OWN_GAME_FRAMES"));
                new GameObject("Repeater").AddComponent(typeof(Repeater));
                new GameObject("Echo").AddComponent(typeof(Echo));
                new GameObject("Reader").AddComponent(typeof(Reader));
                break;
            default: Say("no such probe '" + m_Probe + "'"); Application.Quit(); break;
        }
    }

    // The usual restart, LoadScene(GetActiveScene().name), from the first
    // scene on; then the same by the path the scene reports.
    static void Restart()
    {
        ++s_Starts;
        Scene scene = SceneManager.GetActiveScene();
        Say("start " + s_Starts + " in '" + scene.name + "' at '" + scene.path + "', build index " + scene.buildIndex +
            ", found by name " + (SceneManager.GetSceneByName(scene.name).buildIndex == scene.buildIndex) +
            ", by path " + (SceneManager.GetSceneByPath(scene.path).buildIndex == scene.buildIndex));
        if (s_Starts == 1)
            SceneManager.LoadScene(scene.name);
        else if (s_Starts == 2)
            SceneManager.LoadScene(scene.path);
        else
            Application.Quit();
    }

    // A game's own files as scripts find them.
    static void Folders()
    {
        Say("dataPath '" + Shown(Application.dataPath) + "': " +
            Read(Application.dataPath, Environment.GetEnvironmentVariable("OWN_GAME_FILE") ?? "") + ", " +
            Listed(Application.dataPath));
        Say("streamingAssetsPath '" + Shown(Application.streamingAssetsPath) + "': " +
            Read(Application.streamingAssetsPath, "hello.txt"));
        Application.Quit();
    }

    // A path on one line: a line break in a folder's name as "\n".
    static string Shown(string path) { return path.Replace("\n", "\\n"); }

    static string Listed(string folder)
    {
        try
        {
            bool gameFiles = false;
            string[] entries = Directory.GetFileSystemEntries(folder);
            foreach (string entry in entries)
            {
                string name = Path.GetFileName(entry);
                gameFiles |= name == "globalgamemanagers" || name == "data.norvo3d";
            }
            return "the game's files listed " + gameFiles + ", " + entries.Length + " entries";
        }
        catch (Exception e)
        {
            return "no listing, " + e.GetType().Name + ": " + e.Message;
        }
    }

    static string Read(string folder, string file)
    {
        try
        {
            return "reads '" + File.ReadAllText(Path.Combine(folder, file)) + "'";
        }
        catch (Exception e)
        {
            return "reads nothing, " + e.GetType().Name + ": " + e.Message;
        }
    }

    void Awake()
    {
        // The first scene's cube, before any script ran.
        if (s_Starts == 0 && Environment.GetEnvironmentVariable("OWN_GAME_PROBE") == "first awake throws")
        {
            GameObject keeper = new GameObject("Keeper");
            keeper.AddComponent(typeof(QuitAfterFrames));
            throw new InvalidOperationException("the first scene's cube's Awake threw");
        }
        if (s_ThrowFrom == "Awake")
        {
            s_ThrowFrom = "";
            throw new InvalidOperationException("the loaded cube's Awake threw");
        }
    }

    static void Throws()
    {
        GameObject keeper = new GameObject("Keeper");
        DontDestroyOnLoad(keeper);
        keeper.AddComponent(typeof(QuitAfterFrames));
        foreach (string where in new string[] { "Awake", "OnEnable", "Start", "Update" })
        {
            Thrower.s_From = where;
            new GameObject("Thrower " + where).AddComponent(typeof(Thrower));
        }
        s_ThrowFrom = "Awake";
        SceneManager.LoadScene(0);
    }

    static string Number(float value)
    {
        return value.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture);
    }

    void Primitives()
    {
        GetComponent<Renderer>().enabled = false;
        Camera view = Camera.main;
        Say("screen " + Screen.width + " x " + Screen.height + ", camera aspect " + Number(view.aspect));
        PrimitiveType[] types = { PrimitiveType.Sphere, PrimitiveType.Capsule, PrimitiveType.Cylinder, PrimitiveType.Cube,
                                  PrimitiveType.Plane, PrimitiveType.Quad };
        for (int i = 0; i < types.Length; ++i)
        {
            GameObject made = GameObject.CreatePrimitive(types[i]);
            made.transform.position = view.ViewportToWorldPoint(new Vector3(0.12f + 0.152f * i, 0.5f, 3.5f));
            bool plane = types[i] == PrimitiveType.Plane;
            float scale = plane ? 0.04f : 0.4f;
            made.transform.localScale = new Vector3(scale, scale, scale);
            // Its face towards the camera.
            if (plane)
                made.transform.localEulerAngles = new Vector3(-90.0f, 0.0f, 0.0f);
            Vector3 extents = made.GetComponent<MeshFilter>().sharedMesh.bounds.extents;
            Vector3 shown = view.WorldToScreenPoint(made.transform.position);
            Say(types[i] + " extents " + Number(extents.x) + " " + Number(extents.y) + " " + Number(extents.z) +
                ", at " + (int)Math.Round(shown.x) + " " + (int)Math.Round(shown.y) + " on the screen");
        }
        string shot = Environment.GetEnvironmentVariable("OWN_GAME_SHOT");
        if (string.IsNullOrEmpty(shot))
            Application.Quit();
        else
            Time.captureFramerate = 30;
    }

    static void Prefs()
    {
        Say("best '" + PlayerPrefs.GetString("best", "none") + "'");
        string best = Environment.GetEnvironmentVariable("OWN_GAME_BEST");
        if (!string.IsNullOrEmpty(best))
            PlayerPrefs.SetString("best", best);
        if (!string.IsNullOrEmpty(Environment.GetEnvironmentVariable("OWN_GAME_DELETE_ALL")))
            PlayerPrefs.DeleteAll();
        PlayerPrefs.Save();
        Application.Quit();
    }

    // A help button's page: the desktop's opener gets the address as the
    // script gave it, spaces and all.
    static void OpenPage()
    {
        Application.OpenURL(Environment.GetEnvironmentVariable("OWN_GAME_URL"));
        Say("asked for the page");
        Application.Quit();
    }

    // A video-chat game asks for the camera and the microphone before it
    // opens them, and a free game for the advertising identifier: a desktop
    // has both devices granted and no identifier to give.
    IEnumerator Permissions()
    {
        AsyncOperation asked = Application.RequestUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone);
        Say("authorization done at once: " + asked.isDone);
        yield return asked;
        Say("camera " + Application.HasUserAuthorization(UserAuthorization.WebCam) + ", microphone " +
            Application.HasUserAuthorization(UserAuthorization.Microphone));
        bool identifier = Application.RequestAdvertisingIdentifierAsync((id, tracking, error) => Say("identifier '" + id + "'"));
        Say("advertising identifier on its way: " + identifier);
        yield return null;
        Application.Quit();
    }

    // Throws out of the caller: the request is larger than the heap.
    void AskHuge()
    {
        for (long kept = 0; kept < m_Kept; kept += 1 << 20)
            s_Kept.Add(new byte[1 << 20]);
        ++m_Asked;
        Say("asks for " + m_Bytes + " bytes, request " + m_Asked);
        s_Kept.Add(new byte[m_Bytes]);
    }

    static Texture2D CursorTexture(Color32 colour)
    {
        Texture2D texture = new Texture2D(32, 32, TextureFormat.RGBA32, false);
        Color32[] pixels = new Color32[32 * 32];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = colour;
        texture.SetPixels32(pixels);
        texture.Apply(false, false);
        return texture;
    }

    void StartSoftwareCursor()
    {
        Time.captureFramerate = 30;
        m_CursorTextures = new Texture2D[] { CursorTexture(new Color32(255, 0, 255, 255)),
                                             CursorTexture(new Color32(0, 255, 255, 255)) };
        m_CursorTextures[0].Apply(false, true);
        Cursor.SetCursor(m_CursorTextures[0], new Vector2(4, 4), CursorMode.ForceSoftware);
        string[] at = Environment.GetEnvironmentVariable("OWN_GAME_POINTER").Split(' ');
        m_Pointer = new Vector2(float.Parse(at[0]), Screen.height - float.Parse(at[1]));
        Say("software cursor set, waiting for the pointer");
    }

    // The screenshot is of the frame that asks for it: the next cursor is
    // set two frames later.
    void SoftwareCursor()
    {
        string shot = Environment.GetEnvironmentVariable("OWN_GAME_SHOT");
        Vector3 mouse = Input.mousePosition;
        if (m_CursorStage == 0 && Math.Abs(mouse.x - m_Pointer.x) <= 1.5f && Math.Abs(mouse.y - m_Pointer.y) <= 1.5f)
        {
            Say("the pointer is at " + mouse.x + " " + mouse.y);
            m_CursorStage = 1;
            m_CursorStageFrame = m_Frames;
        }
        else if (m_CursorStage == 0 && Time.realtimeSinceStartup > 40.0f)
        {
            Say("the pointer did not come in 40 s; it is at " + mouse.x + " " + mouse.y);
            Application.Quit();
        }
        else if (m_CursorStage == 1 && m_Frames == m_CursorStageFrame + 3)
            Application.CaptureScreenshot(shot);
        else if (m_CursorStage == 1 && m_Frames == m_CursorStageFrame + 5)
        {
            Cursor.SetCursor(m_CursorTextures[1], new Vector2(4, 4), CursorMode.ForceSoftware);
            m_CursorTextures[1].Apply(false, true);
            m_CursorStage = 2;
            m_CursorStageFrame = m_Frames;
        }
        else if (m_CursorStage == 2 && m_Frames == m_CursorStageFrame + 30)
            Application.CaptureScreenshot(shot + ".dropped.png");
        else if (m_CursorStage == 2 && m_Frames == m_CursorStageFrame + 33)
        {
            Say("software cursors shown");
            Application.Quit();
        }
    }

    void StartPace()
    {
        string rate = Environment.GetEnvironmentVariable("OWN_GAME_RATE");
        if (!string.IsNullOrEmpty(rate))
        {
            Application.targetFrameRate = int.Parse(rate);
            m_PaceRate = Application.targetFrameRate;
        }
        m_PaceFrames = int.Parse(Environment.GetEnvironmentVariable("OWN_GAME_FRAMES") ?? "60");
    }

    System.Collections.IEnumerator Ticks()
    {
        while (true)
        {
            yield return new WaitForSeconds(0.25f);
            ++m_Ticks;
        }
    }

    // The frame-rate wait holds each frame to at least its share of a second,
    // less the wait's tenth of a millisecond early, on a steady cadence: the
    // first counted frame may have woken late on it, and the next catches up,
    // so the frames after it take at least one share fewer. A bound no
    // machine's speed moves.
    void Pace()
    {
        if (m_Frames == 10)
        {
            m_PaceRealStart = Time.realtimeSinceStartup;
            m_PaceGameStart = Time.time;
            StartCoroutine(Ticks());
        }
        if (m_Frames != 10 + m_PaceFrames)
            return;
        float real = Time.realtimeSinceStartup - m_PaceRealStart;
        float game = Time.time - m_PaceGameStart;
        float least = (m_PaceFrames - 1) * (1.0f / m_PaceRate - 0.0001f) * 0.999f;
        int leastTicks = (int)(least / 0.25f) - 1;
        Say(m_PaceFrames + " frames at " + m_PaceRate + " a second took the real time they take at least " +
            (real >= least) + ", the game time " + (game >= least) + ", the 0.25 s coroutine ticked as often " +
            (m_Ticks >= leastTicks) + " (" + real + " s, " + game + " s, " + m_Ticks + " ticks, at least " + least +
            " s and " + leastTicks + " ticks)");
        Application.Quit();
    }

    [DllImport("NorvoTestRecorder")]
    static extern IntPtr RecorderPluginTakeTrace();

    static string TakePlugInTrace() { return Marshal.PtrToStringAnsi(RecorderPluginTakeTrace()); }

    string m_PlugInOnLoad;

    void StartPlugIn()
    {
        try
        {
            m_PlugInOnLoad = TakePlugInTrace();
        }
        catch (DllNotFoundException e)
        {
            Say("plug-in not found: " + e.Message);
            Application.Quit();
            return;
        }
        GL.IssuePluginEvent(42);
        AudioClip clip = AudioClip.Create("tone", 4800, 1, 48000, false);
        float[] samples = new float[4800];
        for (int i = 0; i < samples.Length; ++i)
            samples[i] = Mathf.Sin(i * 0.05f) * 0.5f;
        clip.SetData(samples, 0);
        AudioSource source = gameObject.AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.spatialize = true;
        source.Play();
    }

    void Update()
    {
        ++m_Frames;
        if (m_Probe == "plug-in" && m_Frames == 2 && m_PlugInOnLoad != null)
        {
            Say("plug-in told on its first call '" + m_PlugInOnLoad + "', then '" + TakePlugInTrace() + "'");
            Application.Quit();
        }
        if (m_Probe == "pace")
            Pace();
        if (m_Probe == "software cursor")
            SoftwareCursor();
        if (m_Probe == "huge request" && m_Frames == m_CountedFrames + 3)
        {
            Say("went on after the " + (m_Asked == 1 ? "request" : m_Asked + " requests") + " it could not get");
            Application.Quit();
        }
        if (m_Probe == "huge request" && m_Every > 0 && m_Frames % m_Every == 0 && m_Asked < m_Times)
            AskHuge();
        if (m_Probe == "fill the heap")
        {
            for (int i = 0; i < 1000; ++i)
                s_Kept.Add(new byte[m_Bytes]);
            Say("keeps " + s_Kept.Count * m_Bytes + " bytes");
        }
        if (m_Probe == "repeats" && m_Frames == m_CountedFrames)
            Application.Quit();
        if (m_Probe == "screenshot" && m_Frames == 5)
            Application.CaptureScreenshot(Path.Combine(Application.dataPath, "shot.png"));
        if (m_Probe == "primitives" && m_Frames == 5)
            Application.CaptureScreenshot(Environment.GetEnvironmentVariable("OWN_GAME_SHOT"));
        if ((m_Probe == "screenshot" || m_Probe == "primitives") && m_Frames == 8)
            Application.Quit();
        if (m_Probe != "software cursor" && m_Frames == 600 + m_PaceFrames + m_CountedFrames)
        {
            Say("the probe '" + m_Probe + "' did not end in " + m_Frames + " frames");
            Application.Quit();
        }
    }
}

// Throws from the method its static names when it is made.
public class Thrower : MonoBehaviour
{
    public static string s_From = "";
    string m_From;

    void Awake()
    {
        m_From = s_From;
        if (m_From == "Awake")
            throw new InvalidOperationException("Thrower's Awake threw");
    }

    void OnEnable()
    {
        if (m_From == "OnEnable")
            throw new InvalidOperationException("Thrower's OnEnable threw");
    }

    void Start()
    {
        if (m_From == "Start")
            throw new InvalidOperationException("Thrower's Start threw");
    }

    void Update()
    {
        if (m_From == "Update")
        {
            m_From = "";
            throw new InvalidOperationException("Thrower's Update threw");
        }
    }
}

// A static field whose initializer throws: every use raises the
// runtime's TypeInitializationException again.
public static class Broken
{
    public static readonly int Value = Make();

    static int Make() { throw new InvalidOperationException("Broken's static constructor threw"); }
}

// Throws from its Update every frame; every fifth frame first logs an
// error that names the frame.
public class Repeater : MonoBehaviour
{
    public static int s_Updates = 0;

    void Update()
    {
        ++s_Updates;
        if (s_Updates % 5 == 0)
            Debug.LogError("Repeater's frame " + s_Updates);
        throw new InvalidOperationException("the same text every frame");
    }

    void OnApplicationQuit()
    {
        Debug.Log("Own game: Repeater threw " + s_Updates + " times, Echo " + Echo.s_Updates + ", Reader " +
                  Reader.s_Updates);
    }
}

// Reads Broken's field in every Update.
public class Reader : MonoBehaviour
{
    public static int s_Updates = 0;

    void Update()
    {
        ++s_Updates;
        Read();
    }

    static int Read() { return Broken.Value; }
}

// Throws the Repeater's text from a place of its own.
public class Echo : MonoBehaviour
{
    public static int s_Updates = 0;

    void Update()
    {
        ++s_Updates;
        throw new InvalidOperationException("the same text every frame");
    }
}

// Quits the game after 30 frames, kept across scene loads.
public class QuitAfterFrames : MonoBehaviour
{
    int m_Frames = 0;

    void Update()
    {
        if (++m_Frames == 30)
            Application.Quit();
    }
}
