using System;
using NorvoEngine;
using Random = NorvoEngine.Random;

// Random as a game calls it; floats come back as their bit patterns.
public static class RandomProbe
{
    static string Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString(); }

    public static string SeedThenSeed(int seed) { Random.seed = seed; return Random.seed.ToString(); }

    public static string Values(int count)
    {
        string text = "";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? " " : "") + Bits(Random.value);
        return text + " seed " + Random.seed;
    }

    public static string Ints(int min, int max, int count)
    {
        string text = "";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? " " : "") + Random.Range(min, max);
        return text;
    }

    public static string Floats(float min, float max, int count)
    {
        string text = "";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? " " : "") + Bits(Random.Range(min, max));
        return text;
    }

    // The call's components, then the seed word it left behind.
    public static string Shape(string which)
    {
        float[] c;
        switch (which)
        {
            case "insideUnitSphere": { Vector3 v = Random.insideUnitSphere; c = new float[] { v.x, v.y, v.z }; break; }
            case "onUnitSphere": { Vector3 v = Random.onUnitSphere; c = new float[] { v.x, v.y, v.z }; break; }
            case "insideUnitCircle": { Vector2 v = Random.insideUnitCircle; c = new float[] { v.x, v.y }; break; }
            case "rotation": { Quaternion q = Random.rotation; c = new float[] { q.x, q.y, q.z, q.w }; break; }
            default: { Quaternion q = Random.rotationUniform; c = new float[] { q.x, q.y, q.z, q.w }; break; }
        }
        string text = "";
        foreach (float f in c)
            text += Bits(f) + " ";
        return text + "seed " + Random.seed;
    }
}
