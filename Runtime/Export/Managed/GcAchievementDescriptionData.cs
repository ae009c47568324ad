using System.Runtime.InteropServices;

namespace NorvoEngine.SocialPlatforms.GameCenter
{
    // Filled natively in this field order.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string m_Identifier;
        public string m_Title;
        public Texture m_Image;
        public string m_AchievedDescription;
        public string m_UnachievedDescription;
        public int m_Hidden;
        public int m_Points;
    }
}
