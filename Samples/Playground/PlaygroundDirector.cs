using System.Globalization;
using NorvoEngine;

// Runs the scene's steps one after the other and logs what each showed:
// the ball's landing sets off a particle burst and a sound there; the
// burst's particle count and the sound's playing state are taken at once
// and logged once the later steps are done. A step that never comes ends
// the run after a while with a line that says which.
public class PlaygroundDirector : MonoBehaviour
{
    const float kGiveUpAfterSeconds = 30.0f;
    const int kBurstCount = 40;

    enum Step { WaitingForLanding, Measuring, Reporting, Done }

    static PlaygroundDirector s_Instance;

    Step m_Step = Step.WaitingForLanding;
    float m_Elapsed;
    int m_BurstParticles;
    bool m_SoundPlaying;
    ParticleSystem m_Burst;
    AudioSource m_Sound;

    public static string Format(Vector3 value)
    {
        return string.Format(CultureInfo.InvariantCulture, "({0:F2}, {1:F2}, {2:F2})", value.x, value.y, value.z);
    }

    public static void BallLanded(Vector3 position)
    {
        if (s_Instance != null)
            s_Instance.OnBallLanded(position);
    }

    void Awake()
    {
        s_Instance = this;
    }

    void Start()
    {
        m_Burst = GameObject.Find("Burst").GetComponent<ParticleSystem>();
        m_Sound = GameObject.Find("Ball").GetComponent<AudioSource>();
        m_Sound.clip = MakeThud();
    }

    // Half a second of a falling tone that dies away.
    static AudioClip MakeThud()
    {
        const int frequency = 22050;
        float[] samples = new float[frequency / 2];
        for (int i = 0; i < samples.Length; ++i)
        {
            float t = (float)i / frequency;
            samples[i] = (float)(System.Math.Sin(2.0 * System.Math.PI * (180.0 - 120.0 * t) * t) * System.Math.Exp(-6.0 * t)) * 0.8f;
        }
        AudioClip clip = AudioClip.Create("Thud", samples.Length, 1, frequency, false);
        clip.SetData(samples, 0);
        return clip;
    }

    void OnBallLanded(Vector3 position)
    {
        if (m_Step != Step.WaitingForLanding)
            return;
        m_Burst.transform.position = position;
        m_Burst.Emit(kBurstCount);
        m_Sound.Play();
        m_Step = Step.Measuring;
    }

    void Update()
    {
        m_Elapsed += Time.deltaTime;
        switch (m_Step)
        {
            case Step.WaitingForLanding:
                GiveUpAfterAWhile("the ball's landing");
                break;
            case Step.Measuring:
                m_BurstParticles = m_Burst.particleCount;
                m_SoundPlaying = m_Sound.isPlaying;
                m_Step = Step.Reporting;
                break;
            case Step.Reporting:
                Debug.Log("Particles after the burst: " + m_BurstParticles);
                Debug.Log("Landing sound playing: " + (m_SoundPlaying ? "true" : "false"));
                Finish();
                break;
        }
    }

    void GiveUpAfterAWhile(string awaited)
    {
        if (m_Elapsed < kGiveUpAfterSeconds)
            return;
        Debug.Log("Playground gave up waiting for " + awaited);
        Finish();
    }

    void Finish()
    {
        Debug.Log("Playground finished");
        m_Step = Step.Done;
        Application.Quit();
    }
}
