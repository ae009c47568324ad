namespace NorvoEngine
{
    // Its members join with the material bindings.
    public class Material : Object
    {
    }
}
