using System;
using NorvoEngine;

// The legacy network classes as a game calls them; each scenario answers
// what it saw as text.
public static class NetworkingBindingProbe
{
    static string B(bool value) { return value ? "True" : "False"; }

    public static string StartServer(int connections)
    {
        NetworkConnectionError result = Network.InitializeServer(connections, 0, false);
        return (int)result + " " + B(Network.isServer) + " " + B(Network.isClient) + " " + (int)Network.peerType + " " +
               Network.connections.Length + " " + Network.player.ToString();
    }

    public static string Connect(string ip, int port) { return ((int)Network.Connect(ip, port)).ToString(); }
    public static string ConnectToNone() { return ((int)Network.Connect(new string[0], 25000)).ToString(); }
    public static string ConnectToNull() { return ((int)Network.Connect((string[])null, 25000)).ToString(); }

    // Player indices of the connections, then each one's address and port.
    public static string Connections()
    {
        string text = "";
        foreach (NetworkPlayer player in Network.connections)
            text += player.ToString() + "@" + player.ipAddress + ":" + (player.port > 0 ? "port" : "none") +
                    (Network.GetLastPing(player) >= 0 && Network.GetAveragePing(player) >= 0 ? " pinged " : " unknown ");
        return text.Trim();
    }

    // Where the other side sees this peer.
    public static string External() { return Network.player.externalIP + ":" + Network.player.externalPort; }

    public static string Disconnect() { Network.Disconnect(); return ((int)Network.peerType).ToString(); }

    public static string SetServices(string facilitator, int facilitatorPort, string tester, int testerPort, string proxy, int proxyPort)
    {
        Network.natFacilitatorIP = facilitator;
        Network.natFacilitatorPort = facilitatorPort;
        Network.connectionTesterIP = tester;
        Network.connectionTesterPort = testerPort;
        Network.proxyIP = proxy;
        Network.proxyPort = proxyPort;
        return Services();
    }

    public static string Services()
    {
        return Network.natFacilitatorIP + " " + Network.natFacilitatorPort + " | " + Network.connectionTesterIP + " " +
               Network.connectionTesterPort + " | " + Network.proxyIP + " " + Network.proxyPort;
    }

    public static string Settings(int minimumIDs, float sendRate, string password)
    {
        Network.minimumAllocatableViewIDs = minimumIDs;
        Network.sendRate = sendRate;
        Network.incomingPassword = password;
        Network.proxyPassword = password + "!";
        Network.useProxy = true;
        Network.useNat = true;
        Network.logLevel = NetworkLogLevel.Informational;
        Network.isMessageQueueRunning = false;
        return Network.minimumAllocatableViewIDs + " " + (int)(Network.sendRate * 4) + " " + Network.incomingPassword + " " + Network.proxyPassword +
               " " + B(Network.useProxy) + " " + B(Network.useNat) + " " + Network.logLevel + " " + B(Network.isMessageQueueRunning);
    }

    // A view's settings from script, then an RPC to all: the caller runs it
    // at once and is told who sent it and on which view.
    public static string ViewRpc(NetworkView view)
    {
        view.group = 3;
        view.stateSynchronization = NetworkStateSynchronization.Unreliable;
        string settings = view.group + " " + view.stateSynchronization + " " + B(NetworkView.Find(view.viewID) == view) + " " +
                          B(NetworkView.Find(NetworkViewID.unassigned) == null) + " " + B(view.observed != null) + " " +
                          B(new NetworkMessageInfo().networkView == null);
        view.observed = null;
        view.RPC("Seen", RPCMode.All, 7);
        view.RPC("Seen", RPCMode.All);
        return settings + " " + B(view.observed == null) + " | " + RpcLog.Take();
    }

    public static string ViewGroup(NetworkView view)
    {
        try { return view.group.ToString(); }
        catch (Exception e) { return e.GetType().Name + ": " + e.Message; }
    }

    public static string ViewIDs()
    {
        NetworkViewID none = NetworkViewID.unassigned;
        return none.ToString() + " " + B(none == NetworkViewID.unassigned) + " " + B(none != NetworkViewID.unassigned) + " " +
               B(none.Equals(NetworkViewID.unassigned));
    }

    // The ping's values before and after DestroyPing.
    public static string PingLifetime(string address)
    {
        Ping ping = new Ping(address);
        string before = ping.ip;
        ping.DestroyPing();
        ping.DestroyPing();
        return before + " | " + B(ping.isDone) + " " + ping.time + " [" + ping.ip + "]";
    }

    // A ping a game keeps and looks at frame after frame.
    static Ping s_KeptPing;
    public static string StartPing(string address)
    {
        s_KeptPing = new Ping(address);
        return s_KeptPing.ip;
    }
    public static string KeptPing()
    {
        // Read once: the ping may end between two reads.
        bool done = s_KeptPing.isDone;
        string state = B(done) + " " + s_KeptPing.time;
        if (done)
        {
            s_KeptPing.DestroyPing();
            s_KeptPing = null;
        }
        return state;
    }

    public static string MasterServerSettings(string ip, int port, int updateRate)
    {
        string before = MasterServer.ipAddress;
        MasterServer.ipAddress = ip;
        MasterServer.port = port;
        MasterServer.updateRate = updateRate;
        MasterServer.dedicatedServer = true;
        return before + " | " + MasterServer.ipAddress + " " + MasterServer.port + " " + MasterServer.updateRate + " " +
               B(MasterServer.dedicatedServer);
    }

    public static string RequestHostList(string gameType) { MasterServer.RequestHostList(gameType); return "ok"; }
    public static string ClearHostList() { MasterServer.ClearHostList(); return MasterServer.PollHostList().Length.ToString(); }

    static string Describe(HostData host)
    {
        return host.gameName + "/" + host.gameType + "/" + string.Join(",", host.ip) + "/" + host.port + "/" + host.guid + "/" +
               B(host.useNat) + "/" + host.connectedPlayers + "/" + host.playerLimit + "/" + B(host.passwordProtected) + "/" + host.comment;
    }

    // Two polls: the hosts of the first, and whether the second holds equal
    // but distinct objects.
    public static string PollTwice()
    {
        HostData[] first = MasterServer.PollHostList();
        HostData[] second = MasterServer.PollHostList();
        string text = first.Length + " " + B(object.ReferenceEquals(first, second));
        for (int i = 0; i < first.Length && i < second.Length; ++i)
            text += " " + Describe(first[i]) + " " + B(Describe(first[i]) == Describe(second[i])) + " " +
                    B(object.ReferenceEquals(first[i], second[i])) + " " + B(object.ReferenceEquals(first[i].ip, second[i].ip));
        return text;
    }

    static string Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString(); }
    static BitStream s_Kept;

    public static string WriteChar(BitStream stream, int value)
    {
        char c = (char)value;
        stream.Serialize(ref c);
        return ((int)c).ToString("X4") + " " + B(stream.isWriting) + " " + B(stream.isReading);
    }

    public static string ReadChar(BitStream stream, int value)
    {
        char c = (char)value;
        stream.Serialize(ref c);
        return ((int)c).ToString("X4") + " " + B(stream.isReading);
    }

    // Writes, or reads back into other values, one value of every kind.
    public static string Values(BitStream stream)
    {
        bool flag = !stream.isReading;
        short small = (short)(stream.isReading ? 0 : -1234);
        int number = stream.isReading ? 0 : -56789;
        float real = stream.isReading ? 0f : 2.5f;
        Vector3 vector = stream.isReading ? Vector3.zero : new Vector3(1f, -2f, 3.5f);
        Quaternion rotation = stream.isReading ? new Quaternion(0f, 0f, 0f, 0f) : new Quaternion(0f, 0.5f, 0.5f, 0.70710677f);
        NetworkViewID id = NetworkViewID.unassigned;
        string text = stream.isReading ? null : "hello \u263A";
        stream.Serialize(ref flag);
        stream.Serialize(ref small);
        stream.Serialize(ref number);
        stream.Serialize(ref real);
        stream.Serialize(ref vector);
        stream.Serialize(ref rotation);
        stream.Serialize(ref id);
        stream.Serialize(ref text);
        return B(flag) + " " + small + " " + number + " " + Bits(real) + " " + Bits(vector.x) + "," + Bits(vector.y) + "," + Bits(vector.z) + " " +
               Bits(rotation.y) + "," + Bits(rotation.w) + " " + B(id == NetworkViewID.unassigned) + " [" + text + "]";
    }

    public static string Keep(BitStream stream) { s_Kept = stream; return B(stream.isWriting); }

    public static string UseKept()
    {
        try
        {
            return B(s_Kept.isReading);
        }
        catch (Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }
    }

    static string OnOtherThread(Func<string> body) { return ProbeThread.Run(body); }

    public static string OffMainThread(string call)
    {
        switch (call)
        {
            case "isServer": return OnOtherThread(() => B(Network.isServer));
            case "sendRate": return OnOtherThread(() => { Network.sendRate = 99; return "set"; });
            case "connect": return OnOtherThread(() => ((int)Network.Connect("127.0.0.1", 1)).ToString());
            case "ping": return OnOtherThread(() => B(new Ping("127.0.0.1").isDone));
            case "masterPort": return OnOtherThread(() => { MasterServer.port = 1; return "set"; });
            case "viewID": return OnOtherThread(() => NetworkViewID.unassigned.ToString());
            case "player": return OnOtherThread(() => Network.player.ipAddress);
        }
        return "unknown call";
    }
}

// A script whose state travels through its view: it writes its fields when
// sending and notes what it read and from whom.
public class SyncedCounter : MonoBehaviour
{
    int m_Count;
    Vector3 m_Where;
    string m_Label = "";
    static string s_Read = "";

    public void Set(int count, float x, string label)
    {
        m_Count = count;
        m_Where = new Vector3(x, 0, 0);
        m_Label = label;
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        stream.Serialize(ref m_Count);
        stream.Serialize(ref m_Where);
        stream.Serialize(ref m_Label);
        if (stream.isReading)
            s_Read += (s_Read.Length > 0 ? " " : "") + m_Count + "," + (int)m_Where.x + "," + m_Label + " from " + info.sender +
                      (info.timestamp > 0 ? " stamped" : " unstamped");
    }

    public static string TakeRead()
    {
        string read = s_Read;
        s_Read = "";
        return read;
    }
}

// Destroys its own game object from inside the network callbacks it is
// armed for ("write", "read", "rpc", "instantiate"), noting which; armed
// with "drop" it ends the connection while it writes instead.
public class SelfDestroyingPeer : MonoBehaviour
{
    static string s_Armed = "";
    int m_Value = 1;

    public static void Arm(string callbacks) { s_Armed = callbacks; }

    void Gone(string callback)
    {
        if (!s_Armed.Contains(callback))
            return;
        RpcLog.Note(callback);
        DestroyImmediate(gameObject);
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        stream.Serialize(ref m_Value);
        if (stream.isWriting && s_Armed.Contains("drop"))
        {
            RpcLog.Note("drop");
            Network.Disconnect(0);
            return;
        }
        Gone(stream.isWriting ? "write" : "read");
    }

    void OnNetworkInstantiate(NetworkMessageInfo info) { Gone("instantiate"); }

    // Fails after destroying (the object, or with "rpc-view" only its view),
    // so a search for the method would go on.
    [RPC] void OneInt(int a)
    {
        if (s_Armed == "rpc-view")
        {
            RpcLog.Note(s_Armed);
            DestroyImmediate(GetComponent<NetworkView>());
        }
        else
            Gone("rpc");
        throw new InvalidOperationException("gone");
    }
}
