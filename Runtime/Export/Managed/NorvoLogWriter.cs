using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace NorvoEngine
{
    // Console.Out for scripts: everything written goes to the player's log.
    internal class NorvoLogWriter : TextWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToNorvoLog(string s);

        public static void Init() { Console.SetOut(new NorvoLogWriter()); }

        public override Encoding Encoding { get { return Encoding.UTF8; } }
        public override void Write(char value) { WriteStringToNorvoLog(value.ToString()); }
        public override void Write(string s) { WriteStringToNorvoLog(s); }
    }
}
