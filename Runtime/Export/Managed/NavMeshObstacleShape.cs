namespace NorvoEngine
{
    // The outline a navigation obstacle keeps agents out of.
    public enum NavMeshObstacleShape
    {
        Capsule = 0,
        Box = 1,
    }
}
