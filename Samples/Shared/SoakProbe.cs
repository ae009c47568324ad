using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Threading;
using NorvoEngine;

// A long run of a sample: with SAMPLE_SOAK_FRAMES set, the sample keeps
// playing instead of quitting at its end, each frame one fixed step of its
// clock. Once it has warmed up (it says
// it has settled, and at least a tenth of the run's frames and the seconds
// of SAMPLE_SOAK_WARMUP_SECONDS, 6 by default, have passed) the run's
// frames are counted, and after that many it quits.
// At the end of each tenth of the counted frames it logs what the process
// holds and spends, read from /proc: the resident memory, the CPU time of
// its threads per frame (but for the audio output's, which mix on the
// clock, and the probe's own measuring) and of its main thread (the lowest of the
// tenth's ten stretches: the machine's other work only ever adds to it),
// the time a fixed piece of work takes at that stretch (how fast the
// machine runs just then), the CPU time a walk through memory takes then
// and the machine's runnable threads at each stretch (how much other work
// shares the caches and cores), the lowest and highest engine heap (the memory
// manager's allocated bytes) of the tenth's frames, and the tenth's length
// in seconds. The resident memory is read after a full collection: the
// script heap's garbage would otherwise raise it until the collector next
// runs on its own.
// With SAMPLE_SOAK_COUNTING=1 the run is counted from outside (the player
// under valgrind's instruction counter): the warm-up is a number of frames
// (SAMPLE_SOAK_WARMUP_FRAMES, a tenth of the run by default) and then
// until the counter is on (below), nothing is timed or read from /proc but
// the resident memory, and each camera draws into a corner of the window,
// so the software renderer costs less. The full collection at the warm-up's
// end and at each tenth's end marks where the counter's parts begin.
// Each counted frame also steps the planted fault of SAMPLE_SOAK_PLANT, if
// any (SoakPlant.cs).
public static class SoakProbe
{
    static readonly int s_Frames = ReadFrames();
    static readonly float s_WarmUpSeconds = ReadWarmUpSeconds();
    static readonly bool s_Counting = Environment.GetEnvironmentVariable("SAMPLE_SOAK_COUNTING") == "1";
    static readonly int s_CountingWarmUpFrames = ReadWholeNumber("SAMPLE_SOAK_WARMUP_FRAMES", s_Frames / 10);
    static readonly string s_CounterReady = Environment.GetEnvironmentVariable("SAMPLE_SOAK_COUNTER_READY") ?? "";
    // Switching the counter on takes a second or two under valgrind; a check
    // that never does is long gone by this bound.
    const int kCounterWaitMs = 600000;
    const int kCounterPollMs = 10;
    // A counted run starts at a multiple of SAMPLE_SOAK_COUNTING_PHASE
    // frames (300 by default: the soak scene's events come every 10, 15, 30
    // and 100), so its tenths hold the same events on every run.
    static readonly int s_CountingPhase = Math.Max(1, ReadWholeNumber("SAMPLE_SOAK_COUNTING_PHASE", 300));
    static int s_Frame;
    static int s_TenthStart;
    static int s_StretchStart;
    static double s_LowestStretchCpuPerFrame = double.MaxValue;
    static double s_LowestStretchMainCpuPerFrame = double.MaxValue;
    static long s_MainThreadCpu;
    static double s_ReferenceMs;
    static double s_ContentionMs;
    static long s_RunnableSum;
    static int s_RunnableReadings;
    static long s_ReferenceSink;
    // The main thread's CPU time the probe spent measuring since the last
    // reading of its threads' time, which that reading leaves out.
    static long s_ProbeNanoseconds;
    static bool s_Started;
    static bool s_WarmedUp;
    static int s_WarmUpFrames;
    static float s_StartTime;
    static float s_TenthStartTime;
    // Each live thread's time on a CPU at the last reading, in nanoseconds.
    static Dictionary<string, long> s_ThreadCpu = new Dictionary<string, long>();
    static long s_HeapLowest = long.MaxValue;
    static long s_HeapHighest;
    static bool s_Done;

    // True while a soak run was asked for.
    public static bool soaking { get { return s_Frames > 0; } }

    static int ReadFrames()
    {
        int frames;
        string text = Environment.GetEnvironmentVariable("SAMPLE_SOAK_FRAMES");
        return int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out frames) && frames >= 100 ? frames : 0;
    }

    static int ReadWholeNumber(string name, int otherwise)
    {
        int value;
        string text = Environment.GetEnvironmentVariable(name);
        return int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out value) ? value : otherwise;
    }

    static float ReadWarmUpSeconds()
    {
        float seconds;
        string text = Environment.GetEnvironmentVariable("SAMPLE_SOAK_WARMUP_SECONDS");
        return float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out seconds) && seconds >= 0 ? seconds : 6.0f;
    }

    // Once a frame, from the sample's script, settled once the sample has
    // done what it does at its start; true once the run has had all its
    // frames, when the script quits.
    public static bool Step(string sample, bool settled = true)
    {
        if (!soaking || s_Done)
            return s_Done;
        if (!s_Started)
        {
            s_Started = true;
            // Each frame moves the game's clock by one fixed step, so each
            // has the same work: a slower machine adds no physics steps to
            // a frame and does not move the game further on in one.
            Time.captureFramerate = (int)Math.Round(1.0 / Time.fixedDeltaTime);
            s_StartTime = Time.realtimeSinceStartup;
            if (s_Counting)
                DrawIntoACorner();
            Debug.Log("Soak of " + sample + " started for " + s_Frames + " frames after its warm-up");
        }
        if (!s_WarmedUp)
        {
            ++s_WarmUpFrames;
            if (!settled || !WarmedUp())
                return false;
            s_WarmedUp = true;
            if (!s_Counting)
            {
                CpuNanosecondsSinceLastReading();
                s_MainThreadCpu = MainThreadNanoseconds();
            }
            s_TenthStartTime = Time.realtimeSinceStartup;
            Debug.Log("Soak of " + sample + " warmed up in " + s_WarmUpFrames + " frames");
            if (s_Counting)
            {
                // What a counted frame or a tenth's end first runs is made
                // ready here, not in a counted tenth.
                TenthLine(-1, sample, Time.realtimeSinceStartup);
                SoakPlant.Step(-1, s_Frames);
                GC.Collect();
            }
            return false;
        }
        SoakPlant.Step(s_Frame, s_Frames);
        long heap = Profiler.usedHeapSize;
        s_HeapLowest = Math.Min(s_HeapLowest, heap);
        s_HeapHighest = Math.Max(s_HeapHighest, heap);
        ++s_Frame;

        int tenth = (s_Frame - 1) * 10 / s_Frames;
        int tenthEnd = (tenth + 1) * s_Frames / 10;
        int stretch = (s_Frame - 1) * 100 / s_Frames;
        if (s_Frame < (stretch + 1) * s_Frames / 100)
            return false;
        if (s_Counting)
            return s_Frame >= tenthEnd && EndTenth(sample, tenth);
        double stretchCpu = CpuNanosecondsSinceLastReading() / 1e6;
        long mainThreadCpu = MainThreadNanoseconds();
        double cpuPerFrame = stretchCpu / (s_Frame - s_StretchStart);
        if (cpuPerFrame < s_LowestStretchCpuPerFrame)
        {
            s_LowestStretchCpuPerFrame = cpuPerFrame;
            long measuring = ThreadCpuNanoseconds();
            s_ReferenceMs = ReferenceMilliseconds();
            s_ContentionMs = ContentionMilliseconds();
            s_ProbeNanoseconds += ThreadCpuNanoseconds() - measuring;
        }
        s_LowestStretchMainCpuPerFrame =
            Math.Min(s_LowestStretchMainCpuPerFrame, (mainThreadCpu - s_MainThreadCpu) / 1e6 / (s_Frame - s_StretchStart));
        s_RunnableSum += RunnableThreads();
        ++s_RunnableReadings;
        s_MainThreadCpu = MainThreadNanoseconds();
        s_StretchStart = s_Frame;
        return s_Frame >= tenthEnd && EndTenth(sample, tenth);
    }

    static bool WarmedUp()
    {
        if (s_Counting)
            return s_WarmUpFrames >= s_CountingWarmUpFrames && CounterReady();
        return s_WarmUpFrames >= s_Frames / 10 && Time.realtimeSinceStartup - s_StartTime >= s_WarmUpSeconds;
    }

    // The counter is switched on from outside once the warm-up is over (its
    // counting slows the frames tens of times, so the warm-up goes without
    // it), which says so with a file (SAMPLE_SOAK_COUNTER_READY). The frame
    // at the phase's multiple waits for it: when the file came a moment
    // after that frame looked, the frames up to the next multiple ran
    // counted, a whole phase no row judges (a third of the soak scene's
    // counted window run, 30 s of it under the counter).
    static bool CounterReady()
    {
        if (s_WarmUpFrames % s_CountingPhase != 0)
            return false;
        if (s_CounterReady.Length == 0)
            return true;
        Debug.Log("Soak warm-up over after " + s_WarmUpFrames + " frames; waiting for the counter");
        for (int waited = 0; !File.Exists(s_CounterReady); waited += kCounterPollMs)
        {
            if (waited >= kCounterWaitMs)
            {
                Debug.LogError("Soak counter not switched on within " + kCounterWaitMs / 1000 + " s: " + s_CounterReady +
                               " never came");
                return true;
            }
            Thread.Sleep(kCounterPollMs);
        }
        return true;
    }

    // What a counted run draws, in a thirty-second of each camera's part of
    // the window: the same draws, a fraction of the pixels.
    static void DrawIntoACorner()
    {
        foreach (Camera camera in Camera.allCameras)
        {
            Rect rect = camera.rect;
            camera.rect = new Rect(rect.x, rect.y, rect.width / 32, rect.height / 32);
        }
    }

    // Logs the tenth's line; true once the run has had all its frames. A
    // counted run marks the tenth's end last, after its own measuring.
    static bool EndTenth(string sample, int tenth)
    {
        float now = Time.realtimeSinceStartup;
        if (!s_Counting)
            GC.Collect();
        Debug.Log(TenthLine(tenth, sample, now));
        s_RunnableSum = 0;
        s_RunnableReadings = 0;
        s_TenthStart = s_Frame;
        s_TenthStartTime = now;
        s_LowestStretchCpuPerFrame = double.MaxValue;
        s_LowestStretchMainCpuPerFrame = double.MaxValue;
        s_HeapLowest = long.MaxValue;
        s_HeapHighest = 0;
        if (s_Counting)
            GC.Collect();
        if (s_Frame >= s_Frames)
        {
            s_Done = true;
            Debug.Log("Soak of " + sample + " finished (" + SoakPlant.Summary() + ")");
        }
        return s_Done;
    }

    static string TenthLine(int tenth, string sample, float now)
    {
        return string.Format(CultureInfo.InvariantCulture,
                             "Soak tenth {0} of {1}: {2} frames, resident {3} kB, cpu {4:F4} ms per frame " +
                                 "(main thread {5:F4}, reference {6:F4} ms, contention {10:F4} ms, runnable {11:F1}), " +
                                 "heap {7} to {8} bytes, {9:F2} s",
                             tenth + 1, sample, s_Frame - s_TenthStart, ResidentKilobytes(), Timed(s_LowestStretchCpuPerFrame),
                             Timed(s_LowestStretchMainCpuPerFrame), s_ReferenceMs, s_HeapLowest, s_HeapHighest,
                             now - s_TenthStartTime, s_ContentionMs, (double)s_RunnableSum / Math.Max(1, s_RunnableReadings));
    }

    // A counted run times nothing: its lines say 0.
    static double Timed(double milliseconds)
    {
        return s_Counting ? 0.0 : milliseconds;
    }

    // VmRSS of /proc/self/status.
    static long ResidentKilobytes()
    {
        foreach (string line in File.ReadAllLines("/proc/self/status"))
        {
            if (!line.StartsWith("VmRSS:", StringComparison.Ordinal))
                continue;
            string[] words = line.Substring(6).Trim().Split(' ');
            return long.Parse(words[0], CultureInfo.InvariantCulture);
        }
        return -1;
    }

    // The quickest of five runs of a fixed piece of arithmetic, in wall
    // milliseconds: the quickest was not interrupted, so what slows it is
    // what slows the frames (other work on the same cores and caches).
    static double ReferenceMilliseconds()
    {
        double quickest = double.MaxValue;
        for (int run = 0; run < 5; ++run)
        {
            System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
            long value = s_ReferenceSink;
            for (int i = 0; i < 200000; ++i)
                value = value * 6364136223846793005L + 1442695040888963407L;
            watch.Stop();
            s_ReferenceSink = value;
            quickest = Math.Min(quickest, watch.Elapsed.TotalMilliseconds);
        }
        return quickest;
    }

    // The least CPU time of five walks of dependent reads through 4 MB on
    // this thread, in milliseconds: waiting for a CPU does not count, so
    // what raises it is other work on the same caches and on the core's
    // second thread, which raises a frame's CPU time too (by a third with a
    // busy loop per core), though not by the same share.
    static double ContentionMilliseconds()
    {
        double least = double.MaxValue;
        for (int run = 0; run < 5; ++run)
        {
            long started = ThreadCpuNanoseconds();
            int at = (int)(s_ReferenceSink & (kReferenceWalkLength - 1));
            for (int i = 0; i < 50000; ++i)
                at = s_ReferenceWalk[at];
            long spent = ThreadCpuNanoseconds() - started;
            s_ReferenceSink += at;
            least = Math.Min(least, spent / 1e6);
        }
        return least;
    }

    struct TimeSpec
    {
        public long seconds;
        public long nanoseconds;
    }

    const int kThreadCpuClock = 3;

    [System.Runtime.InteropServices.DllImport("libc", EntryPoint = "clock_gettime")]
    static extern int ClockGetTime(int clock, out TimeSpec time);

    // The calling thread's CPU time, to the nanosecond.
    static long ThreadCpuNanoseconds()
    {
        TimeSpec time;
        ClockGetTime(kThreadCpuClock, out time);
        return time.seconds * 1000000000L + time.nanoseconds;
    }

    const int kReferenceWalkLength = 1 << 20;
    static readonly int[] s_ReferenceWalk = MakeReferenceWalk();

    // One cycle through every index in an order fixed by its seed
    // (Sattolo's shuffle), so each read waits for the one before.
    static int[] MakeReferenceWalk()
    {
        int[] walk = new int[kReferenceWalkLength];
        for (int i = 0; i < walk.Length; ++i)
            walk[i] = i;
        uint state = 12345;
        for (int i = walk.Length - 1; i > 0; --i)
        {
            state = state * 1664525u + 1013904223u;
            int j = (int)(state % (uint)i);
            int swap = walk[i];
            walk[i] = walk[j];
            walk[j] = swap;
        }
        return walk;
    }

    // How many threads of the whole machine run or wait for a CPU just
    // now ("procs_running" of /proc/stat).
    static int RunnableThreads()
    {
        foreach (string line in File.ReadAllLines("/proc/stat"))
        {
            if (line.StartsWith("procs_running ", StringComparison.Ordinal))
                return int.Parse(line.Substring(14).Trim(), CultureInfo.InvariantCulture);
        }
        return 0;
    }

    // The main thread's time on a CPU, in nanoseconds.
    static long MainThreadNanoseconds()
    {
        return long.Parse(File.ReadAllText("/proc/self/schedstat").Split(' ')[0], CultureInfo.InvariantCulture);
    }

    // The audio output's mixing threads (SDL's, and the audio kit's without
    // a device) and the kit's decoder of streamed clips work through so
    // many samples a second however long a frame takes: their time per
    // frame is the machine's speed, not the frame's work. The kit's opener
    // of clips, woken at every block too, spends a millisecond a second on
    // that and opens the clips a game downloads: it counts.
    static bool MixesOnTheClock(string task)
    {
        string name = File.ReadAllText(Path.Combine(task, "comm")).Trim();
        return name.StartsWith("SDLAudio", StringComparison.Ordinal) || name == "AudioKitMixer" || name == "AudioKitStream";
    }

    // The time the process's threads spent on a CPU since the last reading,
    // from the first field of each /proc/self/task/<id>/schedstat, but for
    // the threads that mix on the clock and the probe's own measuring; a
    // thread that ended in between takes its share of that time with it.
    static long CpuNanosecondsSinceLastReading()
    {
        long spent = 0;
        Dictionary<string, long> now = new Dictionary<string, long>();
        foreach (string task in Directory.GetDirectories("/proc/self/task"))
        {
            long total;
            try
            {
                if (MixesOnTheClock(task))
                    continue;
                string text = File.ReadAllText(Path.Combine(task, "schedstat"));
                total = long.Parse(text.Split(' ')[0], CultureInfo.InvariantCulture);
            }
            catch (IOException)
            {
                // The thread ended between the listing and the read.
                continue;
            }
            long before;
            spent += total - (s_ThreadCpu.TryGetValue(task, out before) ? before : 0);
            now[task] = total;
        }
        s_ThreadCpu = now;
        spent -= s_ProbeNanoseconds;
        s_ProbeNanoseconds = 0;
        return spent;
    }
}
