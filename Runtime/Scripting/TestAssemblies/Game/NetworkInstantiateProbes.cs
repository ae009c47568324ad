using System;
using NorvoEngine;

// Hears of its network instantiation and keeps what it was told.
public class InstantiateListener : MonoBehaviour
{
    void OnNetworkInstantiate(NetworkMessageInfo info) { RpcLog.Note("OnNetworkInstantiate", info); }
}

// The view-ID, instantiation and security calls as a game makes them; each
// scenario answers what it saw as text.
public static class NetworkInstantiateBindingProbe
{
    static string B(bool value) { return value ? "True" : "False"; }

    // Security before the start is taken, once running it is refused.
    public static string SecureServer()
    {
        Network.InitializeSecurity();
        Network.InitializeServer(2, 0, false);
        Network.InitializeSecurity();
        return B(Network.isServer);
    }

    // Two IDs from the server's own pool, whose owner is the server, and the
    // address others see.
    public static string ServerViewIDs()
    {
        NetworkViewID first = Network.AllocateViewID();
        NetworkViewID second = Network.AllocateViewID();
        return first + " " + second + " " + B(first.isMine) + " " + first.owner + " " + Network.player.externalIP + ":" +
               B(Network.player.externalPort == Network.player.port);
    }

    // Nothing carries the ID and nothing belongs to the player: both logged.
    public static string DestroyNothing()
    {
        Network.Destroy(Network.AllocateViewID());
        Network.DestroyPlayerObjects(Network.player);
        return "done";
    }

    // The clone's name; its place is checked natively.
    public static string InstantiateAt(NorvoEngine.Object prefab, float x, float y, float z)
    {
        NorvoEngine.Object clone = Network.Instantiate(prefab, new Vector3(x, y, z), Quaternion.identity, 0);
        return clone == null ? "null" : clone.name;
    }

    public static string InstantiateNull()
    {
        try
        {
            Network.Instantiate(null, Vector3.zero, Quaternion.identity, 0);
            return "no exception";
        }
        catch (NullReferenceException)
        {
            return "NullReferenceException";
        }
    }
}
