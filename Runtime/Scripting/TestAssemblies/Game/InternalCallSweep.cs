using System;
using System.Reflection;
using System.Runtime.Serialization;
using System.Threading;

// Every internal call of some engine classes, made on one worker thread with
// default arguments: how many there were, then each one whose error does not
// start with its own name.
public static class InternalCallSweep
{
    // Instance calls of types[i] are made on targets[i]; the calls named in
    // `anyThread` ("Class.member") are left out.
    public static string Sweep(Type[] types, object[] targets, string[] anyThread)
    {
        int count = 0;
        string wrong = "";
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        Thread worker = new Thread(() => {
            for (int k = 0; k < types.Length; ++k)
                foreach (MethodInfo method in types[k].GetMethods(all))
                {
                    if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0 ||
                        Listed(anyThread, types[k].Name + "." + method.Name))
                        continue;
                    ++count;
                    ParameterInfo[] parameters = method.GetParameters();
                    object[] arguments = new object[parameters.Length];
                    for (int i = 0; i < parameters.Length; ++i)
                    {
                        Type t = parameters[i].ParameterType.IsByRef ? parameters[i].ParameterType.GetElementType() : parameters[i].ParameterType;
                        arguments[i] = t.IsValueType ? Activator.CreateInstance(t) : null;
                    }
                    object target = method.IsStatic ? null : targets[k];
                    string seen = ProbeCall.Try(() => { method.Invoke(target, arguments); return "returned"; });
                    if (!seen.StartsWith("System.ArgumentException: " + method.Name + " can only be called from the main thread."))
                        wrong += " " + types[k].Name + "." + method.Name;
                }
        });
        worker.Start();
        worker.Join();
        return count + wrong;
    }

    // The classes by name in NorvoEngine, separated by spaces like `anyThread`;
    // instance calls are made on objects with no engine object behind them.
    // (Probes are found by name: this entry has no overload.)
    public static string FromWorker(string classes, string anyThread)
    {
        Assembly engine = typeof(NorvoEngine.Object).Assembly;
        string[] names = classes.Split(' ');
        Type[] types = new Type[names.Length];
        for (int i = 0; i < names.Length; ++i)
            types[i] = engine.GetType("NorvoEngine." + names[i], true);
        object[] targets = new object[types.Length];
        for (int i = 0; i < types.Length; ++i)
            targets[i] = Unbacked(types[i], types);
        return Sweep(types, targets, anyThread.Split(new char[] {' '}, StringSplitOptions.RemoveEmptyEntries));
    }

    static bool Listed(string[] names, string name)
    {
        foreach (string listed in names)
            if (listed == name)
                return true;
        return false;
    }

    // An object of the class (of the first listed class derived from it when
    // it is abstract) made without a constructor, so no engine object exists.
    static object Unbacked(Type type, Type[] types)
    {
        Type concrete = type;
        for (int i = 0; concrete.IsAbstract && i < types.Length; ++i)
            if (!types[i].IsAbstract && type.IsAssignableFrom(types[i]))
                concrete = types[i];
        return FormatterServices.GetUninitializedObject(concrete);
    }
}
