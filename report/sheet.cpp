/*
 * Paints, describes and checks a sheet's list of drawing operations. drawSheet paints each op with
 * a QPainter, and describeSheet writes the same ops as one text line each. The two notice
 * functions scan a batch of sheets to build messages about items that were cut off and characters
 * that print as empty boxes. All of them dispatch over the op variant with std::visit, using the
 * Overload helper.
 */
#include "report/sheet.h"

#include <algorithm>

#include <QStringList>

#include <QPainter>
#include <QRawFont>

namespace velmora::report {
namespace {

// Overload inherits the call operator of every lambda, so std::visit calls the one whose parameter
// matches the alternative the variant holds.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
// The deduction guide lets Overload{...} be written with no template arguments.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

void drawSheet(QPainter& p, const Sheet& sheet, double scale) {
  // The save/restore pair keeps the scale, render hints, pen and brush from leaking into the
  // caller's painter.
  p.save();
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Pictures keep every pixel, also in PDF files.
  p.setRenderHint(QPainter::LosslessImageRendering);
  p.setBrush(Qt::NoBrush);
  for (const DrawOp& op : sheet.ops) {
    std::visit(Overload{
                   [&](const TextOp& t) {
                     p.setPen(Qt::black);
                     // Text that is not condensed is drawn at its origin directly. Otherwise the
                     // painter translates to the origin before scaling, so the text squeezes
                     // toward its own origin. For example, with origin x 100 and condense 0.8,
                     // scaling first would move the text to x 80.
                     if (t.condense == 1.0) {
                       for (const QGlyphRun& run : t.runs) p.drawGlyphRun(t.origin, run);
                       return;
                     }
                     p.save();
                     p.translate(t.origin);
                     p.scale(t.condense, 1.0);
                     for (const QGlyphRun& run : t.runs) p.drawGlyphRun(QPointF(0, 0), run);
                     p.restore();
                   },
                   [&](const LineOp& l) {
                     QPen pen(Qt::black, l.width, Qt::SolidLine, Qt::FlatCap);
                     // A width of 0 gives a cosmetic pen, which stays one device pixel wide at any
                     // scale.
                     pen.setCosmetic(l.width == 0);
                     p.setPen(pen);
                     p.drawLine(l.line);
                   },
                   [&](const FrameOp& f) {
                     // The fill comes first so the border is drawn on top of the white.
                     if (f.whiteFill) p.fillRect(f.rect, Qt::white);
                     p.setPen(QPen(Qt::black, f.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                     p.setBrush(Qt::NoBrush);
                     p.drawRect(f.rect);
                   },
                   [&](const ImageOp& i) { p.drawImage(i.rect, i.image); },
               },
               op);
  }
  p.restore();
}

QString describeSheet(const Sheet& sheet) {
  QString out = QStringLiteral("sheet %1 %2 -%3-\n").arg(sheet.page).arg(sheet.absolute).arg(sheet.relative);
  // Three fixed decimals keep the text output identical from run to run.
  auto num = [](double v) { return QString::number(v, 'f', 3); };
  for (const DrawOp& op : sheet.ops) {
    std::visit(
        Overload{
            [&](const TextOp& t) {
              out += QStringLiteral("text %1 %2 %3 [%4]").arg(num(t.origin.x()), num(t.origin.y()), t.item, t.text);
              // The condense factor is written only when it differs from 1.0.
              if (t.condense != 1.0) out += QStringLiteral(" x%1").arg(num(t.condense));
              for (const QGlyphRun& r : t.runs) {
                // Each run is written as its font family and pixel size, followed by glyph
                // index@x,y pairs.
                out += QStringLiteral(" {%1 %2:").arg(r.rawFont().familyName(), num(r.rawFont().pixelSize()));
                const auto idx = r.glyphIndexes();
                const auto pos = r.positions();
                for (qsizetype i = 0; i < idx.size(); ++i)
                  out += QStringLiteral(" %1@%2,%3").arg(idx[i]).arg(num(pos[i].x()), num(pos[i].y()));
                out += u'}';
              }
              out += u'\n';
            },
            [&](const LineOp& l) {
              out += QStringLiteral("line %1 %2 %3 %4 w%5\n")
                         .arg(num(l.line.x1()), num(l.line.y1()), num(l.line.x2()), num(l.line.y2()), num(l.width));
            },
            [&](const FrameOp& f) {
              out += QStringLiteral("frame %1 %2 %3 %4%5\n")
                         .arg(num(f.rect.x()), num(f.rect.y()), num(f.rect.width()), num(f.rect.height()),
                              f.whiteFill ? QStringLiteral(" white") : QString());
            },
            [&](const ImageOp& i) {
              out += QStringLiteral("image %1 %2 %3 %4 %5\n")
                         .arg(num(i.rect.x()), num(i.rect.y()), num(i.rect.width()), num(i.rect.height()), i.item);
            },
        },
        op);
  }
  return out;
}

// Titles are deduplicated within one sheet only. The same title on two sheets is listed twice,
// each time with that sheet's absolute page number. An empty string is returned when nothing is
// incomplete.
QString incompleteNotice(const std::vector<Sheet>& sheets) {
  QStringList named;
  for (const Sheet& sheet : sheets) {
    QStringList seen;
    for (const QString& title : sheet.incomplete) {
      if (seen.contains(title)) continue;
      seen.append(title);
      named.append(QStringLiteral("%1（第 %2 页）").arg(title).arg(sheet.absolute));
    }
  }
  if (named.isEmpty()) return {};
  return QStringLiteral("打印时未能完整显示：") + named.join(QStringLiteral("、"));
}

QString missingCharactersNotice(const std::vector<Sheet>& sheets) {
  // Glyph 0 is the font's empty box (.notdef): what shaping gives a
  // character that neither the item's faces nor the system's fallback hold.
  QList<char32_t> missing;
  bool chinese = false;
  for (const Sheet& sheet : sheets)
    for (const DrawOp& op : sheet.ops) {
      const auto* t = std::get_if<TextOp>(&op);
      if (!t) continue;
      bool boxed = false;
      // A text op with no glyph 0 in any of its runs is skipped entirely.
      for (const QGlyphRun& run : t->runs) boxed = boxed || run.glyphIndexes().contains(0);
      if (!boxed) continue;
      // Every character of a boxed op is checked, not only the ones that produced glyph 0. A
      // character counts as missing when no run's raw font supports it. Spaces, format characters
      // and control characters are skipped because they have no visible glyph.
      for (char32_t c : t->text.toUcs4()) {
        if (missing.contains(c) || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format ||
            QChar::category(c) == QChar::Other_Control)
          continue;
        bool held = false;
        for (const QGlyphRun& run : t->runs) held = held || run.rawFont().supportsCharacter(c);
        if (held) continue;
        missing.append(c);
        // A single Han character among the missing adds the font install hint.
        chinese = chinese || QChar::script(c) == QChar::Script_Han;
      }
    }
  if (missing.isEmpty()) return {};
  // At most 12 characters are quoted. With 15 missing, the notice shows the first 12 and appends
  // the total 15.
  constexpr qsizetype kShown = 12;
  QString shown;
  // fromUcs4 with length 1 converts one code point, which may become a surrogate pair.
  for (qsizetype i = 0; i < std::min(kShown, missing.size()); ++i) shown += QString::fromUcs4(&missing[i], 1);
  QString notice = QStringLiteral("这些字符没有可用的字体，印出来是方框：“%1”").arg(shown);
  if (missing.size() > kShown) notice += QStringLiteral("等 %1 种").arg(missing.size());
  if (chinese) notice += QStringLiteral("；请安装中文字体（如 fonts-noto-cjk）");
  return notice;
}

}  // namespace velmora::report
