using System.Runtime.InteropServices;

namespace NorvoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkViewID
    {
#pragma warning disable 0169, 0649
        int a;
        int b;
        int c;
#pragma warning restore 0169, 0649
    }
}
