using System;
using System.Reflection;

// What a probe returns when the call it makes throws: the exception's type and
// message, unwrapped from reflection's invocation wrapper so tests read the real one.
public static class ProbeCall
{
    public static string Try(Func<string> body)
    {
        try
        {
            return body();
        }
        catch (Exception e)
        {
            if (e is TargetInvocationException && e.InnerException != null)
                e = e.InnerException;
            return e.GetType().FullName + ": " + e.Message;
        }
    }
}
