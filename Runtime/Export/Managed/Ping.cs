using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // One ICMP round trip to an address, measured in the background. The
    // first field holds the native ping.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Ping
    {
#pragma warning disable 0169, 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0169, 0649

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        ~Ping() { DestroyPing(); }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern int time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
        public extern string ip
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
