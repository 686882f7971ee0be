// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The question "Open Font Sheet…" asks once a picture is chosen: where its glyphs lie (cell size,
// margin, spacing) and which characters they are. The window is given an asker that shows a
// dialog with the grid drawn over the sheet; tests give it a scripted one. No test ever blocks on
// a modal window.

#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {

class FontSheetAsker {
public:
    virtual ~FontSheetAsker() = default;
    // The sheet's values (by conversion::sheetParameter's names) the user chose for the picture at
    // path, starting from start; none when the user cancels.
    virtual std::optional<QVariantMap> askFontSheet(const QString& path, const QVariantMap& start) = 0;
};

} // namespace platform
