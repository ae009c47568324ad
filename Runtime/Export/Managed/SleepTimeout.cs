namespace NorvoEngine
{
    // The values of Screen.sleepTimeout that are no number of seconds.
    public sealed class SleepTimeout
    {
        public const int NeverSleep = -1;
        public const int SystemSetting = -2;
    }
}
