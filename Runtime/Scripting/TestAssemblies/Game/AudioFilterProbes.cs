using NorvoEngine;

// Script filters for the audio tests: one that halves what it gets around a
// quarter and remembers the block's shape, one that throws on every block.
public class HalvingAudioFilter : MonoBehaviour
{
    public static int lastLength;
    public static int lastChannels;
    public static int blocks;

    void OnAudioFilterRead(float[] data, int channels)
    {
        lastLength = data.Length;
        lastChannels = channels;
        blocks++;
        for (int i = 0; i < data.Length; i++)
            data[i] = 0.25f + data[i] * 0.5f;
    }

    // "<array length> <channels> <blocks>", then starts counting again.
    public static string Take()
    {
        string shape = lastLength + " " + lastChannels + " " + blocks;
        lastLength = 0;
        lastChannels = 0;
        blocks = 0;
        return shape;
    }
}

public class ThrowingAudioFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        throw new System.InvalidOperationException("filter broke");
    }
}
