using NorvoEngine;

// Every level makes sure the audio manager exists, the lazy way: it adds
// one, and the manager's own Awake removes it again when one is kept.
public class LevelBootstrap : MonoBehaviour
{
    void Awake()
    {
        GameObject holder = new GameObject("AudioManager");
        AudioManager added = holder.AddComponent(typeof(AudioManager)) as AudioManager;
        Debug.Log("Bootstrap added an audio manager: " + (added != null ? "kept" : "none, one was kept already"));
    }
}
