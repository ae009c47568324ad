using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace NorvoEngine
{
    // The legacy download. The first field holds the native download; the
    // engine clears it when the object is disposed.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
#pragma warning disable 0169, 0649
        internal IntPtr m_Ptr;
#pragma warning restore 0169, 0649

        public WWW(string url) { InitWWW(url, null, new string[0]); }
        public WWW(string url, byte[] postData) { InitWWW(url, postData, new string[0]); }
        public WWW(string url, byte[] postData, Dictionary<string, string> headers) { InitWWW(url, postData, FlattenedHeaders(headers)); }

        // A post of the form's fields, with its content type.
        public WWW(string url, WWWForm form)
        {
            Dictionary<string, string> formHeaders = form.headers;
            byte[] body = form.data;
            InitWWW(url, body.Length > 0 ? body : new byte[] { 0 }, FlattenedHeaders(formHeaders));
        }

        // %XX for every byte of the UTF-8 form but letters, digits and -_.~;
        // a space is a plus, as forms send it.
        public static string EscapeURL(string s)
        {
            if (s == null)
                return null;
            StringBuilder escaped = new StringBuilder();
            foreach (byte b in Encoding.UTF8.GetBytes(s))
            {
                char c = (char)b;
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~')
                    escaped.Append(c);
                else if (c == ' ')
                    escaped.Append('+');
                else
                    escaped.Append('%').Append(((int)b).ToString("x2"));
            }
            return escaped.ToString();
        }

        public static string UnEscapeURL(string s)
        {
            if (s == null)
                return null;
            return Uri.UnescapeDataString(s.Replace('+', ' '));
        }
        WWW(string url, Hash128 hash, uint crc) { INTERNAL_CALL_WWW(this, url, ref hash, crc); }

        public static WWW LoadFromCacheOrDownload(string url, Hash128 hash) { return new WWW(url, hash, 0); }
        public static WWW LoadFromCacheOrDownload(string url, Hash128 hash, uint crc) { return new WWW(url, hash, crc); }
        public static WWW LoadFromCacheOrDownload(string url, int version) { return LoadFromCacheOrDownload(url, version, 0); }
        public static WWW LoadFromCacheOrDownload(string url, int version, uint crc)
        {
            return new WWW(url, new Hash128(0, 0, 0, (uint)version), crc);
        }

        public void Dispose() { DestroyWWW(true); }
        ~WWW() { DestroyWWW(false); }

        static string[] FlattenedHeaders(Dictionary<string, string> headers)
        {
            if (headers == null)
                return new string[0];
            string[] flattened = new string[headers.Count * 2];
            int i = 0;
            foreach (KeyValuePair<string, string> header in headers)
            {
                flattened[i++] = header.Key;
                flattened[i++] = header.Value;
            }
            return flattened;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_WWW(WWW self, string url, ref Hash128 hash, uint crc);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool enforceWebSecurityRestrictions();

        public Dictionary<string, string> responseHeaders
        {
            get
            {
                Dictionary<string, string> result = new Dictionary<string, string>();
                foreach (string line in responseHeadersString.Split('\n'))
                {
                    // A status line begins the answer a redirect led to: only
                    // the last answer's headers are the download's.
                    if (line.StartsWith("HTTP/", StringComparison.Ordinal))
                        result.Clear();
                    int colon = line.IndexOf(':');
                    if (colon > 0)
                        result[line.Substring(0, colon).Trim().ToUpperInvariant()] = line.Substring(colon + 1).Trim();
                }
                return result;
            }
        }
        extern string responseHeadersString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public string text
        {
            get
            {
                byte[] data = bytes;
                return data != null ? Encoding.UTF8.GetString(data) : "";
            }
        }
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int size { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);
        public Texture2D texture { get { return GetTexture(false); } }
        public Texture2D textureNonReadable { get { return GetTexture(true); } }

        // An audio clip or movie texture of the audio module; null without one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Object GetAudioClipInternal(bool threeD, bool stream, int audioType);
        // The type follows the address's extension; a streamed clip plays while the download arrives.
        public AudioClip GetAudioClip(bool threeD, bool stream) { return GetAudioClipInternal(threeD, stream, 0) as AudioClip; }
        public AudioClip GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
        public AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType)
        {
            return GetAudioClipInternal(threeD, stream, (int)audioType) as AudioClip;
        }
        public AudioClip audioClip { get { return GetAudioClip(true); } }

        // The download as a movie texture; its sound is its audioClip.
        public extern MovieTexture movie { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string GetURL(string url);
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float uploadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int bytesDownloaded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string url { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ThreadPriority threadPriority { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
