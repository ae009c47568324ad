namespace ProbeSearch
{
    // Classes the method search is tried on.
    public class Base
    {
        public void Foo() {}
    }

    public class Derived : Base
    {
    }

    public class GenericFirst
    {
        public int Foo<T>() { return 1; }
        public int Foo() { return 2; }
    }

    public class PlainFirst
    {
        public int Foo() { return 2; }
        public int Foo<T>() { return 1; }
    }

    // C# allows no static and instance pair of one signature: the instance
    // method takes a parameter, and comes first.
    public class InstanceFirst
    {
        public int Foo(int unused) { return 1; }
        public static int Foo() { return 2; }
    }

    public class OnlyStaticWithParameter
    {
        public static void Foo(int unused) {}
    }

    public abstract class Abstract
    {
    }

    public interface IThing
    {
    }

    public class Generic<T>
    {
        public T value;
    }

    public class Sealed
    {
    }
}

namespace ProbeSearch
{
    // Shares the name of the core library's generic list.
    public class List<T>
    {
        public T[] items;
        public int count;
    }

    public class HoldsInflated
    {
        public Generic<int> field;
    }
}
