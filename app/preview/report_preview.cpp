/*
 * Builds the report's sheets from a fresh working copy under a status window, then runs the modal
 * preview over them with a PDF name derived from the document's path; a generation error ends it
 * before any preview opens.
 */
#include "app/preview/report_preview.h"

#include "app/preview/preview_window.h"
#include "app/preview/status_window.h"
#include "document/form_state.h"
#include "report/report_fill.h"
#include "report/report_render.h"

namespace velmora {

std::string withNameEnding(const std::string& path, std::string_view ending) {
#ifdef _WIN32
  // With no separator, npos + 1 wraps to 0, so the whole path is the name.
  const std::size_t nameStart = path.find_last_of("/\\:") + 1;
#else
  const std::size_t nameStart = path.rfind('/') + 1;
#endif
  const std::size_t dot = path.rfind('.');
  // A dot counts only inside the file name: "a.b/c" gives "a.b/c.pdf", and "a/b" gives "a/b.pdf".
  const std::size_t stem = dot != std::string::npos && dot >= nameStart ? dot : path.size();
  return path.substr(0, stem) + std::string(ending);
}

std::string proposedPdfPath(const FormState& state) {
  const std::string& document = !state.saveDialogName().empty() ? state.saveDialogName() : state.pendingPath();
  if (document.empty()) return "课题申请评审书.pdf";
  return withNameEnding(document, ".pdf");
}

QString showReportPreview(QWidget* parent, const FormState& state, WindowServices& services) {
  std::vector<report::Sheet> sheets;
  QString error;
  {
    // The working copy lives only while the sheets are made; every call
    // starts again from the stored layout.
    const report::Report working = report::filledReport(state.record(), state.formal());
    preview::StatusWindow status(parent);
    sheets = report::generateSheets(
        working, [&](int sheet) { status.show(QStringLiteral("正在生成第%p页"), sheet); }, &error);
  }
  // Any error text means no preview; the sheets made so far are dropped.
  if (!error.isEmpty()) return error;
  preview::PreviewWindow window(std::move(sheets), services, parent);
  window.setProposedPdfPath(proposedPdfPath(state));
  window.setWindowState(window.windowState() | Qt::WindowMaximized);
  window.exec();
  return {};
}

}  // namespace velmora
