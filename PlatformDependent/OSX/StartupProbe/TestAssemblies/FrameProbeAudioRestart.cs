using System.Threading;
using NorvoEngine;

namespace FrameProbe
{
    // A script filter that plays a quiet tone and counts the blocks the mixer
    // thread hands it.
    public class CountingAudioFilter : MonoBehaviour
    {
        public static int calls;
        double m_Phase;

        void OnAudioFilterRead(float[] data, int channels)
        {
            Interlocked.Increment(ref calls);
            for (int i = 0; i + channels <= data.Length; i += channels)
            {
                float value = 0.2f * (float)System.Math.Sin(m_Phase);
                m_Phase += 0.05;
                for (int c = 0; c < channels; ++c)
                    data[i + c] = value;
            }
        }
    }

    // A game that makes its sounds in code and restarts the audio system, as
    // an options menu does when the player picks another output: a clip
    // whose samples it wrote, one its reader filled once, one its reader
    // streams, and a source that plays a script filter.
    public static class AudioRestart
    {
        const int kFrames = 4800;
        const int kRate = 48000;

        static AudioClip s_Written;
        static AudioClip s_ReadOnce;
        static AudioClip s_Streamed;
        static AudioSource s_WrittenSource;
        static AudioSource s_StreamedSource;
        static AudioSource s_FilterSource;
        static float[] s_WrittenSamples;
        static float[] s_ReadOnceSamples;
        static int s_ReadOnceReads;
        static int s_ReadOncePosition;
        static int s_StreamedReads;
        static int s_StreamedPosition;
        static int s_ReadOnceReadsAtReset;
        static int s_StreamedReadsAtReset;
        static int s_FilterCallsAtReset;
        static string s_AfterReset = "";

        // No two samples alike, so a shifted or partial copy shows.
        static float WrittenSample(int i) { return 0.5f * Mathf.Sin(i * 0.031f) + 0.0001f * (i % 97); }

        static AudioSource LoopingSource(string name, AudioClip clip)
        {
            AudioSource source = (AudioSource)new GameObject(name).AddComponent(typeof(AudioSource));
            source.clip = clip;
            source.loop = true;
            source.spatialBlend = 0.0f;
            source.Play();
            return source;
        }

        public static string Begin()
        {
            s_WrittenSamples = new float[kFrames];
            for (int i = 0; i < kFrames; ++i)
                s_WrittenSamples[i] = WrittenSample(i);
            s_Written = AudioClip.Create("Written", kFrames, 1, kRate, false);
            s_Written.SetData(s_WrittenSamples, 0);
            // The reader carries on where it stopped: a second fill would differ.
            s_ReadOnce = AudioClip.Create("Read once", kFrames, 1, kRate, false, data => {
                Interlocked.Increment(ref s_ReadOnceReads);
                for (int i = 0; i < data.Length; ++i)
                    data[i] = 0.25f + 0.0002f * (s_ReadOncePosition++ % 1000);
            });
            s_ReadOnceSamples = new float[kFrames];
            s_ReadOnce.GetData(s_ReadOnceSamples, 0);
            // Made after a reader ran, and without one of its own.
            AudioClip blank = AudioClip.Create("Blank", kFrames, 1, kRate, false);
            string made = Holds(blank, new float[kFrames]) ? "made, a clip without a reader silent"
                                                           : "made, a clip without a reader holding another's samples";
            Object.Destroy(blank);
            s_Streamed = AudioClip.Create("Streamed", kFrames * 10, 1, kRate, true, data => {
                Interlocked.Increment(ref s_StreamedReads);
                for (int i = 0; i < data.Length; ++i)
                    data[i] = 0.3f * Mathf.Sin(0.02f * s_StreamedPosition++);
            });
            s_WrittenSource = LoopingSource("Written clip", s_Written);
            s_StreamedSource = LoopingSource("Streamed clip", s_Streamed);
            GameObject filterObject = new GameObject("Script filter");
            s_FilterSource = (AudioSource)filterObject.AddComponent(typeof(AudioSource));
            filterObject.AddComponent(typeof(CountingAudioFilter));
            s_FilterSource.Play();
            return made;
        }

        static bool Heard(AudioSource source)
        {
            float[] output = source.GetOutputData(1024, 0);
            for (int i = 0; i < output.Length; ++i)
                if (Mathf.Abs(output[i]) > 0.01f)
                    return true;
            return false;
        }

        static bool Holds(AudioClip clip, float[] expected)
        {
            float[] samples = new float[expected.Length];
            if (!clip.GetData(samples, 0))
                return false;
            for (int i = 0; i < expected.Length; ++i)
                if (samples[i] != expected[i])
                    return false;
            return true;
        }

        // What the frames wait for before the restart: every source heard and
        // the filter called.
        public static string PlayingBeforeReset()
        {
            bool playing = Heard(s_WrittenSource) && Heard(s_StreamedSource) && CountingAudioFilter.calls > 0;
            return playing ? "yes" : "no";
        }

        public static string Reset()
        {
            s_ReadOnceReadsAtReset = s_ReadOnceReads;
            s_FilterCallsAtReset = CountingAudioFilter.calls;
            if (!AudioSettings.Reset(AudioSettings.GetConfiguration()))
                return "the audio system did not come back";
            s_StreamedReadsAtReset = s_StreamedReads;
            s_AfterReset = "written clip " + (Holds(s_Written, s_WrittenSamples) ? "kept" : "lost") + ", read-once clip " +
                           (Holds(s_ReadOnce, s_ReadOnceSamples) ? "kept" : "lost") +
                           (s_ReadOnceReads == s_ReadOnceReadsAtReset ? ", its reader not run again" : ", its reader run again");
            // The restart stops every source; the game plays them again.
            s_WrittenSource.Play();
            s_StreamedSource.Play();
            s_FilterSource.Play();
            return s_AfterReset;
        }

        static string Playing(string what, bool yes) { return what + (yes ? " heard" : " silent"); }

        // What the frames wait for after the restart, and what the test reads
        // once they have or the wait ran out.
        public static string AfterReset()
        {
            return s_AfterReset + "; " + Playing("written clip", Heard(s_WrittenSource)) + ", " +
                   Playing("streamed clip", Heard(s_StreamedSource)) +
                   (s_StreamedReads > s_StreamedReadsAtReset ? " and read again" : " and not read again") + ", filter " +
                   (CountingAudioFilter.calls > s_FilterCallsAtReset ? "called again" : "not called again");
        }

        public static string End()
        {
            foreach (AudioSource source in new AudioSource[] { s_WrittenSource, s_StreamedSource, s_FilterSource })
                Object.Destroy(source.gameObject);
            return "ended";
        }
    }
}
