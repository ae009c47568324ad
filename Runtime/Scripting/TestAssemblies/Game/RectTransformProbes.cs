using System;
using NorvoEngine;
using static ProbeCall;

// Counts the dimension-change messages its game object receives.
public class RectDimensionsListener : MonoBehaviour
{
    public static int count;
    void OnRectTransformDimensionsChange() { ++count; }
}

// RectTransform as a game calls it; floats come back as their bit patterns.
public static class RectTransformProbe
{
    static string Bits(params float[] values)
    {
        string text = "";
        foreach (float value in values)
            text += (text.Length > 0 ? " " : "") + BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        return text;
    }

    // Writes one of the five values and answers what is stored and how many
    // dimension messages came.
    public static string Set(RectTransform target, string which, float x, float y)
    {
        return Try(() =>
        {
            RectDimensionsListener.count = 0;
            Vector2 value = new Vector2(x, y);
            Vector2 stored;
            switch (which)
            {
                case "anchorMin": target.anchorMin = value; stored = target.anchorMin; break;
                case "anchorMax": target.anchorMax = value; stored = target.anchorMax; break;
                case "anchoredPosition": target.anchoredPosition = value; stored = target.anchoredPosition; break;
                case "sizeDelta": target.sizeDelta = value; stored = target.sizeDelta; break;
                default: target.pivot = value; stored = target.pivot; break;
            }
            return Bits(stored.x, stored.y) + " messages " + RectDimensionsListener.count;
        });
    }

    public static string Rect(RectTransform target) { return Try(() => { Rect r = target.rect; return Bits(r.x, r.y, r.width, r.height); }); }

    public static string Driven(RectTransform target, NorvoEngine.Object driver)
    {
        return Try(() =>
        {
            target.drivenByObject = driver;
            target.drivenProperties = -1;
            return (target.drivenByObject == null ? "null" : "set") + " " + target.drivenProperties;
        });
    }
}
