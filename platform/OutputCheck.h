// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/AtomicFile.h"
#include "platform/Error.h"

#include <QString>

#include <vector>

namespace platform {

// A file a command reads or writes, with what the program calls it in messages ("tile file").
struct NamedFile {
    QString role;
    QString path;
};

// An output that would take the place of another output or of an input. Nothing is written.
class OutputConflict : public Error {
public:
    using Error::Error;
};

// The rule for the files one command writes, checked before anything is written:
// - no two outputs are one file, and no output is one of the inputs, comparing the files the paths
//   stand for (symbolic links followed, the folders' links resolved, hard links by identity):
//   OutputConflict, "The %1 and the %2 would both be "%3"" or "The %1 would be written over the
//   %2 "%3"";
// - every output can be written, as checkOutputFile() says: FileWriteError.
void checkOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs = {});
// The same, with each output resolved once into files: the files are later written through exactly
// what was checked (FileTransaction::add), whatever a link on the way to them says by then.
void checkOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs, FileTransaction& files);

} // namespace platform
