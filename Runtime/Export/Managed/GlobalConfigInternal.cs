using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Networking
{
    // The library-wide transport settings, filled one value at a time.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GlobalConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public GlobalConfigInternal() { InitWrapper(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitThreadAwakeTimeout(uint ms);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitReactorModel(byte model);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitReactorMaximumReceivedMessages(ushort size);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitReactorMaximumSentMessages(ushort size);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitMaxPacketSize(ushort size);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        ~GlobalConfigInternal() { Dispose(); }
    }
}
