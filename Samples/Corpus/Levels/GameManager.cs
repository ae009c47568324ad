using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// The game's manager, kept across loads: one in the menu and one in each
// level (so a level played on its own has one too); the first one wins.
public class GameManager : MonoBehaviour
{
    public static GameManager Instance;
    public static int FirstInstanceID;
    public static int Duplicates;
    public List<int> levelsLoaded = new List<int>();

    void Awake()
    {
        if (Instance != null && Instance != this)
        {
            Duplicates++;
            Debug.Log("GameManager duplicate in " + SceneManager.GetActiveScene().name + " removed");
            DestroyImmediate(gameObject);
            return;
        }
        Instance = this;
        FirstInstanceID = GetInstanceID();
        DontDestroyOnLoad(gameObject);
    }

    void OnLevelWasLoaded(int level)
    {
        levelsLoaded.Add(level);
        Debug.Log("GameManager saw level " + level + " loaded: " + SceneManager.GetActiveScene().name);
    }

    public void Play(string sceneName)
    {
        Debug.Log("Loading " + sceneName);
        SceneManager.LoadScene(sceneName);
    }
}
