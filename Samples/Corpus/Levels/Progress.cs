using System;
using System.IO;
using NorvoEngine;

// What the game saves between sessions, as JSON under persistentDataPath.
[Serializable]
public class Progress
{
    public int unlocked;
    public int coins;
    public double bestTime;
    public double playedSince;
    public double[] lapTimes;

    public static string FilePath { get { return Path.Combine(Application.persistentDataPath, "progress.json"); } }

    // The values a finished run saves, the same in every session.
    public static Progress Finished()
    {
        Progress progress = new Progress();
        progress.unlocked = 3;
        progress.coins = 3;
        progress.bestTime = 0.1 + 0.2;
        progress.playedSince = 1718000000.123456;
        progress.lapTimes = new double[] { 1.0 / 3.0, 2.0 / 3.0, 12345.6789, 1e-300, 0.1 * 3, 9007199254740993.0 };
        return progress;
    }

    public static Progress Load()
    {
        if (!File.Exists(FilePath))
            return null;
        return JsonUtility.FromJson<Progress>(File.ReadAllText(FilePath));
    }

    public void Save()
    {
        File.WriteAllText(FilePath, JsonUtility.ToJson(this));
    }

    // Every value the same, each double to the last bit.
    public static string Difference(Progress a, Progress b)
    {
        if (a.unlocked != b.unlocked || a.coins != b.coins)
            return "unlocked " + a.unlocked + "/" + b.unlocked + ", coins " + a.coins + "/" + b.coins;
        if (BitConverter.DoubleToInt64Bits(a.bestTime) != BitConverter.DoubleToInt64Bits(b.bestTime))
            return "bestTime " + a.bestTime.ToString("R") + " read back as " + b.bestTime.ToString("R");
        if (BitConverter.DoubleToInt64Bits(a.playedSince) != BitConverter.DoubleToInt64Bits(b.playedSince))
            return "playedSince " + a.playedSince.ToString("R") + " read back as " + b.playedSince.ToString("R");
        if (b.lapTimes == null || a.lapTimes.Length != b.lapTimes.Length)
            return "lapTimes read back with another length";
        for (int i = 0; i < a.lapTimes.Length; i++)
            if (BitConverter.DoubleToInt64Bits(a.lapTimes[i]) != BitConverter.DoubleToInt64Bits(b.lapTimes[i]))
                return "lapTimes[" + i + "] " + a.lapTimes[i].ToString("R") + " read back as " + b.lapTimes[i].ToString("R");
        return "";
    }
}
