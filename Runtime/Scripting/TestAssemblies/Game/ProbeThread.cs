using System;
using System.Threading;

// Runs a probe's body on a thread of its own and answers its text, or the
// exception it raised as "Type: message".
public static class ProbeThread
{
    public static string Run(Func<string> body)
    {
        string seen = "none";
        Thread thread = new Thread(() => {
            try
            {
                seen = body();
            }
            catch (Exception e)
            {
                seen = e.GetType().Name + ": " + e.Message;
            }
        });
        thread.Start();
        thread.Join();
        return seen;
    }
}
