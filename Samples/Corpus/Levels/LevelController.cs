using System.Collections;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// A level: the first collects its coins (with a pause in the middle), saves
// and shows the HUD over itself before the next; the second restarts once
// by its own name, then ends the game.
public class LevelController : MonoBehaviour
{
    public int levelNumber = 1;
    static int level2Starts;
    int ticks;

    void Start()
    {
        Scene scene = SceneManager.GetActiveScene();
        Debug.Log("Level " + levelNumber + " started in scene " + scene.name + " (build index " + scene.buildIndex + ")");
        Verdict.Equal("one game manager after loading " + scene.name, 1, FindObjectsOfType(typeof(GameManager)).Length);
        Verdict.Equal("the menu's game manager kept in " + scene.name, GameManager.FirstInstanceID, GameManager.Instance.GetInstanceID());
        Verdict.Check("the hidden audio manager kept in " + scene.name, !AudioManager.Destroyed && AudioManager.Instance != null,
                      "destroyed by the load");
        Verdict.Equal("one audio manager in " + scene.name, 1, FindObjectsOfType(typeof(AudioManager)).Length);
        if (levelNumber == 1)
            StartCoroutine(PlayLevel1());
        else
            StartCoroutine(PlayLevel2());
    }

    void Tick()
    {
        ticks++;
    }

    IEnumerator PlayLevel1()
    {
        InvokeRepeating("Tick", 0.1f, 0.1f);
        List<GameObject> coins = new List<GameObject>();
        foreach (Transform child in GameObject.Find("Coins").transform)
            coins.Add(child.gameObject);
        foreach (GameObject coin in coins)
        {
            yield return new WaitForSeconds(0.2f);
            coin.SendMessage("OnCollected", 1, SendMessageOptions.RequireReceiver);
        }
        yield return StartCoroutine(Pause());
        yield return new WaitForSeconds(0.2f);
        CancelInvoke("Tick");
        Verdict.Equal("coins collected", 3, Coin.Collected);
        Verdict.Equal("coins gone after their delay", 3, Coin.Destroyed);
        // 0.6 s of coins, a paused stretch that does not count, then 0.2 s.
        Verdict.InRange("ticks every 0.1 s while the clock ran", 7, 8, ticks);

        PlayerPrefs.SetInt("unlocked", 2);
        PlayerPrefs.Save();
        SceneManager.LoadScene("HUD", LoadSceneMode.Additive);
        yield return null;
        Verdict.Equal("scenes loaded with the HUD", 2, SceneManager.sceneCount);
        Verdict.Check("the HUD's root is there", GameObject.Find("HUD") != null && HudOverlay.Alive, "not found");
        Verdict.Equal("the level stays the active scene", "Level1", SceneManager.GetActiveScene().name);
        SceneManager.UnloadScene("HUD");
        yield return null;
        Verdict.Equal("scenes loaded after the HUD's unload", 1, SceneManager.sceneCount);
        Verdict.Check("the HUD's root is gone", !HudOverlay.Alive, "still alive");
        SceneManager.LoadScene(2);
    }

    // The pause menu: the clock stops and a timer waits; the real time and
    // the music go on.
    IEnumerator Pause()
    {
        Time.timeScale = 0.0f;
        float pausedAt = Time.time;
        float unscaledAt = Time.unscaledTime;
        float musicAt = AudioManager.Instance.musicTime;
        int ticksAt = ticks;
        for (int frame = 0; frame < 15; frame++)
            yield return null;
        Verdict.Equal("the clock stands while paused", pausedAt, Time.time);
        Verdict.Equal("no tick while paused", ticksAt, ticks);
        Verdict.Check("the real time moves on while paused", Time.unscaledTime > unscaledAt, "stood at " + unscaledAt);
        Verdict.Check("the music plays on while paused", AudioManager.Instance.musicTime > musicAt, "stood at " + musicAt);
        Time.timeScale = 1.0f;
    }

    IEnumerator PlayLevel2()
    {
        level2Starts++;
        yield return new WaitForSeconds(0.2f);
        if (level2Starts == 1)
        {
            Debug.Log("Restarting " + SceneManager.GetActiveScene().name);
            SceneManager.LoadScene(SceneManager.GetActiveScene().name);
            yield break;
        }
        Verdict.Equal("levels the manager saw loaded", "0,1,2,2", string.Join(",", GameManager.Instance.levelsLoaded.ConvertAll(l => l.ToString()).ToArray()));
        Verdict.Equal("game manager duplicates removed", 3, GameManager.Duplicates);
        Verdict.Equal("audio managers made, the kept one among them", 4, AudioManager.Created);

        Progress finished = Progress.Finished();
        Progress again = JsonUtility.FromJson<Progress>(JsonUtility.ToJson(finished));
        Verdict.Equal("saved doubles read back unchanged", "", Progress.Difference(finished, again));
        finished.Save();
        PlayerPrefs.SetInt("unlocked", 3);
        PlayerPrefs.Save();
        Verdict.Screenshot();
        yield return null;
        Verdict.End();
    }

    void Update()
    {
        if (Time.frameCount > 600)
            Verdict.GiveUp("the end of level " + levelNumber);
    }
}
