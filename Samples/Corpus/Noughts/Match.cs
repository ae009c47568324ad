using System.Collections;
using System.IO;
using NorvoEngine;
using NorvoEngine.Networking;

// Noughts and crosses between two peers on 127.0.0.1 over the transport.
// The host plays X and opens two hosts on the port the check hands over: the
// transport's own for the guest, a web socket host for spectators. The
// guest plays O by a simple rule, connects through the transport's network
// simulator (a line of some delay, as a real one would have) and opens a
// spectator's web socket to the host beside. Moves go on a reliable
// sequenced channel, the guest's remarks on an all-cost one.
public class Match : MonoBehaviour
{
    public GameObject crossTemplate;
    public GameObject noughtTemplate;
    public float spacing;

    // The transport's channel kinds and event kinds, as it numbers them.
    const byte ReliableSequenced = 5;
    const byte AllCostDelivery = 8;
    const int DataEvent = 0;
    const int ConnectEvent = 1;
    const int DisconnectEvent = 2;
    const int Nothing = 3;

    public enum Message : byte { Hello = 1, Move = 2, Remark = 3, Result = 4 }

    // The host's moves, the keys its player presses in a window.
    static readonly int[] CrossMoves = { 5, 1, 7, 3 };
    // The simulated line's delay each way, in milliseconds: the same for
    // every packet, so none overtakes another.
    const int LineDelay = 20;
    // The round trip is smoothed from 0, an eighth of each sample: the first
    // over the line both ways is at least this.
    const int SmoothedLine = 2 * LineDelay / 8;
    const ushort PacketSize = 1200;
    // Real seconds the other peer has for each of its steps.
    const float PeerBound = 45;

    bool hosting;
    int port;
    int hostId = -1;
    int wsHostId = -1;
    int connectionId = -1;
    int spectatorConnection = -1;
    byte movesChannel;
    byte remarksChannel;
    readonly byte[] buffer = new byte[2048];

    readonly Board board = new Board();
    int crossTurn;
    bool waitingForKey;
    int wrongChannels;
    bool movesInOrder = true;
    string remark = "";
    int remarksRead;
    string cheer = "";
    bool guestLeft;
    bool spectatorLeft;
    bool resultHeard;
    int rtt;
    Spectator spectator;
    float waitingSince;
    string waitingFor = "";
    string status = "";

    void Start()
    {
        Verdict.Begin("Noughts");
        Application.runInBackground = true;
        string role = Argument("-corpus-peer");
        if (!int.TryParse(Argument("-corpus-port"), out port) || (role != "host" && role != "join"))
        {
            Verdict.Check("the check names the peer and its port", false, "role '" + role + "', port '" + Argument("-corpus-port") + "'");
            Verdict.End();
            return;
        }
        hosting = role == "host";

        // The guest's transport takes packets no larger than its line's;
        // the host's keeps the defaults.
        if (hosting)
            NetworkTransport.InitWithNoParameters();
        else
        {
            GlobalConfigInternal global = new GlobalConfigInternal();
            global.InitMaxPacketSize(PacketSize);
            NetworkTransport.InitWithParameters(global);
            global.Dispose();
            Verdict.Equal("the guest's packets are no larger than its line's", (int)PacketSize, NetworkTransport.GetMaxPacketSize());
        }
        ConnectionConfigInternal config = new ConnectionConfigInternal();
        movesChannel = config.AddChannel(ReliableSequenced);
        remarksChannel = config.AddChannel(AllCostDelivery);
        HostTopologyInternal topology = new HostTopologyInternal(config, 1);
        // The guest's host, on every address and a port of the system's
        // choosing, takes simulated lines of 10 to 100 ms.
        if (hosting)
            hostId = NetworkTransport.AddHostWrapper(topology, "127.0.0.1", port, 0, 0);
        else
            hostId = NetworkTransport.AddHostWrapperWithoutIp(topology, 0, 10, 100);
        topology.Dispose();
        Verdict.Check("the " + (hosting ? "host's" : "guest's") + " host opens", hostId >= 0, "host " + hostId);
        if (hosting)
        {
            HostTopologyInternal watchers = new HostTopologyInternal(config, 2);
            wsHostId = NetworkTransport.AddWsHostWrapper(watchers, "127.0.0.1", port);
            watchers.Dispose();
            config.Dispose();
            Verdict.Check("the spectators' web socket host opens", wsHostId >= 0 && wsHostId != hostId, "host " + wsHostId);
            Debug.Log("Hosting the match: waiting for a guest");
            WaitFor("a guest");
            return;
        }
        config.Dispose();
        byte error;
        ConnectionSimulatorConfig line = new ConnectionSimulatorConfig(LineDelay, LineDelay, LineDelay, LineDelay, 0);
        connectionId = NetworkTransport.ConnectWithSimulator(hostId, "127.0.0.1", port, 0, out error, line);
        line.Dispose();
        Verdict.Check("the guest asks to connect over a simulated line", connectionId > 0 && error == 0,
                      "connection " + connectionId + ", error " + error);
        Debug.Log("Joining the match");
        WaitFor("the host's answer");
    }

    static string Argument(string name)
    {
        string[] arguments = System.Environment.GetCommandLineArgs();
        for (int i = 0; i + 1 < arguments.Length; i++)
            if (arguments[i] == name)
                return arguments[i + 1];
        return "";
    }

    void WaitFor(string what)
    {
        waitingFor = what;
        waitingSince = Time.realtimeSinceStartup;
    }

    void Update()
    {
        if (Verdict.Ended || hostId < 0)
            return;
        ReceiveAll(hostId);
        if (wsHostId >= 0 && !Verdict.Ended)
            ReceiveAll(wsHostId);
        if (spectator != null)
            WatchSpectator();
        if (Verdict.Ended)
            return;
        if (waitingForKey && (Application.isBatchmode || Input.GetKeyDown(KeyCode.Alpha0 + CrossMoves[crossTurn])))
        {
            waitingForKey = false;
            PlayCross();
        }
        if (waitingFor != "" && Time.realtimeSinceStartup - waitingSince > PeerBound)
            Verdict.GiveUp(waitingFor);
    }

    void ReceiveAll(int host)
    {
        for (int events = 0; events < 64; events++)
        {
            int fromConnection, channel, size;
            byte error;
            int kind;
            if (hosting)
                kind = NetworkTransport.ReceiveFromHost(host, out fromConnection, out channel, buffer, buffer.Length, out size, out error);
            else
            {
                // The guest has one host: what comes from any is its.
                int fromHost;
                kind = NetworkTransport.Receive(out fromHost, out fromConnection, out channel, buffer, buffer.Length, out size, out error);
                if (kind != Nothing && fromHost != hostId)
                    Verdict.Check("every event comes to the guest's host", false, "host " + fromHost);
            }
            if (kind == Nothing)
                return;
            if (host == wsHostId)
                Watcher(kind, fromConnection, channel, size);
            else if (kind == ConnectEvent)
                Connected(fromConnection, error);
            else if (kind == DataEvent)
                Read(channel, size);
            else if (kind == DisconnectEvent)
                Disconnected(fromConnection, error);
            if (Verdict.Ended)
                return;
        }
    }

    void Connected(int connection, byte error)
    {
        Verdict.Equal("the connection opens without an error", (byte)0, error);
        if (hosting)
        {
            connectionId = connection;
            int guestPort;
            ulong network;
            ushort node;
            byte infoError;
            string address = NetworkTransport.GetConnectionInfo(hostId, connection, out guestPort, out network, out node, out infoError);
            Verdict.Check("the guest comes from 127.0.0.1", address.EndsWith("127.0.0.1") && guestPort > 0 && infoError == 0,
                          address + ":" + guestPort + ", error " + infoError);
            Debug.Log("A guest connected");
            WaitFor("the guest's hello");
            return;
        }
        Verdict.Equal("the guest's connection is the one it asked for", connectionId, connection);
        Debug.Log("Connected to the host");
        Send(movesChannel, Message.Hello, w => w.Write("Blue"));
        spectator = new Spectator(port);
        WaitFor("the host's first move");
    }

    // The spectators' web socket host: joins, cheers and leaves.
    void Watcher(int kind, int connection, int channel, int size)
    {
        if (kind == ConnectEvent)
        {
            spectatorConnection = connection;
            Debug.Log("A spectator joined at move " + board.Moves);
            // A spectator joining late gets the moves so far, and the result
            // when the match is over.
            for (int number = 1; number <= history.Count; number++)
                Watch(Message.Move, (byte)number, (byte)history[number - 1]);
            if (board.Winner() != ' ')
                Watch(Message.Result, (byte)board.Winner(), (byte)board.Moves);
        }
        else if (kind == DataEvent)
        {
            cheer = System.Text.Encoding.UTF8.GetString(buffer, 0, size);
            Debug.Log("The spectator cheers: " + cheer);
            Verdict.Check("the cheer came after the result, on the spectators' channel", resultHeard && channel == 0,
                          "channel " + channel);
            // The match is over: the host closes the spectators' room.
            byte error;
            Verdict.Check("the host closes the spectator's socket", NetworkTransport.Disconnect(wsHostId, connection, out error) && error == 0,
                          "error " + error);
        }
        else if (kind == DisconnectEvent)
        {
            Debug.Log("The spectator left");
            Verdict.Equal("the spectator who left is the one who joined", spectatorConnection, connection);
            spectatorLeft = true;
            EndWhenAllLeft();
        }
    }

    readonly System.Collections.Generic.List<int> history = new System.Collections.Generic.List<int>();

    void Watch(Message message, byte first, byte second)
    {
        if (spectatorConnection < 0)
            return;
        byte[] bytes = { (byte)message, first, second };
        byte error;
        if (!NetworkTransport.SendWrapper(wsHostId, spectatorConnection, 0, bytes, bytes.Length, out error))
            Verdict.Check(message + " reaches the spectator", false, "error " + error);
    }

    void Read(int channel, int size)
    {
        BinaryReader reader = new BinaryReader(new MemoryStream(buffer, 0, size));
        Message message = (Message)reader.ReadByte();
        if (channel != (message == Message.Remark ? remarksChannel : movesChannel))
            wrongChannels++;
        switch (message)
        {
            case Message.Hello:
                Debug.Log("The guest plays O as " + reader.ReadString());
                StartCoroutine(MeasureTheLine());
                break;
            case Message.Move:
                int number = reader.ReadInt32();
                int cell = reader.ReadByte();
                int sentAt = reader.ReadInt32();
                if (hosting)
                {
                    byte error;
                    int delay = NetworkTransport.GetRemoteDelayTimeMS(hostId, connectionId, sentAt, out error);
                    Verdict.Check("the guest's move " + number + " has a known delay", delay >= 0 && error == 0,
                                  delay + " ms, error " + error);
                }
                Moved(number, cell);
                break;
            case Message.Remark:
                remark = reader.ReadString();
                remarksRead++;
                Debug.Log("O says: " + remark);
                break;
            case Message.Result:
                char winner = reader.ReadChar();
                int moves = reader.ReadInt32();
                Announce(winner, moves);
                break;
            default:
                Verdict.Check("every message is of a known kind", false, "kind " + (int)message);
                break;
        }
    }

    // The host starts once a round trip to the guest is measured, as a
    // lobby shows the ping before the first move: until then the guest's
    // clock is unknown (no delay of its messages can be told).
    IEnumerator MeasureTheLine()
    {
        WaitFor("the line to the guest to be measured");
        byte error = 1;
        while (error != 0)
        {
            NetworkTransport.GetRemoteDelayTimeMS(hostId, connectionId, NetworkTransport.GetNetworkTimestamp(), out error);
            if (error != 0)
                yield return null;
        }
        Measure();
        status = "Ping " + rtt + " ms";
        waitingFor = "";
        CrossesTurn();
    }

    int Measure()
    {
        byte error;
        rtt = NetworkTransport.GetCurrentRtt(hostId, connectionId, out error);
        return error == 0 ? rtt : 0;
    }

    void CrossesTurn()
    {
        if (crossTurn >= CrossMoves.Length)
            return;
        if (!Application.isBatchmode)
            Debug.Log("Press " + CrossMoves[crossTurn] + " to play X");
        waitingForKey = true;
        WaitFor("X's move");
    }

    void PlayCross()
    {
        int cell = CrossMoves[crossTurn++];
        if (!board.Play(cell))
        {
            Verdict.Check("X's move " + cell + " is legal", false, board.ToString());
            Verdict.End();
            return;
        }
        Place(cell, 'X');
        SendMove(cell);
        if (board.Winner() != ' ' || board.Full)
        {
            char winner = board.Winner();
            SendToTable(movesChannel, w => { w.Write((byte)Message.Result); w.Write(winner); w.Write(board.Moves); });
            Watch(Message.Result, (byte)winner, (byte)board.Moves);
            Announce(winner, board.Moves);
            return;
        }
        WaitFor("O's move");
    }

    void SendMove(int cell)
    {
        int number = board.Moves;
        history.Add(cell);
        int now = NetworkTransport.GetNetworkTimestamp();
        Send(movesChannel, Message.Move, w => { w.Write(number); w.Write((byte)cell); w.Write(now); });
        if (hosting)
            Watch(Message.Move, (byte)number, (byte)cell);
    }

    void Moved(int number, int cell)
    {
        char side = board.Turn;
        if (number != board.Moves + 1 || !board.Play(cell))
        {
            movesInOrder = false;
            Verdict.Check("move " + number + " at " + cell + " follows the board", false, board.ToString());
            Verdict.End();
            return;
        }
        Place(cell, side);
        if (hosting)
        {
            history.Add(cell);
            Watch(Message.Move, (byte)number, (byte)cell);
            CrossesTurn();
            return;
        }
        if (board.Winner() != ' ' || board.Full)
        {
            WaitFor("the result");
            return;
        }
        // A fork cannot be blocked twice: the guest says so, by a message
        // that must arrive however the line fares.
        if (board.Threats('X') >= 2)
            Send(remarksChannel, Message.Remark, w => w.Write("Nice fork!"));
        int mine = board.NoughtsChoice();
        board.Play(mine);
        Place(mine, 'O');
        SendMove(mine);
        WaitFor("X's move");
    }

    void Place(int cell, char side)
    {
        Debug.Log(side + " takes " + cell);
        GameObject mark = (GameObject)Instantiate(side == 'X' ? crossTemplate : noughtTemplate);
        mark.transform.position = new Vector3(((cell - 1) % 3 - 1) * spacing, 0, (1 - (cell - 1) / 3) * spacing);
        mark.SetActive(true);
    }

    delegate void Payload(BinaryWriter writer);

    void Send(byte channel, Message message, Payload payload)
    {
        MemoryStream stream = new MemoryStream();
        BinaryWriter writer = new BinaryWriter(stream);
        writer.Write((byte)message);
        payload(writer);
        writer.Flush();
        byte error;
        byte[] bytes = stream.ToArray();
        if (!NetworkTransport.SendWrapper(hostId, connectionId, channel, bytes, bytes.Length, out error))
            Verdict.Check(message + " is sent", false, "error " + error);
    }

    // The result goes to every player of the table at once.
    void SendToTable(byte channel, Payload payload)
    {
        MemoryStream stream = new MemoryStream();
        BinaryWriter writer = new BinaryWriter(stream);
        payload(writer);
        writer.Flush();
        byte[] bytes = stream.ToArray();
        byte error;
        bool started = NetworkTransport.StartSendMulticast(hostId, channel, bytes, bytes.Length, out error);
        bool sent = started && NetworkTransport.SendMulticast(hostId, connectionId, out error);
        bool finished = started && NetworkTransport.FinishSendMulticast(hostId, out error);
        Verdict.Check("the result is sent to every player", started && sent && finished && error == 0, "error " + error);
    }

    void Announce(char winner, int moves)
    {
        resultHeard = true;
        status = winner + " wins in " + moves + " moves";
        Debug.Log(status);
        Verdict.Equal("X wins by the fork", 'X', winner);
        Verdict.Equal("the board both peers hold", "XOX/OX./X.O", board.ToString());
        Verdict.Check("every move came in its order", movesInOrder, board.ToString());
        Verdict.Equal("every message came on its channel", 0, wrongChannels);
        if (hosting)
        {
            Verdict.Screenshot();
            WaitFor("the guest and the spectator to leave");
            return;
        }
        WaitFor("the spectator's view of the result");
    }

    void WatchSpectator()
    {
        spectator.Poll();
        if (spectator.failure != "")
        {
            Verdict.Check("the spectator watches", false, spectator.failure);
            Verdict.End();
            return;
        }
        // The spectator's socket has no simulated delay: it may be done
        // before the guest's own line brings the last move.
        if (!spectator.closed || !resultHeard)
            return;
        Verdict.Check("the spectator saw every move in order", spectator.movesInOrder && spectator.movesSeen == board.Moves,
                      spectator.movesSeen + " moves, board " + spectator.board);
        Verdict.Equal("the spectator's board is the guest's", board.ToString(), spectator.board.ToString());
        Verdict.Equal("the spectator saw the winner", 'X', spectator.winner);
        spectator = null;
        StartCoroutine(Leave());
    }

    // The guest reads its line's figures once its round trip is measured,
    // then leaves.
    IEnumerator Leave()
    {
        WaitFor("the guest's round trip");
        while (Measure() == 0)
            yield return null;
        byte error;
        Verdict.Check("the guest's round trip takes its line both ways", rtt >= SmoothedLine, rtt + " ms");
        Verdict.Check("the guest disconnects", NetworkTransport.Disconnect(hostId, connectionId, out error) && error == 0, "error " + error);
        WaitFor("the guest's own disconnection");
    }

    void Disconnected(int connection, byte error)
    {
        if (!hosting)
        {
            Debug.Log("Left the match");
            Verdict.Check("the guest's disconnection is its own", connection == connectionId && error == 0,
                          "connection " + connection + ", error " + error);
            Verdict.Check("the guest's host is removed", NetworkTransport.RemoveHost(hostId), "host " + hostId);
            NetworkTransport.Shutdown();
            Verdict.End();
            return;
        }
        Debug.Log("The guest left");
        Verdict.Check("the guest left on its own", connection == connectionId && error == 0,
                      "connection " + connection + ", error " + error);
        Verdict.Equal("the guest's remark on the fork came once", 1, remarksRead);
        Verdict.Equal("O's remark", "Nice fork!", remark);
        guestLeft = true;
        EndWhenAllLeft();
    }

    void EndWhenAllLeft()
    {
        if (!guestLeft || !spectatorLeft)
            return;
        Verdict.Equal("the spectator's cheer", Spectator.Cheer, cheer);
        Verdict.Check("the web socket host is removed", NetworkTransport.RemoveHost(wsHostId), "host " + wsHostId);
        Verdict.Check("the host's host is removed", NetworkTransport.RemoveHost(hostId), "host " + hostId);
        NetworkTransport.Shutdown();
        Verdict.Check("the transport is shut down", !NetworkTransport.IsStarted, "still started");
        Verdict.End();
    }

    GUIStyle banner;

    void OnGUI()
    {
        if (status == "")
            return;
        if (banner == null)
        {
            banner = new GUIStyle(GUI.skin.label);
            banner.fontSize = 32;
            banner.normal.textColor = Color.white;
        }
        GUI.Label(new Rect(20, 10, 600, 50), status, banner);
        if (remark != "")
            GUI.Label(new Rect(20, 420, 600, 50), "O: " + remark, banner);
    }
}
