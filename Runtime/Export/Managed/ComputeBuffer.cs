using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The first field holds the native buffer. Device resources go away on
    // the main thread only, so the buffer is freed by Dispose/Release, not by
    // the finalizer.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ComputeBuffer : IDisposable
    {
        // Native code reads the buffer from this first field.
        internal IntPtr m_Ptr;

        public ComputeBuffer(int count, int stride) : this(count, stride, 0) {}

        // The type is the buffer-type flags' value (append 2, counter 4 ...).
        public ComputeBuffer(int count, int stride, int type)
        {
            m_Ptr = IntPtr.Zero;
            InitBuffer(this, count, stride, (uint)type);
        }

        public void Dispose()
        {
            DestroyBuffer(this);
            m_Ptr = IntPtr.Zero;
            GC.SuppressFinalize(this);
        }

        public void Release() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InitBuffer(ComputeBuffer buf, int count, int stride, uint type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DestroyBuffer(ComputeBuffer buf);

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int stride
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void SetData(Array data) { InternalSetData(data, Marshal.SizeOf(data.GetType().GetElementType())); }
        public void GetData(Array data) { InternalGetData(data, Marshal.SizeOf(data.GetType().GetElementType())); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetData(Array data, int elementSize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalGetData(Array data, int elementSize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset);
    }
}
