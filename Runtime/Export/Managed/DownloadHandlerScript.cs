using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Experimental.Networking
{
    // Hands the body to the overrides of a derived class once a frame.
    [StructLayout(LayoutKind.Sequential)]
    public class DownloadHandlerScript : DownloadHandler
    {
        public DownloadHandlerScript() { InternalCreateScript(); }

        // Each chunk is copied into the buffer; its length bounds the chunk.
        public DownloadHandlerScript(byte[] preallocatedBuffer)
        {
            InternalCreateScript();
            InternalSetPreallocatedBuffer(preallocatedBuffer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetPreallocatedBuffer(byte[] buffer);
    }
}
