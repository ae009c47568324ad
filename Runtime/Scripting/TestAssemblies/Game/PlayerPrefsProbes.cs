using System;
using NorvoEngine;

// PlayerPrefs as a game calls it: one scenario per line of writes, then the
// reads, as text. Floats come back as their bit patterns.
public static class PlayerPrefsProbe
{
    static string Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString(); }

    public static string SetInt(string key, int value) { PlayerPrefs.SetInt(key, value); return "ok"; }
    public static string SetFloat(string key, float value) { PlayerPrefs.SetFloat(key, value); return "ok"; }
    public static string SetString(string key, string value) { PlayerPrefs.SetString(key, value); return "ok"; }

    // int, float bits, string and presence under the key with the given defaults.
    public static string Read(string key, int intDefault, float floatDefault, string stringDefault)
    {
        string text = PlayerPrefs.GetString(key, stringDefault);
        return PlayerPrefs.GetInt(key, intDefault) + " " + Bits(PlayerPrefs.GetFloat(key, floatDefault)) + " [" + (text == null ? "null" : text) + "] " +
               PlayerPrefs.HasKey(key);
    }

    public static string DeleteKey(string key) { PlayerPrefs.DeleteKey(key); return "ok"; }
    public static string DeleteAll() { PlayerPrefs.DeleteAll(); return "ok"; }
    public static string Save() { PlayerPrefs.Save(); return "ok"; }
}
