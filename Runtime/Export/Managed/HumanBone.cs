using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Which rig transform (by name) plays a human bone (one of
    // HumanTrait.BoneName), with its limits. Laid out as the engine reads it.
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanBone
    {
        string m_BoneName;
        string m_HumanName;
        public HumanLimit limit;

        public string boneName { get { return m_BoneName; } set { m_BoneName = value; } }
        public string humanName { get { return m_HumanName; } set { m_HumanName = value; } }
    }
}
