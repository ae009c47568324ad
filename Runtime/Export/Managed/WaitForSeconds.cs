using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The first field is read natively as a 32-bit float.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }
}
