// Velmora课题申报系统（个人版）: starts the window, opens the document named on
// the command line, runs until the window is closed.
#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "app/qt_window_services.h"
#include "app/termination_signals.h"
#include "app/translations.h"
#include "app/window_fonts.h"
#include "app/window_palette.h"
#include "document/messages.h"
#include "format/standard_streams.h"

int main(int argc, char** argv) {
  velmora::keepStandardStreamsTaken();
  // Answered before Qt starts: no window, no display needed.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("velmora %s\n", VELMORA_VERSION);
    return 0;
  }
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf(
        "用法: velmora [文档.xdx]\n"
        "Velmora课题申报系统（个人版）：填写、检查、保存和打印课题申请书。\n"
        "给出文档时程序启动后打开它。\n\n"
        "  -h, --help     显示本帮助并退出\n"
        "      --version  显示版本并退出\n");
    return 0;
  }
#ifndef _WIN32
  // Started where there is no display at all (a text console, ssh without
  // X forwarding, cron), Qt aborts with a core dump and advice to reinstall
  // the program. Say what is missing instead.
  const bool platformGiven =
      !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || std::any_of(argv + 1, argv + argc, [](const char* a) {
        return std::string_view(a) == "-platform" || std::string_view(a) == "--platform";
      });
  if (!platformGiven && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "velmora：没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置）。"
                 "请在桌面中启动本程序；在命令行中检查、导出或打印文档请用 velmora-cli。\n");
    return 1;
  }
#endif
  QApplication app(argc, argv);
  // No display name: Qt would append it to every dialog's title, and the
  // boxes carry exactly the titles the program gives them.
  QApplication::setApplicationName(QString::fromUtf8(velmora::msg::kAppTitle.data()));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmora.Velmora"));
  velmora::registerWindowFonts();
  velmora::useWindowStyle();
  velmora::installChineseTranslations(app);

  velmora::QtWindowServices services;
  velmora::MainWindow window(services);
  services.setOwner(&window);
  services.setOpenFolder(QCoreApplication::applicationDirPath());
  // Ended from outside (a shutdown, the terminal closed), the window first
  // writes the edits the recovery copy does not hold yet, for the next start
  // to offer.
  const auto writeLastEdits = [&window] {
    window.writeRecoveryCopy();
    window.recovery().flush();
  };
  velmora::runBeforeTerminationSignals(&window, writeLastEdits);
  // So does a window whose display went away; the guard ends before the
  // window does.
  const velmora::BeforeUnexpectedExit displayLost(writeLastEdits);

  // Centred first, so that the boxes of the command-line open are centred
  // on the window they belong to. On a screen smaller than the window (a
  // small one, or a large scale: 852 x 562 at 150 % on 1024 x 600) the
  // window is made to fit and its form scrolls; its top left corner stays on
  // the screen in any case, and with it the title bar the user moves the
  // window by.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    // The frame is known only once shown: 16 and 40 pixels hold the usual
    // borders and title bars. Short of height alone, the window takes the
    // width of the scroll bar the form then needs, not to scroll sideways too.
    QSize size = window.size();
    if (size.height() > available.height() - 40) {
      size.setHeight(available.height() - 40);
      size.setWidth(size.width() + window.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    size.setWidth(std::min(size.width(), available.width() - 16));
    window.resize(size);
    QRect frame = window.frameGeometry();
    frame.moveCenter(available.center());
    window.move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
  }
#ifdef _WIN32
  // Windows hands over the command line in UTF-16, which Qt keeps whole.
  window.startUp(QCoreApplication::arguments().mid(1));
#else
  // A file name is its bytes: a document copied from Windows keeps its GBK
  // name (张三.xdx as D5 C5 C8 FD), which a decoded argument would turn into
  // replacement characters naming no file. QApplication has taken its own
  // options out of argv.
  window.startUpWithRawArguments(std::vector<std::string>(argv + 1, argv + argc));
#endif
  window.show();
  return QApplication::exec();
}
