// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The filter of the picture dialog: every format the image readers load, first all of them
// together, then each alone, as "description|patterns" pairs joined by "|".
QString pictureOpenFilter();
