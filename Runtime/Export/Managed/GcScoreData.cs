using System.Runtime.InteropServices;

namespace NorvoEngine.SocialPlatforms.GameCenter
{
    // Filled natively in this field order.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string m_Category;
        public int m_ValueLow;
        public int m_ValueHigh;
        public int m_Date;
        public string m_FormattedValue;
        public string m_PlayerID;
        public int m_Rank;
    }
}
