using System;
using NorvoEngine;
using NorvoEngine.Cloud.Service;

// What the bakery keeps between sessions, in the service's folder.
[Serializable]
public class Progress
{
    public const string File = "progress.json";
    public int cookies;
    public int ovens;
    public int sessions;

    public static Progress Load(CloudService service)
    {
        string text = service.RestoreFile(File);
        return text == null ? null : JsonUtility.FromJson<Progress>(text);
    }

    public bool Save(CloudService service)
    {
        return service.SaveFile(File, JsonUtility.ToJson(this));
    }
}
