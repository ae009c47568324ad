using NorvoEngine;

// Classes the object services map to engine class IDs.
public class PlainEngineObject : NorvoEngine.Object
{
}

public class GameCamera : MonoBehaviour
{
}
