namespace NorvoEngine.Cloud.Service
{
    public enum CloudServiceType
    {
        Unknown = 0,
        Analytics = 1,
        EditorAnalytics = 2
    }
}
