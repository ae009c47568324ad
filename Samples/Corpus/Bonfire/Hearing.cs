using NorvoEngine;

// What the camper hears: a tone's loudness in the listener's mix (after
// distance, panning and every filter) on either ear, or in one source's own
// sound (before its filters), read from the spectrum; and the loudest
// sample of the mix's latest block.
public static class Hearing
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

    public const int LeftEar = 0, RightEar = 1;

    public static float InMix(float hz, int ear = LeftEar)
    {
        AudioListener.GetSpectrumData(spectrum, ear, FFTWindow.BlackmanHarris);
        return Around(hz);
    }

    public static float InSource(AudioSource source, float hz)
    {
        source.GetSpectrumData(spectrum, 0, FFTWindow.BlackmanHarris);
        return Around(hz);
    }

    public static float LoudestInMix()
    {
        float loudest = 0;
        for (int ear = LeftEar; ear <= RightEar; ear++)
        {
            AudioListener.GetOutputData(wave, ear);
            foreach (float sample in wave)
                loudest = Mathf.Max(loudest, Mathf.Abs(sample));
        }
        return loudest;
    }
}
