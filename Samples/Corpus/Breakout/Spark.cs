using NorvoEngine;

// A pooled spark where a brick broke: shown, then hidden again for reuse.
public class Spark : MonoBehaviour
{
    public static int Shown;

    void OnEnable()
    {
        Shown++;
        Invoke("Hide", 0.2f);
    }

    void Hide()
    {
        gameObject.SetActive(false);
    }
}
