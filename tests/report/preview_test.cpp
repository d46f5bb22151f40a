// The preview window offscreen: navigation, zoom, drawing only what is in
// view, printing a range, saving and reopening the PDF.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QWidgetAction>
#include <filesystem>
#include <set>

#include "app/preview/preview_window.h"
#include "app/preview/report_preview.h"
#include "app/preview/status_window.h"
#include "gui/scripted_window_services.h"
#include "report_test_support.h"

namespace velmora::preview {
namespace {

// Every test of this fixture gets a fresh preview of the sample document's eleven sheets, shown at
// 900 by 700 with pending events processed. The fit and keyboard tests rely on that, because the
// viewport has its real size and the window can take focus only after it has been shown.
class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    // This is a static call made before the window is built. Whatever print choices the class
    // keeps between windows therefore start out the same in every test, whatever an earlier test
    // printed.
    PreviewWindow::forgetPrintChoices();
    window = std::make_unique<PreviewWindow>(test::sheetsOf(test::openedFixture("sample.xdx").record(), false),
                                             services, nullptr);
    window->resize(900, 700);
    window->show();
    // Lets the show and resize take effect, so the scroll area's viewport has its final size
    // before any fit or render is measured.
    QApplication::processEvents();
  }
  // Stands in for the window's dialogs and message boxes. Tests queue answers in reportPaths and
  // read back what was asked and shown: shown(), errorTitles, reportDialogs, reportProposals and
  // lastOver. It is declared before the window, so the window is destroyed first and never
  // outlives the services it was given.
  test::ScriptedWindowServices services;
  std::unique_ptr<PreviewWindow> window;
};

// The sample document lays out as 11 sheets, and a new preview starts at zoom 1.0, the paper's own
// size.
TEST_F(Preview, OpensModalAtActualSize) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("报表预览"));
  EXPECT_TRUE(window->isModal());
  EXPECT_EQ(window->view()->count(), 11);
  EXPECT_DOUBLE_EQ(window->view()->zoom(), 1.0);
}

// The sheet is shown at the size of the paper it will be printed on.
TEST(PreviewPaper, SheetsHaveThePapersSize) {
  // The paper sizes are in inches. A4 is 210 by 297 mm, so it is 8.268 by 11.693 inches.
  struct Case {
    QPageSize paper;
    double width, height;  // inches
  } cases[] = {{QPageSize(QPageSize::A4), 8.268, 11.693}, {QPageSize(QPageSize::Letter), 8.5, 11.0}};
  const auto sheets = test::sheetsOf(test::openedFixture("sample.xdx").record(), false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper.name().toStdString());
    test::ScriptedWindowServices services;
    PreviewWindow window(sheets, services, nullptr, c.paper);
    SheetView* view = window.view();
    // Sheet 0 gives the width and sheet 10, the last, gives the height. Every sheet is expected on
    // the one paper.
    EXPECT_NEAR(view->pageInches(0).width(), c.width, 0.001);
    EXPECT_NEAR(view->pageInches(10).height(), c.height, 0.001);
    // The pixel size is the inch size times the logical horizontal DPI, truncated. At 96 dpi an A4
    // width of 8.268 inches gives 793.7 and so 793 pixels. The height uses the horizontal DPI too.
    EXPECT_EQ(view->pageRect(0).width(), static_cast<int>(view->pageInches(0).width() * view->logicalDpiX()));
    EXPECT_EQ(view->pageRect(0).height(), static_cast<int>(view->pageInches(0).height() * view->logicalDpiX()));
  }
}

// Without a printer (these tests see no CUPS at all) the paper follows the
// locale: Letter where it measures in US units, A4 elsewhere.
TEST(PreviewPaper, WithoutAPrinterThePaperOfTheLocale) {
  // Only en_US expects Letter here. en_GB, zh_CN and de_DE expect A4.
  struct Case {
    const char* locale;
    QPageSize::PageSizeId paper;
  } cases[] = {
      {"zh_CN", QPageSize::A4}, {"en_US", QPageSize::Letter}, {"de_DE", QPageSize::A4}, {"en_GB", QPageSize::A4}};
  for (const Case& c : cases)
    EXPECT_EQ(paperForLocale(QLocale(QString::fromLatin1(c.locale))).id(), c.paper) << c.locale;
  // This is the precondition of the last check: with no printer in sight, defaultPaper() must fall
  // back to the system locale's paper.
  EXPECT_TRUE(QPrinterInfo::availablePrinters().isEmpty());
  EXPECT_EQ(defaultPaper().id(), paperForLocale(QLocale::system()).id());
}

// One readout of the zoom, no button that repeats it.
TEST_F(Preview, ZoomShownOnce) {
  // Counts labels, buttons and actions whose trimmed text is "100%". Exactly one must show the
  // zoom at start.
  int shown = 0;
  for (QLabel* label : window->findChildren<QLabel*>()) shown += label->text().trimmed() == u"100%";
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) shown += button->text().trimmed() == u"100%";
  for (QAction* action : window->findChildren<QAction*>()) shown += action->text().trimmed() == u"100%";
  EXPECT_EQ(shown, 1);
}

TEST_F(Preview, NavigationStaysWithinTheSheets) {
  // The steps run in order on the same window, so each expected index depends on the step before.
  // Indices are zero-based, 0 to 10. Next at the last sheet, previous at the first, and goTo(99)
  // all stay within that range.
  struct Step {
    std::function<void(PreviewWindow&)> act;
    int expected;
  } steps[] = {
      {[](PreviewWindow& w) { w.next(); }, 1},     {[](PreviewWindow& w) { w.last(); }, 10},
      {[](PreviewWindow& w) { w.next(); }, 10},    {[](PreviewWindow& w) { w.goTo(4); }, 4},
      {[](PreviewWindow& w) { w.previous(); }, 3}, {[](PreviewWindow& w) { w.first(); }, 0},
      {[](PreviewWindow& w) { w.previous(); }, 0}, {[](PreviewWindow& w) { w.goTo(99); }, 10},
  };
  for (const auto& s : steps) {
    s.act(*window);
    EXPECT_EQ(window->current(), s.expected);
  }
}

TEST_F(Preview, KeysDriveIt) {
  // The window must be active, and the scroll area focused, for the key sequences to reach the
  // window's shortcuts.
  QApplication::setActiveWindow(window.get());
  QWidget* focus = window->findChild<QScrollArea*>();
  focus->setFocus();
  struct Step {
    QKeySequence keys;
    int sheet;
    // The zoom does not move by a fixed amount. From 1.0, one step in gives 1.25, one step out
    // returns to 1.0, and a second step out gives 0.8.
    double zoom;
  } steps[] = {
      {QKeySequence(Qt::Key_PageDown), 1, 1.0}, {QKeySequence(Qt::Key_End), 10, 1.0},
      {QKeySequence(Qt::Key_PageUp), 9, 1.0},   {QKeySequence(Qt::Key_Home), 0, 1.0},
      {QKeySequence(Qt::Key_Plus), 0, 1.25},    {QKeySequence(Qt::Key_Minus), 0, 1.0},
      {QKeySequence(Qt::Key_Minus), 0, 0.8},
  };
  for (const Step& s : steps) {
    QTest::keySequence(focus, s.keys);
    EXPECT_EQ(window->current(), s.sheet) << s.keys.toString().toStdString();
    EXPECT_NEAR(window->view()->zoom(), s.zoom, 1e-9) << s.keys.toString().toStdString();
  }
  // Escape must hide the window, as closing a modal dialog does.
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

// Two steps out from 1.25 pass 1.0 and land on 0.8. The fits may leave slack: up to 60 pixels of
// height for the whole sheet, and up to 80 pixels of width for the page width.
TEST_F(Preview, ZoomAndFits) {
  window->zoomIn();
  EXPECT_NEAR(window->view()->zoom(), 1.25, 1e-9);
  window->zoomOut();
  window->zoomOut();
  EXPECT_NEAR(window->view()->zoom(), 0.8, 1e-9);
  auto* viewport = window->findChild<QScrollArea*>()->viewport();
  window->fitWholeSheet();
  EXPECT_LE(window->view()->pageRect(0).height(), viewport->height());
  EXPECT_GT(window->view()->pageRect(0).height(), viewport->height() - 60);
  window->fitWidth();
  EXPECT_LE(window->view()->pageRect(0).width(), viewport->width());
  EXPECT_GT(window->view()->pageRect(0).width(), viewport->width() - 80);
}

// The render region is sheet 3's rectangle shrunk by 10 pixels on each side, so no neighbouring
// sheet touches it. Only sheet 3 may then be painted.
TEST_F(Preview, DrawsOnlyTheSheetsInView) {
  SheetView* view = window->view();
  QImage img(view->size(), QImage::Format_ARGB32);
  view->render(&img, QPoint(), QRegion(view->pageRect(3).adjusted(10, 10, -10, -10)));
  EXPECT_EQ(view->lastPainted(), std::vector<int>{3});
}

// setFromTo takes 1-based sheet numbers, so 3 to 4 prints two pages. The expected texts tell those
// two pages apart.
TEST_F(Preview, PrintsTheChosenRange) {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(3, 4);
  window->printTo(printer);
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(dir.filePath("printed.pdf"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 2);
  EXPECT_TRUE(doc->page(0)->text(QRectF()).contains(u"一、数据表"));
  EXPECT_TRUE(doc->page(1)->text(QRectF()).contains(u"-3-"));
}

// A failed save and a failed open leave the report in view with its 11 sheets. The saved PDF then
// reopens as 11 A4 pages, and drawing stays limited to the pages in view.
TEST_F(Preview, SavesAndOpensThePdf) {
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(window->saveAs(dir.filePath("saved.pdf").toStdString(), &error)) << error.toStdString();
  EXPECT_FALSE(window->saveAs(dir.filePath("no/such/dir/x.pdf").toStdString(), &error));
  EXPECT_FALSE(window->openPdf(dir.filePath("missing.pdf").toStdString()));
  EXPECT_EQ(window->view()->count(), 11);
  ASSERT_TRUE(window->openPdf(dir.filePath("saved.pdf").toStdString()));
  EXPECT_EQ(window->view()->count(), 11);
  EXPECT_NEAR(window->view()->pageInches(0).width(), 8.27, 0.01);  // A4 without a printer
  window->last();
  EXPECT_EQ(window->current(), 10);
  QImage img(window->view()->size(), QImage::Format_ARGB32);
  window->view()->render(&img, QPoint(), QRegion(window->view()->pageRect(10)));
  EXPECT_EQ(window->view()->lastPainted(), std::vector<int>{10});
}

// Opens the print dialog of `window` as the print command does, lets `fill`
// set its controls while it is shown, and accepts it.
void printThroughDialog(PreviewWindow& window, const std::function<void(QPrintDialog&)>& fill) {
  // print() blocks in the dialog's modal loop. A zero-delay timer is therefore the way to act on
  // the dialog while it is open. The lambda finds the dialog as the active modal widget, and an
  // ASSERT inside it leaves only the lambda. Capturing by reference is sound because print()
  // returns only after the dialog closes.
  QTimer::singleShot(0, &window, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    fill(*dialog);
    dialog->accept();
  });
  window.print();
}

// Finds a dialog control by its object name. When the name is absent it records a non-fatal
// failure and returns null.
template <class W>
W* control(QPrintDialog& dialog, const char* name) {
  W* w = dialog.findChild<W*>(QLatin1String(name));
  if (!w) ADD_FAILURE() << "no control " << name;
  return w;
}

// Without any printer the dialog offers printing to a file only, with no
// copies, collation, duplex or printer setup, and the typed selection.
// The toolbar's 保存 and 打开 ask for the file through the window's services
// and tell a failure in an error box over the preview, under its title.
TEST_F(Preview, SaveAndOpenGoThroughTheWindowsDialogs) {
  // The cases run in order on one window and depend on each other. "open the saved one" reads the
  // named.pdf that "save without extension" wrote, and the GBK open reads the file the GBK save
  // wrote.
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  test::writeFile(folder + "/not-a.pdf", "plain text, no PDF");
#ifndef _WIN32
  // A folder copied from Windows keeps its GBK name (张三 as D5 C5 C8 FD),
  // which the dialogs hand over as its bytes.
  const std::string gbkFolder = folder + "/\xD5\xC5\xC8\xFD";
  // Creates a folder whose name is the raw GBK bytes, with no UTF-8 decoding, on platforms other
  // than Windows.
  std::filesystem::create_directory(gbkFolder);
#endif
  struct Case {
    const char* name;
    const char* action;
    std::optional<std::string> answer;
    std::string error;    // the box's text; empty: no box
    std::string written;  // a file the action must have written
    // An error of "?" accepts any non-empty text, for messages that come from the system. An empty
    // answer (nullopt) stands for a cancelled dialog.
    int sheetsShownAfter;
  } cases[] = {
      {"save cancelled", "保存", std::nullopt, "", "", 11},
      {"save without extension", "保存", folder + "/named", "", folder + "/named.pdf", 11},
      {"save into a missing folder", "保存", folder + "/no/such/x.pdf", "?", "", 11},
      {"open cancelled", "打开", std::nullopt, "", "", 11},
      {"open a missing file", "打开", folder + "/missing.pdf", "无法打开“" + folder + "/missing.pdf”。", "", 11},
      {"open no PDF", "打开", folder + "/not-a.pdf", "无法打开“" + folder + "/not-a.pdf”。", "", 11},
      {"open the saved one", "打开", folder + "/named.pdf", "", "", 11},
#ifndef _WIN32
      {"save into a folder named in GBK", "保存", gbkFolder + "/report", "", gbkFolder + "/report.pdf", 11},
      {"open from a folder named in GBK", "打开", gbkFolder + "/report.pdf", "", "", 11},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case recorded and queues exactly one answer for the one file dialog
    // this action must open.
    services.script.shown.clear();
    services.errorTitles.clear();
    services.reportDialogs.clear();
    services.reportPaths = {c.answer};
    QAction* action = nullptr;
    for (QAction* a : window->findChildren<QAction*>())
      if (a->text() == QString::fromUtf8(c.action)) action = a;
    ASSERT_TRUE(action);
    action->trigger();
    ASSERT_EQ(services.reportDialogs.size(), 1u);
    EXPECT_EQ(services.reportDialogs[0],
              std::string_view(c.action) == "保存" ? ReportFileDialog::Save : ReportFileDialog::Open);
    EXPECT_EQ(services.lastOver, window.get());
    if (c.error.empty()) {
      // The message is streamed only when the expectation fails, that is when shown() is not
      // empty, so front() always has an element to read.
      EXPECT_TRUE(services.shown().empty()) << services.shown().front().text;
    } else {
      ASSERT_EQ(services.shown().size(), 1u);
      EXPECT_EQ(services.shown()[0].kind, "error");
      if (c.error != "?") {
        EXPECT_EQ(services.shown()[0].text, c.error);
      }
      EXPECT_FALSE(services.shown()[0].text.empty());
      EXPECT_EQ(services.errorTitles, std::vector<std::string>{"报表预览"});
    }
    if (!c.written.empty()) {
      EXPECT_TRUE(test::readFile(c.written).starts_with("%PDF-"));
    }
    EXPECT_EQ(window->view()->count(), c.sheetsShownAfter);
    // The window shows a PDF only after an open that succeeded. showReport() then returns to the
    // report, so every case starts from the generated sheets.
    EXPECT_EQ(window->showsPdf(), c.answer && std::string_view(c.action) == "打开" && c.error.empty());
    window->showReport();
  }
  // The failed save into no/such must not have created the missing folders.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no"))));
}

// Printing to a file that cannot be written says so over the preview.
TEST_F(Preview, PrintToAnUnwritableFileShowsTheError) {
  // Printing to an unwritable path must end in one error box. The box is titled like the preview
  // and is placed over the preview window.
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
  window->printTo(printer);
  ASSERT_EQ(services.shown().size(), 1u);
  EXPECT_EQ(services.shown()[0].kind, "error");
  EXPECT_FALSE(services.shown()[0].text.empty());
  EXPECT_EQ(services.errorTitles, std::vector<std::string>{"报表预览"});
  EXPECT_EQ(services.lastOver, window.get());
}

// With no printer the printers box holds a single entry, printing to a file. The typed selection
// 1,3,5-7 must print exactly those sheet numbers. `checked` proves that the lambda ran at all.
TEST_F(Preview, WithoutPrinterOffersWhatAFileHonours) {
  QTemporaryDir dir;
  bool checked = false;
  printThroughDialog(*window, [&](QPrintDialog& d) {
    EXPECT_EQ(control<QComboBox>(d, "printers")->count(), 1);
    for (const char* hidden : {"copies", "collate", "duplex", "properties"})
      EXPECT_FALSE(control<QWidget>(d, hidden)->isVisibleTo(&d)) << hidden;
    EXPECT_TRUE(control<QRadioButton>(d, "pagesRadioButton")->isEnabled());
    control<QLineEdit>(d, "filename")->setText(dir.filePath("typed.pdf"));
    control<QRadioButton>(d, "pagesRadioButton")->setChecked(true);
    EXPECT_TRUE(control<QLineEdit>(d, "pagesLineEdit")->isEnabled());
    control<QLineEdit>(d, "pagesLineEdit")->setText(QStringLiteral("1,3,5-7"));
    checked = true;
  });
  ASSERT_TRUE(checked);
  QFile file(dir.filePath("typed.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(test::sheetNumbers(file.readAll()), (std::vector<int>{1, 3, 5, 6, 7}));
}

// What the dialog offers for a file is honoured: the range, copies with and
// without collation, reverse order, and the paper.
TEST_F(Preview, PrintToFileHonoursTheOptions) {
  // A from value of 0 means no range was set, so every sheet prints. Paper size is checked on the
  // first page in points, within one point of the requested size.
  struct Case {
    const char* name;
    int from, to;
    int copies;
    bool collate, reverse;
    QPageSize::PageSizeId paper;
    std::vector<int> sheets;
  } cases[] = {
      {"all", 0, 0, 1, false, false, QPageSize::A4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"range", 3, 5, 1, false, false, QPageSize::A4, {3, 4, 5}},
      {"collated", 2, 3, 2, true, false, QPageSize::Letter, {2, 3, 2, 3}},
      {"uncollated", 2, 3, 2, false, false, QPageSize::A4, {2, 2, 3, 3}},
      {"reverse", 9, 11, 1, false, true, QPageSize::A4, {11, 10, 9}},
      {"reverse copies", 1, 2, 2, true, true, QPageSize::A4, {2, 1, 2, 1}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QString::fromLatin1(c.name) + ".pdf"));
    printer.setPageSize(QPageSize(c.paper));
    if (c.from) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(c.from, c.to);
    }
    printer.setCopyCount(c.copies);
    printer.setCollateCopies(c.collate);
    printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    window->printTo(printer);
    QFile file(printer.outputFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(test::sheetNumbers(pdf), c.sheets);
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(doc);
    const QSizeF size = doc->page(0)->pageSizeF();
    EXPECT_NEAR(size.width(), QPageSize(c.paper).sizePoints().width(), 1);
    EXPECT_NEAR(size.height(), QPageSize(c.paper).sizePoints().height(), 1);
  }
}

// A pure function from the chosen zero-based sheets to the order they are written. For {4, 6},
// three copies, uncollated and reversed: the reversed list {6, 4} has each entry repeated three
// times, giving 6, 6, 6, 4, 4, 4. An empty choice stays empty, and zero copies still yield one
// copy.
TEST(FileSheetOrder, CopiesCollationReverse) {
  struct Case {
    std::vector<int> chosen;
    int copies;
    bool collate, reverse;
    std::vector<int> expected;
  } cases[] = {
      {{0, 1, 2}, 1, false, false, {0, 1, 2}},
      {{0, 1, 2}, 2, true, false, {0, 1, 2, 0, 1, 2}},
      {{0, 1, 2}, 2, false, false, {0, 0, 1, 1, 2, 2}},
      {{0, 1, 2}, 1, true, true, {2, 1, 0}},
      {{4, 6}, 3, false, true, {6, 6, 6, 4, 4, 4}},
      {{}, 2, true, false, {}},
      {{1}, 0, true, false, {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(fileSheetOrder(c.chosen, c.copies, c.collate, c.reverse), c.expected);
}

// The page range offers all sheets, typed sheets or from-to, never "the
// current page"; copies, collation and printer setup only with a printer.
TEST(PreviewPrintOptions, OfferTheRangesAndWhatAPrinterAllows) {
  using D = QAbstractPrintDialog;
  // The page range is always offered, while the current page and the selection never are.
  // Collation and the page-size setting depend only on whether a printer exists.
  for (bool printer : {false, true}) {
    SCOPED_TRACE(printer);
    const D::PrintDialogOptions o = PreviewWindow::printOptions(printer);
    EXPECT_TRUE(o.testFlag(D::PrintPageRange));
    EXPECT_FALSE(o.testFlag(D::PrintCurrentPage));
    EXPECT_FALSE(o.testFlag(D::PrintSelection));
    EXPECT_EQ(o.testFlag(D::PrintCollateCopies), printer);
    EXPECT_EQ(o.testFlag(D::PrintShowPageSize), printer);
  }
}

TEST(PreviewStatus, ShowsTheSheetNumber) {
  StatusWindow status(nullptr);
  // %p in the message is replaced by the sheet number that is passed in.
  status.show(QStringLiteral("正在生成第%p页"), 5);
  EXPECT_EQ(status.windowTitle(), QStringLiteral("报表状态"));
  EXPECT_EQ(status.findChild<QLabel*>()->text(), QStringLiteral("正在生成第5页"));
  status.show(QStringLiteral("正在打印第%p页"), 12);
  EXPECT_EQ(status.findChild<QLabel*>()->text(), QStringLiteral("正在打印第12页"));
}

// Returns the first action with exactly this text. It records a non-fatal failure and returns null
// when there is none.
QAction* actionNamed(PreviewWindow& window, const char* text) {
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == QString::fromUtf8(text)) return a;
  ADD_FAILURE() << "no action " << text;
  return nullptr;
}

// Returns an empty array when the file cannot be opened. A file that was never written therefore
// reads as containing no sheets.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every control of Qt's print dialog the preview reaches by its object name
// is there, of the class expected: a Qt that renamed one would otherwise
// lose that part of the dialog without a word.
TEST_F(Preview, TheDialogsControlsAreFoundByTheirNames) {
  // Builds the dialog without showing it. Each name in printDialogControls() must match exactly
  // one widget, and that widget must inherit the listed class.
  QPrinter printer(QPrinter::HighResolution);
  std::unique_ptr<QPrintDialog> dialog(window->makePrintDialog(printer));
  ASSERT_FALSE(printDialogControls().empty());
  for (const DialogControl& c : printDialogControls()) {
    SCOPED_TRACE(c.name);
    const QList<QWidget*> found = dialog->findChildren<QWidget*>(QLatin1String(c.name));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0]->inherits(c.className)) << found[0]->metaObject()->className();
  }
}

// A typed selection that is no selection, or none of whose pages the report
// has, is refused in the dialog, which stays open; a better one prints.
TEST_F(Preview, AnEmptySelectionIsRefusedForAFile) {
  // Both "7-3", a range running backwards, and the empty text are unrecognised. "20-30" parses,
  // but it lies beyond sheet 11.
  struct Case {
    const char* typed;
    std::string said;
  } cases[] = {
      {"abc", "页码“abc”无法识别。请输入页码或页码范围，以逗号分隔，例如“1,3,5-7”。"},
      {"20-30", "所选页码“20-30”不在第1至11页之内。"},
      {"7-3", "页码“7-3”无法识别。请输入页码或页码范围，以逗号分隔，例如“1,3,5-7”。"},
      {"", "页码“”无法识别。请输入页码或页码范围，以逗号分隔，例如“1,3,5-7”。"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    services.script.shown.clear();
    const QString file = dir.filePath(QStringLiteral("typed-%1.pdf").arg(QString::fromLatin1(c.typed).size()));
    bool refused = false;
    // The first accept, with the bad selection, must leave the dialog open with one error shown.
    // Typing 3 and accepting again then closes it. That second accept adds no further message, so
    // exactly one error remains after print() returns, and the file holds sheet 3 alone.
    QTimer::singleShot(0, window.get(), [&] {
      auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(d);
      control<QLineEdit>(*d, "filename")->setText(file);
      control<QRadioButton>(*d, "pagesRadioButton")->setChecked(true);
      control<QLineEdit>(*d, "pagesLineEdit")->setText(QString::fromLatin1(c.typed));
      d->accept();
      refused = d->isVisible() && services.shown().size() == 1;
      control<QLineEdit>(*d, "pagesLineEdit")->setText(QStringLiteral("3"));
      d->accept();
    });
    window->print();
    EXPECT_TRUE(refused);
    ASSERT_EQ(services.shown().size(), 1u);
    EXPECT_EQ(services.shown()[0].kind, "error");
    EXPECT_EQ(services.shown()[0].text, c.said);
    EXPECT_EQ(test::sheetNumbers(readAll(file)), std::vector<int>{3});
  }
}

// An opened PDF file prints: to a file its chosen pages, in the order and
// copies asked for (the file itself when it is all of it, once).
TEST_F(Preview, AnOpenedPdfPrintsToAFile) {
  // The report is saved and reopened, so what prints afterwards comes from the opened PDF rather
  // than from the generated sheets.
  QTemporaryDir dir;
  const QString opened = dir.filePath(QStringLiteral("opened.pdf"));
  QString error;
  ASSERT_TRUE(window->saveAs(opened.toStdString(), &error)) << error.toStdString();
  ASSERT_TRUE(window->openPdf(opened.toStdString()));
  struct Case {
    const char* name;
    QString ranges;  // empty: all
    int copies;
    bool collate, reverse;
    std::vector<int> sheets;
    bool theFileItself;
  } cases[] = {
      {"all", {}, 1, true, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
      {"typed", QStringLiteral("2,4-5"), 1, true, false, {2, 4, 5}, false},
      {"reverse", QStringLiteral("9-11"), 1, true, true, {11, 10, 9}, false},
      {"copies uncollated", QStringLiteral("1-2"), 2, false, false, {1, 1, 2, 2}, false},
      {"copies collated reversed", QStringLiteral("1-2"), 2, true, true, {2, 1, 2, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf")));
    if (!c.ranges.isEmpty()) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setPageRanges(QPageRanges::fromString(c.ranges));
    }
    printer.setCopyCount(c.copies);
    printer.setCollateCopies(c.collate);
    printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    window->printTo(printer);
    EXPECT_TRUE(services.shown().empty());
    const QByteArray printed = readAll(printer.outputFileName());
    EXPECT_EQ(test::sheetNumbers(printed), c.sheets);
    EXPECT_EQ(printed == readAll(opened), c.theFileItself);
  }
}

// With a PDF file open, 打印 offers its pages (no fitting: the file is
// printed as it is), 保存 saves a copy, and 返回报表, shown only then, brings
// the generated report back.
TEST_F(Preview, AnOpenedPdfPrintsSavesAndGivesWayToTheReport) {
  QTemporaryDir dir;
  const QString opened = dir.filePath(QStringLiteral("申请书.pdf"));
  // A file of three sheets, so that what is shown is told from the report.
  test::writeFile(opened.toStdString(), report::pdfBytes({window->view()->sheets()[2], window->view()->sheets()[4],
                                                          window->view()->sheets()[6]})
                                            .toStdString());
  QAction* back = actionNamed(*window, "返回报表");
  ASSERT_TRUE(back);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool pdfShown;
    int pages;
  } steps[] = {
      {"the report", [] {}, false, 11},
      {"opened", [&] { ASSERT_TRUE(window->openPdf(opened.toStdString())); }, true, 3},
      {"printed to a file",
       [&] {
         printThroughDialog(*window, [&](QPrintDialog& d) {
           // The to-box is limited to the file's three pages, and fitting to the printable area is
           // disabled.
           EXPECT_EQ(control<QSpinBox>(d, "to")->maximum(), 3);
           auto* fit = d.findChild<QCheckBox*>(QStringLiteral("fitToPrintable"));
           ASSERT_TRUE(fit);
           EXPECT_FALSE(fit->isEnabled());
           control<QLineEdit>(d, "filename")->setText(dir.filePath(QStringLiteral("printed.pdf")));
           control<QRadioButton>(d, "pagesRadioButton")->setChecked(true);
           control<QLineEdit>(d, "pagesLineEdit")->setText(QStringLiteral("3,1"));
         });
         // The typed 3,1 selects file pages 1 and 3, which hold report sheets 3 and 7. They print
         // in ascending page order, not in the typed order.
         EXPECT_EQ(test::sheetNumbers(readAll(dir.filePath(QStringLiteral("printed.pdf")))), (std::vector<int>{3, 7}));
       },
       true, 3},
      {"saved as a copy",
       [&] {
         services.reportPaths = {dir.filePath(QStringLiteral("copy")).toStdString()};
         actionNamed(*window, "保存")->trigger();
         // The proposal for the copy is the opened file's name with -副本. The answer "copy", which
         // has no extension, is written as copy.pdf with the same bytes as the opened file.
         EXPECT_EQ(services.reportProposals.back(), dir.filePath(QStringLiteral("申请书-副本.pdf")).toStdString());
         EXPECT_EQ(readAll(dir.filePath(QStringLiteral("copy.pdf"))), readAll(opened));
       },
       true, 3},
      {"back", [&] { back->trigger(); }, false, 11},
      {"saved the report",
       [&] {
         services.reportPaths = {dir.filePath(QStringLiteral("report.pdf")).toStdString()};
         actionNamed(*window, "保存")->trigger();
         EXPECT_EQ(test::sheetNumbers(readAll(dir.filePath(QStringLiteral("report.pdf")))).size(), 11u);
       },
       false, 11},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(window->showsPdf(), s.pdfShown);
    EXPECT_EQ(back->isVisible(), s.pdfShown);
    EXPECT_EQ(window->view()->count(), s.pages);
    // The view keeps no generated sheets while it shows a PDF. Going back restores all 11.
    EXPECT_EQ(window->view()->sheets().size(), s.pdfShown ? 0u : 11u);
    EXPECT_TRUE(services.shown().empty()) << services.shown().front().text;
  }
}

// 保存 proposes the document's own name with ".pdf", in its folder; 打开
// starts there too.
TEST_F(Preview, TheFileDialogsProposeTheDocumentsPdf) {
  // Both the save dialog and the open dialog must be offered exactly this path.
  window->setProposedPdfPath("/data/课题/申请书.pdf");
  struct Case {
    const char* action;
    ReportFileDialog dialog;
  } cases[] = {{"保存", ReportFileDialog::Save}, {"打开", ReportFileDialog::Open}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    services.reportProposals.clear();
    services.reportDialogs.clear();
    actionNamed(*window, c.action)->trigger();
    ASSERT_EQ(services.reportDialogs, std::vector<ReportFileDialog>{c.dialog});
    EXPECT_EQ(services.reportProposals, std::vector<std::string>{"/data/课题/申请书.pdf"});
  }
}

// The saved dialog name wins over the pending path. Only the last suffix of the file name is
// replaced, and case is ignored, so A.XDX becomes A.pdf. A dot inside a folder name is not a
// suffix. A document with neither name gets a fixed name with no folder, and GBK bytes pass
// through unchanged.
TEST(ProposedPdfPath, TheDocumentsNameInItsFolder) {
  struct Case {
    const char* name;
    std::string saved, pending;
    std::string expected;
  } cases[] = {
      {"saved document", "/data/课题/申请书.xdx", "", "/data/课题/申请书.pdf"},
      {"upper-case suffix", "/data/A.XDX", "", "/data/A.pdf"},
      {"dots in the name", "/data/v1.2.final.xdx", "", "/data/v1.2.final.pdf"},
      {"no suffix", "/data/plain", "", "/data/plain.pdf"},
      {"a dot in a folder only", "/data/v1.2/plain", "", "/data/v1.2/plain.pdf"},
      {"about to be opened", "", "/srv/待审.xdx", "/srv/待审.pdf"},
      {"the saved one first", "/data/a.xdx", "/srv/b.xdx", "/data/a.pdf"},
      {"never saved", "", "", "课题申请评审书.pdf"},
      // Names copied from Windows are GBK bytes (张三 as D5 C5 C8 FD), kept.
      {"in a GBK folder", "/data/\xD5\xC5\xC8\xFD/a.xdx", "", "/data/\xD5\xC5\xC8\xFD/a.pdf"},
      {"a GBK name", "/data/\xD5\xC5\xC8\xFD.xdx", "", "/data/\xD5\xC5\xC8\xFD.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormState state;
    if (!c.saved.empty()) state.setSaveDialogName(c.saved);
    if (!c.pending.empty()) state.setPendingPath(c.pending);
    EXPECT_EQ(proposedPdfPath(state), c.expected);
  }
}

// Ctrl and the wheel zoom in and out a step a notch (finer wheels add up);
// the wheel alone scrolls.
TEST_F(Preview, CtrlAndTheWheelZoom) {
  // A delta of 120 is one notch and makes one zoom step. Two deltas of 60 add up: the first
  // changes nothing and the second completes the notch, giving 1.25. A delta of -240 takes two
  // steps, 1.25 to 1.0 to 0.8. Without Ctrl the wheel only scrolls.
  QWidget* viewport = window->findChild<QScrollArea*>()->viewport();
  struct Step {
    Qt::KeyboardModifiers modifiers;
    int delta;
    double zoom;
  } steps[] = {
      {Qt::ControlModifier, 120, 1.25}, {Qt::ControlModifier, -120, 1.0}, {Qt::NoModifier, -120, 1.0},
      {Qt::ControlModifier, 60, 1.0},   {Qt::ControlModifier, 60, 1.25},  {Qt::ControlModifier, -240, 0.8},
      {Qt::NoModifier, 120, 0.8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.delta << (s.modifiers ? " with Ctrl" : ""));
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, s.delta), Qt::NoButton, s.modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_NEAR(window->view()->zoom(), s.zoom, 1e-9);
  }
}

// After a page number and Enter the keys belong to the sheets again.
TEST_F(Preview, EnterInThePageBoxGivesTheKeysBackToTheSheets) {
  // The box counts from 1, so typing 5 and pressing Return shows sheet index 4. Focus must then
  // leave the box, and the following keys go to whichever widget has focus.
  QApplication::setActiveWindow(window.get());
  auto* box = window->findChild<QSpinBox*>();
  ASSERT_TRUE(box);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("5"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(window->current(), 4);
  EXPECT_NE(QApplication::focusWidget(), box);
  struct Step {
    Qt::Key key;
    int sheet;
    double zoom;
  } steps[] = {{Qt::Key_Home, 0, 1.0}, {Qt::Key_End, 10, 1.0}, {Qt::Key_Plus, 10, 1.25}, {Qt::Key_Minus, 10, 1.0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
    QTest::keyClick(QApplication::focusWidget(), s.key);
    EXPECT_EQ(window->current(), s.sheet);
    EXPECT_NEAR(window->view()->zoom(), s.zoom, 1e-9);
  }
}

// Without a mouse: every button of the toolbar has its key, the key does
// what the button does, and the stops Tab reaches are named for a screen
// reader.
TEST_F(Preview, EveryButtonHasItsKeyAndEveryStopItsName) {
  QApplication::setActiveWindow(window.get());
  auto* bar = window->findChild<QToolBar*>();
  ASSERT_TRUE(bar);
  for (QAction* a : bar->actions()) {
    // Separators, actions without a widget and actions without text are skipped.
    if (a->isSeparator() || bar->widgetForAction(a) == nullptr || a->text().isEmpty()) continue;
    if (qobject_cast<QWidgetAction*>(a)) continue;  // the page box and the labels
    EXPECT_FALSE(a->shortcuts().isEmpty()) << a->text().toStdString();
  }

  QWidget* sheets = window->findChild<QScrollArea*>();
  sheets->setFocus();
  // Takes a pointer to a fit member and always starts it from zoom 1.0. The two expected zooms
  // must differ, or the shortcut checks below could not tell Ctrl+0 from Ctrl+2.
  auto zoomAfter = [&](auto fit) {
    window->setZoom(1.0);
    (window.get()->*fit)();
    return window->view()->zoom();
  };
  const double whole = zoomAfter(&PreviewWindow::fitWholeSheet), width = zoomAfter(&PreviewWindow::fitWidth);
  ASSERT_NE(whole, width);
  struct Step {
    QKeySequence keys;
    double zoom;
  } fits[] = {{QKeySequence(Qt::CTRL | Qt::Key_0), whole}, {QKeySequence(Qt::CTRL | Qt::Key_2), width}};
  for (const Step& s : fits) {
    SCOPED_TRACE(s.keys.toString().toStdString());
    window->setZoom(1.0);
    QTest::keySequence(sheets, s.keys);
    EXPECT_NEAR(window->view()->zoom(), s.zoom, 1e-9);
  }

  // Saving and opening ask through the window's dialogs; after an opened
  // PDF, Alt+Left goes back to the report.
  QTemporaryDir dir;
  const std::string pdf = dir.filePath(QStringLiteral("saved.pdf")).toStdString();
  // Ctrl+S must ask through the services' save dialog and write the queued path. Alt+Left, after
  // the PDF is opened, must hide 返回报表. Ctrl+O with a cancelled answer still records the open
  // dialog.
  services.reportPaths = {pdf};
  QTest::keySequence(sheets, QKeySequence(Qt::CTRL | Qt::Key_S));
  ASSERT_EQ(services.reportDialogs, std::vector<ReportFileDialog>{ReportFileDialog::Save});
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  ASSERT_TRUE(window->openPdf(pdf));
  QAction* back = actionNamed(*window, "返回报表");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isVisible());
  QTest::keySequence(sheets, QKeySequence(Qt::ALT | Qt::Key_Left));
  EXPECT_FALSE(back->isVisible());
  services.reportPaths = {std::nullopt};
  QTest::keySequence(sheets, QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(services.reportDialogs.back(), ReportFileDialog::Open);

  std::set<QString> names;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // A stop is a widget that is visible, enabled and reachable by Tab. Each stop must carry a
    // non-empty accessible name that no other stop shares. Exactly two stops are expected, named
    // 页码 and 报表.
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()) continue;
    // The parts of a composite control (the page box's line edit) are not stops.
    if (w->parentWidget() && (w->parentWidget()->focusPolicy() & Qt::TabFocus)) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    const QString name = face ? face->text(QAccessible::Name) : QString();
    EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className();
    EXPECT_TRUE(names.insert(name).second) << name.toStdString() << " twice";
  }
  EXPECT_EQ(names, (std::set<QString>{QStringLiteral("页码"), QStringLiteral("报表")}));
}

// The zoom's readout keeps its width: the buttons after it stay in place.
TEST_F(Preview, TheToolbarsButtonsKeepTheirPlaces) {
  auto* bar = window->findChild<QToolBar*>();
  ASSERT_TRUE(bar);
  // Processes events first, so the toolbar has relaid itself after a zoom change before the four
  // buttons' x positions are read.
  const auto places = [&] {
    QApplication::processEvents();
    std::vector<int> x;
    for (const char* text : {"打印", "保存", "打开", "关闭"})
      x.push_back(bar->widgetForAction(actionNamed(*window, text))->x());
    return x;
  };
  const std::vector<int> at100 = places();
  for (double zoom : {0.1, 0.5, 2.0, 8.0}) {
    SCOPED_TRACE(zoom);
    window->setZoom(zoom);
    EXPECT_EQ(places(), at100);
  }
}

// The printer's printable area is a thin dashed rectangle on each generated
// sheet, inside the margins the printer leaves.
TEST_F(Preview, ThePrintableAreaIsShown) {
  // The dash is found by this exact colour, pixel by pixel. The margins are left, top, right and
  // bottom in points. An opened PDF's pages must show no rectangle even when margins are set.
  const QColor dash(90, 140, 210);
  struct Case {
    const char* name;
    QMarginsF margins;  // points
    bool pdf;
    bool shown;
  } cases[] = {
      {"no margins", {}, false, false},
      {"margins", {18, 30, 12, 24}, false, true},
      {"even margins", {36, 36, 36, 36}, false, true},
      {"a PDF file's pages", {18, 30, 12, 24}, true, false},
  };
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(window->saveAs(dir.filePath(QStringLiteral("saved.pdf")).toStdString(), &error));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pdf) {
      ASSERT_TRUE(window->openPdf(dir.filePath(QStringLiteral("saved.pdf")).toStdString()));
    }
    SheetView* view = window->view();
    view->setUnprintable(c.margins);
    const QRect sheet = view->pageRect(1), area = view->printableRect(1);
    EXPECT_EQ(area.isEmpty(), !c.shown);
    // The sheet alone, its corner at the image's.
    QImage image(sheet.size(), QImage::Format_RGB32);
    // The region starts at the sheet, and the target offset is zero, so the sheet's top-left
    // corner lands at the image's origin. For that reason sheet.topLeft() is subtracted below.
    view->render(&image, QPoint(), QRegion(sheet));
    int dashPixels = 0;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y) dashPixels += image.pixelColor(x, y) == dash;
    if (!c.shown) {
      EXPECT_EQ(dashPixels, 0);
      continue;
    }
    // Converts points to pixels. At 96 dpi a left margin of 18 points is 24 pixels from the
    // sheet's edge, allowed to be one pixel off.
    const double px = view->logicalDpiX() / 72.0;
    EXPECT_NEAR(area.left() - sheet.left(), c.margins.left() * px, 1);
    EXPECT_NEAR(area.top() - sheet.top(), c.margins.top() * px, 1);
    EXPECT_NEAR(sheet.right() - area.right(), c.margins.right() * px, 1);
    EXPECT_NEAR(sheet.bottom() - area.bottom(), c.margins.bottom() * px, 1);
    // Dashed: about half of the rectangle's outline, and nothing else.
    const int outline = 2 * (area.width() + area.height());
    EXPECT_GT(dashPixels, outline / 4);
    EXPECT_LT(dashPixels, outline);
    EXPECT_NE(image.pixelColor(area.center() - sheet.topLeft()), dash);
    EXPECT_NE(image.pixelColor(area.left() - sheet.left() - 2, area.center().y() - sheet.top()), dash);
  }
}

}  // namespace
}  // namespace velmora::preview

namespace velmora::preview {
namespace {

// The status line names what the sheets show cut, and only then; it speaks
// of the generated report, not of an opened PDF.
TEST(PreviewIncomplete, TheStatusLineNamesWhatIsCut) {
  std::string endless;
  // Sixteen copies of the title are too long for the 课题类别 cell even at the smallest size. A single
  // copy fits.
  for (int i = 0; i < 16; ++i) endless += "教育部人文社会科学重点研究基地重大项目";
  struct Case {
    const char* name;
    std::string cell;
    QString shown;  // empty: no status line
  } cases[] = {
      {"whole", "教育部人文社会科学重点研究基地重大项目", QString()},
      {"cut", endless, QStringLiteral("打印时未能完整显示：研究课题第1行“课题类别”（第 4 页）")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record rec = test::openedFixture("sample.xdx").record();
    rec.setCell(Field::ResearchedProject, 0, 2, c.cell);
    test::ScriptedWindowServices services;
    // Each case builds its own window from its own record, because the message depends on what is
    // cut in that record.
    PreviewWindow window(test::sheetsOf(rec, false), services, nullptr);
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    auto* line = window.findChild<QLabel*>(QStringLiteral("incomplete"));
    ASSERT_TRUE(line);
    // The label, found by its object name incomplete, is visible only when text is cut. It names
    // the field, its row and the sheet, and always carries the same accessible name.
    EXPECT_EQ(line->isVisible(), !c.shown.isEmpty());
    EXPECT_EQ(line->text(), c.shown);
    EXPECT_EQ(line->accessibleName(), QStringLiteral("报表提示"));
    if (c.shown.isEmpty()) continue;
    // An opened PDF hides it; back at the report it shows again.
    QTemporaryDir dir;
    const std::string pdf = dir.filePath(QStringLiteral("other.pdf")).toStdString();
    QString error;
    ASSERT_TRUE(window.saveAs(pdf, &error)) << error.toStdString();
    // Opening a PDF must hide the line, and showReport() must bring it back.
    ASSERT_TRUE(window.openPdf(pdf));
    EXPECT_FALSE(line->isVisible());
    window.showReport();
    EXPECT_TRUE(line->isVisible());
  }
}

}  // namespace
}  // namespace velmora::preview
