using System;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;

// Scenarios over the web request calls; each returns what it saw, an
// exception as "Type: message".
public static class WebRequestBindingProbe
{
    static NorvoWebRequest s_Request;

    // Whole percent: float formatting needs culture data the test runtime lacks.
    static string Percent(float value) { return ((int)(value * 100.0f)).ToString(); }
    static AsyncOperation s_Operation;

    public static string Fresh()
    {
        return ProbeCall.Try(() => {
            NorvoWebRequest request = new NorvoWebRequest("http://127.0.0.1:1/");
            string seen = request.method + " " + request.redirectLimit + " " + request.chunkedTransfer + " " +
                          request.useHttpContinue + " " + request.isModifiable + " " + request.responseCode + " " +
                          Percent(request.uploadProgress) + " " + Percent(request.downloadProgress) + " " +
                          (request.error == null ? "null" : request.error);
            request.Dispose();
            return seen;
        });
    }

    public static string RedirectLimit(int limit)
    {
        return ProbeCall.Try(() => {
            using (NorvoWebRequest request = new NorvoWebRequest())
            {
                request.redirectLimit = limit;
                return request.redirectLimit.ToString();
            }
        });
    }

    public static string SetHeader(string name, string value)
    {
        return ProbeCall.Try(() => {
            using (NorvoWebRequest request = new NorvoWebRequest())
            {
                request.SetRequestHeader(name, value);
                return request.GetRequestHeader(name.ToLower());
            }
        });
    }

    public static string RawHandler(byte[] data)
    {
        return ProbeCall.Try(() => {
            UploadHandlerRaw handler = new UploadHandlerRaw(data);
            handler.contentType = "text/plain";
            byte[] copy = handler.data;
            string seen = copy.Length + " " + handler.contentType + " " + Percent(handler.progress);
            handler.Dispose();
            return seen;
        });
    }

    public static string Destroyed(string member)
    {
        return ProbeCall.Try(() => {
            NorvoWebRequest request = new NorvoWebRequest("http://127.0.0.1:1/");
            request.Dispose();
            switch (member)
            {
                case "url": return request.url;
                case "send": request.Send(); return "sent";
                default: request.method = "PUT"; return "set";
            }
        });
    }

    public static string DestroyedHandler()
    {
        return ProbeCall.Try(() => {
            DownloadHandlerBuffer handler = new DownloadHandlerBuffer();
            handler.Dispose();
            return handler.text;
        });
    }

    public static string Start(string url, string method, byte[] body)
    {
        return ProbeCall.Try(() => {
            s_Request = new NorvoWebRequest(url, method, new DownloadHandlerBuffer(), body == null ? null : new UploadHandlerRaw(body));
            s_Operation = s_Request.Send();
            return s_Request.isModifiable + " " + s_Request.responseCode;
        });
    }

    // A long poll: a GET whose time-out the script sets before sending.
    public static string StartWithTimeout(string url, int seconds)
    {
        return ProbeCall.Try(() => {
            s_Request = new NorvoWebRequest(url, "GET", new DownloadHandlerBuffer(), null);
            s_Request.timeout = seconds;
            string set = s_Request.timeout.ToString();
            s_Operation = s_Request.Send();
            return set;
        });
    }

    public static string AfterSend(string what)
    {
        return ProbeCall.Try(() => {
            switch (what)
            {
                case "url": s_Request.url = "http://elsewhere/"; break;
                case "method": s_Request.method = "POST"; break;
                case "header": s_Request.SetRequestHeader("X-Late", "1"); break;
                case "limit": s_Request.redirectLimit = 3; break;
                case "chunked": s_Request.chunkedTransfer = false; break;
                case "timeout": s_Request.timeout = 5; break;
                case "continue": s_Request.useHttpContinue = false; break;
                case "upload": s_Request.uploadHandler = null; break;
                case "download": s_Request.downloadHandler = null; break;
                case "send": s_Request.Send(); break;
            }
            return "changed";
        });
    }

    public static string Result()
    {
        return ProbeCall.Try(() => {
            string seen = s_Operation.isDone + " " + s_Request.isDone + " " + s_Request.isError + " " + s_Request.responseCode + " " +
                          (s_Request.error == null ? "null" : s_Request.error) + " " + s_Request.downloadHandler.text + " " +
                          s_Request.downloadedBytes + " " + s_Request.GetResponseHeader("x-answer");
            return seen;
        });
    }

    // What the finished request's buffer gives as text and as bytes, and
    // the bytes of an upload handler over the same payload.
    public static string Received()
    {
        string text = ProbeCall.Try(() => s_Request.downloadHandler.text);
        string data = ProbeCall.Try(() => s_Request.downloadHandler.data.Length.ToString());
        string upload = ProbeCall.Try(() => {
            UploadHandlerRaw handler = new UploadHandlerRaw(System.Text.Encoding.ASCII.GetBytes("answered"));
            try { return handler.data.Length.ToString(); } finally { handler.Dispose(); }
        });
        return text + " | " + data + " | " + upload;
    }

    public static string Finish()
    {
        return ProbeCall.Try(() => {
            s_Request.Dispose();
            s_Request = null;
            s_Operation = null;
            return "done";
        });
    }

    // A script handler counting what reaches it.
    class Counting : DownloadHandlerScript
    {
        public string log = "";
        public bool refuse;
        public Counting(byte[] buffer) : base(buffer) {}
        protected override bool ReceiveData(byte[] data, int dataLength) { log += dataLength + ","; return !refuse; }
        protected override void CompleteContent() { log += "done"; }
    }

    static Counting s_Counting;

    public static string StartScripted(string url, int bufferLength, bool refuse)
    {
        return ProbeCall.Try(() => {
            s_Counting = new Counting(new byte[bufferLength]);
            s_Counting.refuse = refuse;
            s_Request = new NorvoWebRequest(url, "GET", s_Counting, null);
            s_Operation = s_Request.Send();
            return "started";
        });
    }

    public static string ScriptedResult()
    {
        return ProbeCall.Try(() => s_Counting.log + " " + s_Request.errorCode + " " + (s_Request.error == null ? "null" : s_Request.error) +
                                      " " + s_Request.downloadedBytes);
    }

    static DownloadHandlerTexture s_Texture;

    // The texture handler refuses its texture before completion.
    public static string StartTexture(string url, bool readable)
    {
        return ProbeCall.Try(() => {
            s_Texture = new DownloadHandlerTexture(readable);
            string before;
            try
            {
                before = s_Texture.texture == null ? "null" : "texture";
            }
            catch (Exception e)
            {
                before = e.GetType().FullName + ": " + e.Message;
            }
            s_Request = new NorvoWebRequest(url, "GET", s_Texture, null);
            s_Operation = s_Request.Send();
            return before;
        });
    }

    public static string TextureResult()
    {
        return ProbeCall.Try(() => {
            Texture2D texture = DownloadHandlerTexture.GetContent(s_Request);
            string seen = s_Texture.isDone + " " + s_Texture.data.Length + " " +
                          (texture == null ? "null" : texture.width + "x" + texture.height);
            s_Texture = null;
            return seen;
        });
    }

    public static string DestroyedHandlers(string kind)
    {
        return ProbeCall.Try(() => {
            switch (kind)
            {
                case "texture":
                {
                    DownloadHandlerTexture handler = new DownloadHandlerTexture();
                    handler.Dispose();
                    return handler.texture == null ? "null" : "texture";
                }
                case "texture data":
                {
                    DownloadHandlerTexture handler = new DownloadHandlerTexture();
                    handler.Dispose();
                    return handler.data.Length.ToString();
                }
                default:
                {
                    DownloadHandlerAssetBundle handler = new DownloadHandlerAssetBundle("http://127.0.0.1:1/b", 0);
                    handler.Dispose();
                    return handler.assetBundle == null ? "null" : "bundle";
                }
            }
        });
    }

    // Before any transfer there is no bundle, with or without a version.
    public static string BundleBeforeTransfer()
    {
        return ProbeCall.Try(() => {
            DownloadHandlerAssetBundle plain = new DownloadHandlerAssetBundle("http://127.0.0.1:1/b", 0);
            DownloadHandlerAssetBundle versioned = new DownloadHandlerAssetBundle("http://127.0.0.1:1/b", 3, 0);
            string seen = (plain.assetBundle == null ? "null" : "bundle") + " " + (versioned.assetBundle == null ? "null" : "bundle") +
                          " " + plain.isDone;
            plain.Dispose();
            versioned.Dispose();
            return seen;
        });
    }
}
