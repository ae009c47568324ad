using System.Collections.Generic;

namespace NorvoTests
{
    // Methods the JIT compiles while the instrumentation suite watches.
    public static class InstrumentationProbe
    {
        public static int Twice(int value)
        {
            int result = 0;
            for (int i = 0; i < 2; ++i)
                result += value;
            return result;
        }

        public static int Calls(int value)
        {
            return Twice(value) + Twice(value + 1);
        }

        // One body for every reference type: it finds List<T> through the
        // generic context its caller passes.
        public static int CountOf<T>(T[] items) where T : class
        {
            List<T> list = new List<T>(items);
            return list.Count;
        }

        public static int Throws(int value)
        {
            if (value > 0)
                throw new System.InvalidOperationException("probe");
            return value;
        }

        public static int PassesOn(int value)
        {
            return Throws(value) + 1;
        }

        // Caught two calls below; the finally runs as the exception passes.
        public static int Catches(int value)
        {
            try
            {
                try
                {
                    return PassesOn(value);
                }
                finally
                {
                    ++s_Finallies;
                }
            }
            catch (System.InvalidOperationException)
            {
                return -value;
            }
        }

        public static int CatchesTwice(int value)
        {
            return Catches(value) + Catches(value + 1) + s_Finallies * 0;
        }

        static int s_Finallies;

        public static int SharedCounts(int value)
        {
            return CountOf<string>(new string[value]) + 10 * CountOf<object>(new object[value + 1]);
        }
    }
}
