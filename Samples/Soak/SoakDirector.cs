using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using NorvoEngine;
using NorvoEngine.Experimental.Director;

// Every frame adds what per-frame state feeds on: the world canvas's text
// (the playground's counter) changes, meshes are drawn without a camera, particles burst, objects are
// instantiated and destroyed, audio clips are made, started and stopped,
// every 100 frames the animator's controller is swapped, and every 10 a
// second animator, which plays a script's clip graph, is rebound. Downloads from
// the soak run's server (SAMPLE_SOAK_SERVER) go on in coroutines: a small
// text, checked, at most one every 10 frames, and an Ogg clip streamed from a download the server
// trickles, which must start playing before the download ends. The soak
// probe measures the run and quits at its end.
public class SoakDirector : MonoBehaviour
{
    const int kSwapEveryFrames = 100;
    const int kRebindEveryFrames = 10;
    const int kDrawnMeshes = 16;
    const int kBurstEveryFrames = 10;
    const int kLiveSpawns = 8;
    const int kClipEveryFrames = 30;
    const int kClipFrames = 15;
    const int kDownloadEveryFrames = 10;

    public RuntimeAnimatorController otherController;
    public Mesh drawnMesh;
    public Material drawnMaterial;
    public GameObject spawnTemplate;

    int m_Frame;
    Animator m_Animator;
    Animator m_GraphAnimator;
    AnimationClipPlayable m_Graph;
    ParticleSystem m_Burst;
    AudioSource m_ClipPlayer;
    AudioSource m_StreamPlayer;
    AudioClip m_PlayingClip;
    int m_ClipStopFrame;
    Queue<GameObject> m_Spawns = new Queue<GameObject>();
    CounterText m_Counter;
    string m_Server;
    int m_Downloads;
    int m_Streams;

    void Start()
    {
        m_Animator = GameObject.Find("Character").GetComponent<Animator>();
        m_GraphAnimator = (Animator)new GameObject("Graph Character").AddComponent(typeof(Animator));
        m_Graph = new AnimationClipPlayable(m_Animator.runtimeAnimatorController.animationClips[0]);
        m_GraphAnimator.Play(m_Graph);
        m_Burst = GameObject.Find("Burst").GetComponent<ParticleSystem>();
        m_ClipPlayer = GameObject.Find("Clip Player").GetComponent<AudioSource>();
        m_StreamPlayer = GameObject.Find("Stream Player").GetComponent<AudioSource>();
        m_Counter = GameObject.Find("World Text").GetComponent<CounterText>();
        m_Server = System.Environment.GetEnvironmentVariable("SAMPLE_SOAK_SERVER");
        if (!string.IsNullOrEmpty(m_Server))
        {
            StartCoroutine(DownloadTexts());
            StartCoroutine(StreamClips());
        }
    }

    void Update()
    {
        ++m_Frame;
        m_Counter.Show(m_Frame);
        DrawMeshes();
        if (m_Frame % kBurstEveryFrames == 0)
            m_Burst.Emit(25);
        if (m_Frame % kSwapEveryFrames == 0)
        {
            RuntimeAnimatorController playing = m_Animator.runtimeAnimatorController;
            m_Animator.runtimeAnimatorController = otherController;
            otherController = playing;
        }
        if (m_Frame % kRebindEveryFrames == 0)
            m_GraphAnimator.Rebind();
        Spawn();
        PlayClips();
        if (SoakProbe.Step("Soak"))
        {
            Debug.Log("Soak scene made " + m_Downloads + " downloads and streamed " + m_Streams + " clips");
            Application.Quit();
        }
    }

    void OnDestroy()
    {
        if (m_Graph != null)
            m_Graph.Dispose();
    }

    void DrawMeshes()
    {
        // A row in front of the camera, each mesh turning about its own axis.
        Quaternion turn = Quaternion.AngleAxis(m_Frame % 360, Vector3.up);
        for (int i = 0; i < kDrawnMeshes; ++i)
        {
            Vector3 position = new Vector3(-3.75f + 0.5f * i, 1.5f, 0.0f);
            Graphics.DrawMesh(drawnMesh, position, turn, drawnMaterial, 0);
        }
    }

    void Spawn()
    {
        Vector3 position = new Vector3(-1.0f + 0.25f * (m_Frame % kLiveSpawns), -0.5f, -1.0f);
        m_Spawns.Enqueue((GameObject)Instantiate(spawnTemplate, position, Quaternion.identity));
        if (m_Spawns.Count > kLiveSpawns)
            Destroy(m_Spawns.Dequeue());
    }

    // A short clip made for each play and destroyed once stopped.
    void PlayClips()
    {
        if (m_PlayingClip != null && m_Frame >= m_ClipStopFrame)
        {
            m_ClipPlayer.Stop();
            m_ClipPlayer.clip = null;
            Destroy(m_PlayingClip);
            m_PlayingClip = null;
        }
        if (m_Frame % kClipEveryFrames != 0)
            return;
        const int rate = 48000;
        float[] samples = new float[rate / 10];
        for (int i = 0; i < samples.Length; ++i)
            samples[i] = 0.2f * (float)System.Math.Sin(i * 0.05f * (1 + m_Frame % 3));
        m_PlayingClip = AudioClip.Create("Beep " + m_Frame, samples.Length, 1, rate, false);
        m_PlayingClip.SetData(samples, 0);
        m_ClipPlayer.clip = m_PlayingClip;
        m_ClipPlayer.Play();
        m_ClipStopFrame = m_Frame + kClipFrames;
    }

    // One small download after another, each checked, each started at least
    // kDownloadEveryFrames frames after the one before: downloads back to
    // back would put more of them in a frame the longer frames take.
    IEnumerator DownloadTexts()
    {
        int nextStart = 0;
        while (true)
        {
            while (m_Frame < nextStart)
                yield return null;
            nextStart = m_Frame + kDownloadEveryFrames;
            int number = m_Downloads + 1;
            WWW download = new WWW(m_Server + "/text/" + number);
            yield return download;
            if (!string.IsNullOrEmpty(download.error))
                Debug.LogError("Soak download " + number + " failed: " + download.error);
            else if (download.text != "soak " + number)
                Debug.LogError("Soak download " + number + " read \"" + download.text + "\"");
            download.Dispose();
            m_Downloads = number;
        }
    }

    // The trickled clip plays while it arrives: it is ready before its
    // download is done, and it plays until then.
    IEnumerator StreamClips()
    {
        while (true)
        {
            WWW download = new WWW(m_Server + "/" + "SoakStream.ogg");
            AudioClip clip = download.GetAudioClip(false, true);
            if (clip == null)
            {
                Debug.LogError("The soak stream made no audio clip");
                yield break;
            }
            while (!clip.isReadyToPlay && !download.isDone)
                yield return null;
            if (!clip.isReadyToPlay || download.isDone)
                Debug.LogError("The streamed clip " + (m_Streams + 1) + " was not ready to play before its download ended");
            else
            {
                m_StreamPlayer.clip = clip;
                m_StreamPlayer.Play();
            }
            while (!download.isDone)
                yield return null;
            if (!string.IsNullOrEmpty(download.error))
                Debug.LogError("The soak stream's download failed: " + download.error);
            m_StreamPlayer.Stop();
            m_StreamPlayer.clip = null;
            Destroy(clip);
            download.Dispose();
            ++m_Streams;
        }
    }
}
