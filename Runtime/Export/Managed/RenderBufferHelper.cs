using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    internal struct RenderBufferHelper
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetLoadAction(out RenderBuffer b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetLoadAction(out RenderBuffer b, int a);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetStoreAction(out RenderBuffer b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetStoreAction(out RenderBuffer b, int a);
    }
}
