using System;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;

[Serializable]
public class SavedBuilding
{
    public int x;
    public int z;
    public int kind;
}

// The town as its save file holds it.
[Serializable]
public class TownSave
{
    public string mayor;
    public List<SavedBuilding> buildings = new List<SavedBuilding>();

    public static string SavePath
    {
        get { return Path.Combine(Application.persistentDataPath, "town.json"); }
    }

    public void Write()
    {
        File.WriteAllText(SavePath, JsonUtility.ToJson(this));
    }

    public static TownSave Read()
    {
        return File.Exists(SavePath) ? JsonUtility.FromJson<TownSave>(File.ReadAllText(SavePath)) : null;
    }
}
