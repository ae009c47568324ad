using System;
using System.Collections;
using NorvoEngine;

// Receivers of the RPC argument suites: each call notes its name and keeps
// the values it was given, which the suite takes back.
public static class RpcLog
{
    static string s_Calls = "";
    static object[] s_Last;

    public static void Note(string call, params object[] values)
    {
        s_Calls += (s_Calls.Length > 0 ? " " : "") + call;
        s_Last = values;
    }

    public static string Take()
    {
        string calls = s_Calls;
        s_Calls = "";
        return calls;
    }

    public static object[] TakeLast()
    {
        object[] last = s_Last;
        s_Last = null;
        return last;
    }
}

public class RpcTargets : MonoBehaviour
{
    [RPC] void WithInfo(int a, NetworkMessageInfo info) { RpcLog.Note("WithInfo", a, info); }
    [RPC] void OneInt(int a) { RpcLog.Note("OneInt", a); }
    [RPC] void IntFloat(int a, float b) { RpcLog.Note("IntFloat", a, b); }
    [RPC] void Floats(float[] values) { RpcLog.Note("Floats", values); }
    [RPC] void Text(string text) { RpcLog.Note("Text", text); }
    [RPC] void Lone(byte value) { RpcLog.Note("Lone", value); }
    [RPC] void Texts(string[] texts) { RpcLog.Note("Texts", texts); }
    [RPC] void Everything(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
                          int[] ints, Vector3[] vectors)
    {
        RpcLog.Note("Everything", b, i, f, s, p, id, v, q, ints, vectors);
    }
    [RPC] IEnumerator Later(int a)
    {
        RpcLog.Note("Later", a);
        yield return null;
        RpcLog.Note("Resumed", a);
    }
}

public class RpcSecondTarget : MonoBehaviour
{
    [RPC] void OneInt(int a) { RpcLog.Note("SecondOneInt", a); }
}

public class RpcThrowingTarget : MonoBehaviour
{
    [RPC] void OneInt(int a) { RpcLog.Note("ThrowingOneInt", a); throw new InvalidOperationException("refused"); }
}

public class RpcWithoutAttribute : MonoBehaviour
{
    void OneInt(int a) { RpcLog.Note("WithoutAttribute", a); }
}

public class StateSerializer : MonoBehaviour
{
    public static BitStream kept;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        kept = stream;
        // The native stream as the call sees it.
        object native = typeof(BitStream).GetField("m_Ptr", System.Reflection.BindingFlags.NonPublic |
                                                   System.Reflection.BindingFlags.Instance).GetValue(stream);
        RpcLog.Note("OnSerializeNetworkView", stream, info, native);
    }
}

// Receivers of the two-peer RPC suites, one class per peer so that the log
// says who ran the call and whom it came from.
public static class RpcPeerLog
{
    public static void Hit(string side, int a, NetworkMessageInfo info) { RpcLog.Note(side + ".Hit(" + a + " from " + info.sender + ")"); }
}

public class RpcServerSide : MonoBehaviour
{
    [RPC] void Hit(int a, NetworkMessageInfo info) { RpcPeerLog.Hit("server", a, info); }
    [RPC] void Volley(float[] values) { RpcLog.Note("server.Volley(" + values.Length + ")"); }
}

public class RpcFirstClient : MonoBehaviour
{
    [RPC] void Hit(int a, NetworkMessageInfo info) { RpcPeerLog.Hit("first", a, info); }
}

public class RpcSecondClient : MonoBehaviour
{
    [RPC] void Hit(int a, NetworkMessageInfo info) { RpcPeerLog.Hit("second", a, info); }
}

public class RpcThirdClient : MonoBehaviour
{
    [RPC] void Hit(int a, NetworkMessageInfo info) { RpcPeerLog.Hit("third", a, info); }
}

// Tells what the message information names: its sender and its view's group.
public class RpcInfoProbe : MonoBehaviour
{
    [RPC] void Seen(int a, NetworkMessageInfo info)
    {
        RpcLog.Note("Seen(" + a + "," + info.sender + "," + info.networkView.group + ")");
    }
}
