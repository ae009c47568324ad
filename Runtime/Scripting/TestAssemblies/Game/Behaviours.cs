using System.Collections;
using NorvoEngine;

// Script classes whose callbacks the class cache checks.
public class PlainBehaviour : MonoBehaviour
{
    void Update() {}
    void LateUpdate() {}
    void Start() {}
    void OnEnable() {}
    void OnBecameVisible() {}
}

public class UpdateWithParameter : MonoBehaviour
{
    void Update(int frame) {}
}

public class CoroutineCallbacks : MonoBehaviour
{
    IEnumerator Update() { yield return null; }
    IEnumerator Start() { yield return null; }
}

public class NetworkCallbacks : MonoBehaviour
{
    void OnSerializeNetworkView() {}
    void OnNetworkInstantiate(NetworkMessageInfo info) {}
}

public class BadMessages : MonoBehaviour
{
    void OnCollisionEnter(Collision collision, int extra) {}
    void OnBecameVisible(int extra) {}
    void OnJointBreak(string force) {}
}

public class GoodMessages : MonoBehaviour
{
    void OnCollisionEnter(Collision collision) {}
    void OnJointBreak(float force) {}
    void OnTriggerEnter(object other) {}
}

public class FloatAudioFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels) {}
}

public class DoubleAudioFilter : MonoBehaviour
{
    void OnAudioFilterRead(double[] data, int channels) {}
}

public class BaseWithAwake : MonoBehaviour
{
    protected void Awake() {}
    void OnDestroy() {}
}

public class DerivedHidingAwake : BaseWithAwake
{
    new void Awake() {}
}

public class StaticAwake : MonoBehaviour
{
    static void Awake() {}
}

public abstract class AbstractBehaviour : MonoBehaviour
{
}

public class GenericBehaviour<T> : MonoBehaviour
{
}

public class NotAScript
{
}

public class GameSettingsAsset : ScriptableObject
{
}

public class StateBehaviour : StateMachineBehaviour
{
}

[SharedBetweenAnimators]
public class SharedStateBehaviour : StateMachineBehaviour
{
}

public class DerivedStateBehaviour : StateBehaviour
{
}

namespace Game
{
    public class Outer
    {
        public class Inner : MonoBehaviour
        {
        }
    }
}

public class NoNamespaceOuter
{
    public class Inner : MonoBehaviour
    {
    }
}

public class RemoteCalls : MonoBehaviour
{
    [RPC] void Fire() {}
    void NotRemote() {}
    [RPC] void Hit(int damage) {}
}

namespace Game
{
    public class Player : MonoBehaviour
    {
    }
}
