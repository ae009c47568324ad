using System;

namespace NorvoEngine
{
    public sealed class ComputeBuffer
    {
        // Native code reads the buffer from this first field.
        internal IntPtr m_Ptr;
    }
}
