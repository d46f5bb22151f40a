/*
 * Produces report PDFs with Qt's PDF writer and then repairs how their text copies out. pdfBytes
 * paints every sheet through drawSheets into a memory buffer. restoreIdeographs then hands the
 * file to rewriteType0Fonts with a callback that parses each ToUnicode map and replaces radical
 * code points by the ideographs drawn with the same glyph. The callback writes the entries back as
 * bfchar blocks. The radical-to-ideograph table is built once from the Chinese faces' glyph
 * indexes, and unifiedIdeograph falls back to NFKC normalization for radicals it lacks.
 */
#include "report/report_pdf.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "report/pdf_font_objects.h"
#include "report/report_fonts.h"

namespace velmora::report {
namespace {

constexpr char32_t kRadicalsFirst = 0x2E80;  // CJK Radicals Supplement
constexpr char32_t kRadicalsLast = 0x2FDF;   // end of the Kangxi Radicals

bool isRadical(char32_t c) { return c >= kRadicalsFirst && c <= kRadicalsLast; }

// Radical -> ideograph, found by the glyphs the two Chinese faces share.
const QHash<char32_t, char32_t>& radicalTable() {
  // Built on first use and kept for the process. For each face, radicals are grouped by glyph
  // index, and every scanned ideograph is looked up by its own glyph. A face that cannot be loaded
  // is skipped, and an entry found by an earlier face is never overwritten.
  static const QHash<char32_t, char32_t> table = [] {
    QHash<char32_t, char32_t> t;
    for (const QString& face : chineseFaces()) {
      QFont font(face);
      font.setPixelSize(48);
      const QRawFont raw = QRawFont::fromFont(font);
      if (!raw.isValid()) continue;
      QHash<quint32, QList<char32_t>> radicalsOfGlyph;  // radicals may share a glyph
      for (char32_t r = kRadicalsFirst; r <= kRadicalsLast; ++r) {
        const QString s = QString::fromUcs4(&r, 1);
        const auto g = raw.glyphIndexesForString(s);
        // Glyph 0 is the missing-glyph glyph, so a radical the face lacks is left out rather than
        // matched with every ideograph the face also lacks.
        if (!g.isEmpty() && g[0] != 0) radicalsOfGlyph[g[0]].append(r);
      }
      QString ideographs;
      for (char32_t c = 0x3400; c <= 0x9FFF; ++c)
        if (c < 0x4DC0 || c >= 0x4E00) ideographs += QString::fromUcs4(&c, 1);
      const auto glyphs = raw.glyphIndexesForString(ideographs);
      for (qsizetype i = 0; i < glyphs.size() && i < ideographs.size(); ++i) {
        auto found = radicalsOfGlyph.constFind(glyphs[i]);
        if (found == radicalsOfGlyph.constEnd()) continue;
        for (char32_t r : *found)
          if (!t.contains(r)) t.insert(r, ideographs[i].unicode());
      }
    }
    return t;
  }();
  return table;
}

// Upper-case hex padded to four digits: 0x41 gives "0041", 0x4E2D gives "4E2D".
QByteArray hex4(uint v) { return QByteArray::number(v, 16).toUpper().rightJustified(4, '0'); }

// UTF-16 hex of a code point, as a character map writes it.
QByteArray utf16Hex(char32_t c) {
  // A code point above the BMP becomes a surrogate pair of eight digits: U+20000 gives "D840DC00".
  const QString s = QString::fromUcs4(&c, 1);
  QByteArray out;
  for (QChar ch : s) out += hex4(ch.unicode());
  return out;
}

// The value of hex digits, as many as there are (no more than eight).
uint hexValue(std::string_view hex) {
  uint v = 0;
  // Only hex digits arrive here, as cmapTokens filters them; OR-ing 0x20 folds 'A'–'F' to 'a'–'f'.
  for (char c : hex) v = v * 16 + static_cast<uint>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  return v;
}

// The code point of UTF-16 in hex, as a character map writes it.
char32_t fromUtf16Hex(std::string_view hex) {
  // Fewer than four digits give 0, and a surrogate without its partner gives U+FFFD.
  if (hex.size() < 4) return 0;
  const char16_t first = static_cast<char16_t>(hexValue(hex.substr(0, 4)));
  if (!QChar::isSurrogate(first)) return first;
  const char16_t second = hex.size() >= 8 ? static_cast<char16_t>(hexValue(hex.substr(4, 4))) : 0;
  if (QChar::isHighSurrogate(first) && QChar::isLowSurrogate(second)) return QChar::surrogateToUcs4(first, second);
  return QChar::ReplacementCharacter;
}

// The tokens of a bfchar or bfrange block: the hex strings (without their
// brackets), "[" and "]".
std::vector<std::string_view> cmapTokens(std::string_view block) {
  std::vector<std::string_view> toks;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const char c = block[i];
    if (c == '[' || c == ']') {
      toks.push_back(block.substr(i, 1));
    } else if (c == '<') {
      const std::size_t end = block.find('>', i + 1);
      // An unclosed bracket ends the block; a bracketed text that is not hex is skipped as a
      // whole.
      if (end == std::string_view::npos) break;
      const std::string_view hex = block.substr(i + 1, end - i - 1);
      if (!hex.empty() && hex.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos)
        toks.push_back(hex);
      i = end;
    }
  }
  return toks;
}

// Parses the bfchar and bfrange entries of a character map into code -> character.
std::map<uint, char32_t> parseCMap(std::string_view body) {
  std::map<uint, char32_t> out;
  for (std::size_t from = 0;;) {
    const std::size_t begin = body.find("beginbf", from);
    if (begin == std::string_view::npos) break;
    // Only "beginbfrange" and "beginbfchar" start entries; other matches of "beginbf" are stepped
    // over.
    const bool range = body.substr(begin + 7, 5) == "range";
    if (!range && body.substr(begin + 7, 4) != "char") {
      from = begin + 7;
      continue;
    }
    const std::size_t start = begin + 7 + (range ? 5 : 4);
    const std::size_t end = body.find(range ? "endbfrange" : "endbfchar", start);
    if (end == std::string_view::npos) break;
    from = end + 1;
    const std::vector<std::string_view> toks = cmapTokens(body.substr(start, end - start));
    std::size_t i = 0;
    while (i < toks.size()) {
      if (!range) {
        if (i + 1 >= toks.size()) break;
        out[hexValue(toks[i])] = fromUtf16Hex(toks[i + 1]);
        i += 2;
        continue;
      }
      if (i + 2 >= toks.size()) break;
      const uint lo = hexValue(toks[i]), hi = hexValue(toks[i + 1]);
      if (toks[i + 2] == "[") {
        i += 3;
        // Array form: successive codes from lo take successive array items up to "]".
        for (uint c = lo; i < toks.size() && toks[i] != "]"; ++i, ++c) out[c] = fromUtf16Hex(toks[i]);
        ++i;
      } else {
        const char32_t first = fromUtf16Hex(toks[i + 2]);
        // Offset form: <0010> <0012> <4E00> maps 0x10, 0x11 and 0x12 to U+4E00, U+4E01 and U+4E02;
        // hi below lo maps nothing.
        for (uint c = lo; c <= hi; ++c) out[c] = first + (c - lo);
        i += 3;
      }
    }
  }
  return out;
}

QByteArray writeCMapEntries(const std::map<uint, char32_t>& map) {
  QByteArray out;
  auto it = map.begin();
  while (it != map.end()) {
    QByteArray chunk;
    int n = 0;
    // At most 100 entries go into each block, the limit CMap blocks allow, and each block states
    // its own count.
    for (; it != map.end() && n < 100; ++it, ++n) chunk += '<' + hex4(it->first) + "> <" + utf16Hex(it->second) + ">\n";
    out += QByteArray::number(n) + " beginbfchar\n" + chunk + "endbfchar\n";
  }
  return out;
}

}  // namespace

char32_t unifiedIdeograph(char32_t c) {
  // Code points outside the radical blocks pass unchanged, and the glyph table takes precedence
  // over normalization.
  if (!isRadical(c)) return c;
  auto found = radicalTable().constFind(c);
  if (found != radicalTable().constEnd()) return *found;
  const QString nfkc = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
  const auto ucs = nfkc.toUcs4();
  return ucs.size() == 1 ? ucs.front() : c;
}

QByteArray restoreIdeographs(const QByteArray& pdf, int* rewritten) {
  // Each character map with its radicals read as the ideographs they draw.
  const auto unifyMap = [](std::string_view map) -> std::optional<std::string> {
    const QByteArray stream = QByteArray::fromRawData(map.data(), static_cast<qsizetype>(map.size()));
    std::map<uint, char32_t> entries = parseCMap(map);
    bool changed = false;
    for (auto& [code, ch] : entries) {
      const char32_t fixed = unifiedIdeograph(ch);
      if (fixed != ch) ch = fixed, changed = true;
    }
    // The new entries replace everything between the end of the codespace range and "endcmap", so
    // all original bfchar and bfrange blocks go. A map with nothing to unify, or without both
    // markers in order, is kept.
    const qsizetype cs = stream.indexOf("endcodespacerange"), ce = stream.indexOf("endcmap");
    if (!changed || cs < 0 || ce <= cs) return std::nullopt;
    const qsizetype entriesStart = cs + qstrlen("endcodespacerange\n");
    return (stream.left(entriesStart) + writeCMapEntries(entries) + stream.mid(ce)).toStdString();
  };
  int changes = 0;
  const std::optional<std::string> out =
      rewriteType0Fonts(std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), unifyMap, changes);
  if (rewritten) *rewritten = changes;
  // When nothing changed or qpdf could not read the file, the input bytes come back as they were.
  return out ? QByteArray(out->data(), static_cast<qsizetype>(out->size())) : pdf;
}

bool drawSheets(QPagedPaintDevice& device, QPainter& painter, const std::vector<Sheet>& sheets,
                const Placement& placement, const std::function<void(std::size_t)>& onSheet) {
  // Placement offsets are in inches, and the device's logical resolution turns them into device
  // units.
  const double unitsPerInch = device.logicalDpiX();
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (onSheet) onSheet(i);
    // The first sheet uses the page the device already has; each later sheet asks for a new one
    // and stops everything if refused.
    if (i && !device.newPage()) return false;
    painter.save();
    painter.translate(placement.offset * unitsPerInch);
    // Sheets are laid out at kLayoutDpi, so this factor maps layout units to device units times
    // the placement's scale.
    drawSheet(painter, sheets[i], placement.scale * unitsPerInch / kLayoutDpi);
    painter.restore();
  }
  return true;
}

QByteArray pdfBytes(const std::vector<Sheet>& sheets, const QPageSize& pageSize, const Placement& placement) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(static_cast<int>(kLayoutDpi));
    writer.setPageSize(pageSize);
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Velmora课题申报系统（个人版）"));
    writer.setTitle(QStringLiteral("课题申请·评审书"));
    QPainter painter(&writer);
    drawSheets(writer, painter, sheets, placement);
  }
  return restoreIdeographs(buffer.data());
}

}  // namespace velmora::report
