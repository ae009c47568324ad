namespace NorvoEngine
{
    // Where a 2D joint stands against its limits.
    public enum JointLimitState2D
    {
        Inactive = 0,
        LowerLimit = 1,
        UpperLimit = 2,
        EqualLimits = 3
    }
}
