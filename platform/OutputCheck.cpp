// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/OutputCheck.h"

#include "platform/AtomicFile.h"


namespace platform {

// Refuses a command's outputs when they collide with one another or with an input. This overload
// works on a transaction of its own that ends with the call, while the other leaves the prepared
// outputs in the caller's. Conflicts are looked for before files.check runs on any output.
void checkOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs)
{
    FileTransaction files;
    checkOutputs(outputs, inputs, files);
}

void checkOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs, FileTransaction& files)
{
    std::vector<FileIdentity> written;
    // Filled in the order of outputs, so that written[i] is the identity of outputs[i] in both
    // searches below.
    for (const NamedFile& output : outputs)
        written.push_back(files.prepare(output.path));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // With j below i each pair is compared once, for three outputs (1,0), (2,0) and (2,1).
        for (std::size_t j = 0; j < i; ++j) {
            if (written[i].sameFileAs(written[j]))
                throw OutputConflict(QStringLiteral("The %1 and the %2 would both be \"%3\"")
                                         .arg(outputs[j].role, outputs[i].role, outputs[i].path));
        }
    }
    for (const NamedFile& input : inputs) {
        const FileIdentity read = fileIdentity(input.path);
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (written[i].sameFileAs(read))
                throw OutputConflict(QStringLiteral("The %1 would be written over the %2 \"%3\"")
                                         .arg(outputs[i].role, input.role, input.path));
        }
    }
    for (const NamedFile& output : outputs)
        files.check(output.path);
}

} // namespace platform
