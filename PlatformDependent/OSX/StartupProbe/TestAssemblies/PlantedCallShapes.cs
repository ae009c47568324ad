using System;
using System.Runtime.CompilerServices;

namespace PlantedShapes
{
    public struct Triple
    {
        public int a, b, c;
    }

    // A struct of one integer, which the calling convention passes as the integer.
    public struct Wrapped
    {
        public int value;
    }

    // Internal calls for the probe's shape suite: the test registers each with
    // a native function of the same shape or of a planted other one. Only the
    // matching ones run, through Run.
    public class Shapes
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Triple Returned();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Doubled(ref Triple value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Seven(out int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Sum(Triple value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int InstanceAdd(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Unwrapped(Wrapped value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr Echo(IntPtr value);

        // The planted mismatches.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Triple WrittenThrough();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OutTakenByValue(out int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ByValueTakenAsPointer(Triple value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float FloatTakenAsInteger(float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long WiderThanReturned(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int InstanceWithoutSelf(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Unshaped();

        public int offset = 100;

        // What a script gets from each matching call.
        public static string Run(string which)
        {
            Triple triple = new Triple();
            triple.a = 1;
            triple.b = 2;
            triple.c = 3;
            switch (which)
            {
                case "Returned":
                {
                    Triple returned = Returned();
                    return returned.a + "," + returned.b + "," + returned.c;
                }
                case "Doubled":
                    Doubled(ref triple);
                    return triple.a + "," + triple.b + "," + triple.c;
                case "Seven":
                {
                    int value;
                    Seven(out value);
                    return value.ToString();
                }
                case "Sum":
                    return Sum(triple).ToString();
                case "InstanceAdd":
                    return new Shapes().InstanceAdd(5).ToString();
                case "Unwrapped":
                {
                    Wrapped wrapped = new Wrapped();
                    wrapped.value = 41;
                    return Unwrapped(wrapped).ToString();
                }
                case "Echo":
                    return Echo(new IntPtr(0x1234)).ToInt64().ToString();
                default:
                    return "not run";
            }
        }
    }
}
