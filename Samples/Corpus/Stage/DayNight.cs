using NorvoEngine;

// The stage's clock: the hour turns the ambient light, the sky, the fog and
// the sun from noon to midnight and back. The director moves it on; in a
// window the right arrow moves it six hours.
public class DayNight : MonoBehaviour
{
    public Light sun;
    public Material sky;

    public static DayNight Instance;
    float hour = 12;

    public float Hour { get { return hour; } }

    static readonly Color DayAmbient = new Color(0.2f, 0.2f, 0.22f);
    static readonly Color NightAmbient = new Color(0.04f, 0.05f, 0.1f);
    static readonly Color DaySky = new Color(0.3f, 0.5f, 0.85f);
    static readonly Color NightSky = new Color(0.02f, 0.03f, 0.08f);
    static readonly Color DayFog = new Color(0.45f, 0.5f, 0.6f);
    static readonly Color NightFog = new Color(0.05f, 0.05f, 0.1f);
    const float DaySun = 0.35f;

    void Awake()
    {
        Instance = this;
    }

    void Start()
    {
        Apply();
    }

    // 1 at noon, 0 at midnight.
    public float Daylight
    {
        get { return 0.5f + 0.5f * Mathf.Cos((hour - 12) / 12 * Mathf.PI); }
    }

    public Color Ambient { get { return Color.Lerp(NightAmbient, DayAmbient, Daylight); } }
    public Color Sky { get { return Color.Lerp(NightSky, DaySky, Daylight); } }
    public Color Fog { get { return Color.Lerp(NightFog, DayFog, Daylight); } }
    public float Sun { get { return DaySun * Daylight; } }

    public void Advance(float hours)
    {
        hour = (hour + hours) % 24;
        Apply();
    }

    void Update()
    {
        if (Input.GetKeyDown(KeyCode.RightArrow))
        {
            Debug.Log("The clock moves on six hours");
            Advance(6);
        }
    }

    void Apply()
    {
        RenderSettings.ambientLight = Ambient;
        RenderSettings.fogColor = Fog;
        sky.SetColor("_Color", Sky);
        sun.intensity = Sun;
    }
}
