using System;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Native code writes the address of its record into the first field and
    // zeroes it when the record goes away.
    [StructLayout(LayoutKind.Sequential)]
    public class TrackedReference
    {
#pragma warning disable 0169, 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0169, 0649

        public bool IsAlive() { return m_Ptr != IntPtr.Zero; }
    }
}
