using System.Collections.Generic;
using NorvoEngine;

// The table's chat: lines on a network view of their own in group 1, so a
// player can mute them without missing a move.
public class Chatter : MonoBehaviour
{
    public const int Group = 1;
    public readonly List<string> heard = new List<string>();
    // Called as each line is heard, before the next message is taken.
    public System.Action<string> onLine;

    void Awake()
    {
        GetComponent<NetworkView>().group = Group;
    }

    public void Say(string line)
    {
        GetComponent<NetworkView>().RPC("Line", RPCMode.Others, line);
    }

    [RPC]
    void Line(string line, NetworkMessageInfo info)
    {
        Debug.Log("Chat: " + line);
        heard.Add(line);
        if (onLine != null)
            onLine(line);
    }
}
