using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.Serialization;
using System.Threading;

// Every internal call of some engine classes, made on one worker thread with
// default arguments and, for instance calls, an object with no engine object
// behind it: how many there were, then each one whose error does not start
// with its own name. `classes` and `anyThread` (calls that answer on any
// thread, as "Class.member") are separated by spaces.
public static class InternalCallSweep
{
    public static string FromWorker(string classes, string anyThread)
    {
        Assembly engine = typeof(NorvoEngine.Object).Assembly;
        List<Type> types = new List<Type>();
        foreach (string name in classes.Split(' '))
            types.Add(engine.GetType("NorvoEngine." + name, true));
        List<string> skipped = new List<string>(anyThread.Split(new char[] {' '}, StringSplitOptions.RemoveEmptyEntries));
        int count = 0;
        string wrong = "";
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        Thread worker = new Thread(() => {
            foreach (Type type in types)
                foreach (MethodInfo method in type.GetMethods(all))
                {
                    if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0 ||
                        skipped.Contains(type.Name + "." + method.Name))
                        continue;
                    ++count;
                    ParameterInfo[] parameters = method.GetParameters();
                    object[] arguments = new object[parameters.Length];
                    for (int i = 0; i < parameters.Length; ++i)
                    {
                        Type t = parameters[i].ParameterType.IsByRef ? parameters[i].ParameterType.GetElementType() : parameters[i].ParameterType;
                        arguments[i] = t.IsValueType ? Activator.CreateInstance(t) : null;
                    }
                    object target = method.IsStatic ? null : Unbacked(type, types);
                    string seen = ProbeCall.Try(() => { method.Invoke(target, arguments); return "returned"; });
                    if (!seen.StartsWith("System.ArgumentException: " + method.Name + " can only be called from the main thread."))
                        wrong += " " + type.Name + "." + method.Name;
                }
        });
        worker.Start();
        worker.Join();
        return count + wrong;
    }

    // An object of the class (of the first listed class derived from it when
    // it is abstract) made without a constructor, so no engine object exists.
    static object Unbacked(Type type, List<Type> types)
    {
        Type concrete = type.IsAbstract ? types.Find(t => !t.IsAbstract && type.IsAssignableFrom(t)) : type;
        return FormatterServices.GetUninitializedObject(concrete);
    }
}
