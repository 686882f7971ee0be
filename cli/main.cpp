// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert: converts characters drawn with a font into SNES tile data from the command
// line. This program links Qt Core alone: it answers --help, --version, --palette-to-tpl and the
// usage errors of the command line itself, and for every other run loads a conversion module
// (Convert.cpp), handing it the command line as it came: first the plain one, which converts
// without the GUI library what FreeType draws alone, then, where that one cannot, the one that links
// the GUI library and the fonts.

#include "cli/Options.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace {

// A conversion module's entry point: it ends the process with the run's exit code, or returns where
// the module cannot run the command line.
using ConvertMain = void (*)(int* argc, char** argv);
constexpr const char* kPlainModuleFile = "vellomar-plain-conversion.so";
constexpr const char* kModuleFile = "vellomar-conversion.so";

// The folder this program was started from, with a final slash; empty when it cannot be told.
std::string programFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || std::size_t(length) >= path.size())
        return {};
    path.resize(std::size_t(length));
    return path.substr(0, path.rfind('/') + 1);
}

// Loads a conversion module from beside this program (the build folder) or from the library folder
// it is installed in, and runs it. Returns where the module cannot run the command line; with
// errors set where it cannot be loaded.
void runModule(const char* moduleFile, int& argc, char** argv, std::string& errors)
{
    const std::string folder = programFolder();
    for (const std::string& candidate : {folder + moduleFile, folder + VELLOMAR_MODULE_DIR "/" + moduleFile}) {
        if (folder.empty() || ::access(candidate.c_str(), F_OK) != 0)
            continue;
        void* module = ::dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            errors = ::dlerror();
            return;
        }
        if (const auto entry = reinterpret_cast<ConvertMain>(::dlsym(module, "vellomarConvertMain"))) {
            entry(&argc, argv); // returns only where the module cannot run the command line
            return;
        }
        errors = candidate + ": no conversion entry point";
        return;
    }
    errors = std::string(moduleFile) + " is not installed beside the program or in its library folder " + folder +
             VELLOMAR_MODULE_DIR;
}

// Runs the conversion, which ends the process: in the plain module where the options let it and it
// can, else in the conversion module; exit code 1 when neither can be loaded or runs it.
int runConversion(int& argc, char** argv, bool plainMayRun)
{
    // A plain module that is missing or cannot be loaded leaves every run to the other.
    std::string errors;
    if (plainMayRun)
        runModule(kPlainModuleFile, argc, argv, errors);
    errors.clear();
    runModule(kModuleFile, argc, argv, errors);
    if (errors.empty())
        errors = std::string(kModuleFile) + " did not run the conversion";
    cli::printErr(QStringLiteral("Cannot load the conversion module: ") + QString::fromLocal8Bit(errors.c_str()));
    return cli::kExitError;
}

} // namespace

int main(int argc, char** argv)
{
    // A standard stream the program was started without stays closed to what it writes: a file the
    // libraries open next would take its number, and what was meant for the stream would go there.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
    qInstallMessageHandler(platform::quietMessages);
    bool plainMayRun = false; // whether the options leave the run to the plain module
    const std::optional<int> answered = cli::runGuarded([&]() -> std::optional<int> {
        // The toolkit takes its own options out of the command line before it is read, so a
        // command line that may name one goes to the conversion whole.
        const QStringList arguments = cli::commandLineOf(argc, argv);
        if (platform::namesToolkitOption(arguments))
            return std::nullopt;
        cli::Options options;
        const std::optional<int> answer = cli::answerWithoutFonts(options, arguments);
        plainMayRun = !answer && cli::plainConversionMayRun(options);
        return answer;
    });
    if (answered)
        return *answered;
    return runConversion(argc, argv, plainMayRun);
}
