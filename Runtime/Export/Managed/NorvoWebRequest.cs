using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace NorvoEngine.Experimental.Networking
{
    // One HTTP or HTTPS request. The first field holds the native request;
    // Dispose (or the finalizer) gives the script's reference back.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NorvoWebRequest : IDisposable
    {
        internal IntPtr m_Ptr;
        // Handlers given to the constructor live as long as the request.
#pragma warning disable 0414
        UploadHandler m_UploadHandler;
        DownloadHandler m_DownloadHandler;
#pragma warning restore 0414

        public const string kHttpVerbGET = "GET";
        public const string kHttpVerbHEAD = "HEAD";
        public const string kHttpVerbPOST = "POST";
        public const string kHttpVerbPUT = "PUT";
        public const string kHttpVerbCREATE = "CREATE";
        public const string kHttpVerbDELETE = "DELETE";

        internal enum NorvoWebRequestMethod
        {
            Get = 0,
            Post = 1,
            Put = 2,
            Head = 3,
            Custom = 4
        }

        public NorvoWebRequest() { InternalCreate(); }

        public NorvoWebRequest(string url) : this() { this.url = url; }

        public NorvoWebRequest(string url, string method) : this(url) { this.method = method; }

        public NorvoWebRequest(string url, string method, DownloadHandler downloadHandler, UploadHandler uploadHandler)
            : this(url, method)
        {
            this.downloadHandler = downloadHandler;
            this.uploadHandler = uploadHandler;
            m_DownloadHandler = downloadHandler;
            m_UploadHandler = uploadHandler;
        }

        public static NorvoWebRequest Get(string uri)
        {
            return new NorvoWebRequest(uri, kHttpVerbGET, new DownloadHandlerBuffer(), null);
        }

        public static NorvoWebRequest Put(string uri, byte[] bodyData)
        {
            return new NorvoWebRequest(uri, kHttpVerbPUT, new DownloadHandlerBuffer(), new UploadHandlerRaw(bodyData));
        }

        // The text as UTF-8.
        public static NorvoWebRequest Put(string uri, string bodyData)
        {
            return Put(uri, Encoding.UTF8.GetBytes(bodyData));
        }

        // Without handlers: nothing goes, nothing is kept.
        public static NorvoWebRequest Head(string uri) { return new NorvoWebRequest(uri, kHttpVerbHEAD); }

        public static NorvoWebRequest Delete(string uri) { return new NorvoWebRequest(uri, kHttpVerbDELETE); }

        public static NorvoWebRequest GetTexture(string uri) { return GetTexture(uri, false); }

        public static NorvoWebRequest GetTexture(string uri, bool nonReadable)
        {
            return new NorvoWebRequest(uri, kHttpVerbGET, new DownloadHandlerTexture(!nonReadable), null);
        }

        public static NorvoWebRequest GetAssetBundle(string uri) { return GetAssetBundle(uri, 0); }

        public static NorvoWebRequest GetAssetBundle(string uri, uint crc)
        {
            return new NorvoWebRequest(uri, kHttpVerbGET, new DownloadHandlerAssetBundle(uri, crc), null);
        }

        public static NorvoWebRequest GetAssetBundle(string uri, uint version, uint crc)
        {
            return new NorvoWebRequest(uri, kHttpVerbGET, new DownloadHandlerAssetBundle(uri, version, crc), null);
        }

        public static NorvoWebRequest GetAssetBundle(string uri, Hash128 hash, uint crc)
        {
            return new NorvoWebRequest(uri, kHttpVerbGET, new DownloadHandlerAssetBundle(uri, hash, crc), null);
        }

        // The whole text URL-encoded as one form value (its '=' and '&'
        // too), as a form posts it.
        public static NorvoWebRequest Post(string uri, string postData)
        {
            return PostFormBody(uri, Encoding.UTF8.GetBytes(WWW.EscapeURL(postData)));
        }

        // Each field's name and value URL-encoded, "name=value" joined by '&'.
        public static NorvoWebRequest Post(string uri, Dictionary<string, string> formFields)
        {
            StringBuilder body = new StringBuilder();
            if (formFields != null)
            {
                foreach (KeyValuePair<string, string> field in formFields)
                {
                    if (body.Length > 0)
                        body.Append('&');
                    body.Append(WWW.EscapeURL(field.Key)).Append('=').Append(WWW.EscapeURL(field.Value));
                }
            }
            return PostFormBody(uri, Encoding.UTF8.GetBytes(body.ToString()));
        }

        // The form's bytes with its content type (url-encoded, or multipart
        // with its boundary once it holds a file).
        public static NorvoWebRequest Post(string uri, WWWForm formData)
        {
            NorvoWebRequest request = PostFormBody(uri, formData.data);
            string contentType;
            if (formData.headers.TryGetValue("Content-Type", out contentType))
                request.uploadHandler.contentType = contentType;
            return request;
        }

        static NorvoWebRequest PostFormBody(string uri, byte[] body)
        {
            UploadHandlerRaw upload = new UploadHandlerRaw(body);
            upload.contentType = "application/x-www-form-urlencoded";
            return new NorvoWebRequest(uri, kHttpVerbPOST, new DownloadHandlerBuffer(), upload);
        }

        ~NorvoWebRequest() { InternalDestroy(); }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        public AsyncOperation Send() { return InternalBegin(); }

        public void Abort() { InternalAbort(); }

        public string method
        {
            get
            {
                switch (InternalGetMethod())
                {
                    case NorvoWebRequestMethod.Get: return kHttpVerbGET;
                    case NorvoWebRequestMethod.Post: return kHttpVerbPOST;
                    case NorvoWebRequestMethod.Put: return kHttpVerbPUT;
                    case NorvoWebRequestMethod.Head: return kHttpVerbHEAD;
                    default: return InternalGetCustomMethod();
                }
            }
            set
            {
                if (string.IsNullOrEmpty(value))
                    throw new ArgumentException("Cannot set a NorvoWebRequest's method to an empty or null string");
                // The invariant culture's: "options" is OPTIONS under any language.
                switch (value.ToUpperInvariant())
                {
                    case kHttpVerbGET: InternalSetMethod(NorvoWebRequestMethod.Get); break;
                    case kHttpVerbPOST: InternalSetMethod(NorvoWebRequestMethod.Post); break;
                    case kHttpVerbPUT: InternalSetMethod(NorvoWebRequestMethod.Put); break;
                    case kHttpVerbHEAD: InternalSetMethod(NorvoWebRequestMethod.Head); break;
                    default: InternalSetCustomMethod(value.ToUpperInvariant()); break;
                }
            }
        }

        public string url
        {
            get { return InternalGetUrl(); }
            set { InternalSetUrl(value); }
        }

        public void SetRequestHeader(string name, string value)
        {
            if (string.IsNullOrEmpty(name))
                throw new ArgumentException("Cannot set a Request Header with a null or empty name");
            if (value == null)
                throw new ArgumentException("Cannot set a Request header with a null");
            InternalSetRequestHeader(name, value);
        }

        public Dictionary<string, string> GetResponseHeaders()
        {
            string[] keys = InternalGetResponseHeaderKeys();
            if (keys == null)
                return null;
            Dictionary<string, string> headers = new Dictionary<string, string>(keys.Length, StringComparer.OrdinalIgnoreCase);
            foreach (string key in keys)
                headers[key] = GetResponseHeader(key);
            return headers;
        }

        public extern UploadHandler uploadHandler
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern DownloadHandler downloadHandler
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public int errorCode { get { return InternalGetError(); } }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalCreate();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalDestroy();
        [MethodImpl(MethodImplOptions.InternalCall)] extern AsyncOperation InternalBegin();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalAbort();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetMethod(NorvoWebRequestMethod methodType);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetCustomMethod(string customMethodName);
        [MethodImpl(MethodImplOptions.InternalCall)] extern NorvoWebRequestMethod InternalGetMethod();
        [MethodImpl(MethodImplOptions.InternalCall)] extern string InternalGetCustomMethod();
        [MethodImpl(MethodImplOptions.InternalCall)] extern int InternalGetError();
        [MethodImpl(MethodImplOptions.InternalCall)] extern string InternalGetUrl();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetUrl(string url);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetRequestHeader(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalSetRequestHeader(string name, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetResponseHeader(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern string[] InternalGetResponseHeaderKeys();

        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool useHttpContinue
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern long responseCode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float uploadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isModifiable { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isError { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float downloadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ulong uploadedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ulong downloadedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int redirectLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern bool chunkedTransfer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        // Seconds the request may take and may stay silent; 0 leaves it to the
        // player's silence limit.
        public extern int timeout
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
