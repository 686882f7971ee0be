// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The plane orders of 4 bpp tiles and their names, one table for the window's option, the
// converter's --order and an alphabet file's "order".

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace conversion {

// The order of a 4 bpp tile's 32 bytes. RowInterleaved: each row's planes 0 to 3, row after row.
// PlanePairs: planes 0 and 1 of all eight rows, then planes 2 and 3 of all eight rows (the order
// the console's video memory uses). Tiles at 1 and 2 bpp are the same in both.
enum class TileByteOrder { RowInterleaved, PlanePairs };

// Where the byte of plane p of row r lies in a tile: at r x bits-per-pixel + p, except at 4 bpp in
// the plane-pair order, where planes 0 and 1 of row r are bytes 2r and 2r + 1 and planes 2 and 3
// are bytes 16 + 2r and 17 + 2r.
constexpr int tileByteOffset(std::uint8_t bitsPerPixel, TileByteOrder order, int row, int plane)
{
    if (order == TileByteOrder::PlanePairs && bitsPerPixel == 4)
        return (plane / 2) * 16 + 2 * row + plane % 2;
    return row * bitsPerPixel + plane;
}

// Each plane order and the name the converter and the alphabet file give it, the default first.
struct PlaneOrderKind {
    TileByteOrder order;
    const char* name;
};
inline constexpr std::array<PlaneOrderKind, 2> kPlaneOrders{
    {{TileByteOrder::RowInterleaved, "row"}, {TileByteOrder::PlanePairs, "snes"}}};

// The name of a plane order: "row" or "snes".
inline QString planeOrderName(TileByteOrder order)
{
    for (const PlaneOrderKind& kind : kPlaneOrders) {
        if (kind.order == order)
            return QString::fromLatin1(kind.name);
    }
    return QString();
}

// The plane order a name names, exactly as written; none for any other text.
inline std::optional<TileByteOrder> planeOrderOfName(QStringView name)
{
    for (const PlaneOrderKind& kind : kPlaneOrders) {
        if (name == QLatin1StringView(kind.name))
            return kind.order;
    }
    return std::nullopt;
}

// The names in table order, each inside quote ("\"row\"" with quote "\"").
inline QStringList planeOrderNames(const QString& quote = QString())
{
    QStringList names;
    for (const PlaneOrderKind& kind : kPlaneOrders)
        names << quote + QString::fromLatin1(kind.name) + quote;
    return names;
}

} // namespace conversion
