using System;
using System.Runtime.CompilerServices;

namespace Planted
{
    // Internal calls for the probe's internal-call suite: it registers some,
    // leaves the others without a native function, and runs each through Call.
    public class Calls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Bound();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Unbound();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Listed();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Pick(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Pick(string value);
        public static extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
        public static int NotACall() { return 1; }

        public class Inner
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            public static extern int Unbound();
        }

        // What a script sees: the call's result, or "missing" when the runtime
        // finds no native function for it.
        public static string Call(string which)
        {
            try
            {
                return Run(which).ToString();
            }
            catch (MissingMethodException)
            {
                return "missing";
            }
        }

        static int Run(string which)
        {
            switch (which)
            {
                case "Bound": return Bound();
                case "Unbound": return Unbound();
                case "Listed": return Listed();
                case "Pick(int)": return Pick(1);
                case "Pick(string)": return Pick("one");
                case "count": return count;
                case "Inner.Unbound": return Inner.Unbound();
                case "Box.Size": return Box<int>.Size();
                default: return -1;
            }
        }
    }

    public class Box<T>
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Size();
    }
}
