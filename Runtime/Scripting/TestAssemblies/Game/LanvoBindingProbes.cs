using System;
using System.Threading;
using NorvoEngine.Networking;

// Scenarios over the transport's script calls; each returns what it saw, an
// exception as "Type: message".
public static class LanvoBindingProbe
{
    public static string BeforeInit()
    {
        string started = NetworkTransport.IsStarted.ToString();
        return started + " " + ProbeCall.Try(() => {
            byte error;
            return NetworkTransport.GetCurrentRtt(0, 1, out error).ToString();
        });
    }

    public static string FromWorkerThread()
    {
        string seen = "<none>";
        Thread worker = new Thread(() => {
            seen = ProbeCall.Try(() => NetworkTransport.GetNextSceneId().ToString());
        });
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string SceneIds()
    {
        string first = NetworkTransport.GetNextSceneId() + " " + NetworkTransport.GetNextSceneId() + " " + NetworkTransport.GetNextSceneId();
        NetworkTransport.AddSceneId(10);
        string afterTen = NetworkTransport.GetNextSceneId().ToString();
        NetworkTransport.AddSceneId(5);
        return first + " " + afterTen + " " + NetworkTransport.GetNextSceneId();
    }

    public static string Lifecycle()
    {
        NetworkTransport.InitWithNoParameters();
        string seen = NetworkTransport.IsStarted + " " + NetworkTransport.GetMaxPacketSize();
        GlobalConfigInternal global = new GlobalConfigInternal();
        global.InitMaxPacketSize(1200);
        // A second Init keeps the first configuration.
        NetworkTransport.InitWithParameters(global);
        seen += " " + NetworkTransport.GetMaxPacketSize();
        NetworkTransport.Shutdown();
        seen += " " + NetworkTransport.IsStarted;
        NetworkTransport.InitWithParameters(global);
        seen += " " + NetworkTransport.GetMaxPacketSize();
        NetworkTransport.Shutdown();
        global.Dispose();
        return seen;
    }

    public static string Channels()
    {
        ConnectionConfigInternal config = new ConnectionConfigInternal();
        string seen = config.ChannelSize.ToString();
        config.AddChannel(3);
        config.AddChannel(6);
        seen += " " + config.ChannelSize + " " + config.GetChannel(1) + " " + config.GetChannel(2);
        seen += " " + ProbeCall.Try(() => config.GetChannel(3).ToString());
        seen += " | " + ProbeCall.Try(() => { config.InitPacketSize(4); return "stored"; });
        // A second constructor step replaces (and frees) the configuration.
        config.InitWrapper();
        seen += " | " + config.ChannelSize;
        config.Dispose();
        return seen;
    }

    public static ConnectionConfigInternal FlaggedConfig()
    {
        ConnectionConfigInternal config = new ConnectionConfigInternal();
        config.AddChannel(3);
        config.InitIsAcksLong(2);
        config.InitUsePlatformSpecificProtocols(7);
        config.InitPingTimeout(77);
        return config;
    }

    public static HostTopologyInternal Topology(int connections)
    {
        ConnectionConfigInternal config = FlaggedConfig();
        HostTopologyInternal topology = new HostTopologyInternal(config, connections);
        config.Dispose();
        return topology;
    }

    public static string Disposed()
    {
        ConnectionConfigInternal config = new ConnectionConfigInternal();
        config.Dispose();
        config.Dispose();
        string seen = ProbeCall.Try(() => { config.InitPingTimeout(5); return "stored"; });
        seen += " | " + ProbeCall.Try(() => { new HostTopologyInternal(config, 4); return "made"; });
        GlobalConfigInternal global = new GlobalConfigInternal();
        global.Dispose();
        seen += " | " + ProbeCall.Try(() => { global.InitReactorModel(2); return "stored"; });
        return seen;
    }

    public static string Hosts()
    {
        NetworkTransport.InitWithNoParameters();
        string seen = ProbeCall.Try(() => NetworkTransport.AddHostWrapper(null, "127.0.0.1", 0, 0, 0).ToString());
        HostTopologyInternal topology = Topology(4);
        int host = NetworkTransport.AddHostWrapper(topology, "127.0.0.1", 0, 0, 0);
        seen += " | " + host;
        byte error;
        bool sent = NetworkTransport.SendWrapper(host, 1, 0, new byte[2], 5, out error);
        seen += " | " + sent + " " + error;
        sent = NetworkTransport.SendWrapper(host, 1, 0, null, 1, out error);
        seen += " " + sent + " " + error;
        int hostId, connectionId, channelId, received;
        int kind = NetworkTransport.Receive(out hostId, out connectionId, out channelId, new byte[4], 8, out received, out error);
        seen += " | " + kind + " " + error;
        kind = NetworkTransport.Receive(out hostId, out connectionId, out channelId, new byte[4], 4, out received, out error);
        seen += " " + kind + " " + error;
        ulong network;
        ushort node;
        string address = NetworkTransport.GetConnectionInfo(9, 1, out hostId, out network, out node, out error);
        seen += " | '" + address + "' " + error;
        topology.Dispose();
        NetworkTransport.Shutdown();
        return seen;
    }

    // Hosts whose configuration waits ten minutes, and "for ever" (the
    // largest value), before it gives a peer up.
    public static string LongTimeouts()
    {
        NetworkTransport.InitWithNoParameters();
        string seen = "";
        foreach (uint timeout in new uint[] {600000u, uint.MaxValue})
        {
            ConnectionConfigInternal config = new ConnectionConfigInternal();
            config.AddChannel(3);
            config.InitDisconnectTimeout(timeout);
            HostTopologyInternal topology = new HostTopologyInternal(config, 4);
            int host = NetworkTransport.AddHostWrapper(topology, "127.0.0.1", 0, 0, 0);
            seen += (seen.Length == 0 ? "" : " ") + (host >= 0 ? "added" : "refused");
            if (host >= 0)
                NetworkTransport.RemoveHost(host);
            topology.Dispose();
            config.Dispose();
        }
        NetworkTransport.Shutdown();
        return seen;
    }

    // Simulated hosts delaying up to a minute, and up to 100 s, in steps
    // of 1 ms.
    public static string SimulatorBounds()
    {
        NetworkTransport.InitWithNoParameters();
        string seen = "";
        HostTopologyInternal topology = Topology(4);
        foreach (int maxTimeout in new int[] {60000, 100000})
        {
            int host = NetworkTransport.AddHostWrapper(topology, "127.0.0.1", 0, 1, maxTimeout);
            seen += (seen.Length == 0 ? "" : " ") + (host >= 0 ? "added" : "refused");
            if (host >= 0)
                NetworkTransport.RemoveHost(host);
        }
        topology.Dispose();
        NetworkTransport.Shutdown();
        return seen;
    }

    // A host with one fragmented channel, and what its next Receive gives:
    // kind, size and error, then the first and last byte of a message.
    public static string OpenFragmentHost()
    {
        NetworkTransport.InitWithNoParameters();
        ConnectionConfigInternal config = new ConnectionConfigInternal();
        config.AddChannel(1);
        HostTopologyInternal topology = new HostTopologyInternal(config, 2);
        int host = NetworkTransport.AddHostWrapper(topology, "127.0.0.1", 0, 0, 0);
        topology.Dispose();
        config.Dispose();
        return host.ToString();
    }

    // A connect request from a script's host to a port on this machine:
    // whether it got a connection id, and the error.
    public static string ConnectTo(int host, int port)
    {
        byte error;
        int connection = NetworkTransport.Connect(host, "127.0.0.1", port, 0, out error);
        return (connection > 0) + " " + error;
    }

    public static string ReceiveOne()
    {
        int hostId, connectionId, channelId, received;
        byte error;
        byte[] buffer = new byte[65535];
        int kind = NetworkTransport.Receive(out hostId, out connectionId, out channelId, buffer, buffer.Length, out received, out error);
        string seen = kind + " " + received + " " + error;
        if (kind == 0 && error == 0 && received > 0)
            seen += " " + buffer[0] + ".." + buffer[received - 1];
        return seen;
    }

    // A game that starts the transport with a host and never shuts it down.
    public static string StartWithoutShutdown()
    {
        NetworkTransport.InitWithNoParameters();
        HostTopologyInternal topology = Topology(4);
        int host = NetworkTransport.AddHostWrapper(topology, "127.0.0.1", 0, 0, 0);
        topology.Dispose();
        return NetworkTransport.IsStarted + " " + (host >= 0);
    }

    public static string Started() { return NetworkTransport.IsStarted.ToString(); }

    public static string PacketStat()
    {
        NetworkTransport.InitWithNoParameters();
        NetworkTransport.SetPacketStat(1, 28, 7, 100);
        return "set";
    }
}
