using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // One input of a procedural material. The engine fills the fields in
    // this order and layout, without running a constructor.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ProceduralPropertyDescription
    {
        public string name;
        public string label;
        public string group;
        public ProceduralPropertyType type;
        public bool rangeEnabled;
        public float minimum;
        public float maximum;
        public float step;
        public string[] enumTexts;
        public string[] componentLabels;
    }
}
