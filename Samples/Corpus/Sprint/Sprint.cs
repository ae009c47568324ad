using System.Collections;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;
using NorvoEngine.Networking;

// The race between two peers over the transport on 127.0.0.1: the host
// opens a host on the port the check hands over, the guest one of the
// system's choosing and connects to it. Messages are a kind byte and a
// payload: greetings, the start, finishes and the result on a reliable
// channel, each runner's position every frame on a state channel that
// keeps only the newest.
public class Sprint : MonoBehaviour
{
    public GameObject redRunner;
    public GameObject blueRunner;
    public float length;

    // The transport's channel kinds and event kinds, as it numbers them.
    const byte Reliable = 3;
    const byte ReliableFragmented = 4;
    const byte StateUpdate = 6;
    const int DataEvent = 0;
    const int ConnectEvent = 1;
    const int DisconnectEvent = 2;
    const int Nothing = 3;

    enum Message : byte { Hello = 1, Go = 2, Position = 3, Finished = 4, Result = 5, Track = 6, Leaving = 7, Bye = 8 }

    // The track's heights, one a metre, sent to the guest in one message
    // larger than a packet.
    const int TrackSamples = 2000;

    const float HostSpeed = 7.7f;
    const float GuestSpeed = 10.5f;
    // Real seconds the other peer has for each of its steps.
    const float PeerBound = 45;

    bool hosting;
    int hostId = -1;
    int connectionId = -1;
    byte reliableChannel;
    byte stateChannel;
    byte trackChannel;
    readonly byte[] buffer = new byte[16384];
    bool trackRead;

    Transform mine;
    Transform rival;
    float speed;
    bool driving;
    bool finished;
    int frames;
    float rivalFarthest = float.MinValue;
    bool rivalInOrder = true;
    int positionsRead;
    int wrongChannels;
    readonly Dictionary<string, int> finishers = new Dictionary<string, int>();
    string winner = "";
    int winnerFrames;
    bool leaving;
    float waitingSince;
    string waitingFor = "";

    void Start()
    {
        Verdict.Begin("Sprint");
        Application.runInBackground = true;
        string role = Argument("-corpus-peer");
        int port;
        if (!int.TryParse(Argument("-corpus-port"), out port) || (role != "host" && role != "join"))
        {
            Verdict.Check("the check names the peer and its port", false, "role '" + role + "', port '" + Argument("-corpus-port") + "'");
            Verdict.End();
            return;
        }
        hosting = role == "host";
        mine = (hosting ? redRunner : blueRunner).transform;
        rival = (hosting ? blueRunner : redRunner).transform;

        NetworkTransport.InitWithNoParameters();
        Verdict.Check("the transport is started", NetworkTransport.IsStarted, "not started");
        ConnectionConfigInternal config = new ConnectionConfigInternal();
        reliableChannel = config.AddChannel(Reliable);
        stateChannel = config.AddChannel(StateUpdate);
        trackChannel = config.AddChannel(ReliableFragmented);
        HostTopologyInternal topology = new HostTopologyInternal(config, 1);
        hostId = NetworkTransport.AddHostWrapper(topology, "127.0.0.1", hosting ? port : 0, 0, 0);
        topology.Dispose();
        config.Dispose();
        Verdict.Check("the " + (hosting ? "host's" : "guest's") + " host opens", hostId >= 0, "host " + hostId);
        if (hosting)
        {
            Debug.Log("Hosting the sprint: waiting for a guest");
            WaitFor("a guest");
            return;
        }
        byte error;
        connectionId = NetworkTransport.Connect(hostId, "127.0.0.1", port, 0, out error);
        Verdict.Check("the guest asks to connect", connectionId > 0 && error == 0, "connection " + connectionId + ", error " + error);
        Debug.Log("Joining the sprint");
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
        ReceiveAll();
        if (Verdict.Ended)
            return;
        if (driving && !finished)
        {
            frames++;
            float x = Mathf.Min(mine.position.x + speed * Time.deltaTime, length / 2);
            mine.position = new Vector3(x, mine.position.y, mine.position.z);
            if (x >= length / 2)
            {
                finished = true;
                Debug.Log(mine.name + " crossed the line in " + frames + " frames");
                if (hosting)
                    CountFinish(mine.name, frames);
                else
                    Send(reliableChannel, Message.Finished, w => { w.Write(mine.name); w.Write(frames); });
            }
        }
        if (driving && connectionId > 0 && !leaving)
            Send(stateChannel, Message.Position, w => { w.Write(mine.position.x); w.Write(frames); });
        if (waitingFor != "" && Time.realtimeSinceStartup - waitingSince > PeerBound)
            Verdict.GiveUp(waitingFor);
    }

    void ReceiveAll()
    {
        for (int events = 0; events < 64; events++)
        {
            int fromConnection, channel, size;
            byte error;
            int kind = NetworkTransport.ReceiveFromHost(hostId, out fromConnection, out channel, buffer, buffer.Length, out size, out error);
            if (kind == Nothing)
                return;
            if (kind == ConnectEvent)
                Connected(fromConnection, error);
            else if (kind == DataEvent)
                Read(fromConnection, channel, size);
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
            int port;
            ulong network;
            ushort node;
            byte infoError;
            string address = NetworkTransport.GetConnectionInfo(hostId, connection, out port, out network, out node, out infoError);
            Verdict.Check("the guest comes from 127.0.0.1", address.EndsWith("127.0.0.1") && port > 0 && infoError == 0,
                          address + ":" + port + ", error " + infoError);
            Debug.Log("A guest connected");
            WaitFor("the guest's hello");
            return;
        }
        Verdict.Equal("the guest's connection is the one it asked for", connectionId, connection);
        Debug.Log("Connected to the host");
        Send(reliableChannel, Message.Hello, w => w.Write("Blue"));
        WaitFor("the start");
    }

    void Read(int connection, int channel, int size)
    {
        BinaryReader reader = new BinaryReader(new MemoryStream(buffer, 0, size));
        Message message = (Message)reader.ReadByte();
        if (message == Message.Position)
        {
            if (channel != stateChannel)
                wrongChannels++;
            float x = reader.ReadSingle();
            reader.ReadInt32();
            if (x < rivalFarthest)
                rivalInOrder = false;
            rivalFarthest = Mathf.Max(rivalFarthest, x);
            rival.position = new Vector3(x, rival.position.y, rival.position.z);
            positionsRead++;
            return;
        }
        if (channel != (message == Message.Track ? trackChannel : reliableChannel))
            wrongChannels++;
        switch (message)
        {
            case Message.Hello:
                Debug.Log("The guest says hello as " + reader.ReadString());
                Send(trackChannel, Message.Track, WriteTrack);
                StartCoroutine(ReadyTheStart());
                break;
            case Message.Track:
                ReadTrack(reader, size);
                break;
            case Message.Go:
                float hostSpeed = reader.ReadSingle();
                float guestSpeed = reader.ReadSingle();
                Debug.Log("Go from the host");
                // The track comes on a channel of its own, in no order
                // with this one: the guest starts once it has both.
                startSpeed = guestSpeed;
                StartWhenReady();
                Verdict.Near("the host's speed as it sent it", HostSpeed, hostSpeed, 0);
                break;
            case Message.Finished:
                string name = reader.ReadString();
                CountFinish(name, reader.ReadInt32());
                break;
            case Message.Result:
                string best = reader.ReadString();
                int bestFrames = reader.ReadInt32();
                Announce(best, bestFrames);
                break;
            case Message.Leaving:
                // The host stops its positions before the guest goes, so
                // none is sent to a connection on its way out.
                leaving = true;
                Send(reliableChannel, Message.Bye, w => { });
                break;
            case Message.Bye:
                byte error;
                Verdict.Check("the guest disconnects", NetworkTransport.Disconnect(hostId, connectionId, out error) && error == 0, "error " + error);
                WaitFor("the guest's own disconnection");
                break;
            default:
                Verdict.Check("every message is of a known kind", false, "kind " + (int)message);
                break;
        }
    }

    static short TrackHeight(int i)
    {
        return (short)((i * 7919) % 3001 - 1500);
    }

    static void WriteTrack(BinaryWriter writer)
    {
        writer.Write(TrackSamples);
        for (int i = 0; i < TrackSamples; i++)
            writer.Write(TrackHeight(i));
    }

    void ReadTrack(BinaryReader reader, int size)
    {
        int count = reader.ReadInt32();
        int wrong = 0;
        for (int i = 0; i < count && reader.BaseStream.Position + 2 <= size; i++)
            if (reader.ReadInt16() != TrackHeight(i))
                wrong++;
        Debug.Log("The track came in " + size + " bytes");
        Verdict.Check("the track's heights came whole, larger than a packet", count == TrackSamples && wrong == 0 &&
                      size == 5 + 2 * TrackSamples && size > NetworkTransport.GetMaxPacketSize(),
                      count + " heights, " + wrong + " wrong, " + size + " bytes");
        trackRead = true;
        StartWhenReady();
    }

    float startSpeed;

    void StartWhenReady()
    {
        if (trackRead && startSpeed > 0 && !driving)
            StartCoroutine(Countdown(startSpeed));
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

    // The host in a window starts when its player presses Return; in
    // batch at once.
    IEnumerator ReadyTheStart()
    {
        waitingFor = "";
        if (!Application.isBatchmode)
        {
            Debug.Log("Press Return to start");
            float asked = Time.realtimeSinceStartup;
            while (!Input.GetKeyDown(KeyCode.Return) && Time.realtimeSinceStartup - asked < PeerBound)
                yield return null;
            Verdict.Check("the host's player pressed Return", Input.GetKeyDown(KeyCode.Return), "no Return within " + PeerBound + " s");
        }
        byte error;
        int rtt = NetworkTransport.GetCurrentRtt(hostId, connectionId, out error);
        Verdict.Check("the round trip to the guest is known", rtt >= 0 && error == 0, rtt + " ms, error " + error);
        Send(reliableChannel, Message.Go, w => { w.Write(HostSpeed); w.Write(GuestSpeed); });
        Debug.Log("Go");
        StartCoroutine(Countdown(HostSpeed));
    }

    IEnumerator Countdown(float runnerSpeed)
    {
        waitingFor = "";
        for (int count = 3; count > 0; count--)
        {
            Debug.Log(count + "...");
            yield return new WaitForSeconds(0.5f);
        }
        speed = runnerSpeed;
        driving = true;
        WaitFor("the result");
    }

    bool RivalAtTheLine()
    {
        return Mathf.Abs(rival.position.x - length / 2) < 0.001f;
    }

    void CountFinish(string name, int runnerFrames)
    {
        finishers[name] = runnerFrames;
        if (finishers.Count == 2)
            StartCoroutine(CallTheResult());
    }

    // The guest leaves once it hears the result, so the host calls it when
    // the guest's runner stands at the line here too.
    IEnumerator CallTheResult()
    {
        while (!RivalAtTheLine() && !Verdict.Ended)
            yield return null;
        string best = "";
        foreach (KeyValuePair<string, int> entry in finishers)
            if (best == "" || entry.Value < finishers[best])
                best = entry.Key;
        Send(reliableChannel, Message.Result, w => { w.Write(best); w.Write(finishers[best]); });
        Announce(best, finishers[best]);
    }

    void Announce(string best, int bestFrames)
    {
        Debug.Log(best + " wins in " + bestFrames + " frames");
        winner = best;
        winnerFrames = bestFrames;
        Verdict.Equal("the faster runner wins", "Blue", winner);
        StartCoroutine(AfterTheRace(bestFrames));
    }

    IEnumerator AfterTheRace(int bestFrames)
    {
        waitingFor = "";
        float asked = Time.realtimeSinceStartup;
        while (!RivalAtTheLine() && Time.realtimeSinceStartup - asked < PeerBound)
            yield return null;
        Verdict.Check("the rival's runner stands at the line", RivalAtTheLine(), rival.position.ToString());
        Verdict.Check("the rival's positions came newest last", rivalInOrder && positionsRead > 0, positionsRead + " positions");
        Verdict.Equal("every message came on its own channel", 0, wrongChannels);
        Verdict.Equal("this peer's frames", hosting ? 63 : bestFrames, frames);
        if (hosting)
        {
            Verdict.Screenshot();
            WaitFor("the guest to leave");
            yield break;
        }
        // The guest says it leaves, and goes once the host has stopped
        // sending (its Bye); its own disconnect event comes once the
        // transport has told the host.
        leaving = true;
        Send(reliableChannel, Message.Leaving, w => { });
        WaitFor("the host's goodbye");
    }

    void Disconnected(int connection, byte error)
    {
        if (!hosting)
        {
            Debug.Log("Left the sprint");
            Verdict.Check("the guest's disconnection is its own", leaving && connection == connectionId && error == 0,
                          "connection " + connection + ", error " + error);
            NetworkTransport.Shutdown();
            Verdict.End();
            return;
        }
        Debug.Log("The guest left");
        Verdict.Check("the guest left on its own", hosting && connection == connectionId && error == 0,
                      "connection " + connection + ", error " + error);
        Verdict.Check("the race was run", winner != "", "no winner");
        NetworkTransport.Shutdown();
        Verdict.Check("the transport is shut down", !NetworkTransport.IsStarted, "still started");
        Verdict.End();
    }

    GUIStyle banner;

    void OnGUI()
    {
        if (winner == "")
            return;
        if (banner == null)
        {
            banner = new GUIStyle(GUI.skin.label);
            banner.fontSize = 40;
            banner.normal.textColor = Color.white;
        }
        GUI.Label(new Rect(40, 40, 560, 60), winner + " wins in " + winnerFrames + " frames", banner);
    }
}
