using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The first field holds the native style, made by the constructor.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;

        public GUIStyle() { Init(); }

        // Called after the style's serialized fields were read.
        internal void InternalOnAfterDeserialize()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();
        ~GUIStyle() { Cleanup(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}
