using System;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The first field holds the native operation.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
#pragma warning disable 0169, 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0169, 0649
    }
}
