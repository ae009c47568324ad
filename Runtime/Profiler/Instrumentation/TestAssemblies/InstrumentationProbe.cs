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
    }
}
