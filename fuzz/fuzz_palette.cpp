// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The JASC-PAL palette reader with its lookups: whatever a file holds, loading either fails with
// the program's error or gives entries whose colours and colour searches keep their promises.

#include "FuzzSupport.h"

#include "SNESImage/SNESImage.h"
#include "platform/Error.h"

#include <sys/mman.h>
#include <unistd.h>

#include <optional>

namespace {

// A file that holds the input, read through the same path as a palette on disk.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray& bytes) : m_fd(memfd_create("palette", 0))
    {
        fuzz::check(m_fd >= 0, "memfd_create");
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            fuzz::check(n > 0, "write");
            done += n;
        }
    }
    ~MemoryFile() { close(m_fd); }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

private:
    int m_fd;
};

// The colour of an entry, or the error text it raises.
struct Read {
    std::optional<std::int32_t> color;
    QString error;
    bool operator==(const Read&) const = default;
};

Read readEntry(const TPalette& palette, std::uint16_t index)
{
    try {
        return {palette.GetColor(index), QString()};
    } catch (const platform::Error& e) {
        return {std::nullopt, e.text()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    const std::uint8_t depth = in.u8() % 3;
    const std::uint32_t probe = in.u32();
    const std::uint8_t subPalette = in.u8();
    const MemoryFile file(in.rest());

    std::optional<TPalette> palette;
    try {
        palette.emplace(file.path(), depth);
    } catch (const platform::Error&) {
        return 0; // unreadable, too large or fewer than three lines
    }
    const int count = palette->Count();
    fuzz::check(palette->Depth() == depth, "depth kept");

    const int n = palette->ColorsPerSubPalette();
    for (int index = 0; index <= std::min(count, 600); ++index) {
        const Read first = readEntry(*palette, std::uint16_t(index));
        // Reading again gives the same answer, a failing entry included.
        fuzz::check(readEntry(*palette, std::uint16_t(index)) == first, "entry read twice", QString::number(index));
        if (index >= count)
            fuzz::check(first.color == -1, "past the end is -1");
        else if (first.color)
            fuzz::check(*first.color >= 0 && *first.color <= 0xFFFFFF, "colour within 24 bits");
        else // a line that does not convert, or any failing line of a file without the signature
            fuzz::check(first.error.endsWith(QStringLiteral(" is not a valid integer value")) ||
                            first.error == notPaletteText(file.path()),
                        "error text", first.error);
        if (index < count && first.color)
            fuzz::check(std::uint32_t(*first.color) == parsePaletteLine(palette->Lines()[index]),
                        "entry is its line's colour");
    }

    // A colour search returns the first matching position of the sub-palette, or 255.
    for (const std::uint32_t colour : {probe, 0xF8F8F8u, 0xFFFFFFFFu, 0u}) {
        std::uint8_t found = 255;
        QString error;
        try {
            found = palette->FindColorIndex(colour, subPalette);
        } catch (const platform::Error& e) {
            error = e.text();
        }
        const int firstEntry = subPalette * n;
        const std::uint32_t target = TPalette::ReduceColor(colour);
        bool expectError = false;
        int expected = 255;
        for (int i = 0; i < n; ++i) {
            const Read r = readEntry(*palette, std::uint16_t(firstEntry + i));
            if (firstEntry + i >= count)
                break;
            if (!r.color) {
                expectError = true;
                break;
            }
            if (TPalette::ReduceColor(std::uint32_t(*r.color)) == target) {
                expected = i;
                break;
            }
        }
        fuzz::check(expectError == !error.isEmpty(), "search fails at a faulty entry", error);
        if (!expectError)
            fuzz::check(found == expected, "first match", QString::number(found));
    }
    return 0;
}
