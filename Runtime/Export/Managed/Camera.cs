namespace NorvoEngine
{
    public sealed class Camera : Behaviour
    {
    }
}
