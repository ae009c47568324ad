using System.Collections;
using System.IO;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// The title screen: checks where the game is and what it saved last time,
// then "presses Play".
public class MenuController : MonoBehaviour
{
    public static int Session;

    void Start()
    {
        Verdict.Begin("Levels");
        Scene scene = SceneManager.GetActiveScene();
        Verdict.Equal("the first scene's name", "Menu", scene.name);
        Verdict.Equal("the first scene's build index", 0, scene.buildIndex);
        Verdict.Equal("scenes in the build settings", 4, SceneManager.sceneCountInBuildSettings);
        Verdict.Equal("the screen's size", "640 x 480", Screen.width + " x " + Screen.height);
        Verdict.Check("dataPath names the game's data folder", Directory.Exists(Path.Combine(Application.dataPath, "Managed")),
                      Application.dataPath);
        string levels = Path.Combine(Application.streamingAssetsPath, "levels.json");
        Verdict.Check("the level list is in StreamingAssets", File.Exists(levels), levels);
        if (File.Exists(levels))
            Verdict.Equal("the level list", "{\"names\":[\"Level1\",\"Level2\"]}", File.ReadAllText(levels).Trim());

        Session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", Session);
        PlayerPrefs.Save();
        Debug.Log("Session " + Session + ", level " + PlayerPrefs.GetInt("unlocked", 1) + " unlocked");
        Progress saved = Progress.Load();
        if (Session == 1)
            Verdict.Check("a first session finds no saved progress", saved == null, "found " + Progress.FilePath);
        else
        {
            Verdict.Equal("the last session unlocked", 3, PlayerPrefs.GetInt("unlocked", 1));
            Verdict.Check("the last session's progress is saved", saved != null, "no " + Progress.FilePath);
            if (saved != null)
                Verdict.Equal("the last session's progress reads back unchanged", "", Progress.Difference(Progress.Finished(), saved));
        }
        StartCoroutine(PressPlay());
    }

    IEnumerator PressPlay()
    {
        yield return new WaitForSeconds(0.5f);
        GameManager.Instance.Play("Level1");
    }

    void Update()
    {
        if (Time.frameCount > 600)
            Verdict.GiveUp("the first level");
    }
}
