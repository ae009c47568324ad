using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Experimental.Networking
{
    // Collects the body and decodes it (PNG or JPEG) into a texture once it
    // is complete.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerTexture : DownloadHandler
    {
        public DownloadHandlerTexture() { InternalCreateTexture(true); }

        public DownloadHandlerTexture(bool readable) { InternalCreateTexture(readable); }

        // Null when the body was no image.
        public Texture2D texture { get { return InternalGetTexture(); } }

        public static Texture2D GetContent(NorvoWebRequest www)
        {
            return ((DownloadHandlerTexture)www.downloadHandler).texture;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern Texture2D InternalGetTexture();
        [MethodImpl(MethodImplOptions.InternalCall)] extern byte[] InternalGetData();

        protected override byte[] GetData() { return InternalGetData(); }
    }
}
