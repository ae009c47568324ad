using NorvoEngine;

// Scenarios over the movie and webcam texture calls; each returns what it
// saw, an exception as "Type: message".
public static class VideoBindingProbe
{
    static string Flag(bool value) { return value ? "yes" : "no"; }

    public static string Devices()
    {
        return ProbeCall.Try(() => {
            WebCamDevice[] devices = WebCamTexture.devices;
            string text = devices.Length.ToString();
            foreach (WebCamDevice device in devices)
                text += " " + device.name + (device.isFrontFacing ? "(front)" : "");
            return text;
        });
    }

    // A texture made by the script, named, played and read, then destroyed.
    public static string CreatePlayRead(string device, int width)
    {
        return ProbeCall.Try(() => {
            WebCamTexture texture = new WebCamTexture(device, width, 0, 30);
            string text = texture.deviceName + "|" + texture.requestedWidth.ToString() + "|" + ((int)texture.requestedFPS).ToString();
            texture.Play();
            Color pixel = texture.GetPixel(0, 0);
            bool zero = pixel.r == 0 && pixel.g == 0 && pixel.b == 0 && pixel.a == 0;
            text += "|" + Flag(texture.isPlaying) + "|" + (zero ? "zeros" : "colour");
            Color[] block = texture.GetPixels(0, 0, 2, 3);
            text += "|" + block.Length.ToString();
            texture.deviceName = "Other";
            text += "|" + texture.deviceName;
            texture.Stop();
            text += "|" + Flag(texture.isPlaying);
            Object.DestroyImmediate(texture);
            return text;
        });
    }

    public static string Pixels32(WebCamTexture texture, int length)
    {
        return ProbeCall.Try(() => {
            Color32[] colors = length < 0 ? null : new Color32[length];
            if (colors != null && length > 0)
                colors[0].r = 7;
            Color32[] result = texture.GetPixels32(colors);
            string text = result == null ? "null" : result.Length.ToString();
            if (colors != null && length > 0)
                text += " " + ((int)colors[0].r).ToString();
            return text;
        });
    }

    // The pitch a source playing the movie's sound keeps of each pitch set.
    public static string MovieSoundPitch(MovieTexture movie)
    {
        return ProbeCall.Try(() => {
            GameObject holder = new GameObject("MovieSound");
            AudioSource source = (AudioSource)holder.AddComponent(typeof(AudioSource));
            source.clip = movie.audioClip;
            string text = "";
            foreach (float pitch in new float[] {5, 2, -1})
            {
                source.pitch = pitch;
                text += (text.Length == 0 ? "" : " ") + source.pitch.ToString("F1");
            }
            Object.DestroyImmediate(holder);
            return text;
        });
    }

    public static string Movie(MovieTexture movie)
    {
        return ProbeCall.Try(() => {
            string text = Flag(movie.isReadyToPlay) + " " + ((int)(movie.duration * 100.0f + 0.5f)).ToString() + " " + Flag(movie.isPlaying);
            movie.loop = true;
            movie.Play();
            text += " " + Flag(movie.loop) + " " + Flag(movie.isPlaying) + " " + (movie.audioClip == null ? "noclip" : "clip");
            movie.Pause();
            text += " " + Flag(movie.isPlaying);
            movie.Stop();
            return text;
        });
    }
}
