using System.Globalization;
using NorvoEngine;

// Runs the scene's steps one after the other and logs what each showed:
// the ball's landing sets off a particle burst and a sound there, then the
// character's animator is switched to its moving state, whose blend tree
// mixes its two clips by the speed the director sets, then the agent is
// sent across the walkable ground, round the obstacle. The burst's
// particle count and the sound's playing state are taken at once and
// logged once the later steps are done; a canvas text counts the steps. The
// run ends once the sound has played out. A step that never comes ends the
// run after a while with a line that says which.
public class PlaygroundDirector : MonoBehaviour
{
    const float kGiveUpAfterSeconds = 30.0f;
    const int kScreenshotFrameRate = 30;

    // Empty takes no screenshot; else every frame steps by a fixed time and
    // the screenshot is taken after that many frames, so it is the same
    // picture on every run. The run ends only once it is taken.
    public string screenshotPath = "";
    public int screenshotAfterFrames = 90;
    const int kBurstCount = 40;

    enum Step { WaitingForLanding, Measuring, SwitchingAnimator, Blending, Walking, Reporting, Done }
    // A quarter of the way from the walk (0) to the run (1).
    const float kMovingSpeed = 0.25f;

    static PlaygroundDirector s_Instance;

    Step m_Step = Step.WaitingForLanding;
    float m_Elapsed;
    int m_BurstParticles;
    bool m_SoundPlaying;
    ParticleSystem m_Burst;
    AudioSource m_Sound;
    Animator m_Animator;
    bool m_StartedIdle;
    NavMeshAgent m_Agent;
    CounterText m_Counter;
    GUIStyle m_LabelStyle;
    int m_LabelCalls;
    int m_StepsDone;
    int m_PathCorners;
    static readonly Vector3 s_AgentTarget = new Vector3(5.5f, 0.0f, 5.5f);

    public static string Format(Vector3 value)
    {
        return string.Format(CultureInfo.InvariantCulture, "({0:F2}, {1:F2}, {2:F2})", value.x, value.y, value.z);
    }

    public static void BallLanded(Vector3 position)
    {
        if (s_Instance != null)
            s_Instance.OnBallLanded(position);
    }

    int m_Frames;
    bool m_ScreenshotTaken;

    void Awake()
    {
        s_Instance = this;
        if (!string.IsNullOrEmpty(screenshotPath))
            Time.captureFramerate = kScreenshotFrameRate;
    }

    void Start()
    {
        m_Burst = GameObject.Find("Burst").GetComponent<ParticleSystem>();
        m_Sound = GameObject.Find("Ball").GetComponent<AudioSource>();
        m_Sound.clip = MakeThud();
        m_Animator = GameObject.Find("Character").GetComponent<Animator>();
        m_Agent = GameObject.Find("Agent").GetComponent<NavMeshAgent>();
        m_Counter = GameObject.Find("Counter").GetComponent<CounterText>();
    }

    // The canvas counter shows how many steps are done.
    void StepDone()
    {
        m_Counter.Show(++m_StepsDone);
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
        // Taken before the sound starts, so no sample before it is the sound's.
        Debug.Log(string.Format(CultureInfo.InvariantCulture, "Landing sound played at DSP time {0:F6} s of a {1} Hz output",
                                AudioSettings.dspTime, AudioSettings.outputSampleRate));
        m_Sound.Play();
        StepDone();
        m_Step = Step.Measuring;
    }

    void Update()
    {
        if (SoakProbe.Step("Playground", m_Step == Step.Done))
            Application.Quit();
        m_Elapsed += Time.deltaTime;
        // The console opened by an error would cover part of the picture.
        if (!string.IsNullOrEmpty(screenshotPath))
            Debug.developerConsoleVisible = false;
        if (!m_ScreenshotTaken && !string.IsNullOrEmpty(screenshotPath) && ++m_Frames >= screenshotAfterFrames)
        {
            m_ScreenshotTaken = true;
            Application.CaptureScreenshot(screenshotPath);
        }
        switch (m_Step)
        {
            case Step.WaitingForLanding:
                GiveUpAfterAWhile("the ball's landing");
                break;
            case Step.Measuring:
                m_BurstParticles = m_Burst.particleCount;
                m_SoundPlaying = m_Sound.isPlaying;
                m_StartedIdle = m_Animator.GetCurrentAnimatorStateInfo(0).IsName("Idle");
                m_Animator.SetFloat("Speed", kMovingSpeed);
                m_Animator.SetBool("Landed", true);
                m_Step = Step.SwitchingAnimator;
                break;
            case Step.SwitchingAnimator:
                if (m_Animator.GetCurrentAnimatorStateInfo(0).IsName("Moving"))
                {
                    Debug.Log("Animator state changed from " + (m_StartedIdle ? "Idle" : "another state") + " to Moving");
                    StepDone();
                    m_Step = Step.Blending;
                }
                else
                    GiveUpAfterAWhile("the animator's state change");
                break;
            case Step.Blending:
                // The clips' shares are the tree's own once the transition
                // into the state is over.
                if (!m_Animator.IsInTransition(0))
                {
                    LogBlend();
                    if (!m_Agent.SetDestination(s_AgentTarget))
                        Debug.Log("The agent could not be sent to " + Format(s_AgentTarget));
                    m_Step = Step.Walking;
                }
                else
                    GiveUpAfterAWhile("the end of the animator's transition");
                break;
            case Step.Walking:
                WatchTheAgent();
                break;
            case Step.Reporting:
                if (!m_ScreenshotTaken && !string.IsNullOrEmpty(screenshotPath))
                    break;
                if (m_Sound.isPlaying)
                {
                    GiveUpAfterAWhile("the end of the landing sound");
                    break;
                }
                Debug.Log("Particles after the burst: " + m_BurstParticles);
                Debug.Log("Landing sound playing: " + (m_SoundPlaying ? "true" : "false"));
                Debug.Log("Canvas counter reads \"" + m_Counter.text + "\" in " + m_Counter.glyphVertices + " glyph vertices");
                Debug.Log("Immediate-mode label drawn in " + m_LabelCalls + " GUI events");
                Finish();
                break;
        }
    }

    void LogBlend()
    {
        string shares = "";
        foreach (AnimatorClipInfo info in m_Animator.GetCurrentAnimatorClipInfo(0))
            shares += (shares.Length > 0 ? ", " : "") + (info.clip != null ? info.clip.name : "no clip") + " " +
                      info.weight.ToString("F2", CultureInfo.InvariantCulture);
        Debug.Log("Blend tree at Speed " + m_Animator.GetFloat("Speed").ToString("F2", CultureInfo.InvariantCulture) +
                  " plays " + shares);
    }

    // The path's corner count is taken once it is planned: more than the two
    // ends means it bends round the obstacle.
    void WatchTheAgent()
    {
        if (m_Agent.pathPending)
            return;
        if (m_PathCorners == 0 && m_Agent.hasPath)
            m_PathCorners = m_Agent.path.corners.Length;
        Vector3 position = m_Agent.transform.position;
        float dx = position.x - s_AgentTarget.x, dz = position.z - s_AgentTarget.z;
        float distance = (float)System.Math.Sqrt(dx * dx + dz * dz);
        if (m_PathCorners > 0 && m_Agent.remainingDistance <= m_Agent.stoppingDistance)
        {
            Debug.Log("Agent arrived at " + Format(position) + ", " +
                      distance.ToString("F2", CultureInfo.InvariantCulture) + " from its target (stopping distance " +
                      m_Agent.stoppingDistance.ToString("F2", CultureInfo.InvariantCulture) + ") along a path of " +
                      m_PathCorners + " corners");
            StepDone();
            m_Step = Step.Reporting;
        }
        else
            GiveUpAfterAWhile("the agent's arrival");
    }

    // The immediate-mode label names the scene in the window's corner.
    void OnGUI()
    {
        if (m_LabelStyle == null)
            m_LabelStyle = new GUIStyle();
        ++m_LabelCalls;
        GUI.Label(new Rect(16.0f, 80.0f, 300.0f, 24.0f), new GUIContent("Norvo playground"), m_LabelStyle);
    }

    void GiveUpAfterAWhile(string awaited)
    {
        if (m_Elapsed < kGiveUpAfterSeconds)
            return;
        Debug.Log("Playground gave up waiting for " + awaited);
        Finish();
    }

    // A soak run goes on with the scene at rest until its frames are done.
    void Finish()
    {
        Debug.Log("Playground finished");
        m_Step = Step.Done;
        if (!SoakProbe.soaking)
            Application.Quit();
    }
}
