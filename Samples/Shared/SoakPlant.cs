using System;
using System.Collections.Generic;
using System.Globalization;
using NorvoEngine;

// A fault planted in a soak run on purpose, to show that the run's rules
// see it (SAMPLE_SOAK_PLANT, read once):
// - "walk": a trail that grows by one point a frame and is walked whole
//   each frame, as a game that never trims a list does;
// - "rise": arithmetic that rises steadily over the counted frames, to
//   SAMPLE_SOAK_PLANT_STEPS steps at the last one;
// - "leak": an animation curve of the engine's kept every
//   SAMPLE_SOAK_PLANT_EVERY frames (the curve's few dozen bytes then stay
//   in the engine's heap).
// Unset, it does nothing.
public static class SoakPlant
{
    static readonly string s_Kind = Environment.GetEnvironmentVariable("SAMPLE_SOAK_PLANT") ?? "";
    static readonly int s_Steps = ReadWholeNumber("SAMPLE_SOAK_PLANT_STEPS", 20000);
    static readonly int s_Every = Math.Max(1, ReadWholeNumber("SAMPLE_SOAK_PLANT_EVERY", 8));
    static readonly List<Vector3> s_Trail = new List<Vector3>();
    static readonly List<AnimationCurve> s_Kept = new List<AnimationCurve>();
    static float s_TrailLength;
    static long s_Sink = 1;

    static int ReadWholeNumber(string name, int otherwise)
    {
        int value;
        string text = Environment.GetEnvironmentVariable(name);
        return int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out value) ? value : otherwise;
    }

    // Once a counted frame, the frame'th of frames; a frame below 0 does
    // nothing (the probe readies the code so).
    public static void Step(int frame, int frames)
    {
        if (frame < 0)
            return;
        switch (s_Kind)
        {
            case "walk":
                s_Trail.Add(new Vector3(frame % 7, frame % 5, 1.0f));
                float length = 0.0f;
                for (int i = 1; i < s_Trail.Count; ++i)
                {
                    Vector3 from = s_Trail[i - 1], to = s_Trail[i];
                    float x = to.x - from.x, y = to.y - from.y, z = to.z - from.z;
                    length += (float)Math.Sqrt(x * x + y * y + z * z);
                }
                s_TrailLength = length;
                break;
            case "rise":
                long value = s_Sink;
                long steps = (long)s_Steps * frame / Math.Max(1, frames);
                for (long i = 0; i < steps; ++i)
                    value = value * 6364136223846793005L + 1442695040888963407L;
                s_Sink = value;
                break;
            case "leak":
                if (frame % s_Every == 0)
                    s_Kept.Add(new AnimationCurve());
                break;
        }
    }

    // Keeps what the walk and the arithmetic compute from being dropped.
    public static string Summary()
    {
        return string.Format(CultureInfo.InvariantCulture, "{0} {1} {2} {3}", s_Kind, s_TrailLength, s_Sink, s_Kept.Count);
    }
}
