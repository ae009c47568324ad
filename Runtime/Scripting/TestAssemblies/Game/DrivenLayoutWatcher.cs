using System.Collections.Generic;
using NorvoEngine;

// A layout system's side of the driven properties: subscribed to the event,
// it notes each RectTransform the engine asks it to reapply, by its game
// object's name.
public static class DrivenLayoutWatcher
{
    static List<string> s_Seen = new List<string>();

    public static void Watch() { RectTransform.reapplyDrivenProperties += Note; }
    public static void Stop() { RectTransform.reapplyDrivenProperties -= Note; }

    static void Note(RectTransform driven) { s_Seen.Add(driven.gameObject.name); }

    // The names seen since the last look, sorted: a load awakens its objects
    // in no fixed order.
    public static string Take()
    {
        s_Seen.Sort(System.StringComparer.Ordinal);
        string seen = string.Join(" ", s_Seen.ToArray());
        s_Seen.Clear();
        return seen;
    }

    public static void Deactivate(string name) { GameObject.Find(name).SetActive(false); }
}
