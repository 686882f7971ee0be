// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The question "Other Size…" asks: a font size in points. The window is given an asker that shows
// a small dialog; tests give it a scripted one. No test ever blocks on a modal window.

#include <QString>

#include <optional>

namespace platform {

class FontSizeAsker {
public:
    virtual ~FontSizeAsker() = default;
    // The size the user chose, starting from current; none when the user cancels.
    virtual std::optional<int> askFontSize(int current) = 0;
};

// Why a typed size is not taken, empty for a size within platform::kFontSizes (1 to 255): "300 pt is too large: the largest
// size is 255 pt", "0 pt is too small: the smallest size is 1 pt".
QString fontSizeRefusal(int size);

// Asks asker. An answer outside platform::kFontSizes counts as a cancel.
std::optional<int> askFontSize(FontSizeAsker& asker, int current);

} // namespace platform
