namespace NorvoEngine
{
    // Shown by the engine while a game's request for the webcam or the
    // microphone waits; the answer goes back to the engine's manager.
    internal sealed class UserAuthorizationDialog : MonoBehaviour
    {
        const float kWidth = 400;
        const float kHeight = 140;
        const float kButtonWidth = 120;
        const float kButtonHeight = 26;

        void OnGUI()
        {
            GUISkin skin = GUIUtility.Internal_GetDefaultSkin(0);
            if (skin == null)
                return;
            float x = (Screen.width - kWidth) / 2;
            float y = (Screen.height - kHeight) / 2;
            GUI.Label(new Rect(x, y, kWidth, kHeight - kButtonHeight - 10), new GUIContent(Question(Application.GetUserAuthorizationRequestMode())), skin.box);
            float buttons = y + kHeight - kButtonHeight;
            if (GUI.Button(new Rect(x + kWidth / 2 - kButtonWidth - 10, buttons, kButtonWidth, kButtonHeight), new GUIContent("Allow"), skin.button))
                Answer(true);
            if (GUI.Button(new Rect(x + kWidth / 2 + 10, buttons, kButtonWidth, kButtonHeight), new GUIContent("Deny"), skin.button))
                Answer(false);
        }

        static string Question(UserAuthorization mode)
        {
            bool webCam = (mode & UserAuthorization.WebCam) != 0;
            bool microphone = (mode & UserAuthorization.Microphone) != 0;
            string devices = webCam && microphone ? "your webcam and microphone" : webCam ? "your webcam" : microphone ? "your microphone" : "a device";
            return "This game asks to use " + devices + ". Allow it?";
        }

        static void Answer(bool allow)
        {
            Application.ReplyToUserAuthorizationRequest(allow, false);
        }
    }
}
