using System;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Managed side of the scripting suites: internal calls, throwers and text.
    public static class Probe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Twice(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ModuleValue();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RaiseFromNative(int which);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogFromNative(string message);

        public static int CallTwice() { return Twice(21); }
        public static int CallModuleValue() { return ModuleValue(); }

        // "<exception class>|<message>" of what the native side raised.
        public static string CatchRaise(int which)
        {
            try
            {
                RaiseFromNative(which);
            }
            catch (Exception e)
            {
                return e.GetType().FullName + "|" + e.Message;
            }
            return "returned";
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void LogThroughNative() { LogFromNative("logged by a script"); }

        public static string Text(int count, int unit) { return new string((char)unit, count); }
        public static string WithNul(int count)
        {
            return new string('a', count) + "\0" + "b";
        }

        public static int Add(int a, int b) { return a + b; }
        public static bool IsNull(object o) { return o == null; }
        public static string Describe(Probe2 p) { return p == null ? "null" : "probe"; }
        public static int ThrowingInt() { throw new InvalidOperationException("no number"); }
        public static System.Collections.Generic.List<int> IntList() { return new System.Collections.Generic.List<int>(); }
        public static object BoxedShort() { return (short)5; }
        public static object BoxedUInt() { return 5u; }
        public static object BoxedInt() { return 5; }
        public static object BoxedBool() { return true; }
    }

    public class Probe2
    {
        public int value;
    }

    public class Unrelated
    {
    }

    public class Instance
    {
        public int Seven() { return 7; }
    }

    public class ThrowingConstructor
    {
        public static int constructed;
        public ThrowingConstructor() { ++constructed; throw new InvalidOperationException("constructor failed"); }
    }

    public class CountingConstructor
    {
        public static int constructed;
        public CountingConstructor() { ++constructed; }
    }

    public static class LivenessRoots
    {
        public static object held;

        // A chain of markers reached from the static field.
        public static void Fill(int count)
        {
            LivenessMarker first = null;
            for (int i = 0; i < count; i++)
                first = new LivenessMarker { next = first };
            held = first;
        }

        public static void Clear() { held = null; }

        public static bool threadStaticOwnerConstructed;
    }

    // Its static constructor must not run from the walk, which runs no managed code.
    public class LivenessThreadStaticOwner
    {
        [ThreadStatic] static object s_Held;

        static LivenessThreadStaticOwner()
        {
            LivenessRoots.threadStaticOwnerConstructed = true;
            s_Held = new LivenessMarker();
        }

        public static object Held() { return s_Held; }
    }

    public class LivenessMarker
    {
        public object next;
    }
}
