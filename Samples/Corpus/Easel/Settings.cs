using System;
using System.IO;
using NorvoEngine;

// The settings menu every hobbyist's paint program grows: what it runs on,
// where it saves, the quality levels and the brush size kept between runs.
public class Settings : MonoBehaviour
{
    const string BrushKey = "Easel brush";

    public static void Remember(int brushRadius)
    {
        PlayerPrefs.SetInt(BrushKey, brushRadius);
        PlayerPrefs.Save();
    }

    void Start()
    {
        Verdict.Begin("Easel");
        Debug.Log("About: " + Application.productName + " " + Application.version + " by " + Application.companyName + " on " +
                  Application.platform + ", " + SystemInfo.operatingSystem + ", engine " + Application.norvoVersion);
        Verdict.Check("a player, not the editor", !Application.isEditor && Application.isPlaying, "editor or stopped");
        Verdict.Equal("the platform", RuntimePlatform.OSXPlayer, Application.platform);
        Verdict.Check("the engine's version reads as one",
                      System.Text.RegularExpressions.Regex.IsMatch(Application.norvoVersion, @"^\d+\.\d+\.\d+[a-z]\d+$"), Application.norvoVersion);
        Verdict.Check("the system's language is one of the list", Enum.IsDefined(typeof(SystemLanguage), Application.systemLanguage),
                      Application.systemLanguage.ToString());
        Verdict.Equal("the game's one scene", 1, Application.levelCount);
        Verdict.Check("its scene can be loaded and no other",
                      Application.CanStreamedLevelBeLoaded(0) && !Application.CanStreamedLevelBeLoaded(1) && Application.GetStreamProgressForLevel(0) == 1,
                      "scene 1 loadable or scene 0 not");
        Verdict.Check("nothing loading once it runs", !Application.isLoadingLevel, "loading");
        Verdict.Check("its save and cache folders are there",
                      Directory.Exists(Application.persistentDataPath) && Directory.Exists(Application.temporaryCachePath) &&
                          Application.persistentDataPath != Application.temporaryCachePath,
                      Application.persistentDataPath + " | " + Application.temporaryCachePath);
        Verdict.Equal("the machine's processors", Environment.ProcessorCount, SystemInfo.processorCount);
        Verdict.Check("the machine's memory", SystemInfo.systemMemorySize > 64, SystemInfo.systemMemorySize + " MB");
        Verdict.Check("a machine's identifier, the same each time", SystemInfo.deviceUniqueIdentifier != "" &&
                      SystemInfo.deviceUniqueIdentifier == SystemInfo.deviceUniqueIdentifier, SystemInfo.deviceUniqueIdentifier);
        if (!Application.isBatchmode)
        {
            Verdict.Equal("the window's size", "640x480", Screen.width + "x" + Screen.height);
            Verdict.Check("a window, not the whole screen", !Screen.fullScreen, "full screen");
            Resolution[] modes = Screen.resolutions;
            Resolution desktop = Screen.currentResolution;
            Verdict.Check("the display's modes and its current one", modes.Length > 0 && desktop.width >= 640 && desktop.height >= 480,
                          modes.Length + " modes, " + desktop.width + "x" + desktop.height);
            Verdict.Check("a graphics device that draws into textures", SystemInfo.graphicsDeviceName != "" &&
                          SystemInfo.supportsRenderTextures && SystemInfo.graphicsShaderLevel >= 30,
                          SystemInfo.graphicsDeviceName + " level " + SystemInfo.graphicsShaderLevel);
        }
        CheckQuality();
        CheckBrushKept();
    }

    // The quality menu steps through the levels and back.
    static void CheckQuality()
    {
        string[] names = QualitySettings.names;
        int start = QualitySettings.GetQualityLevel();
        Verdict.Check("the quality levels and the one in use", names.Length > 0 && start >= 0 && start < names.Length,
                      names.Length + " levels, at " + start);
        if (names.Length < 2)
            return;
        QualitySettings.SetQualityLevel(0, false);
        QualitySettings.DecreaseLevel();
        Verdict.Equal("no level below the lowest", 0, QualitySettings.GetQualityLevel());
        QualitySettings.IncreaseLevel();
        Verdict.Equal("one level up", 1, QualitySettings.GetQualityLevel());
        QualitySettings.SetQualityLevel(names.Length - 1, false);
        QualitySettings.IncreaseLevel();
        Verdict.Equal("no level above the highest", names.Length - 1, QualitySettings.GetQualityLevel());
        QualitySettings.SetQualityLevel(start, true);
        Verdict.Equal("back at the level it started on", start, QualitySettings.GetQualityLevel());
    }

    // The brush size the painter chose comes back next time; a fresh home
    // has none.
    static void CheckBrushKept()
    {
        Verdict.Check("a fresh home keeps no brush size", !PlayerPrefs.HasKey(BrushKey) && PlayerPrefs.GetInt(BrushKey, 2) == 2,
                      PlayerPrefs.GetInt(BrushKey, -1).ToString());
    }

    public static void CheckRemembered(int brushRadius)
    {
        Verdict.Equal("the brush size kept", brushRadius, PlayerPrefs.GetInt(BrushKey, -1));
    }
}
