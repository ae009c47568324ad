using System;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // An asynchronous resource load. The engine fills the fields after the
    // base's native operation, in this order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ResourceRequest : AsyncOperation
    {
#pragma warning disable 0169, 0649
        internal string m_Path;
        internal Type m_Type;
#pragma warning restore 0169, 0649

        public Object asset { get { return Resources.Load(m_Path, m_Type); } }
    }
}
