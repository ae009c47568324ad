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

// Throws on its first block while a threaded log handler listens, then
// counts the blocks it gets and the entries the handler saw.
public class ThrowsOnceAudioFilter : MonoBehaviour
{
    static int s_Blocks;
    static int s_Seen;

    static void Seen(string message, string stackTrace, LogType type)
    {
        if (message.Contains("filter broke once"))
            System.Threading.Interlocked.Increment(ref s_Seen);
    }

    void Awake()
    {
        s_Blocks = 0;
        s_Seen = 0;
        Application.logMessageReceivedThreaded += Seen;
    }
    void OnDestroy() { Application.logMessageReceivedThreaded -= Seen; }

    void OnAudioFilterRead(float[] data, int channels)
    {
        if (s_Blocks++ == 0)
            throw new System.InvalidOperationException("filter broke once");
    }

    // "<blocks after the throw> <entries seen>"
    public static string Take() { return System.Math.Max(0, s_Blocks - 1) + " " + s_Seen; }
}

// Plays a looping streamed clip of its own making through its own filter: the
// kit reads the clip on its streaming thread and runs the filter on its mixer
// thread, so both threads call scripts.
public class StreamedClipThroughFilter : MonoBehaviour
{
    static int s_MainThread;
    static int s_Reads;
    static int s_Blocks;

    void Awake()
    {
        s_MainThread = System.Threading.Thread.CurrentThread.ManagedThreadId;
        s_Reads = 0;
        s_Blocks = 0;
        AudioSource source = GetComponent<AudioSource>();
        source.clip = AudioClip.Create("streamed", 4800, 2, 48000, true, Read);
        source.loop = true;
        source.Play();
    }

    static void Read(float[] data)
    {
        if (System.Threading.Thread.CurrentThread.ManagedThreadId != s_MainThread)
            System.Threading.Interlocked.Increment(ref s_Reads);
        for (int i = 0; i < data.Length; i++)
            data[i] = 0.5f;
    }

    void OnAudioFilterRead(float[] data, int channels)
    {
        System.Threading.Interlocked.Increment(ref s_Blocks);
    }

    // "<reads off the main thread> <filter blocks>"
    public static string Take() { return s_Reads + " " + s_Blocks; }
}
