using NorvoEngine;

// The HUD scene's root, loaded on top of a level and unloaded again.
public class HudOverlay : MonoBehaviour
{
    public static bool Alive;

    void Awake()
    {
        Alive = true;
        Debug.Log("HUD loaded over " + NorvoEngine.SceneManagement.SceneManager.GetActiveScene().name);
    }

    void OnDestroy()
    {
        Alive = false;
        Debug.Log("HUD unloaded");
    }
}
