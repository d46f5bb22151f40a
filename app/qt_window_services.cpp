#include "app/qt_window_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "app/dialog_file_names.h"
#include "document/document_actions.h"
#include "document/messages.h"

namespace velmora {
namespace {

const QString kFilter = QStringLiteral("XDX数据交换文件 (*.xdx)");
QString q(const std::string& s) { return QString::fromStdString(s); }
QString appTitle() { return q(std::string(msg::kAppTitle)); }

}  // namespace

std::optional<std::string> QtWindowServices::askOpenPath() {
  QFileDialog dialog(owner_, QStringLiteral("请选择需要打开的项目文件"), openFolder_, kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A name typed for a file that does not exist is accepted; opening reports it.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("xdx"));
  dialog.setOption(QFileDialog::HideNameFilterDetails);  // the filter reads "XDX数据交换文件"
  if (!lastOpened_.isEmpty()) dialog.selectFile(lastOpened_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  lastOpened_ = dialog.selectedFiles().first();
  return dialogFileNameBytes(lastOpened_);
}

std::optional<std::string> QtWindowServices::askSavePath(const std::string& proposedName) {
  // The dialog opens in the folder of the document it proposes, so that
  // accepting it replaces that document and no namesake in the working folder.
  const DialogStart start = dialogStartFor(proposedName);
  QFileDialog dialog(owner_, QStringLiteral("请输入要保存的文件名："), start.folder, kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("xdx"));
  // Replacing the proposed file is what the user asked for; no second question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (!start.name.isEmpty()) dialog.selectFile(start.name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return withDefaultExtension(dialogFileNameBytes(dialog.selectedFiles().first()));
}

void QtWindowServices::showMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, appTitle(), q(text), QMessageBox::Ok, owner_);
  box.exec();
}

void QtWindowServices::showInformation(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), q(text), QMessageBox::Ok, owner_);
  box.exec();
}

void QtWindowServices::showError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, appTitle(), q(text), QMessageBox::Ok, owner_);
  box.exec();
}

bool QtWindowServices::confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), q(text), QMessageBox::Yes | QMessageBox::No,
                  owner_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool QtWindowServices::confirmNoByDefault(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), q(text), QMessageBox::Yes | QMessageBox::No,
                  owner_);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

Answer QtWindowServices::askYesNoCancel(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), q(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

std::optional<std::string> QtWindowServices::askReportPath(ReportFileDialog which, QWidget* over,
                                                           const std::string& proposed) {
  const bool save = which == ReportFileDialog::Save;
  // A bare name has no folder of its own: the dialog's usual one.
  const DialogStart start = dialogStartFor(proposed);
  QFileDialog dialog(over, save ? QStringLiteral("保存报表") : QStringLiteral("打开报表"), start.folder,
                     QStringLiteral("PDF 文件 (*.pdf)"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The suffix is added before the dialog checks for a file to replace, so
  // that "victim" asks before "victim.pdf" is overwritten.
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (save && !start.name.isEmpty()) dialog.selectFile(start.name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialogFileNameBytes(dialog.selectedFiles().first());
}

void QtWindowServices::showErrorOver(QWidget* over, const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, q(title), q(text), QMessageBox::Ok, over);
  box.exec();
}

void QtWindowServices::showInformationOver(QWidget* over, const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Information, q(title), q(text), QMessageBox::Ok, over);
  box.exec();
}

void QtWindowServices::openExternally(const std::string& urlOrPath) {
  QUrl url(q(urlOrPath));
  if (url.scheme().isEmpty()) url = QUrl::fromLocalFile(q(urlOrPath));
  // A system without xdg-open or a browser has nothing to open it with:
  // said, not left to look as though the click did nothing.
  if (!QDesktopServices::openUrl(url))
    showError(msg::errorBoxText("无法打开“" + urlOrPath + "”：没有找到可以打开它的程序"));
}

void QtWindowServices::beep() { QApplication::beep(); }

}  // namespace velmora
