#include "report/pdf_font_objects.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace velmora::report {

std::optional<std::string> rewriteType0Fonts(
    std::string_view pdf, const std::function<std::optional<std::string>(std::string_view map)>& fixMap, int& changes) {
  changes = 0;
  try {
    QPDF doc;
    doc.setSuppressWarnings(true);
    doc.processMemoryFile("report", pdf.data(), pdf.size());
    int made = 0;
    for (QPDFObjectHandle font : doc.getAllObjects()) {
      if (!font.isDictionary() || !font.getKey("/Type").isNameAndEquals("/Font") ||
          !font.getKey("/Subtype").isNameAndEquals("/Type0"))
        continue;
      if (QPDFObjectHandle map = font.getKey("/ToUnicode"); map.isStream()) {
        const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
        const std::string_view stream(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        if (std::optional<std::string> fixed = fixMap(stream)) {
          map.replaceStreamData(*fixed, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
          ++made;
        }
      }
      QPDFObjectHandle cid = font.getKey("/DescendantFonts");
      if (!cid.isArray() || cid.getArrayNItems() < 1) continue;
      cid = cid.getArrayItem(0);
      QPDFObjectHandle name = cid.getKey("/FontDescriptor").getKey("/FontName");
      // "/ABCDEF+Name": a subset tag is six capitals and a plus sign.
      if (!name.isName() || name.getName().find('+') != 7) continue;
      for (QPDFObjectHandle f : {font, cid}) {
        if (f.getKey("/BaseFont").isNameAndEquals(name.getName())) continue;
        f.replaceKey("/BaseFont", QPDFObjectHandle::newName(name.getName()));
        ++made;
      }
    }
    if (made == 0) return std::nullopt;
    QPDFWriter writer(doc);
    writer.setOutputMemory();
    // Streams go out as they were written: inflating and deflating the
    // embedded fonts again would cost more than everything else here.
    writer.setStreamDataMode(qpdf_s_preserve);
    // The same sheets give the same bytes.
    writer.setDeterministicID(true);
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    changes = made;
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
  } catch (const std::exception&) {
    // A file qpdf cannot read is no PDF of ours: left as it is.
    changes = 0;
    return std::nullopt;
  }
}

}  // namespace velmora::report
