using System;

namespace NorvoEngine
{
    public sealed class MaterialPropertyBlock
    {
        // Native code reads the block's sheet from this first field.
        internal IntPtr m_Ptr;
    }
}
