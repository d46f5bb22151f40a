/*
 * Rewrites a PDF held in memory through qpdf, compressing every stream, and returns the new bytes
 * as a string without touching disk.
 */
#include "compressed_pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace velmora::test {

std::string compressedPdf(std::string_view pdf) {
  QPDF doc;
  doc.processMemoryFile("qt", pdf.data(), pdf.size());
  QPDFWriter writer(doc);
  writer.setOutputMemory();
  // qpdf_s_compress compresses the streams that qpdf can compress.
  writer.setStreamDataMode(qpdf_s_compress);
  writer.write();
  const auto out = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
}

}  // namespace velmora::test
