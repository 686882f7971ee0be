// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert: converts characters drawn with a font into SNES tile data from the command
// line. This program links Qt Core alone: it answers --help, --version, --palette-to-tpl and the
// usage errors of the command line itself, and loads the conversion module (Convert.cpp, which
// links the GUI library and the fonts) for every other run, handing it the command line as it came.

#include "cli/Options.h"

#include <dlfcn.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

// The conversion module's entry point: it ends the process with the run's exit code.
using ConvertMain = void (*)(int* argc, char** argv);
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

// Loads the conversion module from beside this program (the build folder) or from the library
// folder it is installed in, and runs it, which ends the process; exit code 1 when it cannot be
// loaded.
int runConversion(int& argc, char** argv)
{
    const std::string folder = programFolder();
    std::string errors;
    for (const std::string& candidate : {folder + kModuleFile, folder + VELLOMAR_MODULE_DIR "/" + kModuleFile}) {
        if (folder.empty() || ::access(candidate.c_str(), F_OK) != 0)
            continue;
        void* module = ::dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            errors = ::dlerror();
            break;
        }
        if (const auto entry = reinterpret_cast<ConvertMain>(::dlsym(module, "vellomarConvertMain")))
            entry(&argc, argv); // does not return
        errors = candidate + ": no conversion entry point";
        break;
    }
    if (errors.empty())
        errors = std::string(kModuleFile) + " is not installed beside the program or in its library folder " +
                 folder + VELLOMAR_MODULE_DIR;
    cli::printErr(QStringLiteral("Cannot load the conversion module: ") + QString::fromLocal8Bit(errors.c_str()));
    return cli::kExitError;
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(platform::quietMessages);
    const std::optional<int> answered = cli::runGuarded([&]() -> std::optional<int> {
        // The toolkit takes its own options out of the command line before it is read, so a
        // command line that may name one goes to the conversion whole.
        const QStringList arguments = cli::commandLineOf(argc, argv);
        if (platform::namesToolkitOption(arguments))
            return std::nullopt;
        cli::Options options;
        return cli::answerWithoutFonts(options, arguments);
    });
    if (answered)
        return *answered;
    return runConversion(argc, argv);
}
