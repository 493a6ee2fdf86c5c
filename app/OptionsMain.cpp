// showoptions: the options dialog on a show file. A stand-alone package file is
// rewritten with the new settings; a show executable gets the new package in
// place of its old one, keeping its player and every embedded byte.
#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "app/Globals.h"
#include "app/SharedFunctions.h"
#include "options/UnitOption.h"
#include "package/ShowRepackage.h"
#include "platform/FileSystem.h"

namespace {
enum class TFileKind { ShowExecutable, PackageFile, Neither };

TFileKind KindOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return TFileKind::Neither;
    unsigned char head[4] = {}, tail[4] = {};
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const bool hasHead = size >= 4 && ::pread(fd, head, 4, 0) == 4;
    const bool hasTail = size >= 8 && ::pread(fd, tail, 4, size - 4) == 4;
    ::close(fd);
    if (hasTail && tail[0] == 0xEE && tail[1] == 0xFF && tail[2] == 0xEE && tail[3] == 0xFF) return TFileKind::ShowExecutable;
    if (hasHead && head[0] == 0x11 && head[1] == 0x00 && head[2] == 0x11 && head[3] == 0x00) return TFileKind::PackageFile;
    return TFileKind::Neither;
}
}  // namespace

int main(int argc, char** argv)
{
    using namespace show;
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: showoptions SHOW-OR-PACKAGE-FILE\n");
        return 2;
    }
    const std::string path = arguments[1].toStdString();
    const TFileKind kind = KindOf(path);
    if (kind == TFileKind::Neither) {
        QMessageBox::critical(nullptr, "showoptions", QString::fromStdString(path + " is neither a show nor a package file."));
        return 1;
    }

    ShowPackage = std::make_unique<TSingleFile>();
    TSingleFile& package = *ShowPackage;
    TFormOption::TPackageWriter writer;
    if (kind == TFileKind::ShowExecutable) {
        package.OpenContainer(path);
        writer = [path](TScreenSaverFile& p) { ReplacePackageInShow(path, p); };
    } else {
        // A file we may not write is still shown; OK then reports that it cannot be written.
        if (!package.OpenFile(path, true)) package.OpenFile(path, false);
        writer = [](TScreenSaverFile& p) {
            if (!p.Rewrite()) throw std::runtime_error("the package file is not open");
        };
    }
    if (!package.IsOpen) {
        QMessageBox::critical(nullptr, "showoptions", QString::fromStdString("Cannot read the settings of " + path + "."));
        return 1;
    }
    std::unique_ptr<TPrivateFolder> privateFolder;
    try {
        privateFolder = std::make_unique<TPrivateFolder>(GetTempFolder());
        TempFolder = privateFolder->Path();
    } catch (const std::exception&) {
        TempFolder.clear();  // no banner copy can be made; everything else works
    }
    ContainerPath = path;
    ExeFolder = ExeFolderOf(path);
    StartMode = StartModeOptions;

    int exitCode = 0;
    {
        TFormOption dialog(package, writer, ContainerPath, TempFolder);
        QObject::connect(&dialog, &QDialog::finished, &application, &QCoreApplication::quit);
        dialog.show();
        exitCode = application.exec();
    }
    ShowPackage->Close();
    ShowPackage.reset();
    return exitCode;
}
