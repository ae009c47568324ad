#pragma once
// The jukebox sample: a tracker song (XM) and a tone (MP3), stored as the two
// entries of one sound bank, "sharedassets0.resource", on the audio sources
// of the game objects "Song" and "Tone", which the Jukebox script plays one
// after the other while a camera's window shows what plays. Writes the
// scene, its shared assets and the bank into a data folder.
#include <string>

// A download the script plays instead, streamed: its URL, and where the
// builder writes the file to serve there (twenty seconds of a 1000 Hz tone at
// half level on both channels, Ogg Vorbis).
struct JukeboxStream
{
    std::string url;
    std::string file;
};

// The bank's file in the data folder, which the data archive holds too.
extern const char* const kJukeboxBankFile;

// Writes "level0", "sharedassets0.assets" and the bank into the folder.
// With a screenshot path the script takes one screenshot while the song
// plays.
bool WriteJukeboxScene(const std::string& dataFolder, const std::string& screenshotPath = std::string(),
                       const JukeboxStream& stream = JukeboxStream());
