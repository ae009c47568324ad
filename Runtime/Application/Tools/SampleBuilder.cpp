// Writes the data folder of a sample game as a built game has it: the
// global managers and assets, the scene with its shared assets, the same
// files packed into "data.norvo3d", the built-in resources and "Managed"
// with the engine and script assemblies. The sample is the spinning cube
// unless -sample names the playground, the jukebox (a tracker song and an
// MP3 tone in a sound bank beside the scene), the soak scene (with the Ogg
// file its soak run streams) or a game of the corpus (Samples/Corpus: its
// scenes, shared assets, Resources file and streaming assets); the lit
// shader's files are read from
// -shaders, else from the sample's folder, the playground's terrain and tree
// shader texts from its own folder. Every sample's build settings list the
// renderers its shaders run on and every scene it writes (the playground's
// annex too), its name registry every shader it ships and, as its graphics
// settings' always-included list does, the built-in shaders a build always
// includes (README.md lists the built-in resources), and the playground's
// Resources table the prefabs of its resources file; every game's global
// assets hold a script asset of each behaviour and scriptable-object class
// of its assembly, which its script manager lists, and its network manager
// the prefabs it holds (the playground's and a corpus game's Resources
// prefabs, the annex's). The
// engine's log goes to "<data folder>-build.log" beside the data folder; the
// builder says on standard error only what is wrong with the sample, and each
// error or warning the engine logged while it wrote that the list of known
// noise does not name (-engine-noise).
//   norvo-sample-builder <data folder> -sources <sample folder> -managed <folder with NorvoEngine.dll>
//       -scripts <Assembly-CSharp.dll> -framework <folder with mscorlib.dll>
//       [-sample SpinningCube|Playground|Jukebox|Soak|<corpus game>] [-shaders <folder with Lit.shader and Lit.glsl>]
//       [-degrees-per-second <d>] [-quit-after <s>] [-screenshot-after <s>] (the cube's)
//       [-exit-code <n>] (the cube's quit is System.Environment.Exit(n)) [-hang-after <s>] (the cube's)
//       [-resolution <w>x<h>] [-fullscreen-resolution <w>x<h>] (the cube's first frame asks for that mode)
//       [-frame-rate <n>] (the cube's frames paced to n a second)
//       [-screenshot <path>] (every sample's; the jukebox's of the frame that first shows its song playing)
//       [-stream-url <url> -stream-file <path>] (the jukebox plays the download of the url, streamed,
//           and the builder writes the file to serve there)
//       [-screenshot-after-frames <n>] (the playground's screenshot, at a fixed time step)
//       [-draw all|nothing] (the playground without its camera and canvas: stepped, never drawn)
//       [-vsync-count <n>] [-navigation-tiles <n>] [-stereo-separation <m>] (the cube's camera: the
//       distance between its eyes in stereo) [-view-probes on|off] (the cube's scene with objects that
//       only the camera's built-ins place and shade, from the sample folder's ViewProbes shaders)
//       [-window resizable|fixed] [-build debug|release] [-engine-noise <file>]
//       [-bundle-identifier <id>] (the player settings' bundle identifier, which names the game's folders and
//       preferences; "com.Company.ProductName" by default)
//       [-spatializer <name>] (the audio settings' spatializer plug-in, by its effect's name)
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/Application/Tools/AssemblyScriptClasses.h"
#include "Runtime/Application/Tools/DataFolderWriter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/testing/BuiltinLightMeshes.h"
#include "Runtime/Camera/testing/BuiltinSpotCookie.h"
#include "Runtime/Graphics/Mesh/testing/BuiltinPrimitiveMeshes.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/IMGUI/testing/BuiltinGameSkin.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GlobalGameManagerLoading.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinLitShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinDeferredShaderResources.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/TextRendering/testing/BuiltinFontResources.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Samples/Corpus/Kit/CorpusGames.h"
#include "Samples/Jukebox/JukeboxScene.h"
#include "Samples/Playground/PlaygroundAnnex.h"
#include "Samples/Playground/PlaygroundScene.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include "Samples/Soak/SoakScene.h"
#include "Samples/SpinningCube/SpinningCubeScene.h"
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mono/jit/jit.h>
#include <mono/metadata/image.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>
#include <mutex>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
    enum class SampleKind
    {
        kSpinningCube,
        kPlayground,
        kJukebox,
        kSoak,
        kCorpus
    };

    // The built-in resource file as a build's external references name it.
    const char* const kBuiltinResourcesExternalPath = "library/norvo default resources";

    // The corpus game being written, for kCorpus.
    const CorpusGame* gCorpusGame = nullptr;

    const char* SampleName(SampleKind sample)
    {
        switch (sample)
        {
            case SampleKind::kPlayground: return "Playground";
            case SampleKind::kJukebox: return "Jukebox";
            case SampleKind::kSoak: return "Soak";
            case SampleKind::kCorpus: return gCorpusGame->name;
            default: return "SpinningCube";
        }
    }

    // The engine's lines go to the build's log file; the terminal hears only
    // what is wrong with the sample.
    FILE* gTerminal = stderr;
    const char* gSampleName = "SpinningCube";

    __attribute__((format(printf, 1, 2))) void ReportProblem(const char* format, ...)
    {
        fprintf(gTerminal, "norvo-sample-builder: the %s sample: ", gSampleName);
        va_list args;
        va_start(args, format);
        vfprintf(gTerminal, format, args);
        va_end(args);
        fputc('\n', gTerminal);
        fflush(gTerminal);
    }

    // The errors and warnings the engine logged while the builder wrote,
    // as "<kind>: <first line>", but for the known noise (-engine-noise):
    // what the builder's engine logs about a sample that the built game
    // never does.
    std::mutex gEngineProblemsLock;
    std::vector<std::regex> gKnownEngineNoise;
    std::vector<std::string> gEngineProblems;

    void KeepEngineProblem(const char* message, const char*, LogType type, bool)
    {
        const char* kind = type == LogType_Warning                                                        ? "a warning"
                           : type == LogType_Error || type == LogType_Assert || type == LogType_Exception ? "an error"
                                                                                                          : nullptr;
        if (kind == nullptr || message == nullptr)
            return;
        const char* end = std::strchr(message, '\n');
        const std::string line = end != nullptr ? std::string(message, end) : std::string(message);
        std::lock_guard<std::mutex> lock(gEngineProblemsLock);
        for (const std::regex& noise : gKnownEngineNoise)
            if (std::regex_match(line, noise))
                return;
        gEngineProblems.push_back(std::string(kind) + ": " + line);
    }

    // The known noise: one entry a line, a regular expression that matches an
    // entry's whole first line, a tab, then why it is noise; blank lines and
    // lines starting with '#' are skipped. False when the file cannot be read
    // or an expression is no expression.
    bool ReadKnownEngineNoise(const std::string& path)
    {
        std::ifstream file(path);
        if (!file)
            return false;
        std::string line;
        while (std::getline(file, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            try
            {
                gKnownEngineNoise.emplace_back(line.substr(0, line.find('\t')));
            }
            catch (const std::regex_error&)
            {
                return false;
            }
        }
        return true;
    }

    // Beside the data folder: "<data folder>-build.log", in the folder that
    // will hold the data folder, made if it is not there yet.
    std::string BuildLogPath(const std::string& dataFolder)
    {
        std::string folder = dataFolder;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
        return folder + "-build.log";
    }

    // Sends the engine's log to the build's log file, keeping the terminal
    // for the builder's own reports.
    void SendTheEngineLogToItsFile(const std::string& logPath)
    {
        const int terminal = dup(fileno(stderr));
        if (FILE* stream = terminal >= 0 ? fdopen(terminal, "w") : nullptr)
            gTerminal = stream;
        LogOutputToSpecificFile(logPath.c_str());
    }

    struct Options
    {
        std::string dataFolder;
        SampleKind sample = SampleKind::kSpinningCube;
        std::string sources;
        std::string shaders;
        std::string managed;
        std::string scripts;
        std::string framework;
        SpinnerSettings spinner;
        PlaygroundLayout playground;
        JukeboxStream stream;
        // The quality level's vertical sync; -1 keeps the default level's.
        int vSyncCount = -1;
        // Flat navigation tiles in a row from the origin; 0 bakes none.
        int navigationTiles = 0;
        // A debug build opens the development-host link; samples are
        // release games unless asked.
        bool debugBuild = false;
        // The cube's scene with the objects drawn from the camera's built-ins.
        bool viewProbes = false;
        // The player settings' resizable window; samples are fixed in size.
        bool resizableWindow = false;
        // Empty keeps the settings' default.
        std::string bundleIdentifier;
        // The audio settings' spatializer plug-in; empty names none.
        std::string spatializer;
        // Built-in shaders the build leaves out of what it always includes,
        // as a project that strips them: the game then finds them by no name.
        std::vector<std::string> leftOutShaders;
    };

    bool ParseFloat(const char* text, float& value)
    {
        char* end = nullptr;
        value = std::strtof(text, &end);
        return end != text && *end == '\0';
    }

    // A whole number from lowest to highest, nothing after it.
    bool ParseInt(const char* text, long lowest, long highest, int& value)
    {
        char* end = nullptr;
        const long number = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || number < lowest || number > highest)
            return false;
        value = int(number);
        return true;
    }

    // "<width>x<height>", each a whole number from 1 to 16384.
    bool ParseSize(const char* text, int& width, int& height)
    {
        const char* separator = std::strchr(text, 'x');
        if (separator == nullptr)
            return false;
        const std::string widthText(text, separator);
        return ParseInt(widthText.c_str(), 1, 16384, width) && ParseInt(separator + 1, 1, 16384, height);
    }

    std::string MadeAbsolute(const std::string& path)
    {
        if (path.empty() || path[0] == '/')
            return path;
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        return error ? path : (here / path).lexically_normal().string();
    }

    // False, with why (empty for no arguments at all), when the options
    // cannot make a sample.
    bool ParseOptions(int argc, const char** argv, Options& options, std::string& why)
    {
        if (argc < 2)
            return false;
        options.dataFolder = argv[1];
        for (int i = 2; i < argc; ++i)
        {
            const std::string name = argv[i];
            if (i + 1 >= argc)
            {
                why = ShownArgument(name) + " has no value";
                return false;
            }
            const char* value = argv[++i];
            // What a refused value below is refused for.
            why = "'" + ShownArgument(value) + "' is no value " + ShownArgument(name) + " takes";
            if (name == "-sources")
                options.sources = value;
            else if (name == "-shaders")
                options.shaders = value;
            else if (name == "-sample")
            {
                if (std::strcmp(value, "SpinningCube") == 0)
                    options.sample = SampleKind::kSpinningCube;
                else if (std::strcmp(value, "Playground") == 0)
                    options.sample = SampleKind::kPlayground;
                else if (std::strcmp(value, "Jukebox") == 0)
                    options.sample = SampleKind::kJukebox;
                else if (std::strcmp(value, "Soak") == 0)
                    options.sample = SampleKind::kSoak;
                else if ((gCorpusGame = FindCorpusGame(value)) != nullptr)
                    options.sample = SampleKind::kCorpus;
                else
                    return false;
            }
            else if (name == "-managed")
                options.managed = value;
            else if (name == "-scripts")
                options.scripts = value;
            else if (name == "-framework")
                options.framework = value;
            else if (name == "-screenshot")
            {
                // The game resolves a relative name against its data
                // folder; the one given means the folder the builder runs in.
                const std::string path = MadeAbsolute(value);
                options.spinner.screenshotPath = path;
                options.playground.screenshotPath = path;
            }
            else if (name == "-stream-url")
                options.stream.url = value;
            else if (name == "-stream-file")
                options.stream.file = value;
            else if (name == "-screenshot-after-frames")
            {
                if (!ParseInt(value, 1, 100000, options.playground.screenshotAfterFrames))
                    return false;
            }
            else if (name == "-draw")
            {
                if (std::strcmp(value, "all") != 0 && std::strcmp(value, "nothing") != 0)
                    return false;
                options.playground.drawn = std::strcmp(value, "all") == 0;
            }
            else if (name == "-degrees-per-second")
            {
                if (!ParseFloat(value, options.spinner.degreesPerSecond))
                    return false;
            }
            else if (name == "-screenshot-after")
            {
                if (!ParseFloat(value, options.spinner.screenshotAfterSeconds))
                    return false;
            }
            else if (name == "-quit-after")
            {
                if (!ParseFloat(value, options.spinner.quitAfterSeconds))
                    return false;
            }
            else if (name == "-exit-code")
            {
                // Above 255 too: the player's rule for codes no exit status holds is checked with them.
                if (!ParseInt(value, 0, 2147483647, options.spinner.exitCode))
                    return false;
            }
            else if (name == "-hang-after")
            {
                if (!ParseFloat(value, options.spinner.hangAfterSeconds))
                    return false;
            }
            else if (name == "-frame-rate")
            {
                if (!ParseInt(value, 1, 1000, options.spinner.targetFrameRate))
                    return false;
            }
            else if (name == "-resolution" || name == "-fullscreen-resolution")
            {
                if (!ParseSize(value, options.spinner.resolutionWidth, options.spinner.resolutionHeight))
                    return false;
                options.spinner.resolutionFullScreen = name == "-fullscreen-resolution";
            }
            else if (name == "-vsync-count")
            {
                // Benchmarks run the window without vertical sync, so the
                // frames are not paced to the refresh rate.
                if (!ParseInt(value, 0, 2, options.vSyncCount))
                    return false;
            }
            else if (name == "-stereo-separation")
            {
                if (!ParseFloat(value, options.spinner.stereoSeparation) || options.spinner.stereoSeparation < 0.0f)
                    return false;
            }
            else if (name == "-bundle-identifier")
            {
                if (value[0] == '\0')
                    return false;
                options.bundleIdentifier = value;
            }
            else if (name == "-spatializer")
            {
                if (value[0] == '\0')
                    return false;
                options.spatializer = value;
            }
            else if (name == "-leave-out-shader")
            {
                if (value[0] == '\0')
                    return false;
                options.leftOutShaders.push_back(value);
            }
            else if (name == "-build")
            {
                if (std::strcmp(value, "debug") != 0 && std::strcmp(value, "release") != 0)
                    return false;
                options.debugBuild = std::strcmp(value, "debug") == 0;
            }
            else if (name == "-view-probes")
            {
                if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0)
                    return false;
                options.viewProbes = std::strcmp(value, "on") == 0;
            }
            else if (name == "-window")
            {
                if (std::strcmp(value, "resizable") != 0 && std::strcmp(value, "fixed") != 0)
                    return false;
                options.resizableWindow = std::strcmp(value, "resizable") == 0;
            }
            else if (name == "-navigation-tiles")
            {
                if (!ParseInt(value, 0, 16, options.navigationTiles))
                    return false;
            }
            else if (name == "-engine-noise")
            {
                if (!ReadKnownEngineNoise(value))
                    return false;
            }
            else
            {
                why = "'" + ShownArgument(name) + "' is not an option of the builder";
                return false;
            }
        }
        if (options.shaders.empty())
            options.shaders = options.sources;
        // A stream is the jukebox's, and comes with the file to serve.
        why = "-stream-url and -stream-file come together, for the Jukebox sample only";
        if (options.stream.url.empty() != options.stream.file.empty() ||
            (!options.stream.url.empty() && options.sample != SampleKind::kJukebox))
            return false;
        why = "-sources, -managed, -scripts and -framework are each needed";
        if (options.sources.empty() || options.managed.empty() || options.scripts.empty() || options.framework.empty())
            return false;
        why.clear();
        return true;
    }

    bool ReadText(const std::string& path, std::string& text)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            ReportProblem("could not read %s: %s", ReplaceMalformedUTF8(path).c_str(), strerror(errno));
            return false;
        }
        std::ostringstream contents;
        contents << file.rdbuf();
        text = contents.str();
        return true;
    }

    // The game's settings: a 640 x 480 window without the resolution
    // dialog, the renderers its shaders run on, the assembly slots (the
    // engine's, the reserved one, then the game's) and, when asked, the
    // default quality level's vertical sync.
    void ConfigureManagers(const Options& options, Object& manager)
    {
        const int vSyncCount = options.vSyncCount;
        SetDebugBuildFlag(manager, options.debugBuild);
        SetGraphicsAPIs(manager, SampleGraphicsAPIs());
        if (QualitySettings* quality = dynamic_cast<QualitySettings*>(&manager))
            if (vSyncCount >= 0)
                quality->SetVSyncCount(vSyncCount);
        if (TagManager* tags = dynamic_cast<TagManager*>(&manager); tags != nullptr && gCorpusGame != nullptr)
        {
            for (const auto& [index, name] : gCorpusGame->layers)
                tags->RegisterLayer(std::uint32_t(index), NorvoStr(name.c_str()));
            for (size_t i = 0; i < gCorpusGame->tags.size(); ++i)
                tags->RegisterTag(kCorpusFirstTag + std::uint32_t(i), NorvoStr(gCorpusGame->tags[i].c_str()));
        }
        if (AudioManager* audio = dynamic_cast<AudioManager*>(&manager);
            audio != nullptr && !options.spatializer.empty())
            audio->SetSpatializerPlugin(options.spatializer);
        if (MonoManager* scripts = dynamic_cast<MonoManager*>(&manager))
            scripts->SetAssemblyNames({NorvoStr(kEngineAssemblyName), NorvoStr(), NorvoStr(kCSharpAssemblyName)});
        if (PlayerSettings* settings = dynamic_cast<PlayerSettings*>(&manager))
        {
            settings->defaultScreenWidth = 640;
            settings->defaultScreenHeight = 480;
            settings->defaultIsFullScreen = false;
            settings->defaultIsNativeResolution = false;
            settings->displayResolutionDialog = 0;
            settings->resizableWindow = options.resizableWindow;
            if (!options.bundleIdentifier.empty())
                settings->bundleIdentifier = NorvoStr(options.bundleIdentifier.c_str());
        }
    }

    bool WriteBuiltinResources(const std::string& dataFolder)
    {
        const std::string resources = AppendPathName(dataFolder, "Resources");
        BuiltinResourceWriter writer;
        AddBuiltinShaders(writer);
        AddBuiltinMaterials(writer);
        AddBuiltinLightMeshes(writer);
        AddBuiltinPrimitiveMeshes(writer);
        BuiltinSpotCookieResource spotCookie;
        spotCookie.Supply(writer);
        BuiltinGameSkinResources skin;
        skin.Supply(writer);
        BuiltinFontResources fonts;
        if (!fonts.Supply(writer))
            ReportProblem("no built-in font (%s missing)", GetBuiltinFontSourcePath());
        return CreateDirectoryRecursive(resources) &&
               writer.WriteToFile(AppendPathName(resources, "norvo default resources"));
    }

    // An assembly's image for reading its tables (nothing is loaded or run);
    // null when the file cannot be read as one.
    MonoImage* OpenAssemblyImage(const std::string& assembly)
    {
        // The runtime, without a script run: an image that fails to open is
        // closed again, which needs it.
        static MonoDomain* const domain = mono_jit_init_version("norvo-sample-builder", "v4.0.30319");
        if (domain == nullptr)
            return nullptr;
        MonoImageOpenStatus status = MONO_IMAGE_OK;
        return mono_image_open(assembly.c_str(), &status);
    }

    // The names of the assemblies an assembly references, from its reference
    // table; false when it cannot be read as one.
    bool ReadAssemblyReferences(const std::string& assembly, std::vector<std::string>& names)
    {
        MonoImage* image = OpenAssemblyImage(assembly);
        if (image == nullptr)
            return false;
        const MonoTableInfo* references = mono_image_get_table_info(image, MONO_TABLE_ASSEMBLYREF);
        for (int row = 0; row < mono_table_info_get_rows(references); ++row)
        {
            uint32_t columns[MONO_ASSEMBLYREF_SIZE];
            mono_metadata_decode_row(references, row, columns, MONO_ASSEMBLYREF_SIZE);
            names.push_back(mono_metadata_string_heap(image, columns[MONO_ASSEMBLYREF_NAME]));
        }
        mono_image_close(image);
        return true;
    }

    // The script classes the scene names that the game's assembly does not
    // define, read from the assembly's type table (nothing is loaded or
    // run): a game built so runs every such object without its script.
    // False when the assembly cannot be read as one.
    bool FindClassesTheAssemblyLacks(const std::string& assembly, const std::vector<std::string>& classes,
                                     std::vector<std::string>& lacking)
    {
        MonoImage* image = OpenAssemblyImage(assembly);
        if (image == nullptr)
            return false;
        const MonoTableInfo* types = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
        std::vector<std::string> defined;
        for (int row = 0; row < mono_table_info_get_rows(types); ++row)
        {
            uint32_t columns[MONO_TYPEDEF_SIZE];
            mono_metadata_decode_row(types, row, columns, MONO_TYPEDEF_SIZE);
            const std::string space = mono_metadata_string_heap(image, columns[MONO_TYPEDEF_NAMESPACE]);
            const std::string name = mono_metadata_string_heap(image, columns[MONO_TYPEDEF_NAME]);
            defined.push_back(space.empty() ? name : space + "." + name);
        }
        mono_image_close(image);
        for (const std::string& wanted : classes)
            if (std::find(defined.begin(), defined.end(), wanted) == defined.end())
                lacking.push_back(wanted);
        return true;
    }

    bool ScriptsHoldTheScenesClasses(const Options& options)
    {
        std::vector<std::string> lacking;
        if (!FindClassesTheAssemblyLacks(options.scripts, SampleScriptClassesMade(), lacking))
        {
            ReportProblem("the scripts %s cannot be read as an assembly",
                          ReplaceMalformedUTF8(options.scripts).c_str());
            return false;
        }
        for (const std::string& name : lacking)
            ReportProblem("the scripts %s define no class %s, which the scene's scripts name: the game would run "
                          "without them",
                          ReplaceMalformedUTF8(options.scripts).c_str(), name.c_str());
        return lacking.empty();
    }

    // A built game carries the class library its assemblies reference, so
    // the runtime needs nothing from the machine it runs on: mcs references
    // System.Core (LINQ, Action and Func of more arguments) by default, and
    // each class library assembly brings the ones it references in turn
    // (System's web sockets load Mono.Security, System.Configuration and
    // System.Xml).
    bool CopyAssemblies(const Options& options)
    {
        namespace fs = std::filesystem;
        const fs::path managed = fs::path(options.dataFolder) / "Managed";
        std::vector<std::pair<fs::path, std::string>> copies = {
            {fs::path(options.managed) / kEngineAssemblyName, kEngineAssemblyName},
            {fs::path(options.scripts), kCSharpAssemblyName},
            {fs::path(options.framework) / kCorLibAssemblyName, kCorLibAssemblyName},
            {fs::path(options.framework) / "System.dll", "System.dll"},
            {fs::path(options.framework) / "System.Core.dll", "System.Core.dll"},
        };
        std::error_code error;
        fs::create_directories(managed, error);
        // The list grows as it is walked; it holds each file of the
        // framework's folder at most once, which bounds it.
        for (size_t next = 0; next < copies.size(); ++next)
        {
            const auto [from, name] = copies[next];
            if (error || !fs::copy_file(from, managed / name, fs::copy_options::overwrite_existing, error))
            {
                ReportProblem("could not copy %s: %s", ReplaceMalformedUTF8(from).c_str(), error.message().c_str());
                return false;
            }
            std::vector<std::string> references;
            if (!ReadAssemblyReferences(from.string(), references))
            {
                ReportProblem("could not read the references of %s as an assembly", ReplaceMalformedUTF8(from).c_str());
                return false;
            }
            for (const std::string& reference : references)
            {
                const std::string file = reference + ".dll";
                const fs::path source = fs::path(options.framework) / file;
                const bool listed = std::any_of(copies.begin(), copies.end(),
                                                [&](const auto& copy) { return copy.second == file; });
                if (!listed && fs::is_regular_file(source, error))
                    copies.emplace_back(source, file);
                error.clear();
            }
        }
        return true;
    }

    SampleNavigation BakeNavigation(int tileCount)
    {
        SampleNavigation navigation;
        for (int x = 0; x < tileCount; ++x)
        {
            NavTileBuilder tile(x, 0, navigation.params.tileSize);
            tile.AddGrid(4, false);
            tile.ConnectPolygons(true);
            navigation.tiles.push_back(tile.Build());
        }
        return navigation;
    }

    bool ReadTerrainShaders(const std::string& folder, PlaygroundTerrainShaders& shaders)
    {
        return ReadText(AppendPathName(folder, "Terrain.shader"), shaders.firstPass) &&
               ReadText(AppendPathName(folder, "TerrainAddPass.shader"), shaders.addPass) &&
               ReadText(AppendPathName(folder, "TerrainBaseMap.shader"), shaders.baseMap) &&
               ReadText(AppendPathName(folder, "TreeSoftOcclusion.shader"), shaders.tree) &&
               ReadText(AppendPathName(folder, "TreeSoftOcclusionBillboard.shader"), shaders.treeBillboard);
    }

    // The scenes the builder writes, by build index ("level0" first).
    std::vector<std::string> SceneNames(SampleKind sample)
    {
        if (sample == SampleKind::kPlayground)
            return PlaygroundSceneNames();
        if (sample == SampleKind::kCorpus)
            return gCorpusGame->sceneNames;
        return {SampleName(sample)};
    }

    // What a corpus game's writer wrote: the files to pack, its Resources
    // table, its prefabs and the script assets its files store.
    struct CorpusOutput
    {
        std::vector<std::string> files;
        std::vector<SampleResourceEntry> resources;
        std::vector<SampleNetworkPrefab> prefabs;
        std::vector<SampleStoredScript> scripts;
    };

    bool WriteCorpusGame(const Options& options, const SampleShaderSources& sources, SampleShippedShaders& shipped,
                         CorpusOutput& output)
    {
        CorpusGameWriter writer(options.dataFolder, options.sources, sources);
        if (!gCorpusGame->write(writer) || !writer.Write())
            return false;
        shipped = writer.Shipped();
        output.files = writer.WrittenFiles();
        output.resources = writer.ResourceTable();
        output.prefabs = writer.NetworkPrefabs();
        output.scripts = writer.StoredScripts();
        return true;
    }

    // Writes the sample's scenes and says which shaders they ship (the
    // jukebox ships none).
    bool WriteScene(const Options& options, const SampleShaderSources& sources,
                    const PlaygroundTerrainShaders& terrainShaders, SampleShippedShaders& shipped, CorpusOutput& corpus)
    {
        if (options.sample == SampleKind::kCorpus)
            return WriteCorpusGame(options, sources, shipped, corpus);
        if (options.sample == SampleKind::kPlayground)
            return WritePlaygroundScene(options.dataFolder, sources, terrainShaders, options.playground, &shipped) &&
                   WritePlaygroundAnnex(options.dataFolder);
        if (options.sample == SampleKind::kJukebox)
            return WriteJukeboxScene(options.dataFolder, options.spinner.screenshotPath, options.stream);
        if (options.sample == SampleKind::kSoak)
            return WriteSoakScene(options.dataFolder, sources, &shipped);
        ViewProbeShaders viewProbes;
        if (options.viewProbes &&
            !(ReadText(AppendPathName(options.sources, "ViewProbes.shader"), viewProbes.shader) &&
              ReadText(AppendPathName(options.sources, "ViewProbesVertexLit.shader"), viewProbes.vertexLitShader) &&
              ReadText(AppendPathName(options.sources, "ViewProbes.glsl"), viewProbes.glsl)))
            return false;
        return WriteSpinningCubeScene(options.dataFolder, sources, options.spinner,
                                      BakeNavigation(options.navigationTiles), viewProbes, &shipped);
    }

    // The built-in shaders a build always includes, found by name as the
    // game's own are, but for those the game ships a shader of the same
    // name for (its own wins).
    std::vector<SampleListedShader> AlwaysIncludedBuiltinShaders(const SampleShippedShaders& shipped,
                                                                 const std::vector<std::string>& leftOut)
    {
        std::vector<SampleListedShader> listed;
        for (const BuiltinAlwaysIncludedShader& shader : GetBuiltinAlwaysIncludedShaders())
        {
            const bool shippedByTheGame = std::any_of(
                shipped.begin(), shipped.end(), [&](const SampleListedShader& own) { return own.name == shader.name; });
            const bool stripped = std::find(leftOut.begin(), leftOut.end(), shader.name) != leftOut.end();
            if (!shippedByTheGame && !stripped)
                listed.push_back({shader.name, shader.fileID, kBuiltinResourcesExternalPath});
        }
        return listed;
    }

    // The graphics settings' always-included list: the shaders given, each
    // a reference into its file.
    bool ListAlwaysIncludedShaders(SerializedFileBuilder& managers, const std::vector<SampleListedShader>& shaders)
    {
        std::vector<SerializedFileBuilder::ObjectEntry>& objects = managers.GetObjects();
        const auto entry = std::find_if(objects.begin(), objects.end(),
                                        [](const SerializedFileBuilder::ObjectEntry& object) {
                                            return object.classID == GraphicsSettings::kClassID;
                                        });
        if (entry == objects.end())
            return false;
        const std::int64_t pathID = entry->pathID;
        objects.erase(entry);
        GraphicsSettings* settings = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        settings->Reset();
        // Stand-ins that the writer maps to the shaders' places.
        ObjectFileWriter writer(managers);
        std::vector<Object*> standIns;
        for (const SampleListedShader& shader : shaders)
        {
            Object* standIn = Object::Produce(Shader::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
            standIns.push_back(standIn);
            writer.MapToExternal(*standIn, shader.file, shader.pathID);
            settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(static_cast<Shader*>(standIn)));
            // A camera on the deferred path lights its G-buffer with it.
            if (shader.name == GetBuiltinDeferredShadingShaderName())
                settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Shader = PPtr<Shader>(
                    static_cast<Shader*>(standIn));
        }
        writer.Add(pathID, *settings);
        writer.Write();
        DestroySingleObject(settings);
        for (Object* standIn : standIns)
            DestroySingleObject(standIn);
        return true;
    }

    bool WriteDataFolder(const Options& options)
    {
        SampleShaderSources sources;
        if (!ReadText(AppendPathName(options.shaders, "Lit.shader"), sources.shaderText) ||
            !ReadText(AppendPathName(options.shaders, "Lit.glsl"), sources.shaderGLSL))
            return false;
        const bool playground = options.sample == SampleKind::kPlayground;
        PlaygroundTerrainShaders terrainShaders;
        if (playground && !ReadTerrainShaders(options.sources, terrainShaders))
            return false;
        const std::string& folder = options.dataFolder;
        // The scenes come first: the name registry lists every shader they
        // ship, as a game's does, so Shader.Find, the terrain and the split
        // VR device find them.
        SampleShippedShaders shipped;
        CorpusOutput corpus;
        if (!CreateDirectoryRecursive(folder) || !WriteScene(options, sources, terrainShaders, shipped, corpus))
            return false;
        const bool corpusGame = options.sample == SampleKind::kCorpus;
        const std::vector<SampleListedShader> alwaysIncluded = AlwaysIncludedBuiltinShaders(shipped, options.leftOutShaders);
        shipped.insert(shipped.end(), alwaysIncluded.begin(), alwaysIncluded.end());
        // A script asset of every script class of the game's assembly, as a
        // build holds them, and the prefabs a network instantiation names.
        std::vector<AssemblyScriptClass> scriptClasses;
        std::string unreadable;
        if (!ListAssemblyScriptClasses(options.scripts, AppendPathName(options.managed, kEngineAssemblyName),
                                       scriptClasses, unreadable))
        {
            ReportProblem("%s", ReplaceMalformedUTF8(unreadable).c_str());
            return false;
        }
        std::vector<SampleScriptClass> runtimeScripts;
        for (const AssemblyScriptClass& scriptClass : scriptClasses)
            runtimeScripts.push_back({scriptClass.nameSpace, scriptClass.name});
        const std::vector<SampleNetworkPrefab> prefabs = playground ? PlaygroundNetworkPrefabs() : corpus.prefabs;
        SerializedFileBuilder globalAssets;
        AddEmptyPreloadList(globalAssets);
        bool listed = false;
        const auto listShaders = [&](SerializedFileBuilder& managers) {
            listed = ListSampleShaders(managers, "sharedassets0.assets", shipped) &&
                     ListAlwaysIncludedShaders(managers, alwaysIncluded) &&
                     (!playground || ListPlaygroundResources(managers)) &&
                     (corpus.resources.empty() ||
                      ListSampleResources(managers, "resources.assets", corpus.resources)) &&
                     ListSampleNetworkPrefabs(managers, prefabs) &&
                     ListSampleRuntimeScripts(managers, globalAssets, kGlobalGameManagersAssetPath, runtimeScripts,
                                              kCSharpAssemblyName, corpus.scripts);
        };
        std::vector<std::string> packed = {kGlobalGameManagersPath, kGlobalGameManagersAssetPath};
        if (corpusGame)
            packed.insert(packed.end(), corpus.files.begin(), corpus.files.end());
        else
            packed.insert(packed.end(), {"level0", "sharedassets0.assets"});
        // The bank too, so that a record's file is read from the archive as
        // well (the loose copy stays beside it).
        if (options.sample == SampleKind::kJukebox)
            packed.push_back(kJukeboxBankFile);
        if (playground)
        {
            const std::vector<std::string> annex = PlaygroundAnnexFiles();
            packed.insert(packed.end(), annex.begin(), annex.end());
        }
        return WriteGlobalManagers(
                   AppendPathName(folder, kGlobalGameManagersPath), -1,
                   [&options](int, Object& manager) {
                       ConfigureManagers(options, manager);
                       SetBuildScenes(manager, SceneNames(options.sample));
                   },
                   listShaders) &&
               listed && globalAssets.WriteToFile(AppendPathName(folder, kGlobalGameManagersAssetPath)) &&
               PackIntoDataArchive(folder, packed, false) && WriteBuiltinResources(folder) && CopyAssemblies(options);
    }
}

// The script runtime the assembly check starts keeps its own blocks to the
// end (as every program that embeds it does): the leak checker of the
// sanitizer tree passes over them.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0.so\nleak:monoeg_malloc\nleak:monoeg_g_calloc\n";
}

int main(int argc, const char** argv)
{
    Options options;
    std::string refused;
    if (!ParseOptions(argc, argv, options, refused))
    {
        if (!refused.empty())
            fprintf(stderr, "norvo-sample-builder: %s\n", refused.c_str());
        fprintf(stderr,
                "usage: %s <data folder> -sources <sample folder> -managed <folder with NorvoEngine.dll>"
                " -scripts <Assembly-CSharp.dll> -framework <folder with mscorlib.dll>"
                " [-sample SpinningCube|Playground|Jukebox|Soak|<corpus game>] [-shaders <folder with Lit.shader and "
                "Lit.glsl>]"
                " [-degrees-per-second <d>] [-quit-after <s>] [-screenshot <path>] [-screenshot-after <s>]"
                " [-screenshot-after-frames <n>] [-exit-code <n>] [-hang-after <s>] [-frame-rate <n>]"
                " [-resolution <w>x<h>] [-fullscreen-resolution <w>x<h>] [-draw all|nothing] [-vsync-count <n>]"
                " [-navigation-tiles <n>] [-stereo-separation <m>] [-view-probes on|off] [-window resizable|fixed]"
                " [-build debug|release] [-bundle-identifier <id>] [-spatializer <name>] [-leave-out-shader <name>]"
                " [-stream-url <url> -stream-file <path>]"
                " [-engine-noise <file>]\n",
                ReplaceMalformedUTF8(argv[0]).c_str());
        return 2;
    }

    gSampleName = SampleName(options.sample);
    const std::string logPath = BuildLogPath(options.dataFolder);
    SendTheEngineLogToItsFile(logPath);
    AddLogMessageCallback(&KeepEngineProblem);
    RuntimeInitialize();
    InitPathNamePersistentManager();
    InitializeEngineNoGraphics();
    // The scene's objects are made live before they are written, and their
    // awake asks the managers a running game has.
    CreateMissingGlobalGameManagers();
    const bool existed = IsDirectoryCreated(options.dataFolder);
    const bool written = WriteDataFolder(options) && ScriptsHoldTheScenesClasses(options);
    if (!written)
    {
        // Nothing that a player would take for a whole game is left: a data
        // folder without its scripts ran for ever.
        std::error_code ignored;
        if (!existed)
            std::filesystem::remove_all(options.dataFolder, ignored);
        else
            for (const char* file : {kGlobalGameManagersPath, kPlayerDataBundleFilename})
                std::filesystem::remove(AppendPathName(options.dataFolder, file), ignored);
        ReportProblem("could not write the data folder %s; %s; the engine's log, which says why, is kept beside it: %s",
                      ReplaceMalformedUTF8(options.dataFolder).c_str(),
                      existed ? "its game files are removed, so no player takes it for a game" : "it is removed",
                      ReplaceMalformedUTF8(logPath).c_str());
    }
    CleanupEngine();
    CleanupPersistentManager();
    RemoveLogMessageCallback(&KeepEngineProblem);
    for (const std::string& problem : gEngineProblems)
        ReportProblem("the engine logged %s (in %s)", problem.c_str(), logPath.c_str());
    RuntimeCleanup();
    return written ? 0 : 1;
}
