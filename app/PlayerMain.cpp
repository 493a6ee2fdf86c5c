// showplayer: plays the show appended to its own executable. It reads only
// --help and --version, and the window a screen-saver host gives it
// (app/ScreenSaverHost.h); every other argument changes nothing: the show
// carries everything it needs.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/Globals.h"
#include "app/RuntimeFolder.h"
#include "app/QuitOnSignal.h"
#include "app/ScreenSaverHost.h"
#include "app/WindowPlatform.h"
#include "audio/AudioOutput.h"
#include "imaging/PictureLoader.h"
#include "media/MpvTeardown.h"
#include "platform/FileSystem.h"
#include "platform/MemoryReuse.h"
#include "platform/ShowFolders.h"
#include "platform/X11Desktop.h"
#include "player/FormMain.h"
#include "player/ShowContext.h"

namespace {
std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("/proc/self/exe");
}

// Handles of the media engine still ending when the window has gone get this
// long; a stream that never answers cannot keep the program alive.
constexpr std::chrono::milliseconds MediaTeardownLimit{1000};

bool NeedsMediaEngine(const show::TScreenSaverFile& package, bool playsMusic)
{
    return package.MediaList.HasMovie() || (playsMusic && package.MusicList.Count() > 0);
}

// Where the show plays; nothing, after saying why, when the host's window cannot be used.
std::optional<show::TStage> StageFor(const show::THostRequest& host)
{
    using namespace show;
    if (host.Kind == THostKind::None) return PrimaryScreenStage();
    const std::optional<std::uint64_t> root = X11RootWindow();
    if (!root) {
        std::fputs("showplayer: playing in a screen saver's window needs an X display\n", stderr);
        return std::nullopt;
    }
    const std::uint64_t window = host.Kind == THostKind::RootWindow ? *root : host.Window;
    std::optional<TStage> stage = HostWindowStage(window);
    if (!stage)
        std::fprintf(stderr, "showplayer: there is no window 0x%llx to play in\n", static_cast<unsigned long long>(window));
    return stage;
}

// The extensions of the show's pictures; embedded ones are JPEG.
std::vector<std::string> PictureExtensions(const show::TScreenSaverFile& package)
{
    std::vector<std::string> extensions{"jpg"};
    for (int i = 0; i < package.MediaList.Count(); ++i) {
        show::TItemRecord item;
        package.MediaList.Get(i, item);
        if (item.Kind == show::MediaPicture) extensions.push_back(show::LowerExtension(item.FileName));
    }
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}
}  // namespace

// The player logs nothing: the toolkit's own diagnostics are dropped too.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

constexpr const char* PlayerHelp = R"(usage: showplayer [--help | --version | -window-id ID | -root]
Plays the show appended to this executable full screen, until the key press,
click or mouse movement its settings allow (Esc always ends it). Any other
argument is ignored: the show carries its settings. Without a show appended,
the screen stays black until the first input.

As a screen-saver display mode (xscreensaver), the show plays inside the
window the host names with -window-id (decimal or 0x hexadecimal), or in the
window XSCREENSAVER_WINDOW names, or with -root in the root window, until the
host ends it; input, the cursor and the other monitors stay the host's.
)";

int main(int argc, char** argv)
{
    using namespace show;
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv, "showplayer", PlayerHelp)) return *answered;
    const THostRequest host = ReadHostRequest(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    if (!host.Error.empty()) {
        std::fprintf(stderr, "showplayer: %s\n", host.Error.c_str());
        return 2;
    }
    if (!HasDisplay()) return NoDisplay("showplayer");
    ProvideRuntimeFolder();
    KeepLargeBlocksForReuse();
    qInstallMessageHandler(DropMessage);
    ShowPackage.reset();
    UseWindowPlatform();
    int qtArgc = argc > 0 ? 1 : 0;  // the toolkit gets the program name only: no argument changes a show
    // A video's native window must not turn the stage's other children native.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication application(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");  // the media engine needs C number formatting

    const std::string executable = ExecutablePath();
    ShowPackage = std::make_unique<TSingleFile>();
    ShowPackage->OpenContainer(executable);

    TShowContext context;
    const std::optional<TStage> stage = StageFor(host);
    if (!stage) return 1;
    context.Stage = *stage;
    // The instances a screen-saver host starts (one per monitor) share the
    // music lock: the first to take it plays the show's music, the others none.
    context.PlaysMusic = !stage->Hosted() || TakeRuntimeLock(MusicLockName);
    // The media engine is loaded after the first frame, and only for a show
    // that plays through it; until then its items wait for it.
    const bool needsMediaEngine = NeedsMediaEngine(*ShowPackage, context.PlaysMusic);
    if (needsMediaEngine) context.MediaEngine.SetState(TEngineState::Loading);
    context.FlashEngine.SetState(TEngineState::Ready);  // the SWF engine is part of the player
    context.SoundOutput = std::make_shared<TAudioOutput>(ParseAudioOutputSwitch(std::getenv(AudioOutputVariable)));
    // From here a request to end (Ctrl-C, kill, a closed terminal) ends the show
    // as Esc does; it waits in the pipe until the window is there to close.
    TFormMain* shownForm = nullptr;
    std::unique_ptr<TQuitOnSignal> quitOnSignal;
    try {
        quitOnSignal = std::make_unique<TQuitOnSignal>([&shownForm] {
            if (shownForm != nullptr) shownForm->close();
            else QCoreApplication::quit();
        });
    } catch (const std::exception&) {
        // no pipe: the signals keep their default action
    }
    std::unique_ptr<TPrivateFolder> privateFolder;
    try {
        RemoveStalePrivateFolders(GetTempFolder());  // left by runs that were killed
        privateFolder = std::make_unique<TPrivateFolder>(GetTempFolder());
        context.TempFolder = privateFolder->Path();
    } catch (const std::exception&) {
        // embedded media cannot be copied out; everything else still plays
    }
    context.ContainerPath = executable;
    context.ExeFolder = ExeFolderOf(executable);

    int exitCode = 0;
    {
        TFormMain form(*ShowPackage, context);
        if (needsMediaEngine) {
            form.OnFirstFrame = [&context, videos = ShowPackage->MediaList.HasMovie()] {
                // Loading the engine holds the dynamic loader's lock for a while: the
                // show's picture decoders are loaded first, so no picture waits for it.
                LoadDecodersFor(PictureExtensions(*ShowPackage));
                context.MediaEngine.StartLoading(videos);
            };
        }
        shownForm = &form;
        form.Present();
        exitCode = application.exec();
        shownForm = nullptr;
    }
    ShowPackage->Close();
    ShowPackage.reset();
    if (!WaitForTeardowns(MediaTeardownLimit)) std::_Exit(exitCode);  // never unload what a media thread still runs in
    return exitCode;
}
