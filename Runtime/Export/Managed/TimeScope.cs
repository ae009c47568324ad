namespace NorvoEngine.SocialPlatforms
{
    // Which scores by their age a leaderboard loads.
    public enum TimeScope
    {
        Today = 0,
        Week = 1,
        AllTime = 2,
    }
}
