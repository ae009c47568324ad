namespace NorvoEngine
{
    // Its members join with the terrain bindings.
    public sealed class Terrain : Behaviour
    {
    }
}
