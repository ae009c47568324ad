using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The first field holds the native offsets, made by the constructor.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        internal IntPtr m_Ptr;

        public RectOffset() { Init(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();
        ~RectOffset() { Cleanup(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}
