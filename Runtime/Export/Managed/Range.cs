namespace NorvoEngine.SocialPlatforms
{
    // Ranks from `from` (1 is the first), `count` of them.
    public struct Range
    {
        public int from;
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }
}
