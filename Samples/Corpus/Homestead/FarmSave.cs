using System;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;

[Serializable]
public class ItemCount
{
    public string item;
    public int count;
}

[Serializable]
public class CropSave
{
    public int plot;
    public int stage;
    public int daysLeft;
}

// The farm as its save file holds it: the inventory, the crops growing and
// the totals of every session.
[Serializable]
public class FarmSave
{
    public int day;
    public int harvests;
    public List<ItemCount> items = new List<ItemCount>();
    public List<CropSave> crops = new List<CropSave>();

    public static string SavePath
    {
        get { return Path.Combine(Application.persistentDataPath, "farm.json"); }
    }

    public void Write()
    {
        File.WriteAllText(SavePath, JsonUtility.ToJson(this));
    }

    public static FarmSave Read()
    {
        return File.Exists(SavePath) ? JsonUtility.FromJson<FarmSave>(File.ReadAllText(SavePath)) : null;
    }
}
