using System;

namespace NorvoEngine.Cloud.Service
{
    [Flags]
    public enum CloudEventFlags
    {
        None = 0,
        HighPriority = 1,
        CacheImmediately = 2
    }
}
