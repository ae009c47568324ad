using System.Collections;
using NorvoEngine;

// Spins its object about the world's up axis; optionally changes the
// screen mode in its first frame, takes one screenshot (after the first
// second of a fixed time step unless told otherwise) and quits after a
// while, or leaves the process with an exit code then, or stops returning
// from its update, or logs what its file handling meets or what activating
// the main display gives, or what its first frame drew, then hangs so that
// frame stays shown (SPINNER_PROBE; for the player's own checks), or
// refuses its first quits (SPINNER_CANCEL_QUITS, then quits by itself a few
// frames after each). In a soak run it turns until the run's frames are done.
public class Spinner : MonoBehaviour
{
    public float degreesPerSecond = 45.0f;
    // 0 runs until the window is closed.
    public float quitAfterSeconds = 0.0f;
    // Empty takes no screenshot.
    public string screenshotPath = "";
    public float screenshotAfterSeconds = 1.0f;
    // 0 or more: quits through System.Environment.Exit with this code.
    public int exitCode = -1;
    // Above 0: from then on the update never returns.
    public float hangAfterSeconds = 0.0f;
    // Above 0: the size Screen.SetResolution asks for in the first frame.
    public int resolutionWidth = 0;
    public int resolutionHeight = 0;
    public bool resolutionFullScreen = false;
    // Above 0: the frames are paced to this many a second.
    public int targetFrameRate = 0;

    // With a screenshot each frame steps the game's clock by a fixed time,
    // so the screenshot shows the same moment however long frames take.
    const int kScreenshotFrameRate = 30;

    // The frames a game runs on after a quit it refused, before it quits
    // by itself.
    const int kFramesAfterACancelledQuit = 3;

    float m_Elapsed;
    bool m_ScreenshotTaken;
    bool m_QuitRequested;
    bool m_ResolutionRequested;
    int m_QuitsToCancel;
    int m_QuitsCancelled;
    int m_FramesSinceCancel = -1;
    bool m_HangsNow;

    void Awake()
    {
        if (!string.IsNullOrEmpty(screenshotPath))
            Time.captureFramerate = kScreenshotFrameRate;
        if (targetFrameRate > 0)
            Application.targetFrameRate = targetFrameRate;
    }

    void Start()
    {
        // The player's checks read the command line scripts get.
        if (!string.IsNullOrEmpty(System.Environment.GetEnvironmentVariable("SPINNER_LOG_ARGUMENTS")))
            Debug.Log("Spinner arguments: '" + string.Join("' '", System.Environment.GetCommandLineArgs()) + "'");
        int.TryParse(System.Environment.GetEnvironmentVariable("SPINNER_CANCEL_QUITS"), out m_QuitsToCancel);
        string probe = System.Environment.GetEnvironmentVariable("SPINNER_PROBE");
        if (probe == "first frame")
            StartCoroutine(ReadFirstFrame());
        else if (!string.IsNullOrEmpty(probe))
            Debug.Log("Spinner probe " + probe + ": " + Probe(probe, System.Environment.GetEnvironmentVariable("SPINNER_PROBE_FILE")));
        Debug.Log("Spinner started");
    }

    // What a game's own file handling meets, for the player's checks: a
    // folder it is given with the text of a file it reads there (after
    // writing it, in the persistent and cache folders), the text of a file it
    // reads (or writes, then reads) by a relative path, or the current
    // directory after entering its streaming assets and a file read there.
    static string Probe(string probe, string file)
    {
        try
        {
            string folder;
            switch (probe)
            {
                case "dataPath": folder = Application.dataPath; break;
                case "streamingAssetsPath": folder = Application.streamingAssetsPath; break;
                case "persistentDataPath": folder = Application.persistentDataPath; break;
                case "temporaryCachePath": folder = Application.temporaryCachePath; break;
                case "current directory": folder = System.IO.Directory.GetCurrentDirectory(); break;
                case "relative read": return "'" + System.IO.File.ReadAllText(file) + "'";
                case "relative write":
                    System.IO.File.WriteAllText(file, "written by the game");
                    return "'" + System.IO.File.ReadAllText(file) + "'";
                case "activated display":
                    // The main display taken for the game, as a multi-display game starts:
                    // full screen at the desktop's size.
                    Display.main.Activate();
                    return "screen " + Screen.width + " x " + Screen.height + ", full screen " + Screen.fullScreen +
                           ", display " + Display.main.systemWidth + " x " + Display.main.systemHeight;
                case "entered streamingAssetsPath":
                    System.IO.Directory.SetCurrentDirectory(Application.streamingAssetsPath);
                    return "'" + System.IO.Directory.GetCurrentDirectory() + "' with '" + System.IO.File.ReadAllText(file) + "'";
                default: return "no such probe";
            }
            string path = System.IO.Path.Combine(folder, file);
            if (probe == "persistentDataPath" || probe == "temporaryCachePath")
                System.IO.File.WriteAllText(path, "written by the game");
            return "'" + folder + "' with '" + System.IO.File.ReadAllText(path) + "'";
        }
        catch (System.Exception e)
        {
            return "failed, " + e.GetType().Name + ": " + e.Message;
        }
    }

    // The screen as the first frame drew it, read back at its end, as the
    // window checks' probe grids a screenshot (8 x 8 cells of mean luminance
    // in 16 levels, rows from the top); then the game hangs in its next
    // frame, which shows the first one.
    IEnumerator ReadFirstFrame()
    {
        yield return new WaitForEndOfFrame();
        int width = Screen.width, height = Screen.height;
        Texture2D screen = new Texture2D(width, height, TextureFormat.RGB24, false);
        screen.ReadPixels(new Rect(0, 0, width, height), 0, 0, false);
        Color32[] pixels = screen.GetPixels32();
        var grid = new System.Text.StringBuilder();
        for (int cy = 0; cy < 8; ++cy)
        {
            for (int cx = 0; cx < 8; ++cx)
            {
                int x0 = cx * width / 8, x1 = (cx + 1) * width / 8;
                int y0 = cy * height / 8, y1 = (cy + 1) * height / 8;
                double total = 0.0;
                for (int y = y0; y < y1; ++y)
                {
                    // The texture's rows run from the bottom.
                    int row = (height - 1 - y) * width;
                    for (int x = x0; x < x1; ++x)
                    {
                        Color32 p = pixels[row + x];
                        total += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
                    }
                }
                int count = System.Math.Max((y1 - y0) * (x1 - x0), 1);
                grid.Append(System.Math.Min(15, (int)(total / count) / 16).ToString("x"));
            }
        }
        Debug.Log("Spinner probe first frame: frame " + Time.frameCount + ", " + width + " x " + height + ", grid " + grid);
        m_HangsNow = true;
    }

    // A "save before you quit?" screen: the quit is refused while the game
    // has quits left to refuse.
    void OnApplicationQuit()
    {
        if (m_QuitsToCancel == 0)
            return;
        if (m_QuitsCancelled < m_QuitsToCancel)
        {
            Application.CancelQuit();
            ++m_QuitsCancelled;
            m_FramesSinceCancel = 0;
            Debug.Log("Spinner cancelled quit " + m_QuitsCancelled);
            return;
        }
        Debug.Log("Spinner quits");
    }

    // The player pauses a game whose window loses the focus.
    void OnApplicationPause(bool paused)
    {
        Debug.Log(paused ? "Spinner paused" : "Spinner resumed");
    }

    void Update()
    {
        float deltaTime = Time.deltaTime;
        transform.RotateAround(Vector3.up, degreesPerSecond * deltaTime * Mathf.Deg2Rad);
        m_Elapsed += deltaTime;

        if (!m_ResolutionRequested && resolutionWidth > 0 && resolutionHeight > 0)
        {
            m_ResolutionRequested = true;
            Screen.SetResolution(resolutionWidth, resolutionHeight, resolutionFullScreen);
        }
        if (!m_ScreenshotTaken && m_Elapsed >= screenshotAfterSeconds && !string.IsNullOrEmpty(screenshotPath))
        {
            m_ScreenshotTaken = true;
            Application.CaptureScreenshot(screenshotPath);
            if (m_ResolutionRequested)
                Debug.Log("Spinner screen " + Screen.width + " x " + Screen.height + ", full screen " + Screen.fullScreen +
                          ", camera aspect " + Camera.main.aspect.ToString("0.000", System.Globalization.CultureInfo.InvariantCulture));
        }
        if (!m_QuitRequested && quitAfterSeconds > 0.0f && m_Elapsed >= quitAfterSeconds)
        {
            m_QuitRequested = true;
            if (exitCode >= 0)
            {
                System.Environment.Exit(exitCode);
                Debug.Log("Spinner went on after its exit");
            }
            else
                Application.Quit();
        }
        if (m_FramesSinceCancel >= 0 && ++m_FramesSinceCancel > kFramesAfterACancelledQuit)
        {
            m_FramesSinceCancel = -1;
            Debug.Log("Spinner ran " + kFramesAfterACancelledQuit + " frames after its cancelled quit");
            Application.Quit();
        }
        if (SoakProbe.Step("SpinningCube"))
            Application.Quit();
        if (m_HangsNow || (hangAfterSeconds > 0.0f && m_Elapsed >= hangAfterSeconds))
        {
            Debug.Log("Spinner hangs");
            while (m_HangsNow || hangAfterSeconds > 0.0f)
                m_Elapsed += 1.0f;
        }
    }
}
