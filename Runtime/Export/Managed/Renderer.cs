namespace NorvoEngine
{
    public class Renderer : Component
    {
    }
}
