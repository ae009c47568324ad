using System;

namespace NorvoEngine
{
    [Serializable]
    public class NorvoException : Exception
    {
        public NorvoException() : base("A Norvo Runtime error occurred!") {}
        public NorvoException(string message) : base(message) {}
        public NorvoException(string message, Exception innerException) : base(message, innerException) {}
    }
}
