using System.Globalization;
using NorvoEngine;

// Logs where the legacy Animation's clip has put the child weight once the
// clip's second has passed.
public class LegacyClipReporter : MonoBehaviour
{
    const float kReportAfterSeconds = 1.5f;

    Animation m_Animation;
    Transform m_Weight;
    float m_Elapsed;
    bool m_Reported;

    void Start()
    {
        m_Animation = GetComponent<Animation>();
        m_Weight = transform.Find("Weight");
    }

    void Update()
    {
        if (m_Reported)
            return;
        m_Elapsed += Time.deltaTime;
        if (m_Elapsed < kReportAfterSeconds)
            return;
        m_Reported = true;
        string clip = m_Animation.clip != null ? m_Animation.clip.name : "no clip";
        Debug.Log("Legacy clip " + clip + (m_Animation.isPlaying ? " playing" : " stopped") + " holds Weight at height " +
                  m_Weight.localPosition.y.ToString("F2", CultureInfo.InvariantCulture));
    }
}
