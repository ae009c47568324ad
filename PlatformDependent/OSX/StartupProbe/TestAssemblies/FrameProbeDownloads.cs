using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;

namespace FrameProbe
{
    // Downloads and loads a game polls by isDone from its Update, reading
    // what each carries in the first frame that says it is done, as games
    // that show a progress bar do instead of yielding on the operation.
    public class DownloadPoller : MonoBehaviour
    {
        internal string kind;
        internal NorvoWebRequest request;
        internal WWW www;
        internal AsyncOperation operation;

        void Update()
        {
            if (request != null && request.isDone)
            {
                Report(ReadRequest());
                request.Dispose();
                request = null;
            }
            else if (www != null && www.isDone)
            {
                WWW done = www;
                www = null;
                Report(ReadWWW(done));
            }
            else if (operation != null && operation.isDone)
            {
                AsyncOperation done = operation;
                operation = null;
                Report(ReadOperation(done));
            }
        }

        void Report(string what)
        {
            if (what == null)
                return;
            Downloads.reports.Add(kind + ":" + what);
            Destroy(gameObject);
        }

        static string Catch(Func<string> read)
        {
            try
            {
                return read();
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().Name + " " + e.Message;
            }
        }

        static string Size(Texture2D texture)
        {
            return texture == null ? "null" : texture.width + "x" + texture.height;
        }

        static string Bundle(AssetBundle bundle)
        {
            if (bundle == null)
                return "null";
            string names = string.Join(",", bundle.GetAllAssetNames());
            bundle.Unload(true);
            return names;
        }

        string ReadRequest()
        {
            if (kind == "request-texture")
                return Catch(() => Size(((DownloadHandlerTexture)request.downloadHandler).texture));
            return Catch(() => Bundle(((DownloadHandlerAssetBundle)request.downloadHandler).assetBundle));
        }

        // A load from the downloaded bytes goes on polled by its own isDone.
        string ReadWWW(WWW done)
        {
            if (kind == "www-texture")
                return Catch(() => Size(done.texture));
            if (kind == "www-bundle")
                return Catch(() => Bundle(done.assetBundle));
            if (kind == "www-audio")
                return Catch(() =>
                {
                    AudioClip clip = done.GetAudioClip(false, false);
                    return clip == null ? "null" : clip.samples + " samples " + clip.channels + " channels";
                });
            operation = AssetBundle.LoadFromMemoryAsync(done.bytes);
            return null;
        }

        string ReadOperation(AsyncOperation done)
        {
            AssetBundleCreateRequest created = done as AssetBundleCreateRequest;
            if (created != null)
            {
                AssetBundle bundle = created.assetBundle;
                if (bundle == null)
                    return "null";
                operation = bundle.LoadAllAssetsAsync();
                loaded = bundle;
                return null;
            }
            AssetBundleRequest assets = (AssetBundleRequest)done;
            return Catch(() =>
            {
                string found = assets.allAssets.Length + " assets";
                loaded.Unload(true);
                return found;
            });
        }

        AssetBundle loaded;
    }

    public static class Downloads
    {
        internal static readonly List<string> reports = new List<string>();
        static int started;

        // "<kind> <url>": request-texture, request-bundle, www-texture,
        // www-bundle, www-audio or memory-bundle (a bundle loaded
        // asynchronously from downloaded bytes, then its assets).
        public static string Start(string kindAndUrl)
        {
            string[] parts = kindAndUrl.Split(new[] { ' ' }, 2);
            string kind = parts[0], url = parts[1];
            DownloadPoller poller = new GameObject("Poller " + kind).AddComponent(typeof(DownloadPoller)) as DownloadPoller;
            poller.kind = kind;
            if (kind == "request-texture" || kind == "request-bundle")
            {
                poller.request = new NorvoWebRequest(url);
                if (kind == "request-texture")
                    poller.request.downloadHandler = new DownloadHandlerTexture(true);
                else
                    poller.request.downloadHandler = new DownloadHandlerAssetBundle(url, 0);
                poller.request.Send();
            }
            else
                poller.www = new WWW(url);
            started++;
            return "started";
        }

        public static string Pending()
        {
            return (started - reports.Count).ToString();
        }

        // Every report, in the order of their kinds.
        public static string Take()
        {
            reports.Sort(string.CompareOrdinal);
            string all = string.Join(" | ", reports.ToArray());
            reports.Clear();
            started = 0;
            return all;
        }
    }
}
