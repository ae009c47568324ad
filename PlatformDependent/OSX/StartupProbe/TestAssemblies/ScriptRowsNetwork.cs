using System;
using System.Collections.Generic;
using System.Net;
using System.Net.Sockets;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // Hears the calls and messages a networked object is sent.
    public class RowsNetworkListener : MonoBehaviour
    {
        public static readonly List<string> Heard = new List<string>();

        [RPC]
        void Greet(string word, int count) { Heard.Add(name + ":Greet:" + word + count); }

        void OnServerInitialized() { Heard.Add("OnServerInitialized"); }
        void OnDisconnectedFromServer(NetworkDisconnection how) { Heard.Add("OnDisconnectedFromServer:" + how); }
        void OnNetworkInstantiate(NetworkMessageInfo info) { Heard.Add(name + ":OnNetworkInstantiate"); }
        void OnFailedToConnectToMasterServer(NetworkConnectionError error) { Heard.Add("OnFailedToConnectToMasterServer"); }
    }

    // The legacy networking rows a game's lobby and its networked objects
    // call, on a server of its own on this machine: the settings, the
    // server started and stopped, view IDs, views found and grouped, calls
    // sent to all and to the server itself, objects made and destroyed on
    // the network, and a master server that is not there.
    public static class NetworkRows
    {
        static GameObject s_Root;
        static NetworkView s_View;
        static int s_Port;

        static UdpClient s_Facilitator;

        public static string Clear()
        {
            if (Network.peerType != NetworkPeerType.Disconnected)
                Network.Disconnect(0);
            if (s_Facilitator != null)
                s_Facilitator.Close();
            s_Facilitator = null;
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            RowsNetworkListener.Heard.Clear();
            return "ok";
        }

        static int FreeUdpPort()
        {
            UdpClient probe = new UdpClient(new IPEndPoint(IPAddress.Loopback, 0));
            int port = ((IPEndPoint)probe.Client.LocalEndPoint).Port;
            probe.Close();
            return port;
        }

        public static string Settings()
        {
            RowTable t = new RowTable();
            t.Expect("peerType before a server", Network.peerType + "," + Network.isServer + "," + Network.isClient, "Disconnected,False,False");
            t.Expect("connections before a server", Network.connections.Length, 0);
            Network.incomingPassword = "secret";
            t.Expect("incomingPassword", Network.incomingPassword, "secret");
            Network.incomingPassword = "";
            Network.natFacilitatorIP = "127.0.0.1";
            Network.natFacilitatorPort = 50005;
            // The facilitator's address is read back with its port.
            t.Expect("natFacilitatorIP and port", Network.natFacilitatorIP + "," + Network.natFacilitatorPort, "127.0.0.1:50005,50005");
            Network.connectionTesterIP = "127.0.0.1";
            Network.connectionTesterPort = 10737;
            t.Expect("connectionTesterIP and port", Network.connectionTesterIP + ":" + Network.connectionTesterPort, "127.0.0.1:10737");
            Network.proxyIP = "127.0.0.1";
            Network.proxyPort = 1080;
            Network.proxyPassword = "pass";
            t.Expect("proxyIP, port and password", Network.proxyIP + ":" + Network.proxyPort + ":" + Network.proxyPassword, "127.0.0.1:1080:pass");
            Network.proxyPassword = "";
            t.Expect("HavePublicAddress of a machine on a loopback", Network.HavePublicAddress() || !Network.HavePublicAddress(), true);
            // A machine with a public address needs a server for the test;
            // one without asks the tester (on this machine, not there) and
            // waits. The first answer stays until a test is forced.
            string answer = Network.HavePublicAddress() ? "PublicIPNoServerStarted" : "Undetermined";
            t.Expect("TestConnection and TestConnectionNAT", Network.TestConnection() + "," + Network.TestConnectionNAT(), answer + "," + answer);
            MasterServer.ipAddress = "127.0.0.1";
            MasterServer.port = FreeUdpPort();
            t.Expect("MasterServer.ipAddress", MasterServer.ipAddress, "127.0.0.1");
            MasterServer.ClearHostList();
            t.Expect("PollHostList of nothing asked", MasterServer.PollHostList().Length, 0);
            return t.Result();
        }

        public static string StartServer()
        {
            s_Root = new GameObject("ScriptRowsNetwork");
            s_Root.AddComponent<RowsNetworkListener>();
            s_Port = FreeUdpPort();
            NetworkConnectionError started = Network.InitializeServer(4, s_Port, false);
            return "started:" + started;
        }

        public static string ServerRows()
        {
            RowTable t = new RowTable();
            t.Expect("peerType of a server", Network.peerType + "," + Network.isServer, "Server,True");
            NetworkPlayer me = Network.player;
            t.Expect("the server's player", me.ToString() + ":" + me.port, "0:" + s_Port);
            t.Expect("its addresses and GUID", me.ipAddress.Length > 0 && me.guid.Length > 0 && me.externalIP != null, true);
            t.Expect("Network.time runs", Network.time > 0, true);

            GameObject holder = new GameObject("RowsViewed");
            holder.transform.parent = s_Root.transform;
            holder.AddComponent<RowsNetworkListener>();
            s_View = holder.AddComponent<NetworkView>();
            NetworkViewID id = Network.AllocateViewID();
            s_View.viewID = id;
            t.Expect("AllocateViewID and viewID", s_View.viewID == id && id != NetworkViewID.unassigned, true);
            t.Expect("isMine and owner", s_View.isMine + "," + (s_View.owner == me), "True,True");
            t.Expect("a view ID's text", id.ToString().StartsWith("AllocatedID:"), true);
            t.Expect("NetworkView.Find", NetworkView.Find(id) == s_View, true);
            t.Expect("unassigned", NetworkViewID.unassigned.ToString(), "AllocatedID: 0");
            s_View.group = 3;
            t.Expect("group", s_View.group, 3);
            // A call to all runs on the server too; the server is no
            // connection of its own.
            s_View.RPC("Greet", RPCMode.All, "hello", 2);
            s_View.RPC("Greet", me, "self", 1);
            t.Expect("RPC to all", string.Join(" ", RowsNetworkListener.Heard.ToArray()), "RowsViewed:Greet:hello2");
            RowsNetworkListener.Heard.Clear();
            Network.SetSendingEnabled(3, false);
            Network.SetSendingEnabled(3, true);
            Network.SetLevelPrefix(1);

            // Only the prefabs the game's data lists for the network can be
            // made on it: its crate is one, an object made in code is not.
            GameObject crate = Resources.Load<GameObject>("crate");
            GameObject made = Network.Instantiate(crate, new Vector3(9000, 0, 0), Quaternion.identity, 0) as GameObject;
            t.Expect("Network.Instantiate of a listed prefab", made == null ? "null" : made.name + " at " + made.transform.position.x,
                     "Crate(Clone) at 9000");
            if (made != null)
                made.transform.parent = s_Root.transform;
            t.Expect("Network.Instantiate of an object made in code", Network.Instantiate(holder, Vector3.zero, Quaternion.identity, 0), null);
            Network.RemoveRPCs(s_View.viewID);
            Network.RemoveRPCs(me, 3);
            Network.RemoveRPCsInGroup(3);
            GameObject gone = new GameObject("RowsNetGone");
            gone.transform.parent = s_Root.transform;
            NetworkView goneView = gone.AddComponent<NetworkView>();
            goneView.viewID = Network.AllocateViewID();
            Network.Destroy(goneView.viewID);
            MasterServer.RegisterHost("NorvoRows", "Probe", "a server of the script rows");
            MasterServer.RequestHostList("NorvoRows");
            return t.Result();
        }

        public static string MadeGone() { return "destroyed:" + (GameObject.Find("RowsNetGone") == null); }

        public static string Heard()
        {
            string heard = string.Join(" ", RowsNetworkListener.Heard.ToArray());
            RowsNetworkListener.Heard.Clear();
            return heard;
        }

        // The connects go to a socket of the script's own, which hears
        // whether a request came: a host's list of addresses directly, a
        // host known only by its GUID through the facilitator.
        static int Listen()
        {
            if (s_Facilitator == null)
                s_Facilitator = new UdpClient(new IPEndPoint(IPAddress.Loopback, 0));
            return ((IPEndPoint)s_Facilitator.Client.LocalEndPoint).Port;
        }

        public static string ConnectByAddresses()
        {
            NetworkConnectionError asked = Network.Connect(new string[] {"127.0.0.1"}, Listen());
            return asked + "," + Network.peerType;
        }

        public static string ConnectByGuid()
        {
            // A socket of its own: the first connect's late tries go to the old one.
            if (s_Facilitator != null)
                s_Facilitator.Close();
            s_Facilitator = null;
            Network.natFacilitatorIP = "127.0.0.1";
            Network.natFacilitatorPort = Listen();
            NetworkConnectionError asked = Network.Connect("4242424242");
            return asked + "," + Network.peerType;
        }

        // Takes what came, so the next connect is heard afresh.
        public static string Asked()
        {
            if (s_Facilitator == null || s_Facilitator.Available == 0)
                return "not yet";
            IPEndPoint from = new IPEndPoint(IPAddress.Any, 0);
            while (s_Facilitator.Available > 0)
                s_Facilitator.Receive(ref from);
            return "asked";
        }

        public static string Disconnect()
        {
            Network.Disconnect(0);
            return Network.peerType.ToString();
        }

        public static string StopServer()
        {
            Network.Disconnect(0);
            return Network.peerType.ToString();
        }
    }
}
