using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Networking
{
    // A connection's simulated delays and loss; the first field holds the
    // native settings until Dispose.
    [StructLayout(LayoutKind.Sequential)]
    public class ConnectionSimulatorConfig : IDisposable
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ConnectionSimulatorConfig(int outMinDelay, int outAvgDelay, int inMinDelay, int inAvgDelay, float packetLossPercentage);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        ~ConnectionSimulatorConfig() { Dispose(); }
    }
}
