using System.Collections;
using NorvoEngine;

// Nim between two peers on 127.0.0.1 over the legacy network layer: heaps
// of 3, 4 and 5 stones, each player in turn takes one or more stones from
// one heap, and whoever takes the last stone wins. The host plays first by
// the heaps' binary sum, the guest takes one from its largest heap. Moves
// go to all by an RPC, so both peers apply them on the same path; the host
// chats after each of its moves, and the guest mutes the chat after its
// first line and hears it again once the game is over.
public class Nim : MonoBehaviour
{
    public GameObject[] stones;
    public Chatter chat;

    // Real seconds the other peer has for each of its steps.
    const float PeerBound = 45;

    readonly int[] heaps = { 3, 4, 5 };
    bool hosting;
    bool hostsTurn = true;
    int moves;
    int stonesLeft = 12;
    string winner = "";
    NetworkPlayer server;
    bool muted;
    bool serverClosed;
    float waitingSince;
    string waitingFor = "";

    void Start()
    {
        Verdict.Begin("Nim");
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
        Verdict.Equal("the chat's view is in its own group", Chatter.Group, chat.GetComponent<NetworkView>().group);
        if (hosting)
        {
            // A private table: only a guest who knows its password sits down.
            Network.incomingPassword = Password;
            Verdict.Equal("the table's password", Password, Network.incomingPassword);
            Verdict.Equal("the server starts on the check's port", NetworkConnectionError.NoError, Network.InitializeServer(1, port, false));
            Debug.Log("Hosting nim: waiting for a guest");
            WaitFor("a guest");
            return;
        }
        // The guest misremembers the password first.
        this.port = port;
        Verdict.Equal("the guest asks the host's port", NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port, "stones"));
        // One line is enough: the guest mutes the host's chat as it hears
        // the first, so the lines after it never come.
        chat.onLine = line => {
            if (muted)
                return;
            Network.SetReceivingEnabled(server, Chatter.Group, false);
            muted = true;
        };
        Debug.Log("Joining nim");
        WaitFor("the host's first move");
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
        if (!Verdict.Ended && waitingFor != "" && Time.realtimeSinceStartup - waitingSince > PeerBound)
            Verdict.GiveUp(waitingFor);
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log("A guest joined");
        StartCoroutine(Begin());
    }

    // The host in a window starts when its player presses Return; in batch
    // at once.
    IEnumerator Begin()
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
        PlayMine();
    }

    const string Password = "pebbles";
    int port;
    int refusals;

    void OnFailedToConnect(NetworkConnectionError error)
    {
        refusals++;
        Debug.Log("The table refused the password");
        Verdict.Equal("the wrong password is refused as such", NetworkConnectionError.InvalidPassword, error);
        if (refusals > 1)
        {
            Verdict.End();
            return;
        }
        Verdict.Equal("the guest asks again with the right password", NetworkConnectionError.NoError,
                      Network.Connect("127.0.0.1", port, Password));
        WaitFor("the host's first move");
    }

    void OnConnectedToServer()
    {
        Debug.Log("Connected to the host");
        Verdict.Equal("the guest sat down after one refusal", 1, refusals);
        server = Network.connections[0];
    }

    void PlayMine()
    {
        int heap, count;
        if (hosting)
            BestMove(out heap, out count);
        else
            TakeOneFromTheLargest(out heap, out count);
        GetComponent<NetworkView>().RPC("Take", RPCMode.All, heap, count);
        if (hosting && stonesLeft > 0)
            chat.Say("Your move, after move " + moves);
        WaitFor(stonesLeft == 0 ? "the game's end" : "the other's move");
    }

    // A move that leaves the heaps' binary sum 0, or one stone when none does.
    void BestMove(out int heap, out int count)
    {
        int sum = heaps[0] ^ heaps[1] ^ heaps[2];
        for (heap = 0; heap < 3; heap++)
            if ((heaps[heap] ^ sum) < heaps[heap])
            {
                count = heaps[heap] - (heaps[heap] ^ sum);
                return;
            }
        TakeOneFromTheLargest(out heap, out count);
    }

    void TakeOneFromTheLargest(out int heap, out int count)
    {
        heap = 0;
        for (int i = 1; i < 3; i++)
            if (heaps[i] > heaps[heap])
                heap = i;
        count = 1;
    }

    [RPC]
    void Take(int heap, int count, NetworkMessageInfo info)
    {
        bool fromHost = info.sender == (hosting ? Network.player : server);
        string who = fromHost ? "X" : "O";
        if (heap < 0 || heap > 2 || count < 1 || count > heaps[heap] || fromHost != hostsTurn)
        {
            Verdict.Check("every move is legal and in turn", false, who + " took " + count + " from heap " + heap);
            Verdict.End();
            return;
        }
        moves++;
        int first = 0;
        for (int i = 0; i < heap; i++)
            first += new[] { 3, 4, 5 }[i];
        // The heap's stones go from its end.
        for (int i = 0; i < count; i++)
            stones[first + heaps[heap] - 1 - i].SetActive(false);
        heaps[heap] -= count;
        stonesLeft -= count;
        hostsTurn = !hostsTurn;
        Debug.Log(who + " takes " + count + " from heap " + (heap + 1) + ": " + heaps[0] + " " + heaps[1] + " " + heaps[2]);
        if (stonesLeft == 0)
        {
            winner = who;
            GameOver();
            return;
        }
        if (fromHost != hosting)
            PlayMine();
    }

    void GameOver()
    {
        Debug.Log(winner + " takes the last stone and wins in " + moves + " moves");
        Verdict.Equal("X wins by the binary sum", "X", winner);
        Verdict.Equal("the moves of the game", 11, moves);
        if (hosting)
        {
            // A trophy for the winner on every peer: a view ID of the
            // host's, which each peer gives the trophy it makes.
            NetworkViewID id = Network.AllocateViewID();
            Verdict.Check("the trophy's view ID is the host's", id.isMine && id != NetworkViewID.unassigned, id.ToString());
            GetComponent<NetworkView>().RPC("PlaceTrophy", RPCMode.All, id);
            Verdict.Screenshot();
            WaitFor("the guest's thanks");
            return;
        }
        // The guest hears the chat again and thanks the host, who answers.
        Network.SetReceivingEnabled(server, Chatter.Group, true);
        GetComponent<NetworkView>().RPC("Thanks", RPCMode.Server);
        WaitFor("the host's last line and the trophy's destroy");
    }

    GameObject trophy;

    [RPC]
    void PlaceTrophy(NetworkViewID id, NetworkMessageInfo info)
    {
        trophy = GameObject.CreatePrimitive(PrimitiveType.Cube);
        trophy.name = "Trophy";
        trophy.transform.position = new Vector3(0, 0.5f, 0);
        trophy.GetComponent<Renderer>().material.color = new Color(0.95f, 0.75f, 0.1f);
        NetworkView view = trophy.AddComponent<NetworkView>();
        view.stateSynchronization = NetworkStateSynchronization.Off;
        view.viewID = id;
        Debug.Log("A trophy stands for " + winner);
        Verdict.Check("the trophy is found by its view ID", NetworkView.Find(id) == view, id.ToString());
    }

    [RPC]
    void Thanks(NetworkMessageInfo info)
    {
        Debug.Log("The guest says thanks");
        // The table is cleared for the next game, on every peer.
        Network.Destroy(trophy.GetComponent<NetworkView>().viewID);
        chat.Say("Good game");
        WaitFor("the guest to leave");
    }

    void LateUpdate()
    {
        if (hosting || winner == "" || Verdict.Ended || chat.heard.Count == 0 || chat.heard[chat.heard.Count - 1] != "Good game")
            return;
        // The host's destroy of the trophy and its last line go in groups of
        // their own: the guest leaves once it has both.
        if (trophy != null)
            return;
        Verdict.Check("the muted chat's lines did not come, the first and the last did",
                      chat.heard.Count == 2 && chat.heard[0] == "Your move, after move 1",
                      string.Join(" | ", chat.heard.ToArray()));
        WaitFor("the guest's disconnection");
        Network.Disconnect();
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        Debug.Log("The guest left");
        Verdict.Check("the trophy is gone on the host", trophy == null, "still there");
        Network.Disconnect();
        Verdict.Check("the host hears its own server close", serverClosed && Network.peerType == NetworkPeerType.Disconnected,
                      "heard " + serverClosed + ", " + Network.peerType);
        Verdict.End();
    }

    void OnDisconnectedFromServer(NetworkDisconnection info)
    {
        if (hosting)
        {
            serverClosed = true;
            return;
        }
        Debug.Log("Left nim");
        Verdict.Equal("the guest leaves by its own disconnect", NetworkDisconnection.Disconnected, info);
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
            banner.fontSize = 32;
            banner.normal.textColor = Color.white;
        }
        GUI.Label(new Rect(20, 10, 600, 50), winner + " wins in " + moves + " moves", banner);
    }
}
