using System;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class CullingGroup
    {
#pragma warning disable 0169, 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0169, 0649

        // Raised by the engine with the group's state changes.
        static void SendEvents(CullingGroup cullingGroup, IntPtr eventsPtr, int count) {}
    }
}
