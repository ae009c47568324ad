using System;
using System.IO;
using NorvoEngine;

// The cube's script for the checks of what a game stores
// (scripts/check-player-storage.sh), with the cube's stored fields: what it
// does comes from the environment. PREFS_SET "<key>=<value>" sets that string
// and saves in every frame, or, with PREFS_GO "<file>", once: the first frame
// logs that it waits and spins until the file exists (30 s at most), so that
// several players save at the same moment; PREFS_DELETE "<key>" deletes it and
// saves in the first frame; PREFS_UNSAVED "<key>=<value>" sets it at the start
// and never saves (the quit does); PREFS_SECONDS is how long it runs from its
// first frame before it quits (the first frame only without it), PREFS_STOP
// "<file>" quits it sooner, in the first frame that finds the file, after
// that frame's save; PREFS_QUIT_SECONDS is how long its OnApplicationQuit
// takes (30 s at most), which it logs. It always logs the game's temporary
// cache folder.
public class Spinner : MonoBehaviour
{
    public float degreesPerSecond = 45.0f;
    public float quitAfterSeconds = 0.0f;
    public string screenshotPath = "";
    public float screenshotAfterSeconds = 1.0f;
    public int exitCode = -1;
    public float hangAfterSeconds = 0.0f;
    public int resolutionWidth = 0;
    public int resolutionHeight = 0;
    public bool resolutionFullScreen = false;
    public int targetFrameRate = 0;

    string m_Key;
    string m_Value;
    float m_Seconds;
    float m_FirstFrame = -1.0f;
    string m_Go;
    string m_Stop;

    void Start()
    {
        Debug.Log("Storage: temporaryCachePath '" + Application.temporaryCachePath + "'");
        Debug.Log("Storage: persistentDataPath '" + Application.persistentDataPath + "'");
        string set = Environment.GetEnvironmentVariable("PREFS_SET");
        if (!string.IsNullOrEmpty(set) && set.IndexOf('=') > 0)
        {
            m_Key = set.Substring(0, set.IndexOf('='));
            m_Value = set.Substring(set.IndexOf('=') + 1);
        }
        m_Go = Environment.GetEnvironmentVariable("PREFS_GO");
        m_Stop = Environment.GetEnvironmentVariable("PREFS_STOP");
        string unsaved = Environment.GetEnvironmentVariable("PREFS_UNSAVED");
        if (!string.IsNullOrEmpty(unsaved) && unsaved.IndexOf('=') > 0)
            PlayerPrefs.SetString(unsaved.Substring(0, unsaved.IndexOf('=')), unsaved.Substring(unsaved.IndexOf('=') + 1));
        string seconds = Environment.GetEnvironmentVariable("PREFS_SECONDS");
        if (!string.IsNullOrEmpty(seconds))
            m_Seconds = float.Parse(seconds, System.Globalization.CultureInfo.InvariantCulture);
        string deleted = Environment.GetEnvironmentVariable("PREFS_DELETE");
        if (!string.IsNullOrEmpty(deleted))
        {
            PlayerPrefs.DeleteKey(deleted);
            PlayerPrefs.Save();
            Debug.Log("Storage: deleted " + deleted);
        }
    }

    void OnApplicationQuit()
    {
        Debug.Log("Storage: OnApplicationQuit");
        string seconds = Environment.GetEnvironmentVariable("PREFS_QUIT_SECONDS");
        if (string.IsNullOrEmpty(seconds))
            return;
        double taken = Math.Min(30.0, double.Parse(seconds, System.Globalization.CultureInfo.InvariantCulture));
        DateTime end = DateTime.UtcNow.AddSeconds(taken);
        while (DateTime.UtcNow < end)
        {
        }
    }

    void Update()
    {
        if (m_Key != null && !string.IsNullOrEmpty(m_Go))
        {
            Debug.Log("Storage: waiting");
            DateTime end = DateTime.UtcNow.AddSeconds(30);
            while (!File.Exists(m_Go) && DateTime.UtcNow < end)
            {
            }
            PlayerPrefs.SetString(m_Key, m_Value);
            PlayerPrefs.Save();
            Debug.Log("Storage: saved once");
            m_Key = null;
        }
        if (m_Key != null)
        {
            PlayerPrefs.SetString(m_Key, m_Value);
            PlayerPrefs.Save();
        }
        if (m_FirstFrame < 0.0f)
        {
            m_FirstFrame = Time.realtimeSinceStartup;
            Debug.Log("Storage: saving");
        }
        bool stopped = !string.IsNullOrEmpty(m_Stop) && File.Exists(m_Stop);
        if (stopped || Time.realtimeSinceStartup - m_FirstFrame >= m_Seconds)
            Application.Quit();
    }
}
