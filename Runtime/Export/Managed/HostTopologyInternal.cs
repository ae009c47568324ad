using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Networking
{
    // A host's default and special connection configurations and its pools.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class HostTopologyInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public HostTopologyInternal(ConnectionConfigInternal config, int maxDefaultConnections)
        {
            InitWrapper(config, maxDefaultConnections);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitWrapper(ConnectionConfigInternal config, int maxDefaultConnections);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int AddSpecialConnectionConfigWrapper(ConnectionConfigInternal config);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitReceivedPoolSize(ushort pool);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitSentMessagePoolSize(ushort pool);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitMessagePoolSizeGrowthFactor(float factor);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        ~HostTopologyInternal() { Dispose(); }
    }
}
