using System;
using System.Runtime.InteropServices;

namespace NorvoEngine.Cloud.Service
{
    // The dispatcher settings as the native side reads them: the four ints,
    // then the three strings, then the retry list, in this order.
    [StructLayout(LayoutKind.Sequential)]
    public class CloudServiceConfig
    {
        public int maxNumberOfEventInGroup = 1;
        public int archivedSessionExpiryTimeInSec = 2592000;
        public int maxContinuousRequest = 20;
        public int maxContinuousRequestTimeoutInSec = 60;
        public string sessionHeaderName = "header";
        public string eventsHeaderName = "events";
        public string eventsEndPoint;
        public int[] networkFailureTimeoutInSec;
    }
}
