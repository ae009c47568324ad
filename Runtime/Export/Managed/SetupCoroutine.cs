using System.Reflection;

namespace NorvoEngine
{
    // The fallback road of a coroutine started by method name.
    internal static class SetupCoroutine
    {
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] arguments = variable != null ? new object[] { variable } : null;
            return behaviour.GetType().InvokeMember(name, BindingFlags.InvokeMethod | BindingFlags.NonPublic | BindingFlags.Public |
                                                    BindingFlags.Instance, null, behaviour, arguments, null, null, null);
        }
    }
}
