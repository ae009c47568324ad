using NorvoEngine;

// Hears of its network instantiation and keeps what it was told.
public class InstantiateListener : MonoBehaviour
{
    void OnNetworkInstantiate(NetworkMessageInfo info) { RpcLog.Note("OnNetworkInstantiate", info); }
}
