using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Cloud.Service;

// The bakery's prices come from the server: the service fetches them into
// its folder, and the game reads the file back. The entity tag of the last
// fetch is kept, so an unchanged file is not sent again.
[Serializable]
public class Tuning
{
    public int cookiesPerClick = 1;
    public int ovenCost = 10;
    public int ovenRate = 1;
    public int goal = 100;
}

public class RemoteTuning : MonoBehaviour
{
    public struct Fetch
    {
        public string file;
        public string tag;
        public bool changed;
        public int status;
    }

    public readonly List<Fetch> done = new List<Fetch>();

    public bool Request(CloudService service, string file, string url, string knownTag)
    {
        string[] headers = knownTag == "" ? new string[0] : new string[] { "If-None-Match", knownTag };
        return service.SaveFileFromServer(file, url, headers, this, "OnFetched");
    }

    // Called by the service when a fetch ends, in the order they were asked.
    void OnFetched(string file, string tag, bool changed, int status)
    {
        Debug.Log("Fetched " + file + ": status " + status + ", changed " + changed);
        Fetch fetch;
        fetch.file = file;
        fetch.tag = tag;
        fetch.changed = changed;
        fetch.status = status;
        done.Add(fetch);
    }

    public static Tuning Read(CloudService service, string file)
    {
        string text = service.RestoreFile(file);
        return string.IsNullOrEmpty(text) ? null : JsonUtility.FromJson<Tuning>(text);
    }
}
