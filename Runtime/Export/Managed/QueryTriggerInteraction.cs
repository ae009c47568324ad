namespace NorvoEngine
{
    // Whether a query hits trigger colliders.
    public enum QueryTriggerInteraction
    {
        UseGlobal = 0,
        Ignore = 1,
        Collide = 2
    }
}
