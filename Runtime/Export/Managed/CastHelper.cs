using System;

namespace NorvoEngine
{
    // The fast component look-up stores its result into t, the pointer-sized
    // word just before the address of onePointerFurtherThanT.
    internal struct CastHelper<T>
    {
        public T t;
        public IntPtr onePointerFurtherThanT;
    }
}
