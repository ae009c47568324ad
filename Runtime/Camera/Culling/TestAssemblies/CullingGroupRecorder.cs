using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace NorvoTests
{
    // Stands in for the engine's culling group class: records every batch of
    // 8-byte events as "count:index,previous,current;..." lines.
    public static class CullingGroup
    {
        static StringBuilder s_Calls = new StringBuilder();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void OnEvents(int callIndex);

        static int s_CallIndex;

        static void SendEvents(object cullingGroup, IntPtr eventsPtr, int count)
        {
            s_Calls.Append(count).Append(':');
            for (int i = 0; i < count; ++i)
            {
                int offset = i * 8;
                s_Calls.Append(Marshal.ReadInt32(eventsPtr, offset)).Append(',')
                    .Append(Marshal.ReadByte(eventsPtr, offset + 4)).Append(',')
                    .Append(Marshal.ReadByte(eventsPtr, offset + 5)).Append(';');
            }
            s_Calls.Append('|');
            OnEvents(s_CallIndex++);
        }

        static string TakeCalls()
        {
            string calls = s_Calls.ToString();
            s_Calls.Length = 0;
            s_CallIndex = 0;
            return calls;
        }
    }
}
