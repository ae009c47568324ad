using System.Collections;
using NorvoEngine;

// The projector: reads the reel from the streaming assets with a download,
// puts it on the screen with its sound and plays it; Space pauses it (in
// batch mode the projector pauses it itself), then it plays looped past its
// end, stops, and plays once more to its end.
public class Projector : MonoBehaviour
{
    public string reel;
    public float reelSeconds;

    // The game's own steps are bounded in frames; a person's key and the
    // reel's own end in real time.
    const int FrameBound = 600;
    const float SecondsBound = 60;

    MovieTexture movie;
    AudioSource speaker;

    IEnumerator Start()
    {
        Verdict.Begin("Cinema");
        string path = System.IO.Path.Combine(Application.streamingAssetsPath, reel);
        WWW download = new WWW("file://" + path);
        for (int frame = 0; !download.isDone; ++frame)
        {
            if (frame > FrameBound)
            {
                Verdict.GiveUp("the reel's download");
                yield break;
            }
            yield return null;
        }
        Verdict.Check("the reel was read", string.IsNullOrEmpty(download.error), download.error);
        movie = download.movie;
        Verdict.Check("as a movie", movie != null, "no movie");
        if (movie == null)
        {
            Verdict.End();
            yield break;
        }
        for (int frame = 0; !movie.isReadyToPlay; ++frame)
        {
            if (frame > FrameBound)
            {
                Verdict.GiveUp("the reel's readiness");
                yield break;
            }
            yield return null;
        }
        Verdict.Near("the reel lasts its three seconds", reelSeconds, movie.duration, 0.15f);
        Verdict.Equal("at its picture size", "64x64", movie.width + "x" + movie.height);
        AudioClip sound = movie.audioClip;
        Verdict.Check("the reel carries its sound", sound != null, "none");

        GameObject.Find("Screen").GetComponent<Renderer>().material.mainTexture = movie;
        speaker = gameObject.AddComponent<AudioSource>();
        speaker.clip = sound;
        movie.Play();
        speaker.Play();
        Verdict.Check("the reel plays", movie.isPlaying, "not playing");
        for (int frame = 0; frame < 15; ++frame)
            yield return null;
        // On a device the movie's memory counts the frame it decodes into and
        // that frame's device copy. (Batch mode has no device copy.)
        if (SystemInfo.graphicsDeviceType != NorvoEngine.Rendering.GraphicsDeviceType.Null)
            Verdict.Check("the movie's memory counts its frame and the frame's device copy",
                          Profiler.GetRuntimeMemorySize(movie) >= 2 * movie.width * movie.height * 4,
                          Profiler.GetRuntimeMemorySize(movie) + " bytes");

        Debug.Log("Press Space to pause the reel");
        if (Application.isBatchmode)
            Pause();
        float asked = Time.realtimeSinceStartup;
        while (movie.isPlaying)
        {
            if (Time.realtimeSinceStartup - asked > SecondsBound)
            {
                Verdict.GiveUp("the pause");
                yield break;
            }
            yield return null;
        }
        Verdict.Check("the paused reel stands", !movie.isPlaying && !speaker.isPlaying, "still playing");
        for (int frame = 0; frame < 3; ++frame)
            yield return null;
        // The paused picture stays on the screen.
        Verdict.Screenshot();
        yield return null;

        movie.loop = true;
        movie.Play();
        speaker.Play();
        Verdict.Check("the looped reel plays on", movie.isPlaying && movie.loop, "not playing");
        movie.Stop();
        speaker.Stop();
        Verdict.Check("and stops when told", !movie.isPlaying, "still playing");

        movie.loop = false;
        movie.Play();
        float started = Time.realtimeSinceStartup;
        while (movie.isPlaying)
        {
            if (Time.realtimeSinceStartup - started > SecondsBound)
            {
                Verdict.GiveUp("the reel's end");
                yield break;
            }
            yield return null;
        }
        Verdict.Check("an unlooped reel comes to its end", !movie.isPlaying, "still playing");
        Verdict.End();
    }

    void Pause()
    {
        movie.Pause();
        speaker.Pause();
    }

    void Update()
    {
        if (movie != null && movie.isPlaying && Input.GetKeyDown(KeyCode.Space))
            Pause();
    }
}
