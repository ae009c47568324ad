using NorvoEngine;

// The sounds the game makes itself, a sample at a time.
public static class Sounds
{
    public static float[] Tones(int frequency, int samples, float amplitude, params float[] hz)
    {
        float[] data = new float[samples];
        for (int i = 0; i < samples; i++)
            foreach (float tone in hz)
                data[i] += amplitude * Mathf.Sin(2 * Mathf.PI * tone * i / frequency);
        return data;
    }

    // A second of tones, looping seamlessly (whole periods of every tone).
    public static AudioClip Loop(string name, float amplitude, params float[] hz)
    {
        int rate = AudioSettings.outputSampleRate;
        AudioClip clip = AudioClip.Create(name, rate, 1, rate, false);
        clip.SetData(Tones(rate, rate, amplitude, hz), 0);
        return clip;
    }
}
