// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Some of a job's settings: what an alphabet file or the converter's options say about a job, each
// setting where it is said, to be laid over a job (the defaults, or what was laid before).

#include "conversion/TileEncoder.h"
#include "conversion/WidthOverrides.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace conversion {

struct ConversionJob;

// A value for each setting of ConversionJob it speaks of, none for the others (font, file and
// colours are the caller's to look up). Each value is already the job's: a code, not a list
// position; a palette path as it is to be opened.
struct PartialJob {
    std::optional<QString> text;
    std::optional<int> fontSize;
    std::optional<std::uint8_t> fontType;
    std::optional<std::uint8_t> depthCode;
    std::optional<std::uint8_t> alignMode;
    std::optional<bool> shadowOn;
    std::optional<int> shadowX;
    std::optional<int> shadowY;
    std::optional<QString> paletteFile;
    std::optional<int> colorEntry;
    std::optional<int> shadowColorEntry;
    std::optional<TileByteOrder> byteOrder;
    // Widths set by hand, each for its character; with allWidths they are all the job's, in place
    // of those it had.
    WidthOverrides widths;
    bool allWidths = false;

    bool operator==(const PartialJob&) const = default;
};

// Lays values over job: each setting values has takes its place in the job; the others stay.
void applyPartialJob(ConversionJob& job, const PartialJob& values);

} // namespace conversion
