#pragma once

#include <QString>

// The file types "Export Widths…" offers, as its dialog's filter: each assembler's form, then the
// C header. The type chosen decides the form written.
QString widthTableFilter();
