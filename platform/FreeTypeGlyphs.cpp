// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/FreeTypeGlyphs.h"

#include "platform/Surface.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_MODULE_H
#include FT_DRIVER_H

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

namespace platform {

namespace {

FT_Face faceOf(void* face)
{
    return static_cast<FT_Face>(face);
}

// The files of the font configuration (the system's and those registered for this run) whose
// family names hold family, each with its face index.
QList<QPair<QByteArray, int>> filesOfFamily(const QString& family)
{
    QList<QPair<QByteArray, int>> files;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* properties = FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, properties);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        files.append({QByteArray(reinterpret_cast<const char*>(file)), index});
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    return files;
}

// Whether the font configuration has the toolkit force FreeType's own hinter on the file's face.
bool autohinted(const QByteArray& file, int index)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.constData()));
    FcPatternAddInteger(pattern, FC_INDEX, index);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcBool autohint = FcFalse;
    if (match) {
        FcPatternGetBool(match, FC_AUTOHINT, 0, &autohint);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return autohint;
}

// A FreeType library set as the toolkit sets its own: the CFF engine darkens the stems of small
// glyphs, which leaves more pixels inked at small sizes even in one-bit rendering.
FT_Library newLibrary()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    FT_Bool noStemDarkening = false;
    FT_Property_Set(library, "cff", "no-stem-darkening", &noStemDarkening);
    return library;
}

QByteArray tableOf(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0)
        return {};
    QByteArray table(qsizetype(length), '\0');
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(table.data()), &length) != 0)
        return {};
    return table;
}

QByteArray headOf(FT_Face face)
{
    return tableOf(face, TTAG_head);
}

// Reads an OpenType layout table (GSUB or GPOS) for the glyphs that the text shaper may change or
// move when one stands alone: those a lookup of a feature it applies by default to horizontal
// text may take as its first glyph. A contextual lookup of coverages counts only where its one rule
// reads a single glyph with nothing before or after it; one of rule sets counts whole, as a rule
// may be the glyph alone; a ligature only where it has a single component. Out-of-range offsets
// end a branch.
class LayoutCoverage {
public:
    LayoutCoverage(const QByteArray& table, bool positioning, std::vector<bool>& marked)
        : m_data(reinterpret_cast<const std::uint8_t*>(table.constData())), m_size(std::size_t(table.size())),
          m_positioning(positioning), m_marked(marked)
    {
    }

    void read()
    {
        const std::size_t scripts = u16(4), features = u16(6), lookups = u16(8);
        if (!features || !lookups)
            return;
        std::vector<bool> used(u16(lookups), false);
        const auto useFeature = [&](std::size_t feature) {
            for (std::size_t i = 0, n = u16(feature + 2); feature && i < n && !tired(); ++i) {
                const std::size_t index = u16(feature + 4 + i * 2);
                if (index < used.size())
                    used[index] = true;
            }
        };
        // The features the shaper applies: those of a tag it applies by default, and the required
        // feature of any language system, whatever its tag.
        const std::size_t count = u16(features);
        std::vector<bool> applied(count, false);
        for (std::size_t f = 0; f < count; ++f)
            applied[f] = appliedByDefault(tag(features + 2 + f * 6));
        for (std::size_t s = 0, n = u16(scripts); scripts && s < n && !tired(); ++s) {
            const std::size_t script = offset(scripts, u16(scripts + 2 + s * 6 + 4));
            if (!script)
                continue;
            std::vector<std::size_t> systems{offset(script, u16(script))};
            for (std::size_t l = 0, m = u16(script + 2); l < m; ++l)
                systems.push_back(offset(script, u16(script + 4 + l * 6 + 4)));
            for (const std::size_t system : systems) {
                const std::size_t required = system ? u16(system + 2) : 0xFFFF;
                if (required < count)
                    applied[required] = true;
            }
        }
        for (std::size_t f = 0; f < count; ++f) {
            if (applied[f])
                useFeature(offset(features, u16(features + 2 + f * 6 + 4)));
        }
        // A table of version 1.1 may put other lookups in place of a feature's (its feature
        // variations): each such feature counts too, whatever its conditions.
        const std::size_t major = m_size >= 2 ? std::size_t(m_data[0]) << 8 | m_data[1] : 0;
        if (major == 1 && u16(2) >= 1) {
            const std::size_t variations = u32(10) < m_size ? u32(10) : 0; // from the table's start
            for (std::size_t r = 0, n = u32(variations + 4); variations && r < n && variations + 16 + r * 8 <= m_size && !tired(); ++r) {
                const std::size_t substitution = offset(variations, u32(variations + 8 + r * 8 + 4));
                for (std::size_t i = 0, m = u16(substitution + 4); substitution && i < m && !tired(); ++i) {
                    const std::size_t record = substitution + 6 + i * 6;
                    const std::size_t feature = u16(record);
                    if (feature < count && applied[feature])
                        useFeature(offset(substitution, u32(record + 2)));
                }
            }
        }
        for (std::size_t l = 0; l < used.size(); ++l) {
            if (!used[l])
                continue;
            const std::size_t lookup = offset(lookups, u16(lookups + 2 + l * 2));
            if (!lookup)
                continue;
            const int type = int(u16(lookup));
            for (std::size_t t = 0, n = u16(lookup + 4); t < n && !tired(); ++t)
                subtable(type, offset(lookup, u16(lookup + 6 + t * 2)));
        }
        if (m_work > kWork)
            std::fill(m_marked.begin(), m_marked.end(), true);
    }

private:
    static bool appliedByDefault(std::uint32_t tag)
    {
        // HarfBuzz's own always-on tags (rand, trak, its Harf and Buzz) count with the others.
        static constexpr const char* kDefault[] = {"abvm", "blwm", "ccmp", "locl", "mark", "mkmk", "rlig", "calt",
                                                   "clig", "curs", "dist", "kern", "liga", "rclt", "rvrn", "ltra",
                                                   "ltrm", "rand", "trak", "Harf", "HARF", "Buzz", "BUZZ"};
        for (const char* name : kDefault) {
            if (tag == FT_MAKE_TAG(name[0], name[1], name[2], name[3]))
                return true;
        }
        return false;
    }

    void subtable(int type, std::size_t at)
    {
        if (at == 0)
            return;
        const int extension = m_positioning ? 9 : 7;
        if (type == extension) {
            // An extension names the subtable of another type; one of its own type is none.
            const std::size_t target = u32(at + 4);
            if (int(u16(at + 2)) != extension)
                subtable(int(u16(at + 2)), target ? offset(at, target) : 0);
            return;
        }
        const std::size_t format = u16(at);
        const int context = m_positioning ? 7 : 5, chained = m_positioning ? 8 : 6;
        // A rule of coverages matches a glyph alone only when it reads that glyph and no other:
        // one input glyph, nothing before it, nothing after it.
        if (type == context && format == 3) {
            if (u16(at + 2) == 1)
                cover(offset(at, u16(at + 6)));
        } else if (type == chained && format == 3) {
            const std::size_t backtrack = u16(at + 2);
            const std::size_t input = at + 4 + backtrack * 2;
            const std::size_t inputs = u16(input);
            const std::size_t lookahead = u16(input + 2 + inputs * 2);
            if (backtrack == 0 && inputs == 1 && lookahead == 0)
                cover(offset(at, u16(input + 2)));
        } else if ((type == context || type == chained) && (format == 1 || format == 2)) {
            ruleSets(at, format, type == chained);
        } else if (type == context || type == chained || (!m_positioning && type <= 3) || (!m_positioning && type == 8) ||
                   (m_positioning && type == 1)) {
            cover(offset(at, u16(at + 2)));
        } else if (!m_positioning && type == 4) {
            singleComponentLigatures(at);
        }
        // Pair, cursive and mark positioning need a second glyph.
    }

    // A contextual lookup of rule sets, by glyph (format 1) or by the glyph's class (format 2): a
    // glyph counts where a rule of its set reads it alone.
    void ruleSets(std::size_t at, std::size_t format, bool chained)
    {
        const std::vector<std::uint16_t> glyphs = coverage(offset(at, u16(at + 2)));
        // Format 2 names its input classes third (chained, after the backtrack classes) or second.
        const std::size_t classes = format == 2 ? offset(at, u16(at + (chained ? 6 : 4))) : 0;
        const std::size_t count = u16(at + (format == 1 ? 4 : chained ? 10 : 6));
        const std::size_t sets = at + (format == 1 ? 6 : chained ? 12 : 8);
        for (std::size_t i = 0; i < glyphs.size() && !tired(); ++i) {
            const std::size_t set = format == 1 ? i : classOf(classes, glyphs[i]);
            if (set < count && readsAlone(offset(at, u16(sets + set * 2)), chained))
                mark(glyphs[i]);
        }
    }

    // Whether a rule of the set reads one input glyph with nothing before or after it.
    bool readsAlone(std::size_t set, bool chained) const
    {
        for (std::size_t r = 0, n = u16(set); set && r < n && !tired(); ++r) {
            const std::size_t rule = offset(set, u16(set + 2 + r * 2));
            if (!rule)
                continue;
            if (!chained) {
                if (u16(rule) == 1)
                    return true;
                continue;
            }
            const std::size_t backtrack = u16(rule);
            const std::size_t input = rule + 2 + backtrack * 2;
            const std::size_t inputs = u16(input);
            if (backtrack == 0 && inputs == 1 && u16(input + 2 + (inputs - 1) * 2) == 0)
                return true;
        }
        return false;
    }

    // The class a class definition table gives a glyph; 0 for one it does not list.
    std::size_t classOf(std::size_t at, std::uint16_t glyph) const
    {
        if (at == 0)
            return 0;
        if (u16(at) == 1) {
            const std::size_t first = u16(at + 2), count = u16(at + 4);
            return glyph >= first && glyph - first < count ? u16(at + 6 + (glyph - first) * 2) : 0;
        }
        if (u16(at) == 2) {
            for (std::size_t i = 0, n = u16(at + 2); i < n && !tired(); ++i) {
                const std::size_t range = at + 4 + i * 6;
                if (glyph >= u16(range) && glyph <= u16(range + 2))
                    return u16(range + 4);
            }
        }
        return 0;
    }

    // A ligature of one component replaces its glyph alone.
    void singleComponentLigatures(std::size_t at)
    {
        const std::vector<std::uint16_t> glyphs = coverage(offset(at, u16(at + 2)));
        for (std::size_t set = 0, sets = u16(at + 4); set < sets && set < glyphs.size(); ++set) {
            const std::size_t ligatures = offset(at, u16(at + 6 + set * 2));
            for (std::size_t i = 0, n = u16(ligatures); ligatures && i < n && !tired(); ++i) {
                const std::size_t ligature = offset(ligatures, u16(ligatures + 2 + i * 2));
                if (ligature && u16(ligature + 2) == 1)
                    mark(glyphs[set]);
            }
        }
    }

    void cover(std::size_t at)
    {
        for (const std::uint16_t glyph : coverage(at))
            mark(glyph);
    }

    // The glyphs of a coverage table in the order of their coverage indexes.
    std::vector<std::uint16_t> coverage(std::size_t at) const
    {
        std::vector<std::uint16_t> glyphs;
        if (at == 0)
            return glyphs;
        const std::size_t format = u16(at), count = u16(at + 2);
        for (std::size_t i = 0; i < count && !tired(); ++i) {
            if (format == 1 && at + 6 + i * 2 <= m_size) {
                glyphs.push_back(std::uint16_t(u16(at + 4 + i * 2)));
            } else if (format == 2 && at + 10 + i * 6 <= m_size) {
                // Glyphs past the face's own are none of its.
                const std::size_t range = at + 4 + i * 6;
                for (std::size_t g = u16(range), last = u16(range + 2); g <= last && g < m_marked.size() && !tired(); ++g)
                    glyphs.push_back(std::uint16_t(g));
            }
        }
        return glyphs;
    }

    void mark(std::uint16_t glyph)
    {
        if (glyph < m_marked.size())
            m_marked[glyph] = true;
    }

    // Where an offset from base leads; 0 (read as nothing) when it leads out of the table.
    std::size_t offset(std::size_t base, std::size_t by) const
    {
        return base != 0 && by != 0 && base + by < m_size ? base + by : 0;
    }
    std::size_t u16(std::size_t at) const
    {
        return at != 0 && at + 2 <= m_size ? std::size_t(m_data[at]) << 8 | m_data[at + 1] : 0;
    }
    std::size_t u32(std::size_t at) const { return at != 0 && at + 4 <= m_size ? u16(at) << 16 | u16(at + 2) : 0; }
    std::uint32_t tag(std::size_t at) const { return std::uint32_t(u32(at)); }

    const std::uint8_t* m_data;
    std::size_t m_size;
    bool m_positioning;
    std::vector<bool>& m_marked;
    // The steps a table may take, some 600 times what the largest of the system's fonts takes
    // (about 6,600); one that asks for more (a font made to make its reader run for ever) counts
    // every glyph as changed.
    static constexpr std::size_t kWork = std::size_t(1) << 22;
    mutable std::size_t m_work = 0;
    bool tired() const { return ++m_work > kWork; }
};

// The glyphs the GDEF table classes as marks, whose advance the shaper takes away.
void markGlyphs(const QByteArray& table, std::vector<bool>& marked)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(table.constData());
    const std::size_t size = std::size_t(table.size());
    const auto u16 = [&](std::size_t at) { return at + 2 <= size ? std::size_t(data[at]) << 8 | data[at + 1] : 0; };
    const auto mark = [&](std::size_t glyph) {
        if (glyph < marked.size())
            marked[glyph] = true;
    };
    const std::size_t classes = u16(4);
    if (classes == 0 || classes >= size)
        return;
    std::size_t work = 0;
    const std::size_t format = u16(classes);
    if (format == 1) {
        const std::size_t first = u16(classes + 2);
        for (std::size_t i = 0, n = u16(classes + 4); i < n && classes + 8 + i * 2 <= size; ++i) {
            if (u16(classes + 6 + i * 2) == 3)
                mark(first + i);
        }
    } else if (format == 2) {
        for (std::size_t i = 0, n = u16(classes + 2); i < n && classes + 10 + i * 6 <= size; ++i) {
            const std::size_t range = classes + 4 + i * 6;
            if (u16(range + 4) == 3) {
                for (std::size_t g = u16(range), last = u16(range + 2); g <= last && g < marked.size(); ++g) {
                    // A table made to make its reader run for ever counts every glyph as a mark.
                    if (++work > (std::size_t(1) << 22)) {
                        std::fill(marked.begin(), marked.end(), true);
                        return;
                    }
                    mark(g);
                }
            }
        }
    }
}

// The glyphs of a face that the text shaper may change or move when one stands alone.
std::vector<bool> shapedAlone(FT_Face face)
{
    std::vector<bool> marked(std::size_t(std::max<FT_Long>(face->num_glyphs, 0)), false);
    // The shaper's other tables: Apple's glyph substitutions and tracking (morx, mort, trak) are read
    // here not at all, so every glyph of such a face is left to it.
    for (const FT_ULong aat : {FT_MAKE_TAG('m', 'o', 'r', 'x'), FT_MAKE_TAG('m', 'o', 'r', 't'), FT_MAKE_TAG('t', 'r', 'a', 'k')}) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, aat, 0, nullptr, &length) == 0 && length > 0) {
            std::fill(marked.begin(), marked.end(), true);
            return marked;
        }
    }
    return glyphsShapedAlone(tableOf(face, TTAG_GDEF), tableOf(face, TTAG_GSUB), tableOf(face, TTAG_GPOS),
                             int(marked.size()));
}

} // namespace

std::vector<bool> glyphsShapedAlone(const QByteArray& gdef, const QByteArray& gsub, const QByteArray& gpos, int glyphs)
{
    std::vector<bool> marked(std::size_t(std::max(glyphs, 0)), false);
    markGlyphs(gdef, marked);
    LayoutCoverage(gsub, false, marked).read();
    LayoutCoverage(gpos, true, marked).read();
    return marked;
}

// Whether the text of c alone is c's glyph from the font's character map, drawn where the pen
// stands: a character that is no mark, no format or control character, of a script written left
// to right whose letters the text shaper leaves as they are when they stand alone.
bool standsAlone(char32_t c)
{
    // The text engine takes this one for an object of the document, with an advance of its own.
    if (c == QChar::ObjectReplacementCharacter)
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Ogham:
    case QChar::Script_Runic:
    case QChar::Script_Braille:
    case QChar::Script_Cherokee:
    case QChar::Script_CanadianAboriginal:
    case QChar::Script_Coptic:
    case QChar::Script_Glagolitic:
    case QChar::Script_Lisu:
    case QChar::Script_Vai:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return QChar::direction(c) != QChar::DirR && QChar::direction(c) != QChar::DirAL;
    default:
        return false;
    }
}

FreeTypeFace::~FreeTypeFace()
{
    if (m_face)
        FT_Done_Face(faceOf(m_face));
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

std::shared_ptr<FreeTypeFace> FreeTypeFace::find(const QString& family, const QByteArray& head, int pixelSize)
{
    if (head.isEmpty() || pixelSize <= 0)
        return nullptr;
    // Looked for once per font and size in the process, found or not.
    static std::mutex lock;
    static QHash<QPair<QByteArray, int>, std::shared_ptr<FreeTypeFace>> faces;
    const std::lock_guard<std::mutex> held(lock);
    const QPair<QByteArray, int> key(head, pixelSize);
    if (const auto known = faces.constFind(key); known != faces.constEnd())
        return *known;
    return *faces.insert(key, open(family, head, pixelSize));
}

std::shared_ptr<FreeTypeFace> FreeTypeFace::open(const QString& family, const QByteArray& head, int pixelSize)
{
    std::shared_ptr<FreeTypeFace> found(new FreeTypeFace);
    FT_Library library = newLibrary();
    if (!library)
        return nullptr;
    found->m_library = library;
    for (const auto& [file, index] : filesOfFamily(family)) {
        if (found->adopt(file, index, pixelSize, head))
            return found;
    }
    return nullptr;
}

std::shared_ptr<FreeTypeFace> FreeTypeFace::ofFile(const QByteArray& file, int pixelSize)
{
    std::shared_ptr<FreeTypeFace> found(new FreeTypeFace);
    found->m_library = newLibrary();
    if (!found->m_library || pixelSize <= 0 || !found->adopt(file, 0, pixelSize, {}))
        return nullptr;
    return found;
}

bool FreeTypeFace::adopt(const QByteArray& file, int index, int pixelSize, const QByteArray& head)
{
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(m_library), file.constData(), index, &face) != 0)
        return false;
    // A face with bitmaps of its own may draw them in place of its outlines: left to the toolkit.
    if (FT_IS_SCALABLE(face) && !FT_HAS_FIXED_SIZES(face) && (head.isEmpty() || headOf(face) == head) &&
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 &&
        FT_Set_Char_Size(face, FT_F26Dot6(pixelSize) * 64, FT_F26Dot6(pixelSize) * 64, 0, 0) == 0) {
        m_face = face;
        m_shaped = shapedAlone(face);
        m_file = file;
        m_index = index;
        m_pixelSize = pixelSize;
        m_loadFlags = FT_LOAD_DEFAULT | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_TARGET_MONO;
        // The toolkit forces FreeType's own hinter where the font configuration says so; a face
        // taken from its file alone is drawn as a configuration without rules draws it.
        if (!head.isEmpty() && autohinted(file, index))
            m_loadFlags |= FT_LOAD_FORCE_AUTOHINT;
        return true;
    }
    FT_Done_Face(face);
    return false;
}

std::optional<LineMetrics> FreeTypeFace::lineMetrics()
{
    const std::lock_guard<std::mutex> held(m_lock);
    return lineMetricsOf(faceOf(m_face), m_pixelSize);
}

bool FreeTypeFace::mayDrawAlone(char32_t c) const
{
    const FT_UInt index = FT_Get_Char_Index(faceOf(m_face), FT_ULong(c));
    return index != 0 && !(index < m_shaped.size() && m_shaped[index]);
}

bool FreeTypeFace::has(char32_t c) const
{
    return FT_Get_Char_Index(faceOf(m_face), FT_ULong(c)) != 0;
}

const QByteArray& FreeTypeFace::file() const
{
    return m_file;
}

// Whether the font file holds one face whose character map has every character of text but its
// line breaks, so that drawing text in it never needs another font.
bool fontFileHasEvery(const QString& path, const QString& text)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    bool hasEvery = false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face) == 0) {
        hasEvery = face->num_faces == 1 && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
        for (const char32_t c : text.toUcs4()) {
            if (!hasEvery)
                break;
            hasEvery = c == U'\n' || c == U'\r' || FT_Get_Char_Index(face, FT_ULong(c)) != 0;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return hasEvery;
}

namespace {

// The glyph of c from the face's character map, loaded with the flags and rasterised to one-bit
// pixels; none when the map has none, the shaper may change or move it (shaped), or FreeType
// cannot load or render it.
std::optional<MonoGlyph> rasteriseGlyph(FT_Face face, char32_t c, std::int32_t loadFlags, const std::vector<bool>& shaped)
{
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    if (index == 0 || (index < shaped.size() && shaped[index]) || FT_Load_Glyph(face, index, FT_Int32(loadFlags)) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    MonoGlyph g;
    g.advance = int((slot->metrics.horiAdvance + 32) >> 6);
    // Rendered in the bitmap's own box, as the toolkit renders it: a box of the outline's own
    // rounding would keep or lose a pixel at the edges otherwise.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return std::nullopt;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bitmap.width);
    g.rows = int(bitmap.rows);
    g.pitch = (g.width + 7) / 8;
    g.bits.resize(std::size_t(g.pitch) * std::size_t(g.rows));
    for (int y = 0; y < g.rows; ++y)
        std::memcpy(g.bits.data() + std::size_t(y) * std::size_t(g.pitch), bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch,
                    std::size_t(g.pitch));
    return g;
}

// Below this many glyphs a thread of its own, with a face read afresh, costs more than it saves.
constexpr std::size_t kGlyphsPerThread = 128;
constexpr unsigned kMaxThreads = 4;

} // namespace


namespace {

// The properties of a face's rendering that change the pixels of its one-bit glyphs as the toolkit
// draws them (FreeType's own hinter forced, synthetic bold, a transform, the face's own bitmaps), as
// a configuration's rules give them for the font file's faces: its rules are read, its font list is
// not made. The hinting style is not among them: the toolkit draws one-bit glyphs hinted in full
// whatever the style (a configuration that turns hinting off draws the same pixels).
QByteArray renderingRules(FcConfig* config, const std::vector<FcPattern*>& faces)
{
    static const char* const kRendering[] = {FC_AUTOHINT, FC_EMBOLDEN, FC_MATRIX, FC_EMBEDDED_BITMAP};
    QByteArray rules;
    for (FcPattern* face : faces) {
        FcPattern* pattern = FcPatternDuplicate(face);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcPattern* rendered = FcFontRenderPrepare(config, pattern, face);
        for (const char* property : kRendering) {
            FcValue value;
            for (int n = 0; rendered && FcPatternGet(rendered, property, n, &value) == FcResultMatch; ++n) {
                FcPattern* one = FcPatternCreate();
                FcPatternAdd(one, property, value, FcTrue);
                if (FcChar8* named = FcNameUnparse(one)) {
                    rules += reinterpret_cast<const char*>(named);
                    FcStrFree(named);
                }
                FcPatternDestroy(one);
                rules += ';';
            }
        }
        rules += '|';
        if (rendered)
            FcPatternDestroy(rendered);
        FcPatternDestroy(pattern);
    }
    return rules;
}

} // namespace

// Whether the configuration the toolkit would read renders the font file as a configuration
// without rules does: a rule of the system's or the user's (FreeType's own hinter forced, say)
// changes the glyphs, and then that configuration must stay.
bool renderedWithoutRules(const QString& path)
{
    // The file's faces as the configuration reads them, queried once for both configurations, on a
    // thread of their own while the system's configuration is read here.
    const QByteArray file = QFile::encodeName(path);
    const auto query = [&file] {
        std::vector<FcPattern*> faces;
        int count = 1;
        for (int index = 0; index < count; ++index) {
            FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.constData()), index, nullptr, &count);
            if (!face)
                break;
            faces.push_back(face);
        }
        return std::pair{faces, count};
    };
    std::future<std::pair<std::vector<FcPattern*>, int>> queried;
    try {
        queried = std::async(std::launch::async, query);
    } catch (const std::system_error&) {
        queried = std::async(std::launch::deferred, query); // no thread to be had: queried when asked
    }
    FcConfig* system = FcConfigCreate();
    FcConfig* bare = FcConfigCreate();
    const bool read = system && bare && FcConfigParseAndLoad(system, nullptr, FcFalse);
    const auto [faces, count] = queried.get();
    bool same = false;
    if (read && !faces.empty() && int(faces.size()) == count)
        same = renderingRules(system, faces) == renderingRules(bare, faces);
    if (system)
        FcConfigDestroy(system);
    if (bare)
        FcConfigDestroy(bare);
    for (FcPattern* face : faces)
        FcPatternDestroy(face);
    return same;
}

bool configureForFontFileAlone(const QString& path, const QString& text)
{
    if (!fontFileHasEvery(path, text) || !renderedWithoutRules(path))
        return false;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    if (!FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    FcConfigDestroy(config); // the current configuration holds its own reference
    return true;
}

void MonoGlyph::stamp(Surface& surface, int x, int baseline, std::uint32_t rgb32) const
{
    const int left = x + this->left, top = baseline - this->top;
    const int x0 = std::max(0, -left), x1 = std::min(width, surface.width() - left);
    const int y0 = std::max(0, -top), y1 = std::min(rows, surface.height() - top);
    if (x0 >= x1 || y0 >= y1)
        return;
    std::uint32_t* const pixels = surface.bits();
    const qsizetype stride = surface.stride();
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = pixels + std::ptrdiff_t(top + y) * stride + left;
        for (int col = x0; col < x1; ++col) {
            if (inked(col, y))
                row[col] = rgb32;
        }
    }
}

const MonoGlyph* FreeTypeFace::glyph(char32_t c)
{
    const std::lock_guard<std::mutex> held(m_lock);
    auto known = m_glyphs.find(c);
    if (known == m_glyphs.end())
        known = m_glyphs.emplace(c, rasteriseGlyph(faceOf(m_face), c, m_loadFlags, m_shaped)).first;
    return known->second ? &*known->second : nullptr;
}

void FreeTypeFace::rasterise(std::span<const char32_t> characters)
{
    std::vector<char32_t> wanted;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        for (const char32_t c : characters) {
            if (!m_glyphs.contains(c))
                wanted.push_back(c);
        }
    }
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({wanted.size() / kGlyphsPerThread, hardware, kMaxThreads});
    if (threads < 2)
        return; // drawn one by one as they come
    std::vector<std::vector<std::pair<char32_t, std::optional<MonoGlyph>>>> made(threads);
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            FT_Library library = newLibrary();
            if (!library)
                return;
            FT_Face face = nullptr;
            if (FT_New_Face(library, m_file.constData(), m_index, &face) == 0 &&
                FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 &&
                FT_Set_Char_Size(face, FT_F26Dot6(m_pixelSize) * 64, FT_F26Dot6(m_pixelSize) * 64, 0, 0) == 0) {
                for (std::size_t i = t; i < wanted.size(); i += threads)
                    made[t].emplace_back(wanted[i], rasteriseGlyph(face, wanted[i], m_loadFlags, m_shaped));
            }
            if (face)
                FT_Done_Face(face);
            FT_Done_FreeType(library);
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    const std::lock_guard<std::mutex> held(m_lock);
    for (auto& glyphs : made) {
        for (auto& [c, glyph] : glyphs)
            m_glyphs.try_emplace(c, std::move(glyph));
    }
}

} // namespace platform
