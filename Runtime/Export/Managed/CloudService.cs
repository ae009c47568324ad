using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Cloud.Service
{
    // One cloud service of the player. The first field holds the native
    // handler, which this object keeps one reference on until Dispose gives
    // it back (the calls are main-thread only, so no finalizer does).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class CloudService : IDisposable
    {
        internal IntPtr m_Ptr;

        public CloudService(CloudServiceType serviceType) { InternalCreate(serviceType); }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        public bool StartEventDispatcher(CloudServiceConfig serviceConfig, string[] headers)
        {
            return InternalStartEventDispatcher(serviceConfig, headers);
        }

        public bool SaveFileFromServer(string fileName, string url, string[] headers, object d, string methodName)
        {
            return InternalSaveFileFromServer(fileName, url, headers, d, methodName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalCreate(CloudServiceType serviceType);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Initialize(string projectId);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool StartEventHandler(string sessionInfo, int maxNumberOfEventInQueue, int maxEventTimeoutInSec);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool PauseEventHandler(bool flushEvents);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool StopEventHandler();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool InternalStartEventDispatcher(CloudServiceConfig serviceConfig, string[] headers);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool PauseEventDispatcher();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool StopEventDispatcher();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetNetworkRetryIndex();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool QueueEvent(string eventData, CloudEventFlags flags);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool InternalSaveFileFromServer(string fileName, string url, string[] headers, object d, string methodName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SaveFile(string fileName, string data);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string RestoreFile(string fileName);

        public extern string serviceFolderName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
