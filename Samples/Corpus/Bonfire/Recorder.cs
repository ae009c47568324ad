using System.Threading;
using NorvoEngine;

// The camper's ear on one sound, a script filter after that sound's own
// filters: the audio's thread hands each block to OnAudioFilterRead, which
// keeps the left channel's samples from the moment it is armed until its
// tape is full.
public class Recorder : MonoBehaviour
{
    public const int TapeSamples = 16000;

    readonly float[] tape = new float[TapeSamples];
    int recorded;
    volatile bool armed;

    public bool Full { get { return Interlocked.CompareExchange(ref recorded, 0, 0) >= TapeSamples; } }
    public float[] Tape { get { return tape; } }

    public void Arm()
    {
        armed = false;
        Interlocked.Exchange(ref recorded, 0);
        armed = true;
    }

    void OnAudioFilterRead(float[] data, int channels)
    {
        if (!armed)
            return;
        int at = recorded;
        for (int i = 0; i < data.Length && at < TapeSamples; i += channels)
            tape[at++] = data[i];
        Interlocked.Exchange(ref recorded, at);
        if (at >= TapeSamples)
            armed = false;
    }

    // The first sample from `from` on louder than the threshold, or -1.
    public int Onset(int from, float threshold)
    {
        for (int i = from; i < TapeSamples; i++)
            if (System.Math.Abs(tape[i]) > threshold)
                return i;
        return -1;
    }

    public float Loudest(int from, int to)
    {
        float loudest = 0;
        for (int i = from; i < to && i < TapeSamples; i++)
            loudest = Mathf.Max(loudest, System.Math.Abs(tape[i]));
        return loudest;
    }
}
