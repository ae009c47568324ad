using System;
using NorvoEngine;

// Records the configuration-changed events ("T" for a device change, "F"
// otherwise); the handler may reset the audio system again itself.
public static class AudioConfigurationProbe
{
    static string s_Seen = "";
    static int s_ResetsLeft;

    static void Handler(bool deviceWasChanged)
    {
        s_Seen += deviceWasChanged ? "T" : "F";
        if (s_ResetsLeft-- > 0)
            AudioSettings.Reset(AudioSettings.GetConfiguration());
    }

    public static string Listen(int resetsFromHandler)
    {
        s_Seen = "";
        s_ResetsLeft = resetsFromHandler;
        AudioSettings.OnAudioConfigurationChanged -= Handler;
        AudioSettings.OnAudioConfigurationChanged += Handler;
        return "";
    }

    public static string Stop()
    {
        AudioSettings.OnAudioConfigurationChanged -= Handler;
        return s_Seen;
    }

    public static string Seen()
    {
        return s_Seen;
    }

    public static string SetListenerVolume(float volume)
    {
        AudioListener.volume = volume;
        return "";
    }

    public static string SetSpatializerFloat(AudioSource source, int index, float value)
    {
        return source.SetSpatializerFloat(index, value) ? "True" : "False";
    }

    // The value as a whole number, "none" when the source has no such setting.
    public static string GetSpatializerFloat(AudioSource source, int index)
    {
        float value;
        return source.GetSpatializerFloat(index, out value) ? ((int)value).ToString() : "none";
    }

    public static string Reset()
    {
        return AudioSettings.Reset(AudioSettings.GetConfiguration()) ? "True" : "False";
    }

    public static string SetListenerPause(bool paused)
    {
        AudioListener.pause = paused;
        return "";
    }

    // The DSP time in microseconds, without the culture's number format.
    public static string DspTime()
    {
        return Microseconds(AudioSettings.dspTime);
    }

    // "<reset> <time before> <time after>" of a restart at `rate`; the source
    // is then scheduled one second past the time read before it.
    public static string ScheduleAcrossReset(AudioSource source, int rate)
    {
        double before = AudioSettings.dspTime;
        AudioConfiguration configuration = AudioSettings.GetConfiguration();
        configuration.sampleRate = rate;
        bool reset = AudioSettings.Reset(configuration);
        string after = Microseconds(AudioSettings.dspTime);
        source.PlayScheduled(before + 1.0);
        return reset + " " + Microseconds(before) + " " + after;
    }

    static string Microseconds(double seconds)
    {
        return ((long)Math.Round(seconds * 1e6)).ToString();
    }
}
