using NorvoEngine;

// Classes the object services map to engine class IDs.
public class PlainEngineObject : NorvoEngine.Object
{
}

public class GameCamera : MonoBehaviour
{
}

[RequireComponent(typeof(Camera))]
public class NeedsCamera : MonoBehaviour
{
    void Awake() { LifecycleLog.Add("NeedsCamera.Awake"); }
}
