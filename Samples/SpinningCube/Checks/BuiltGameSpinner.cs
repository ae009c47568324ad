using NorvoEngine;
using NorvoEngine.SceneManagement;

// The cube's script for the check of what a built game finds
// (scripts/check-sample-builder.sh), with the cube's stored fields: in its
// first start it looks up each shader the scene ships by name, compares the
// lit one with the shader the cube draws with, and loads build index 0
// again; the second start logs the scene it is in and quits. A load that
// never comes is said after 100 frames, and the game quits.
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
    int m_Frames = 0;

    static string Found(Object found) { return found != null ? "found" : "not found"; }

    void Start()
    {
        ++s_Starts;
        Scene scene = SceneManager.GetActiveScene();
        if (s_Starts > 1)
        {
            Debug.Log("Built game: start " + s_Starts + " in the scene '" + scene.name + "' of build index " +
                      scene.buildIndex);
            Application.Quit();
            return;
        }
        Debug.Log("Built game: " + SceneManager.sceneCountInBuildSettings + " scenes in the build settings");
        Shader lit = Shader.Find("Sample/Lit");
        Debug.Log("Built game: Shader.Find(\"Sample/Lit\") " + Found(lit));
        Debug.Log("Built game: Shader.Find(\"Hidden/BlitCopy\") " + Found(Shader.Find("Hidden/BlitCopy")));
        Shader drawn = GetComponent<Renderer>().sharedMaterial.shader;
        Debug.Log("Built game: the cube draws with the shader found: " + (lit != null && drawn != null && lit.GetInstanceID() == drawn.GetInstanceID()));
        SceneManager.LoadScene(0);
    }

    void Update()
    {
        if (s_Starts == 1 && ++m_Frames == 100)
        {
            Debug.Log("Built game: build index 0 was not loaded again in 100 frames");
            Application.Quit();
        }
    }
}
