namespace NorvoEngine
{
    // The base of the drawable components; its members join with the
    // renderer bindings.
    public class Renderer : Component
    {
    }
}
