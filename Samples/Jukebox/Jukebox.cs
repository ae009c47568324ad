using System.Collections;
using System.Globalization;
using NorvoEngine;

// Plays the song, then the tone, each from a frame of the output's clock,
// logs the frames and quits once both have played out, after a short
// silence. The schedule reaches the mixer at the end of the frame that makes
// it, so it is made in the second frame, once every call of a frame has run
// (and compiled) once, and logged in the next: the first frame's compiling
// and logging outlasted the lead on a busy machine, and the song started
// late. A label in the window says what plays; with a screenshot path
// one screenshot is taken of the frame that first shows the song playing. With a stream URL it plays
// that download instead, as a streamed clip on the tone's source, and says
// how much it heard before the download ended. A run whose clock never gets
// there ends after a while with a line that says so.
public class Jukebox : MonoBehaviour
{
    // Time for the schedule to reach the mixer before the song starts; the
    // silence after each clip.
    const double kLeadSeconds = 0.3;
    const double kGapSeconds = 0.3;
    const float kGiveUpAfterSeconds = 20.0f;
    // The first update runs in the frame of Start.
    const int kScheduleAtUpdate = 2;

    // Empty takes no screenshot.
    public string screenshotPath = "";
    // Empty plays the song and the tone.
    public string streamUrl = "";

    AudioSource m_Song;
    AudioSource m_Tone;
    int m_Updates;
    int m_Rate;
    long m_SongFrame;
    long m_ToneFrame;
    bool m_Scheduled;
    bool m_ScheduleLogged;
    double m_SongStart;
    double m_SongEnd;
    double m_ToneStart;
    double m_ToneEnd;
    double m_EndTime = double.MaxValue;
    float m_Elapsed;
    bool m_Quitting;
    // The label's stages, in the order the clips play.
    static readonly string[] s_StageLabels = { "Next: Song", "Playing: Song", "Next: Tone", "Playing: Tone", "Played: Song, Tone" };
    const int kSongStage = 1;
    // None shown before the first frame.
    int m_Stage = -1;
    string m_Label = "";
    GUIStyle m_LabelStyle;

    void Start()
    {
        if (!string.IsNullOrEmpty(streamUrl))
        {
            m_Label = "Streaming";
            m_EndTime = double.MaxValue;
            StartCoroutine(PlayStream());
            return;
        }
        m_Song = GameObject.Find("Song").GetComponent<AudioSource>();
        m_Tone = GameObject.Find("Tone").GetComponent<AudioSource>();
        m_Rate = AudioSettings.outputSampleRate;
    }

    // Reads the clock and schedules both clips, with no call between that
    // has not run before.
    void ScheduleClips()
    {
        float songLength = m_Song.clip.length;
        float toneLength = m_Tone.clip.length;
        m_SongFrame = (long)((AudioSettings.dspTime + kLeadSeconds) * m_Rate);
        m_ToneFrame = m_SongFrame + (long)((songLength + kGapSeconds) * m_Rate);
        // Half a frame in, as the clock's conversion truncates.
        m_Song.PlayScheduled((m_SongFrame + 0.5) / m_Rate);
        m_Tone.PlayScheduled((m_ToneFrame + 0.5) / m_Rate);
        m_Scheduled = true;
        m_SongStart = (double)m_SongFrame / m_Rate;
        m_SongEnd = m_SongStart + songLength;
        m_ToneStart = (double)m_ToneFrame / m_Rate;
        m_ToneEnd = m_ToneStart + toneLength;
        m_EndTime = m_ToneEnd + kGapSeconds;
    }

    void LogSchedule()
    {
        m_ScheduleLogged = true;
        LogScheduled(m_Song, m_SongFrame, m_Rate);
        LogScheduled(m_Tone, m_ToneFrame, m_Rate);
    }

    // Plays the download as it arrives; the run ends once it has arrived.
    IEnumerator PlayStream()
    {
        WWW download = new WWW(streamUrl);
        AudioClip clip = download.GetAudioClip(false, true);
        while (!clip.isReadyToPlay && !download.isDone)
            yield return null;
        AudioSource source = GameObject.Find("Tone").GetComponent<AudioSource>();
        source.clip = clip;
        source.Play();
        int rate = AudioSettings.outputSampleRate;
        while (!download.isDone && source.timeSamples < rate / 2)
            yield return null;
        if (download.isDone)
            Debug.Log("The stream's download ended before half a second of it was heard");
        else
            Debug.Log(string.Format(CultureInfo.InvariantCulture,
                                    "Stream heard {0} frames by output frame {1} of a {2} Hz output, {3:F1} % of its download in",
                                    source.timeSamples, (long)(AudioSettings.dspTime * rate), rate, download.progress * 100.0f));
        while (!download.isDone)
            yield return null;
        Debug.Log("Stream download finished");
        m_EndTime = AudioSettings.dspTime + kGapSeconds;
    }

    static void LogScheduled(AudioSource source, long frame, int rate)
    {
        Debug.Log(string.Format(CultureInfo.InvariantCulture, "{0} scheduled at output frame {1} of a {2} Hz output",
                                source.gameObject.name, frame, rate));
    }

    // The stage the clips are at by an output time.
    int StageAt(double time)
    {
        if (!m_Scheduled || time < m_SongStart)
            return 0;
        if (time < m_SongEnd)
            return 1;
        if (time < m_ToneStart)
            return 2;
        if (time < m_ToneEnd)
            return 3;
        return 4;
    }

    // The label moves on by one stage a frame at most, from the first stage
    // in the first frame, so every stage shows in a frame of its own however
    // long frames take. The screenshot is of the frame that moves it to the
    // song: its label is the song's whatever the output's clock reads by
    // the time the frame is drawn. True once the last stage shows.
    bool ShowStageAt(double time)
    {
        if (StageAt(time) > m_Stage)
        {
            ++m_Stage;
            if (m_Stage == kSongStage && !string.IsNullOrEmpty(screenshotPath))
                Application.CaptureScreenshot(screenshotPath);
        }
        m_Label = s_StageLabels[m_Stage];
        return m_Stage == s_StageLabels.Length - 1;
    }

    void Update()
    {
        if (SoakProbe.Step("Jukebox"))
            Application.Quit();
        if (m_Quitting)
            return;
        m_Elapsed += Time.deltaTime;
        double now = AudioSettings.dspTime;
        // The run ends once the last stage shows too.
        bool everyStageShown = true;
        if (string.IsNullOrEmpty(streamUrl))
        {
            if (m_Scheduled && !m_ScheduleLogged)
                LogSchedule();
            else if (!m_Scheduled && ++m_Updates >= kScheduleAtUpdate)
                ScheduleClips();
            everyStageShown = ShowStageAt(now);
        }
        if (now >= m_EndTime && everyStageShown)
            Quit("Jukebox finished");
        else if (m_Elapsed > kGiveUpAfterSeconds)
            Quit(string.Format(CultureInfo.InvariantCulture, "Jukebox gave up at DSP time {0:F3} s", now));
    }

    void OnGUI()
    {
        if (m_LabelStyle == null)
        {
            m_LabelStyle = new GUIStyle();
            m_LabelStyle.fontSize = 32;
            m_LabelStyle.normal.textColor = new Color(1.0f, 1.0f, 1.0f, 1.0f);
        }
        GUI.Label(new Rect(32.0f, 32.0f, 576.0f, 48.0f), new GUIContent(m_Label), m_LabelStyle);
    }

    // A soak run goes on in silence until its frames are done.
    void Quit(string line)
    {
        m_Quitting = true;
        Debug.Log(line);
        if (!SoakProbe.soaking)
            Application.Quit();
    }
}
