using System;
using System.IO;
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
//   screenshot     takes a screenshot into Application.dataPath's
//                  "shot.png" in its fifth frame, and quits three later
// A probe that never ends is said after 600 frames, and the game quits.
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

    static int s_Starts = 0;
    string m_Probe;
    int m_Frames = 0;

    static void Say(string line) { Debug.Log("Own game: " + line); }

    void Start()
    {
        m_Probe = Environment.GetEnvironmentVariable("OWN_GAME_PROBE") ?? "";
        switch (m_Probe)
        {
            case "restart": Restart(); break;
            case "folders": Folders(); break;
            case "screenshot": Time.captureFramerate = 30; break;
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

    void Update()
    {
        ++m_Frames;
        if (m_Probe == "screenshot" && m_Frames == 5)
            Application.CaptureScreenshot(Path.Combine(Application.dataPath, "shot.png"));
        if (m_Probe == "screenshot" && m_Frames == 8)
            Application.Quit();
        if (m_Frames == 600)
        {
            Say("the probe '" + m_Probe + "' did not end in 600 frames");
            Application.Quit();
        }
    }
}
