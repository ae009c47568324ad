using NorvoEngine;

// The clips the radio makes in code: a lead tone written with SetData, a
// pad a reader fills once when the clip is made, an arpeggio a reader
// streams while it plays, and a short blip for the echo.
public class Synthesizer : MonoBehaviour
{
    public float leadHz = 660;
    public float padHz = 990;
    public float arpHz = 2000;
    public float blipHz = 3000;

    public AudioClip Lead { get; private set; }
    public AudioClip Pad { get; private set; }
    public AudioClip Arp { get; private set; }
    public AudioClip Blip { get; private set; }
    public float[] LeadSamples { get; private set; }
    public float[] PadSamples { get; private set; }

    int rate;
    int padPosition;
    int arpPosition;
    public int StreamReads { get; private set; }

    void Awake()
    {
        rate = AudioSettings.outputSampleRate;
        LeadSamples = Tone(leadHz, rate, 0.4f);
        Lead = AudioClip.Create("Lead", LeadSamples.Length, 1, rate, false);
        Lead.SetData(LeadSamples, 0);
        PadSamples = new float[rate];
        for (int i = 0; i < rate; i++)
            PadSamples[i] = PadAt(i);
        Pad = AudioClip.Create("Pad", rate, 1, rate, false, FillPad);
        Arp = AudioClip.Create("Arp", rate * 4, 1, rate, true, StreamArp, SeekArp);
        float[] blip = Tone(blipHz, rate / 20, 0.5f);
        Blip = AudioClip.Create("Blip", blip.Length, 1, rate, false);
        Blip.SetData(blip, 0);
    }

    // That many samples of an even tone at the output's rate.
    float[] Tone(float hz, int length, float level)
    {
        float[] samples = new float[length];
        for (int i = 0; i < length; i++)
            samples[i] = level * Mathf.Sin(2 * Mathf.PI * hz * i / rate);
        return samples;
    }

    // The pad swells over its second and holds: the reader writes on from
    // where it was, as it has no place to seek to.
    float PadAt(int position)
    {
        float swell = 0.1f + 0.2f * Mathf.Min(position, rate) / rate;
        return swell * Mathf.Sin(2 * Mathf.PI * padHz * position / rate);
    }

    void FillPad(float[] data)
    {
        for (int i = 0; i < data.Length; i++)
            data[i] = PadAt(padPosition + i);
        padPosition += data.Length;
    }

    // Called on the audio's own thread while the clip plays.
    void StreamArp(float[] data)
    {
        for (int i = 0; i < data.Length; i++)
            data[i] = 0.4f * Mathf.Sin(2 * Mathf.PI * arpHz * (arpPosition + i) / rate);
        arpPosition += data.Length;
        StreamReads++;
    }

    void SeekArp(int position)
    {
        arpPosition = position;
    }
}
