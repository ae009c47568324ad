namespace NorvoEngine
{
    // Welds its body to the connected body, or to the world.
    public sealed class FixedJoint : Joint
    {
    }
}
