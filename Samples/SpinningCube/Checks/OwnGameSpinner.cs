using System;
using System.IO;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// The cube's script for the checks of a small game of one's own
// (scripts/check-own-game.sh), with the cube's stored fields: what it does
// comes from OWN_GAME_PROBE, and each line it logs starts "Own game: ".
//   restart        logs the scene at each start; restarts it by its name,
//                  then by its path, then quits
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

    void Update()
    {
        if (++m_Frames == 600)
        {
            Say("the probe '" + m_Probe + "' did not end in 600 frames");
            Application.Quit();
        }
    }
}
