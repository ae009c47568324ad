namespace NorvoEngine
{
    // The component that names a game object on every peer and carries its
    // remote calls and state.
    public sealed class NetworkView : Behaviour
    {
    }
}
