using System.Globalization;
using NorvoEngine;

// Plays the song, then the tone, each from a frame of the output's clock,
// logs the frames and quits once both have played out, after a short
// silence. A run whose clock never gets there ends after a while with a line
// that says so.
public class Jukebox : MonoBehaviour
{
    // Time for the schedule to reach the mixer before the song starts; the
    // silence after each clip.
    const double kLeadSeconds = 0.3;
    const double kGapSeconds = 0.3;
    const float kGiveUpAfterSeconds = 20.0f;

    double m_EndTime;
    float m_Elapsed;
    bool m_Quitting;

    void Start()
    {
        AudioSource song = GameObject.Find("Song").GetComponent<AudioSource>();
        AudioSource tone = GameObject.Find("Tone").GetComponent<AudioSource>();
        int rate = AudioSettings.outputSampleRate;
        long songFrame = (long)((AudioSettings.dspTime + kLeadSeconds) * rate);
        long toneFrame = songFrame + (long)((song.clip.length + kGapSeconds) * rate);
        Schedule(song, songFrame, rate);
        Schedule(tone, toneFrame, rate);
        m_EndTime = (double)toneFrame / rate + tone.clip.length + kGapSeconds;
    }

    static void Schedule(AudioSource source, long frame, int rate)
    {
        Debug.Log(string.Format(CultureInfo.InvariantCulture, "{0} scheduled at output frame {1} of a {2} Hz output",
                                source.gameObject.name, frame, rate));
        // Half a frame in, as the clock's conversion truncates.
        source.PlayScheduled((frame + 0.5) / rate);
    }

    void Update()
    {
        if (m_Quitting)
            return;
        m_Elapsed += Time.deltaTime;
        if (AudioSettings.dspTime >= m_EndTime)
            Quit("Jukebox finished");
        else if (m_Elapsed > kGiveUpAfterSeconds)
            Quit(string.Format(CultureInfo.InvariantCulture, "Jukebox gave up at DSP time {0:F3} s", AudioSettings.dspTime));
    }

    void Quit(string line)
    {
        m_Quitting = true;
        Debug.Log(line);
        Application.Quit();
    }
}
