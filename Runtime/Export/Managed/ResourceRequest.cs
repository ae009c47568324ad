using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // An asynchronous load's handle; the native operation is the base's first field.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ResourceRequest : AsyncOperation
    {
    }
}
