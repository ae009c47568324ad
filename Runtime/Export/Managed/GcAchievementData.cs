using System.Runtime.InteropServices;

namespace NorvoEngine.SocialPlatforms.GameCenter
{
    // Filled natively in this field order.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public int m_LastReportedDate;
    }
}
