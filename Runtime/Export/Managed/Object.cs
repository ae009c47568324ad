using System;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Native code reads and writes the first two fields directly.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
#pragma warning disable 0169, 0649
        int m_InstanceID;
        IntPtr m_CachedPtr;
#pragma warning restore 0169, 0649

        public int GetInstanceID() { return m_InstanceID; }
        public override int GetHashCode() { return m_InstanceID; }
        public override bool Equals(object other)
        {
            Object o = other as Object;
            return o != null && o.m_InstanceID == m_InstanceID;
        }
    }
}
