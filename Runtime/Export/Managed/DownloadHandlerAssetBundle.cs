using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Experimental.Networking
{
    // Streams the body into an asset bundle; with a version hash the disk
    // cache may serve it without a download.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerAssetBundle : DownloadHandler
    {
        public DownloadHandlerAssetBundle(string url, uint crc) { InternalCreateWebStream(url, crc); }

        public DownloadHandlerAssetBundle(string url, uint version, uint crc)
        {
            InternalCreateWebStream(url, new Hash128(0, 0, 0, version), crc);
        }

        public DownloadHandlerAssetBundle(string url, Hash128 hash, uint crc) { InternalCreateWebStream(url, hash, crc); }

        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static AssetBundle GetContent(NorvoWebRequest www)
        {
            return ((DownloadHandlerAssetBundle)www.downloadHandler).assetBundle;
        }

        protected override byte[] GetData()
        {
            throw new System.NotSupportedException("Raw data access is not supported for asset bundles");
        }

        protected override string GetText()
        {
            throw new System.NotSupportedException("String access is not supported for asset bundles");
        }
    }
}
