using System.Threading;
using NorvoEngine;

// A volume knob on the synth's own sound, a script filter: the audio's
// thread hands each block to OnAudioFilterRead, and the show turns the knob
// from the main thread.
public class Knob : MonoBehaviour
{
    public float gain = 1.0f;

    volatile float turnedTo = 1.0f;
    int calls;

    public int Calls { get { return Interlocked.CompareExchange(ref calls, 0, 0); } }

    public float Gain
    {
        get { return turnedTo; }
        set { turnedTo = value; }
    }

    void Awake()
    {
        turnedTo = gain;
    }

    void OnAudioFilterRead(float[] data, int channels)
    {
        Interlocked.Increment(ref calls);
        float level = turnedTo;
        for (int i = 0; i < data.Length; i++)
            data[i] *= level;
    }
}
