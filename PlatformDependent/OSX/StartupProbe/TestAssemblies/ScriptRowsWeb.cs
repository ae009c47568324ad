using System;
using System.Collections.Generic;
using System.Text;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // Counts what a script handler is handed, chunk by chunk.
    public class CountingHandler : DownloadHandlerScript
    {
        public int chunks;
        public int bytes;
        public int largest;
        public int announced = -1;
        public bool completed;

        public CountingHandler(byte[] buffer) : base(buffer) {}

        protected override bool ReceiveData(byte[] data, int dataLength)
        {
            ++chunks;
            bytes += dataLength;
            largest = Math.Max(largest, dataLength);
            return true;
        }

        protected override void ReceiveContentLength(int contentLength) { announced = contentLength; }
        protected override void CompleteContent() { completed = true; }
    }

    // Polls its downloads each frame and reports each once it is done.
    public class WebPoller : MonoBehaviour
    {
        public static readonly List<string> Reports = new List<string>();
        public static int Started;
        public string kind;
        public WWW www;
        public NorvoWebRequest request;
        public UploadHandlerRaw upload;
        public CountingHandler counter;
        bool m_Reported;

        static string Headers(Dictionary<string, string> headers, params string[] names)
        {
            List<string> seen = new List<string>();
            foreach (string name in names)
                seen.Add(name + "=" + (headers.ContainsKey(name) ? headers[name] : "-"));
            return string.Join(",", seen.ToArray());
        }

        void Update()
        {
            if (m_Reported || (www != null && !www.isDone) || (request != null && !request.isDone))
                return;
            m_Reported = true;
            string report = kind + ":";
            if (kind == "www-headers" || kind == "www-redirected")
                report += Headers(www.responseHeaders, "X-ROWS", "X-OTHER", "LOCATION") + " body:" + www.text;
            else if (kind == "www-image")
            {
                Texture2D texture = new Texture2D(1, 1);
                www.LoadImageIntoTexture(texture);
                report += "url:" + www.url.EndsWith("/image.png") + " progress:" + Text.Of(www.progress) + " upload:" + Text.Of(www.uploadProgress) +
                          " size:" + (www.size == www.bytesDownloaded && www.size == www.bytes.Length) + " priority:" + www.threadPriority +
                          " loaded:" + texture.width + "x" + texture.height;
                Object.DestroyImmediate(texture);
            }
            else if (kind == "request-headers")
            {
                Dictionary<string, string> headers = request.GetResponseHeaders();
                report += Headers(headers, "x-rows", "X-Other") + " code:" + request.responseCode + " text:" + request.downloadHandler.text + " data:" +
                          request.downloadHandler.data.Length;
            }
            else if (kind == "request-texture")
            {
                Texture2D texture = ((DownloadHandlerTexture)request.downloadHandler).texture;
                report += texture.width + "x" + texture.height + " readable:" + (texture.GetPixel(0, 0).a > 0) + " data:" +
                          (request.downloadHandler.data.Length > 8);
            }
            else if (kind == "request-script")
            {
                report += "bytes:" + counter.bytes + " within the buffer:" + (counter.largest <= 4096) + " chunks>1:" + (counter.chunks > 1) +
                          " length:" + counter.announced;
                Web.Counter = counter;
            }
            else if (kind == "request-upload")
                report += "sent:" + request.uploadedBytes + " progress:" + Text.Of(upload.progress) + " type:" + upload.contentType +
                          " answer:" + request.downloadHandler.text;
            Reports.Add(report);
        }
    }

    // The web rows: a download's response headers (after a redirect too),
    // a web request's header list, buffer, texture and script handlers,
    // and a raw upload with its content type; a download let go of before
    // its answer came.
    public static class Web
    {
        static GameObject s_Root;
        static WWW s_Abandoned;
        internal static CountingHandler Counter;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            WebPoller.Reports.Clear();
            WebPoller.Started = 0;
            Counter = null;
            return "ok";
        }

        static WebPoller Poller(string kind)
        {
            if (s_Root == null)
                s_Root = new GameObject("ScriptRowsWeb");
            GameObject holder = new GameObject(kind);
            holder.transform.parent = s_Root.transform;
            WebPoller poller = holder.AddComponent<WebPoller>();
            poller.kind = kind;
            ++WebPoller.Started;
            return poller;
        }

        // The server's base address, "http://127.0.0.1:<port>".
        public static string Start(string server)
        {
            Poller("www-headers").www = new WWW(server + "/headers");
            Poller("www-redirected").www = new WWW(server + "/moved");
            WWW image = new WWW(server + "/image.png");
            image.threadPriority = ThreadPriority.High;
            Poller("www-image").www = image;

            WebPoller headers = Poller("request-headers");
            headers.request = new NorvoWebRequest(server + "/headers");
            headers.request.downloadHandler = new DownloadHandlerBuffer();
            headers.request.Send();

            WebPoller texture = Poller("request-texture");
            texture.request = new NorvoWebRequest(server + "/image.png");
            texture.request.downloadHandler = new DownloadHandlerTexture(true);
            texture.request.Send();

            WebPoller script = Poller("request-script");
            script.counter = new CountingHandler(new byte[4096]);
            script.request = new NorvoWebRequest(server + "/stream");
            script.request.downloadHandler = script.counter;
            script.request.Send();

            WebPoller upload = Poller("request-upload");
            upload.upload = new UploadHandlerRaw(Encoding.UTF8.GetBytes("{\"score\":42}"));
            upload.upload.contentType = "application/json";
            upload.request = new NorvoWebRequest(server + "/upload", NorvoWebRequest.kHttpVerbPOST);
            upload.request.uploadHandler = upload.upload;
            upload.request.downloadHandler = new DownloadHandlerBuffer();
            upload.request.Send();

            return "started " + WebPoller.Started;
        }

        public static string Pending() { return (WebPoller.Started - WebPoller.Reports.Count).ToString(); }

        // The script handler is told its content is complete in the pump
        // after the request is done.
        public static string ScriptHandlerCompleted() { return "completed:" + (Counter != null && Counter.completed); }

        // A download the server holds (the test server answers one
        // connection at a time, so only once the others are done).
        public static string StartHeld(string server)
        {
            s_Abandoned = new WWW(server + "/held");
            return "started";
        }

        // Let go of before the server answers.
        public static string Abandon()
        {
            bool done = s_Abandoned.isDone;
            s_Abandoned.Dispose();
            s_Abandoned = null;
            return "done before:" + done;
        }

        public static string Take()
        {
            WebPoller.Reports.Sort(string.CompareOrdinal);
            string all = string.Join(" | ", WebPoller.Reports.ToArray());
            return all;
        }

        public static string UploadRows()
        {
            RowTable t = new RowTable();
            UploadHandlerRaw raw = new UploadHandlerRaw(new byte[] {1, 2, 3});
            t.Expect("contentType of a raw upload", raw.contentType, "");
            raw.contentType = "text/plain";
            t.Expect("contentType set", raw.contentType, "text/plain");
            t.Expect("progress before sending", raw.progress, 0.0f);
            t.Expect("data", raw.data, new byte[] {1, 2, 3});
            raw.Dispose();
            DownloadHandlerBuffer buffer = new DownloadHandlerBuffer();
            t.Expect("text of a buffer that received nothing", buffer.text, "");
            t.Expect("isDone of a buffer that received nothing", buffer.isDone, false);
            buffer.Dispose();
            return t.Result();
        }
    }
}
