using System.Collections;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// The race between two peers on 127.0.0.1: the host starts the server in
// the lobby and has every peer load the track by a buffered RPC (the
// network's messages held while it loads); the guest joins on the port the
// check hands over and loads the track the same way. Each puts its car on
// the grid once the track is loaded. The host starts the race by an RPC to all,
// each peer drives its own car, tells the server its frames when it
// crosses the line, and the server calls the result to everyone.
public class RaceManager : MonoBehaviour
{
    public GameObject carPrefab;
    public float length;

    public static RaceManager Instance;

    // Each car's speed: the guest's is the faster.
    const float HostSpeed = 7.7f;
    const float GuestSpeed = 10.5f;
    // Real seconds the other peer has for each of its steps.
    const float PeerBound = 45;

    bool hosting;
    Car myCar;
    Car rival;
    NetworkPlayer guest;
    bool guestJoined;
    bool guestLeft;
    bool started;
    string winner = "";
    int winnerFrames;
    readonly Dictionary<string, int> finishers = new Dictionary<string, int>();
    float waitingSince;
    string waitingFor = "";

    void Awake()
    {
        if (Instance != null && Instance != this)
        {
            Destroy(gameObject);
            return;
        }
        Instance = this;
        DontDestroyOnLoad(gameObject);
    }

    void Start()
    {
        Verdict.Begin("Derby");
        // The race goes on while the host's window is in the background.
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
        if (hosting)
        {
            // The old two-argument start: no NAT.
            Verdict.Equal("the server starts on the check's port", NetworkConnectionError.NoError, Network.InitializeServer(1, port));
            Verdict.Check("the host is the server", Network.isServer && Network.peerType == NetworkPeerType.Server, Network.peerType.ToString());
            // Kept by the server for whoever joins later, before the car.
            GetComponent<NetworkView>().RPC("SetTrack", RPCMode.AllBuffered, "Riverside", 1);
            GetComponent<NetworkView>().RPC("LoadTrack", RPCMode.AllBuffered, "Derby", 1);
        }
        else
        {
            Verdict.Equal("the guest connects to the host's port", NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
            Debug.Log("Joining the race");
            WaitFor("the host's welcome");
        }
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
        if (Verdict.Ended || waitingFor == "")
            return;
        if (Time.realtimeSinceStartup - waitingSince > PeerBound)
        {
            Verdict.GiveUp(waitingFor);
            Network.Disconnect();
        }
    }

    public void Register(Car car, bool mine)
    {
        Debug.Log("Car " + car.name + " on the grid of the " + (hosting ? "host" : "guest"));
        if (mine)
        {
            myCar = car;
            return;
        }
        rival = car;
        if (hosting)
        {
            GetComponent<NetworkView>().RPC("Welcome", guest, "Blue", guest.guid);
            StartCoroutine(ReadyTheStart());
        }
        else
        {
            // The host's car was made before the guest joined: it comes
            // from the server's buffer once the guest is in, after the
            // track the host set before it.
            Verdict.Check("the host's car reaches the joined guest", Network.isClient && car.name == "Red", car.name);
            Verdict.Equal("the buffered track came before the host's car", "Riverside 1", track);
        }
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        guest = player;
        guestJoined = true;
        Debug.Log("A guest joined from " + player.ipAddress);
        Verdict.Check("the guest's port is the one it came from", player.port > 0 && player.port != Network.player.port, player.port.ToString());
        Verdict.Equal("one guest is connected", 1, Network.connections.Length);
        WaitFor("the guest's car");
    }

    void OnConnectedToServer()
    {
        Debug.Log("Joined the race");
        Verdict.Check("the guest is a client", Network.isClient && !Network.isServer, Network.peerType.ToString());
        WaitFor("the track");
    }

    [RPC]
    void LoadTrack(string level, int prefix)
    {
        Debug.Log("Loading " + level + " with prefix " + prefix);
        StartCoroutine(LoadTrackLevel(level, prefix));
    }

    // No state goes out and no message is handled while the level loads,
    // so what the server sends next meets the loaded track.
    IEnumerator LoadTrackLevel(string level, int prefix)
    {
        Network.SetSendingEnabled(0, false);
        Network.isMessageQueueRunning = false;
        Network.SetLevelPrefix(prefix);
        SceneManager.LoadScene(level);
        yield return null;
        yield return null;
        Verdict.Equal("the " + (hosting ? "host" : "guest") + " plays on the track", level, SceneManager.GetActiveScene().name);
        Verdict.Check("the kept manager came along", Instance == this && GetComponent<NetworkView>() != null, "lost");
        Network.isMessageQueueRunning = true;
        Network.SetSendingEnabled(0, true);
        float lane = hosting ? 1 : -1;
        GameObject car = Network.Instantiate(carPrefab, new Vector3(-length / 2, 0.3f, lane), Quaternion.identity, 0) as GameObject;
        Verdict.Check("the " + (hosting ? "host's" : "guest's") + " car is on its grid", car != null && myCar == car.GetComponent<Car>(),
                      car == null ? "none" : car.name);
        if (hosting)
        {
            Debug.Log("Hosting the race: waiting for a guest");
            WaitFor("a guest");
        }
        else
            WaitFor("the start");
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        Verdict.Check("the guest reaches the host", false, error.ToString());
        Verdict.End();
    }

    // The host in a window starts when its player presses Return, after
    // the race has gone on without the window's focus; in batch at once.
    IEnumerator ReadyTheStart()
    {
        waitingFor = "";
        if (!Application.isBatchmode)
        {
            Debug.Log("Take the focus away");
            float asked = Time.realtimeSinceStartup;
            while (focusLosses == 0 && Time.realtimeSinceStartup - asked < PeerBound)
                yield return null;
            int framesWithout = 0;
            while (!hasFocus && framesWithout < 10)
            {
                framesWithout++;
                yield return null;
            }
            Verdict.Check("the host's frames go on without the focus", framesWithout == 10 && !hasFocus, framesWithout + " frames");
            Debug.Log("Running without the focus: give it back");
            asked = Time.realtimeSinceStartup;
            while (!hasFocus && Time.realtimeSinceStartup - asked < PeerBound)
                yield return null;
            Debug.Log("Press Return to start");
            asked = Time.realtimeSinceStartup;
            while (!Input.GetKeyDown(KeyCode.Return) && Time.realtimeSinceStartup - asked < PeerBound)
                yield return null;
            Verdict.Check("the host's player pressed Return", Input.GetKeyDown(KeyCode.Return), "no Return within " + PeerBound + " s");
        }
        GetComponent<NetworkView>().RPC("Go", RPCMode.All, HostSpeed, GuestSpeed);
    }

    bool hasFocus = true;
    int focusLosses;

    void OnApplicationFocus(bool focused)
    {
        hasFocus = focused;
        if (!focused)
            focusLosses++;
    }

    string track = "";
    bool welcomed;

    [RPC]
    void SetTrack(string trackName, int laps)
    {
        Debug.Log("The track is " + trackName + ", " + laps + " lap");
        track = trackName + " " + laps;
    }

    // Sent to the guest alone.
    [RPC]
    void Welcome(string carName, string guestGuid, NetworkMessageInfo info)
    {
        Debug.Log("Welcome, " + carName);
        Verdict.Equal("the host knows the guest by its GUID", Network.player.guid, guestGuid);
        Verdict.Check("the welcome comes to the guest from the host", !hosting && carName == "Blue" && info.sender != Network.player,
                      (hosting ? "the host" : "the guest") + " heard it for " + carName);
        welcomed = true;
    }

    [RPC]
    void Go(float hostSpeed, float guestSpeed, NetworkMessageInfo info)
    {
        Debug.Log("Go from " + (info.sender == Network.player ? "this peer" : "the host"));
        waitingFor = "";
        started = true;
        StartCoroutine(Countdown(hosting ? hostSpeed : guestSpeed));
    }

    IEnumerator Countdown(float speed)
    {
        for (int count = 3; count > 0; count--)
        {
            Debug.Log(count + "...");
            yield return new WaitForSeconds(0.5f);
        }
        myCar.Drive(speed);
        WaitFor("the result");
    }

    public void CrossedTheLine(Car car)
    {
        Debug.Log(car.name + " crossed the line in " + car.frames + " frames");
        // An RPC the server sends goes to the clients: the server counts
        // its own car's finish at once.
        if (Network.isServer)
            CountFinish(car.name, car.frames);
        else
            GetComponent<NetworkView>().RPC("Finished", RPCMode.Server, car.name, car.frames);
    }

    [RPC]
    void Finished(string carName, int frames, NetworkMessageInfo info)
    {
        Verdict.Check("the server hears " + carName + "'s finish from its driver", carName == "Blue" && info.sender == guest,
                      "from player " + info.sender);
        CountFinish(carName, frames);
    }

    void CountFinish(string carName, int frames)
    {
        finishers[carName] = frames;
        if (finishers.Count == 2)
            StartCoroutine(CallTheResult());
    }

    // The guest leaves once it hears the result, so the server calls it
    // only when the guest's car stands at the line here too.
    IEnumerator CallTheResult()
    {
        WaitFor("the guest's car at the line");
        while (!RivalAtTheLine() && !Verdict.Ended)
            yield return null;
        string best = "";
        foreach (KeyValuePair<string, int> entry in finishers)
            if (best == "" || entry.Value < finishers[best])
                best = entry.Key;
        // The guest leaves on the result: the podium goes first.
        Car first = best == myCar.name ? myCar : rival;
        // A word the host keeps from the guest: with the guest's sending of
        // group 0 off, the call is not sent to it.
        Network.SetSendingEnabled(guest, 0, false);
        GetComponent<NetworkView>().RPC("Aside", guest, "kept back");
        Network.SetSendingEnabled(guest, 0, true);
        GetComponent<NetworkView>().RPC("Aside", guest, "well driven");
        GetComponent<NetworkView>().RPC("Podium", RPCMode.Others, first.transform.position, Quaternion.Euler(0, 90, 0),
                                        first.GetComponent<NetworkView>().viewID);
        GetComponent<NetworkView>().RPC("Result", RPCMode.All, best, finishers[best]);
    }

    string asides = "";

    [RPC]
    void Aside(string text)
    {
        asides += (asides == "" ? "" : ", ") + text;
    }

    [RPC]
    void Result(string carName, int frames)
    {
        Debug.Log(carName + " wins in " + frames + " frames");
        if (!hosting)
            Verdict.Equal("the guest hears only what the host said with its sending on", "well driven", asides);
        winner = carName;
        winnerFrames = frames;
        Verdict.Equal("the faster car wins", "Blue", winner);
        StartCoroutine(AfterTheRace());
    }

    // The winner's place, heading and view, to the guest.
    [RPC]
    void Podium(Vector3 spot, Quaternion facing, NetworkViewID winnerView)
    {
        NetworkView view = NetworkView.Find(winnerView);
        Debug.Log("On the podium: " + (view == null ? "no car" : view.name));
        Verdict.Check("the podium names the winner's car by its view", view != null && view.GetComponent<Car>() == myCar,
                      view == null ? "none" : view.name);
        Verdict.Near("the podium's spot, a vector argument", length / 2, spot.x, 0.001f);
        Verdict.Near("the podium's heading, a rotation argument", 90, facing.eulerAngles.y, 0.01f);
    }

    // Both of the rival's views brought its last state: the script's
    // finish and the transform at the line.
    bool RivalAtTheLine()
    {
        return rival != null && rival.finished && Mathf.Abs(rival.transform.position.x - length / 2) < 0.001f;
    }

    // Both cars stand at the line on both peers: the rival's transform and
    // its script state came in from its owner, in order.
    IEnumerator AfterTheRace()
    {
        waitingFor = "";
        float asked = Time.realtimeSinceStartup;
        while (rival != null && !RivalAtTheLine() && Time.realtimeSinceStartup - asked < PeerBound)
            yield return null;
        Verdict.Check("the rival's car stands at the line", RivalAtTheLine(), rival == null ? "gone" : rival.transform.position.ToString());
        Verdict.Check("the rival's state came in order", rival != null && rival.readInOrder && rival.statesRead > 0,
                      rival == null ? "gone" : rival.statesRead + " states");
        Verdict.Equal("the rival's frames as its driver counted them", hosting ? winnerFrames : 63, rival == null ? -1 : rival.frames);
        Verdict.Equal("this peer's frames", hosting ? 63 : winnerFrames, myCar.frames);
        if (rival != null)
        {
            Verdict.Equal("the rival's last velocity, a vector of its state", Vector3.zero, rival.velocity);
            Verdict.Check("the rival's name, badge, lap and view came with its state", rival.identityRead, "another badge, lap or view");
            Verdict.Check("the rival was made by a message that names no view", rival.madeWithoutAView, "a view");
            Verdict.Check("the rival's steer, a rotation of its state", Quaternion.Angle(rival.steer, Quaternion.Euler(0, rival.frames, 0)) < 0.01f,
                          rival.steer.eulerAngles + " after " + rival.frames + " frames");
        }
        if (hosting)
            Verdict.Check("the guest's ping is measured", Network.GetAveragePing(guest) >= 0, Network.GetAveragePing(guest) + " ms");
        if (hosting)
        {
            Verdict.Screenshot();
            yield return null;
            yield return null;
            WaitFor("the guest to leave");
            while (!guestLeft)
                yield return null;
            Network.RemoveRPCs(guest);
            Network.DestroyPlayerObjects(guest);
            yield return null;
            Verdict.Check("the guest's car left with the guest", rival == null, "kept");
            Network.Disconnect();
            Verdict.Check("the host hears its own server close", serverClosed && Network.peerType == NetworkPeerType.Disconnected,
                          "heard " + serverClosed + ", " + Network.peerType);
            Verdict.End();
        }
        else
        {
            WaitFor("the end of the connection");
            Network.Disconnect();
        }
    }

    GUIStyle banner;

    // The result, large and white over the sky, once it is called.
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

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        Debug.Log("The guest left");
        Verdict.Check("the player who left is the guest", guestJoined && player == guest, player.ToString());
        guestLeft = true;
    }

    bool serverClosed;

    void OnDisconnectedFromServer(NetworkDisconnection info)
    {
        if (hosting)
            serverClosed = true;
        if (hosting || Verdict.Ended)
            return;
        Debug.Log("Left the race: " + info);
        Verdict.Check("the race was run", started && winner != "", winner);
        Verdict.Check("the guest was welcomed", welcomed, "no welcome");
        StartCoroutine(EndAfterAFrame());
    }

    IEnumerator EndAfterAFrame()
    {
        yield return null;
        Verdict.Check("the guest is disconnected", Network.peerType == NetworkPeerType.Disconnected, Network.peerType.ToString());
        Verdict.End();
    }
}
