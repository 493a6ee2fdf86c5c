// showpack: builds show executables from a manifest and inspects, extracts and
// exports existing shows.
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "package/MediaSource.h"
#include "package/PackageText.h"
#include "package/ShowRepackage.h"
#include "package/Trailer.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/Version.h"
#include "authoring/BuildTarget.h"
#include "authoring/Extract.h"
#include "authoring/Manifest.h"
#include "authoring/ManifestKeys.h"
#include "authoring/ManifestWriter.h"
#include "authoring/PackageJson.h"
#include "authoring/ShowBuilder.h"
#include "authoring/ShowFile.h"
#include "authoring/ToolError.h"
#include "authoring/VisibleText.h"
#include "tools/showpack/ProgressBar.h"

namespace show {
namespace {

// Each command's synopsis and what it does: `showpack --help` prints them all,
// `showpack COMMAND --help` its own.
constexpr const char* BuildHelp = R"(  showpack build MANIFEST.json -o OUT [--player PATH]
      Builds the show executable OUT: the player, the embedded media, the
      package and its trailer. The player defaults to showplayer beside showpack.
)";
constexpr const char* InfoHelp = R"(  showpack info SHOW [--json | --manifest]
      Lists every setting and every item of a show executable or a stand-alone
      package file. Exit code 3 when SHOW is neither. --manifest prints a manifest
      that, beside the files extract writes, builds the same show again.
)";
constexpr const char* ExtractHelp = R"(  showpack extract SHOW DIR [--force]
      Copies every embedded item and the background and banner pictures into DIR.
      A file already there is left as it is and named, unless --force.
)";
constexpr const char* ExportHelp = R"(  showpack export-package SHOW OUT.pkg
      Writes the stand-alone package file of SHOW (settings and lists, no media).
)";
constexpr const char* ManifestKeysHelp = R"(  showpack manifest-keys [--markdown]
      Lists every manifest key: what it means, its values and its default.
)";
constexpr const char* SetPackageHelp = R"(  showpack set-package SHOW PKG
      Puts the settings and lists of the stand-alone package file PKG into the
      show executable SHOW, keeping its player and every embedded byte.
)";

// A package taken from another show names byte ranges this show does not
// have: every embedded range must lie in the show before its package stream.
void RefuseRangesOutsideTheShow(const std::string& showPath, const TScreenSaverFile& package)
{
    // Stays empty when the file cannot be opened as well as when no trailer is read from it, so
    // both end in the same message below.
    std::optional<std::uint32_t> stream;
    {
        const TFileDescriptor show(OpenRegularFile(showPath, O_RDONLY));
        if (show.IsOpen()) stream = ReadTrailer(show.Fd);
    }
    if (!stream) throw TToolError(showPath + " is not a show executable");
    for (const TEmbeddedRange& range : EmbeddedRanges(package)) {
        // Added in 64 bits, since a position of 2147483000 and a size of 1000 would pass the
        // largest signed 32-bit number. With the package stream at 5000, a range at 4000 of 1000
        // bytes ends at 5000 and passes; one of 1001 bytes is refused. A negative size has its own
        // test, because it would lower the end and slip under the limit.
        const std::int64_t end = std::int64_t{range.Position} + range.Size;
        if (range.Size < 0 || end > std::int64_t{*stream})
            throw TToolError(range.Label + ": " + std::to_string(range.Size) + " bytes at offset " +
                             std::to_string(range.Position) + " are not inside " + showPath +
                             " (its media end at " + std::to_string(*stream) + "); is the package from another show?");
    }
}

// The arguments are checked and the manifest is read before BuildShow starts on the output.
// Failures leave by exception, so the return is reached only after BuildShow has come back.
int Build(const std::vector<std::string>& args)
{
    std::string manifest, out, player;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Moves i onto the value it returns, and the loop's own step then goes past it: for "-o
        // show m.json", i goes from 0 to 1 here and the loop continues at 2 with m.json. The value
        // is taken as it stands, even when it starts with a dash.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw TToolError(args[i] + " needs a value", ExitUsage);
            return args[++i];
        };
        // An option given twice keeps its last value, while a second manifest name falls through
        // to the error.
        if (args[i] == "-o" || args[i] == "--output") out = value();
        else if (args[i] == "--player") player = value();
        else if (manifest.empty() && !args[i].starts_with("-")) manifest = args[i];
        else throw TToolError("build: unexpected argument " + args[i], ExitUsage);
    }
    if (manifest.empty() || out.empty()) throw TToolError("build needs MANIFEST.json and -o OUT", ExitUsage);
    // Only the default player is tested here, so that the message can point to the option that
    // names another; a path given with --player is not tested at this step.
    if (player.empty()) {
        player = PlayerBesideThisProgram();
        if (::access(player.c_str(), R_OK) != 0)
            throw TToolError("no player at " + player + "; give one with --player PATH");
    }
    TShowPlan plan = ReadManifest(manifest);
    // Needs the finished plan as well as the paths, and has to come before BuildShow writes to
    // out.
    RefuseToOverwriteInputs(out, player, manifest, plan);
    {
        // The block ends the bar's life before the result is printed, so its closing newline comes
        // ahead of the "built" line. When BuildShow throws, unwinding does the same ahead of the
        // error message in main.
        std::optional<TProgressBar> bar;  // made once the total is known; finishes its line when it goes
        BuildShow(plan, player, out, [&bar](std::uint64_t copied, std::uint64_t total) {
            if (!bar) bar.emplace("showpack: copying media", total);
            bar->Update(copied);
            return true;
        });
    }
    std::cout << "built " << out << " (" << plan.Package->MediaList.Count() << " media, "
              << plan.Package->MusicList.Count() << " music, " << plan.Sources.size() << " embedded files)\n";
    return ExitOk;
}

void PrintText(const std::string& path, TShowFileKind kind, const TJson& json)
{
    std::cout << path << ": " << ShowFileKindName(kind);
    if (kind == TShowFileKind::Neither) std::cout << "; below are the values of a fresh package, not of this file";
    std::cout << "\n\nSettings\n";
    for (const auto& [key, value] : json.items()) {
        if (key == "MediaList" || key == "MusicList" || key == "IsOpen" || key == "FileName") continue;
        // A string is taken out of its JSON form first, as dump would print it with quotes and
        // escapes; other values print as JSON.
        std::cout << "  " << std::left << std::setw(24) << key
                  << VisibleText(value.is_string() ? value.get<std::string>() : value.dump()) << "\n";
    }
    for (const char* list : {"MediaList", "MusicList"}) {
        const std::size_t count = json[list].size();
        std::cout << "\n" << list << " (" << count << (count == 1 ? " item)\n" : " items)\n");
        for (std::size_t i = 0; i < json[list].size(); ++i) std::cout << "  [" << i << "] " << VisibleText(json[list][i].dump()) << "\n";
    }
}

int Info(const std::vector<std::string>& args)
{
    std::string path;
    bool asJson = false, asManifest = false;
    for (const std::string& arg : args) {
        if (arg == "--json") asJson = true;
        else if (arg == "--manifest") asManifest = true;
        else if (path.empty() && !arg.starts_with("-")) path = arg;
        else throw TToolError("info: unexpected argument " + arg, ExitUsage);
    }
    if (path.empty()) throw TToolError("info needs SHOW", ExitUsage);

    TSingleFile package;
    // Not the failing variant: a file that is neither still gets its output, from the package as
    // constructed, and the exit code tells the difference.
    const TShowFileKind kind = OpenShowFile(path, package);
    const TJson json = PackageToJson(package);
    // Given both --json and --manifest, the manifest wins, as it is tested first.
    if (asManifest) std::cout << ManifestOf(package).dump(2) << "\n";
    else if (asJson) std::cout << json.dump(2) << "\n";
    else PrintText(path, kind, json);

    if (kind == TShowFileKind::Neither) {
        std::cerr << "showpack: " << path << " is " << ShowFileKindName(kind) << "; shown is a fresh package\n";
        return ExitNotAShow;
    }
    // Goes to stderr so that stdout holds nothing but the JSON and can be piped into a parser; the
    // text form already names the kind in its first line.
    if (asJson || asManifest) std::cerr << "showpack: " << path << " is a " << ShowFileKindName(kind) << "\n";
    // A package cut short or with a wrong signature gets a note only; the exit code stays ExitOk.
    if (package.IsCutShort()) std::cerr << "showpack: the package is cut short; shown is what was read completely\n";
    if (package.Signature != PackageSignature) std::cerr << "showpack: the package signature is wrong\n";
    return ExitOk;
}

int Extract(const std::vector<std::string>& args)
{
    // --force may stand before, between or after the two paths, whose order alone tells SHOW from
    // DIR.
    std::vector<std::string> paths;
    bool replace = false;
    for (const std::string& arg : args) {
        if (arg == "--force") replace = true;
        else if (!arg.starts_with("-")) paths.push_back(arg);
        else throw TToolError("extract: unexpected argument " + arg, ExitUsage);
    }
    if (paths.size() != 2) throw TToolError("extract needs SHOW and DIR", ExitUsage);
    TSingleFile package;
    if (OpenShowFileOrFail(paths[0], package) == TShowFileKind::PackageFile)
        throw TToolError(paths[0] + " is a stand-alone package file; it carries no media");
    TExtractReport report;
    // Finished copies go to stdout, the two kinds of trouble to stderr. Only the Left line offers
    // --force, since only there is a file in the way to replace.
    report.Written = [](const TEmbeddedRange& range, const std::string& target) {
        std::cout << range.Label << " " << VisibleText(DecodePackageText(range.Name)) << " -> " << VisibleText(target) << "\n";
    };
    report.Left = [](const TEmbeddedRange& range, const std::string& problem) {
        std::cerr << "showpack: " << range.Label << ": " << problem << " (--force replaces it)\n";
    };
    report.Failed = [](const TEmbeddedRange& range, const std::string& problem) {
        std::cerr << "showpack: " << range.Label << ": " << problem << "\n";
    };
    ExtractShow(package, paths[0], paths[1], replace, report);
    return ExitOk;
}

int ExportPackage(const std::vector<std::string>& args)
{
    if (args.size() != 2) throw TToolError("export-package needs SHOW and OUT.pkg", ExitUsage);
    RefuseToOverwrite(args[1], args[0], "the show it exports");
    TSingleFile package;
    // Lets both kinds through, so a stand-alone package file is accepted too and written out
    // again.
    OpenShowFileOrFail(args[0], package);
    WritePackageFile(package, args[1]);
    std::cout << "wrote " << args[1] << "\n";
    return ExitOk;
}

int SetPackage(const std::vector<std::string>& args)
{
    if (args.size() != 2) throw TToolError("set-package needs SHOW and PKG", ExitUsage);
    // Both kinds are checked before anything is changed, so SHOW and PKG given in the wrong order
    // are refused here.
    if (ShowFileKindOf(args[0]) != TShowFileKind::ShowExecutable) throw TToolError(args[0] + " is not a show executable");
    if (ShowFileKindOf(args[1]) != TShowFileKind::PackageFile) throw TToolError(args[1] + " is not a stand-alone package file");
    TSingleFile package;
    OpenShowFileOrFail(args[1], package);
    // Has to come before the replacement, which changes SHOW itself.
    RefuseRangesOutsideTheShow(args[0], package);
    try {
        ReplacePackageInShow(args[0], package);
    } catch (const std::exception& e) {
        // A standard exception of any type leaves as a TToolError, with its message kept and the
        // default exit code.
        throw TToolError(e.what());
    }
    std::cout << "wrote the package of " << args[1] << " into " << args[0] << "\n";
    return ExitOk;
}

int ManifestKeys(const std::vector<std::string>& args)
{
    for (const std::string& arg : args)
        if (arg != "--markdown") throw TToolError("manifest-keys: unexpected argument " + arg, ExitUsage);
    std::cout << ManifestKeysMarkdown();
    return ExitOk;
}

// Looks at each argument wherever it stands, even in the place of an option's value: "build -o
// --help" prints the help and builds nothing.
bool AsksFor(const std::vector<std::string>& args, std::initializer_list<const char*> options)
{
    for (const std::string& arg : args)
        for (const char* option : options)
            if (arg == option) return true;
    return false;
}

int Run(int argc, char** argv)
{
    struct TCommand {
        const char* Name;
        int (*Run)(const std::vector<std::string>&);
        const char* Help;
    };
    // One row a command: the usage text, the dispatch and the command's own help all read this
    // table, and the usage lists the commands in its order. A new command needs its function, its
    // help text and a row here.
    constexpr TCommand Commands[] = {
        {"build", Build, BuildHelp},
        {"info", Info, InfoHelp},
        {"extract", Extract, ExtractHelp},
        {"export-package", ExportPackage, ExportHelp},
        {"set-package", SetPackage, SetPackageHelp},
        {"manifest-keys", ManifestKeys, ManifestKeysHelp},
    };
    // No separators are added, since each help text is a raw string that ends with its own
    // newline.
    std::string usage = "usage:\n";
    for (const TCommand& command : Commands) usage += command.Help;
    usage += "  showpack --help | --version\n";

    const std::vector<std::string> all(argv + 1, argv + argc);
    // The same text either way, but a call without arguments counts as a usage error and one that
    // asks for help as a success.
    if (all.empty() || all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
        std::cout << usage;
        return all.empty() ? ExitUsage : ExitOk;
    }
    if (all[0] == "--version") {
        std::cout << "showpack " << ShowVersion << "\n";
        return ExitOk;
    }
    const std::vector<std::string> args(all.begin() + 1, all.end());
    for (const TCommand& command : Commands) {
        if (all[0] != command.Name) continue;
        // Tested before the command runs, so help is given even when required arguments are
        // absent.
        if (AsksFor(args, {"--help", "-h"})) {
            std::cout << "usage:\n" << command.Help;
            return ExitOk;
        }
        if (AsksFor(args, {"--version"})) {
            std::cout << "showpack " << ShowVersion << "\n";
            return ExitOk;
        }
        return command.Run(args);
    }
    throw TToolError("unknown command " + all[0] + "\n" + usage, ExitUsage);
}

}  // namespace
}  // namespace show

int main(int argc, char** argv)
{
    try {
        return show::Run(argc, argv);
    } catch (const show::TToolError& e) {
        // Handlers are tried in order; this one stands first because it carries an exit code of
        // its own, which the general one would replace with ExitFailure.
        std::cerr << "showpack: " << e.what() << "\n";
        return e.ExitCode();
    } catch (const std::exception& e) {
        std::cerr << "showpack: " << e.what() << "\n";
        return show::ExitFailure;
    }
}
