using System.Collections;
using System.IO;
using System.Text;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;

namespace LocalFileProbe
{
    // What a game meets when it reads its own files back through the URL it
    // builds as "file://" + path: saves and mods under persistentDataPath,
    // whose "Application Support" holds a space, in folders a player names.
    // Each read runs in the player's frames, as a coroutine of the game's.
    public static class LocalFiles
    {
        internal static string s_Outcome = "";

        // persistentDataPath's folder of that name, made if missing.
        public static string Folder(string name)
        {
            string folder = Path.Combine(Application.persistentDataPath, name);
            Directory.CreateDirectory(folder);
            return folder;
        }

        // "<path>\u001f<text>": the text saved there, as a game saves.
        public static string Save(string pathAndText)
        {
            string[] parts = pathAndText.Split('\u001f');
            File.WriteAllText(parts[0], parts[1]);
            return "saved";
        }

        public static string Load(string path)
        {
            return File.ReadAllText(path);
        }

        // "<how>\u001f<url>": starts a read of that URL; its outcome is then
        // Outcome's, once the coroutine has it.
        public static string Read(string howAndUrl)
        {
            string[] parts = howAndUrl.Split('\u001f');
            s_Outcome = "";
            GameObject reader = new GameObject("LocalFileReader");
            UrlReader component = (UrlReader)reader.AddComponent(typeof(UrlReader));
            component.how = parts[0];
            component.url = parts[1];
            return "started";
        }

        // Empty while the read runs.
        public static string Outcome()
        {
            return s_Outcome;
        }
    }

    // Reads its URL the way its "how" names: "www", "get" (a web request
    // into a buffer), "head" (its length alone), "put" (a web request that
    // would write the file),
    // "cached bundle" (WWW.LoadFromCacheOrDownload) or "request bundle" (a
    // web request into an asset bundle handler).
    public class UrlReader : MonoBehaviour
    {
        public string how;
        public string url;

        IEnumerator Start()
        {
            string outcome = "no such read";
            if (how == "www" || how == "cached bundle")
            {
                WWW www = how == "www" ? new WWW(url) : WWW.LoadFromCacheOrDownload(url, 1);
                yield return www;
                if (www.error != null)
                    outcome = "error: " + www.error;
                else
                    outcome = how == "www" ? "'" + www.text + "'" : BundleText(www.assetBundle);
                www.Dispose();
            }
            else if (how == "get" || how == "head" || how == "put" || how == "request bundle")
            {
                NorvoWebRequest request;
                DownloadHandlerAssetBundle bundleHandler = null;
                if (how == "get")
                    request = NorvoWebRequest.Get(url);
                else if (how == "head")
                    request = new NorvoWebRequest(url, NorvoWebRequest.kHttpVerbHEAD);
                else if (how == "put")
                    request = NorvoWebRequest.Put(url, Encoding.UTF8.GetBytes("overwritten"));
                else
                {
                    bundleHandler = new DownloadHandlerAssetBundle(url, 0);
                    request = new NorvoWebRequest(url, NorvoWebRequest.kHttpVerbGET, bundleHandler, null);
                }
                yield return request.Send();
                if (request.isError)
                    outcome = "error: " + request.error;
                else if (bundleHandler != null)
                    outcome = BundleText(bundleHandler.assetBundle);
                else if (how == "head")
                    outcome = "length " + request.GetResponseHeader("Content-Length") + " code " + request.responseCode;
                else
                    outcome = "'" + request.downloadHandler.text + "' code " + request.responseCode;
                request.Dispose();
            }
            LocalFiles.s_Outcome = outcome;
            Destroy(gameObject);
        }

        // The bundle's prefab "Ship" by name, the bundle then unloaded.
        static string BundleText(AssetBundle bundle)
        {
            if (bundle == null)
                return "no bundle";
            GameObject ship = bundle.LoadAsset<GameObject>("ship");
            string text = ship != null ? "bundle with " + ship.name : "bundle without its prefab";
            bundle.Unload(true);
            return text;
        }
    }
}
