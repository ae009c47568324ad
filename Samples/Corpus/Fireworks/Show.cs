using System;
using NorvoEngine;

// The show's checks: rockets from a pool that never grows, each burst's
// sparks and what its sub-emitters make kept within what the show asks
// for, the sparks landing on the field and never below it, and the
// memory the show holds flat from its warm-up to its end, thousands of
// frames later in batch mode (fewer in a window). In a window the player
// also launches a rocket with a click, pauses the show with Escape and
// goes on with Return, before the memory's first count.
public class Show : MonoBehaviour
{
    enum Step { Warming, Click, Pause, Paused, Resume, Resumed, Settling, Running, Done }

    Step step = Step.Warming;
    int frame;
    // Every rocket of the pool has flown twice by then.
    const int WarmUp = 400;
    // The memory is counted at the warm-up's end (in a window, once the
    // player's steps are over and the rocket of the click has burst out),
    // and again at the show's end.
    int countAt = WarmUp;
    int countedFrames;
    int endAt = int.MaxValue;
    float waitingSince;
    Launcher launcher;

    long managedAtWarmUp, monoAtWarmUp, nativeAtWarmUp;
    int rocketsAtWarmUp;
    int mostSparks, mostSparkles, mostCrackles, mostInTheAir;
    int sparklesBeforeBursts, cracklesBeforeBursts;
    float lowestSpark = float.MaxValue;
    readonly ParticleSystem.Particle[] sparks = new ParticleSystem.Particle[100];
    int pausedCount;
    Vector3 pausedSpark;
    Rocket pausedRocket;
    Rocket clicked;
    int clickedLaunches;
    int pausedFrames;

    void Start()
    {
        Verdict.Begin("Fireworks");
        launcher = FindObjectOfType<Launcher>();
        // The pool's queue and the lists are the core library's, which comes
        // with the game.
        Verdict.Equal("the core library comes with the game",
                      System.IO.Path.GetDirectoryName(typeof(Show).Assembly.Location),
                      System.IO.Path.GetDirectoryName(typeof(System.Collections.Generic.Queue<Rocket>).Assembly.Location));
        // The sparks' unlit quads show their colours whole.
        RenderSettings.ambientLight = new Color(0.5f, 0.5f, 0.5f, 1);
        countedFrames = Application.isBatchmode ? 2600 : 300;
        Debug.Log("The show counts its memory over " + countedFrames + " frames");
    }

    void Update()
    {
        frame++;
        Watch();
        if (frame == WarmUp - 10)
            Verdict.Screenshot();
        if (frame == countAt)
            Measure(out managedAtWarmUp, out monoAtWarmUp, out nativeAtWarmUp);
        Play();
    }

    // The show's own counts, every frame.
    void Watch()
    {
        int inTheAir = 0;
        foreach (Rocket rocket in launcher.rockets)
        {
            if (!rocket.gameObject.activeSelf)
                continue;
            inTheAir++;
            if (!rocket.Bursting)
            {
                sparklesBeforeBursts += rocket.Sparkle.particleCount;
                cracklesBeforeBursts += rocket.Crackle.particleCount;
                continue;
            }
            mostSparks = Math.Max(mostSparks, rocket.Burst.particleCount);
            mostSparkles = Math.Max(mostSparkles, rocket.Sparkle.particleCount);
            mostCrackles = Math.Max(mostCrackles, rocket.Crackle.particleCount);
            if (frame % 10 == 0)
            {
                int count = rocket.Burst.GetParticles(sparks);
                for (int i = 0; i < count; i++)
                    lowestSpark = Mathf.Min(lowestSpark, sparks[i].position.y);
            }
        }
        mostInTheAir = Math.Max(mostInTheAir, inTheAir);
    }

    static void Measure(out long managed, out long mono, out long native)
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        managed = GC.GetTotalMemory(true);
        mono = Profiler.GetMonoUsedSize();
        native = Profiler.GetTotalAllocatedMemory();
    }

    void Next(Step next, string say)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        if (say != null)
            Debug.Log(say);
    }

    Rocket Bursting()
    {
        foreach (Rocket rocket in launcher.rockets)
            if (rocket.gameObject.activeSelf && rocket.Bursting && rocket.Burst.particleCount > 0)
                return rocket;
        return null;
    }

    void Play()
    {
        switch (step)
        {
            case Step.Warming:
                if (frame >= WarmUp)
                {
                    rocketsAtWarmUp = launcher.rockets.Count;
                    if (Application.isBatchmode)
                    {
                        endAt = countAt + countedFrames;
                        Next(Step.Running, null);
                    }
                    else
                        Next(Step.Click, "Click to launch a rocket");
                }
                return;
            case Step.Click:
                if (Input.GetMouseButtonDown(0))
                    Clicked();
                break;
            case Step.Pause:
                if (Input.GetKeyDown(KeyCode.Escape))
                {
                    Time.timeScale = 0;
                    Next(Step.Paused, null);
                }
                break;
            case Step.Paused:
                // The frame of the Escape still moves its sparks on after the
                // scripts, and a burst may end in it: the burst is picked in
                // the frame after, with time stopped. With none in the sky
                // then, the show goes on until there is one.
                if (pausedRocket == null)
                {
                    if (Time.timeScale != 0)
                    {
                        if (Bursting() != null)
                            Time.timeScale = 0;
                        break;
                    }
                    pausedRocket = Bursting();
                    if (pausedRocket == null)
                    {
                        Time.timeScale = 1;
                        break;
                    }
                    pausedCount = pausedRocket.Burst.GetParticles(sparks);
                    pausedSpark = sparks[0].position;
                }
                else if (++pausedFrames == 5)
                {
                    int count = pausedRocket.Burst.GetParticles(sparks);
                    Verdict.Equal("the paused show keeps its sparks", pausedCount, count);
                    Verdict.Equal("a paused spark stays where it was", pausedSpark.ToString("F4"),
                                  sparks[0].position.ToString("F4"));
                    Next(Step.Resume, "Paused: press Return to go on");
                }
                break;
            case Step.Resume:
                if (Input.GetKeyDown(KeyCode.Return))
                {
                    Time.timeScale = 1;
                    Next(Step.Resumed, null);
                }
                break;
            case Step.Resumed:
                if (pausedRocket.Burst.GetParticles(sparks) == 0 || sparks[0].position != pausedSpark)
                {
                    Verdict.Check("the sparks move on after the pause", true, "");
                    Next(Step.Settling, "The show goes on");
                }
                break;
            case Step.Settling:
                // The click's rocket adds to the sparks in the sky: the
                // count starts once it is back in the pool.
                if (clicked == null || !clicked.gameObject.activeSelf || clicked.Launches > clickedLaunches)
                {
                    countAt = frame + 30;
                    endAt = countAt + countedFrames;
                    Next(Step.Running, null);
                }
                break;
            case Step.Running:
                if (frame >= endAt)
                {
                    Finish();
                    Next(Step.Done, null);
                }
                return;
            case Step.Done:
                return;
        }
        // The pointer and the keys are a person's: a wait on them is
        // bounded in real time.
        if (Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the step after " + step);
    }

    // The rockets stand on the field's middle line: the click picks the
    // point of it under the pointer.
    void Clicked()
    {
        Ray ray = Camera.main.ScreenPointToRay(Input.mousePosition);
        Plane line = new Plane(Vector3.back, Vector3.zero);
        float along;
        Verdict.Check("the click points at the launch line", line.Raycast(ray, out along), "the ray misses it");
        Rocket rocket = launcher.LaunchFrom(ray.GetPoint(along).x);
        Verdict.Check("a rocket of the pool was free", rocket != null, "every rocket was in the air");
        clicked = rocket;
        clickedLaunches = rocket == null ? 0 : rocket.Launches;
        if (rocket != null)
            Verdict.Near("it rose where the pointer is", Input.mousePosition.x,
                         Camera.main.WorldToScreenPoint(rocket.transform.position).x, 1);
        Next(Step.Pause, "Press Escape to pause the show");
    }

    void Finish()
    {
        long managed, mono, native;
        Measure(out managed, out mono, out native);
        Debug.Log("Held from frame " + countAt + " to " + frame + ": managed " + managedAtWarmUp + " to " + managed +
                  ", script heap " + monoAtWarmUp + " to " + mono + ", engine " + nativeAtWarmUp + " to " + native);
        int launches = launcher.Launches;
        Verdict.Check("rockets flew all along", launches >= launcher.Frames / launcher.interval - 1, launches + " launches");
        Verdict.Equal("no rocket waited for the pool", 0, launcher.Skipped);
        Verdict.Equal("the pool never grew", launcher.poolSize, launcher.rockets.Count);
        Verdict.Equal("nor after the warm-up", rocketsAtWarmUp, launcher.rockets.Count);
        Verdict.Check("every rocket flew again and again",
                      launcher.rockets.TrueForAll(r => r.Launches >= launches / launcher.poolSize - 1),
                      "a rocket flew less");
        Verdict.Check("the pool kept several rockets in the air", mostInTheAir > 2 && mostInTheAir <= launcher.poolSize,
                      mostInTheAir + " at most");

        Verdict.Equal("a burst has its sparks", Launcher.SparksPerBurst, mostSparks);
        Verdict.Check("each spark's birth made sparkles, no more than it asks for",
                      mostSparkles > 0 && mostSparkles <= Launcher.SparksPerBurst * (Launcher.SparkleRate * 0.4f + 1),
                      mostSparkles + " at most");
        Verdict.Check("each spark's death made crackles, no more than it asks for", mostCrackles > 0 &&
                      mostCrackles <= Launcher.SparksPerBurst * Launcher.CracklesPerSpark, mostCrackles + " at most");
        Verdict.Equal("no sparkle and no crackle before a burst", "0 0", sparklesBeforeBursts + " " + cracklesBeforeBursts);
        Verdict.Check("sparks landed on the field", Field.sparksLanded > 0, "none");
        Verdict.Check("the first spark's collision events name the field, on its top, facing up",
                      Field.firstHitEvents > 0 && Field.firstHitOnTheField, Field.firstHitEvents + " events");
        Verdict.Check("no spark fell through the field", lowestSpark > -0.05f, "lowest " + lowestSpark);

        // What stays after a collection: a leak of 16 bytes a frame would
        // show here.
        Verdict.Check("the script heap held flat", managed - managedAtWarmUp < 16384,
                      "grew " + (managed - managedAtWarmUp) + " bytes");
        Verdict.Check("the script runtime's used size held flat", mono - monoAtWarmUp < 16384,
                      "grew " + (mono - monoAtWarmUp) + " bytes");
        Verdict.Check("the engine's memory held flat", native - nativeAtWarmUp < 16384,
                      "grew " + (native - nativeAtWarmUp) + " bytes");
        Verdict.End();
    }
}
