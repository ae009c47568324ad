namespace NorvoEngine.SocialPlatforms
{
    // The service Social speaks to: Game Center on this player.
    internal static class ActivePlatform
    {
        static ISocialPlatform s_Active;

        internal static ISocialPlatform Instance
        {
            get { return s_Active ?? (s_Active = new GameCenter.GameCenterPlatform()); }
            set { s_Active = value; }
        }
    }
}
