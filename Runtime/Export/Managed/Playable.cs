using System;
using System.Runtime.InteropServices;

namespace NorvoEngine.Experimental.Director
{
    [StructLayout(LayoutKind.Sequential)]
    public class Playable
    {
#pragma warning disable 0169, 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0169, 0649
    }
}
