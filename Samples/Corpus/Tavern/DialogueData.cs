using System;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;

// The conversation as the writers keep it: a JSON file of lines beside the
// game (StreamingAssets/dialogue.json), read once at the start.
[Serializable]
public class DialogueReply
{
    public string text;
    public string next;
}

[Serializable]
public class DialogueLine
{
    public string id;
    public string speaker;
    public string text;
    public string next;
    public DialogueReply[] replies;
}

[Serializable]
public class DialogueFile
{
    public string title;
    public string first;
    public DialogueLine[] lines;

    readonly Dictionary<string, DialogueLine> byId = new Dictionary<string, DialogueLine>();

    public static DialogueFile Load(string name)
    {
        string path = Path.Combine(Application.streamingAssetsPath, name);
        DialogueFile file = JsonUtility.FromJson<DialogueFile>(File.ReadAllText(path));
        foreach (DialogueLine line in file.lines)
            file.byId[line.id] = line;
        return file;
    }

    public DialogueLine this[string id]
    {
        get
        {
            DialogueLine line;
            return id != null && byId.TryGetValue(id, out line) ? line : null;
        }
    }
}
