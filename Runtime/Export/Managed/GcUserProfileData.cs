using System.Runtime.InteropServices;

namespace NorvoEngine.SocialPlatforms.GameCenter
{
    // Filled natively in this field order.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture image;
    }
}
