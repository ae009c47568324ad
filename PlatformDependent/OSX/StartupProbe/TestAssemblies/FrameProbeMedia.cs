using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // The sound, movie and text probes' scenes, far from the game's own
    // objects: each frame of the probe is one fixed step of the game's clock.
    public static class MediaScenes
    {
        static readonly Vector3 kOrigin = new Vector3(0, -4000, 0);
        static GameObject s_Root;
        static WWW s_Download;

        static void StartScene()
        {
            Clear();
            s_Root = new GameObject("MediaProbeRoot");
            FrameLog.Start();
        }

        // Two seconds of a quiet tone.
        static AudioClip Tone()
        {
            const int rate = 22050;
            float[] samples = new float[rate * 2];
            for (int i = 0; i < samples.Length; ++i)
                samples[i] = 0.1f * (float)Math.Sin(i * 0.05);
            AudioClip clip = AudioClip.Create("ProbeTone", samples.Length, 1, rate, false);
            clip.SetData(samples, 0);
            return clip;
        }

        static AudioSource MakeSource(string name, AudioVelocityUpdateMode mode)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.parent = s_Root.transform;
            gameObject.transform.position = kOrigin;
            AudioSource source = (AudioSource)gameObject.AddComponent(typeof(AudioSource));
            source.playOnAwake = false;
            source.spatialBlend = 1;
            source.velocityUpdateMode = mode;
            return source;
        }

        // A horn that a script moves 10 m in one frame while it is silent,
        // then leaves still for four frames before it sounds once; its
        // velocity is its own (per fixed step), so what the one-shot is
        // handed stays until the next step.
        public static string BuildSilentMover()
        {
            StartScene();
            AudioSource source = MakeSource("Horn", AudioVelocityUpdateMode.Fixed);
            MoveThenSound script = (MoveThenSound)source.gameObject.AddComponent(typeof(MoveThenSound));
            script.clip = Tone();
            return "ok";
        }

        // An engine's loop on a car a script drives 0.2 m a frame, setting
        // the sound's pan every frame as it does so.
        public static string BuildPannedMover()
        {
            StartScene();
            AudioSource source = MakeSource("Engine", AudioVelocityUpdateMode.Dynamic);
            source.clip = Tone();
            source.loop = true;
            source.Play();
            source.gameObject.AddComponent(typeof(DriveAndPan));
            return "ok";
        }

        // A download of a movie the probe wrote; its texture is asked for
        // once the download is done.
        public static string StartMovieDownload(string url)
        {
            StartScene();
            s_Download = new WWW(url);
            return "ok";
        }

        // "done:<bool>", then once done the movie texture's readiness, whether
        // it knows its duration (estimated from the headers' bit rate), and
        // its size.
        public static string MovieState()
        {
            if (s_Download == null)
                return "no download";
            if (!s_Download.isDone)
                return "done:False";
            if (s_Download.error != null)
                return "error:" + s_Download.error;
            MovieTexture movie = s_Download.movie;
            if (movie == null)
                return "done:True movie:none";
            return "done:True ready:" + movie.isReadyToPlay + " duration:" + (movie.duration > 0 ? "known" : "unknown") + " size:" +
                   movie.width + "x" + movie.height;
        }

        // A dynamic font of the operating system's, as a game makes one:
        // which of a letter, an accented letter, a tab and a code point no
        // font draws it says it has.
        public static string DynamicFontCoverage(string name)
        {
            Font font = Font.CreateDynamicFontFromOSFont(name, 16);
            string answer = font.HasCharacter('A') + " " + font.HasCharacter('\u00e9') + " " + font.HasCharacter('\t') + " " +
                            font.HasCharacter('\uffff');
            Object.DestroyImmediate(font);
            return answer;
        }

        public static string Clear()
        {
            if (s_Download != null)
                s_Download.Dispose();
            s_Download = null;
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            return "ok";
        }
    }

    public class MoveThenSound : MonoBehaviour
    {
        public AudioClip clip;

        void Update()
        {
            int frame = FrameLog.Frame();
            if (frame == 2)
                transform.position += new Vector3(10, 0, 0);
            else if (frame == 7)
            {
                GetComponent<AudioSource>().PlayOneShot(clip);
                FrameLog.Log("sounded");
            }
        }
    }

    public class DriveAndPan : MonoBehaviour
    {
        void Update()
        {
            transform.position += new Vector3(0.2f, 0, 0);
            GetComponent<AudioSource>().panStereo = 0;
        }
    }
}
