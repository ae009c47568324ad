using NorvoEngine;

// What the show hears: the loudness of a tone in the listener's mix (after
// the mixer and every filter) or in one source's own sound (before its
// filters), read from the output's spectrum, and how loud a source plays.
public static class Ears
{
    const int Bins = 1024;
    static readonly float[] spectrum = new float[Bins];
    static readonly float[] wave = new float[1024];

    // The strongest bin within two of the tone's.
    static float Around(float hz)
    {
        float binHz = AudioSettings.outputSampleRate / 2.0f / Bins;
        int middle = Mathf.RoundToInt(hz / binHz);
        float loudest = 0;
        for (int bin = Mathf.Max(0, middle - 2); bin <= Mathf.Min(Bins - 1, middle + 2); bin++)
            loudest = Mathf.Max(loudest, spectrum[bin]);
        return loudest;
    }

    public static float InMix(float hz)
    {
        AudioListener.GetSpectrumData(spectrum, 0, FFTWindow.BlackmanHarris);
        return Around(hz);
    }

    public static float InSource(AudioSource source, float hz)
    {
        source.GetSpectrumData(spectrum, 0, FFTWindow.BlackmanHarris);
        return Around(hz);
    }

    public static float Loudest(AudioSource source)
    {
        source.GetOutputData(wave, 0);
        float loudest = 0;
        foreach (float sample in wave)
            loudest = Mathf.Max(loudest, Mathf.Abs(sample));
        return loudest;
    }
}
