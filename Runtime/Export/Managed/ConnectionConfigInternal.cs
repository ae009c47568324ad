using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Networking
{
    // One connection configuration with its channel list, filled one value
    // at a time.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ConnectionConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public ConnectionConfigInternal() { InitWrapper(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte AddChannel(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte GetChannel(int i);
        public extern int ChannelSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitPacketSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitFragmentSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitResendTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitDisconnectTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitConnectTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitMinUpdateTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitPingTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitReducedPingTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitAllCostTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitNetworkDropThreshold(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitOverflowDropThreshold(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitMaxConnectionAttempt(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitAckDelay(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitMaxCombinedReliableMessageSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitMaxCombinedReliableMessageCount(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitMaxSentMessageQueueSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitIsAcksLong(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitUsePlatformSpecificProtocols(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        ~ConnectionConfigInternal() { Dispose(); }
    }
}
