using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Crash reports of earlier runs; this player keeps none.
    public sealed class CrashReport
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string[] GetReports();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void GetReportData(string id, out double secondsSinceUnixEpoch, out string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool RemoveReport(string id);
    }
}
