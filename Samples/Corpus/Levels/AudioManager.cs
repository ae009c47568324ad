using NorvoEngine;

// Background music that plays on through every level: kept across loads and
// hidden from the hierarchy, as a manager made by code usually is.
public class AudioManager : MonoBehaviour
{
    public static AudioManager Instance;
    public static bool Destroyed;
    public static int Created;
    public float musicTime;

    void Awake()
    {
        Created++;
        if (Instance != null && Instance != this)
        {
            DestroyImmediate(gameObject);
            return;
        }
        Instance = this;
        gameObject.hideFlags = HideFlags.HideInHierarchy;
        DontDestroyOnLoad(gameObject);
    }

    void Update()
    {
        musicTime += Time.unscaledDeltaTime;
    }

    void OnDestroy()
    {
        if (Instance == this)
        {
            Destroyed = true;
            Debug.Log("AudioManager destroyed after " + musicTime.ToString("0.00") + " s of music");
        }
    }
}
