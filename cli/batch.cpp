#include "cli/batch.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include "cli/cli_messages.h"
#include "cli/display_name.h"
#include "cli/file_probe.h"
#include "format/file_system.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

bool isDocumentName(const fs::path& p) {
  std::string ext = utf8Path(p.extension());
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".xdx";
}

std::string withoutDocumentExtension(fs::path p) {
  if (isDocumentName(p)) p.replace_extension();
  return utf8Path(p);
}

// The system's reason in the user's language, as strerror gives it
// elsewhere (std::error_code's message is not translated).
std::string reasonOf(int error) { return std::strerror(error); }

// A file's identity: the same file under two names (given twice, a folder
// and a file in it, a link) is one document.
using Identity = FileIdentity;

// Name order: on Windows a backslash sorts as the slash it stands for, so
// that documents come in the order they come in on Linux.
bool inNameOrder(const std::string& a, const std::string& b) {
#ifdef _WIN32
  auto key = [](char c) { return static_cast<unsigned char>(c == '\\' ? '/' : c); };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return key(x) < key(y); });
#else
  return a < b;
#endif
}

bool stderrIsTerminal() {
#ifdef _WIN32
  return ::_isatty(::_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO);
#endif
}

// What a walk has met so far: the folders entered (each once, so that a link
// to a folder above is no loop) and what it skipped.
struct Walk {
  const fs::path& top;
  const std::string& given;  // the folder as the user wrote it
  std::vector<NamedDocument>& found;
  std::vector<UnreadableFolder>& unreadable;
  std::vector<UnreadableFolder>& skipped;
  std::set<Identity> folders;
  std::string text(const fs::path& p) const { return inStyleOf(given, utf8Path(p)); }
};

// Walks `folder` and below: documents into `found`, folders that cannot be
// read into `unreadable`, in name order. A folder that can be listed but not
// entered (read without execute permission) counts as unreadable as a whole:
// nothing in it can be opened. An entry that vanished meanwhile is no error.
// Links to folders are followed, each folder entered once; a `.xdx` that is
// no file (a dangling link, a FIFO, a device) is skipped and reported.
void walk(const fs::path& folder, Walk& w) {
#ifndef _WIN32
  // On Windows a folder that can be listed can be entered: listing it
  // below tells whether it can be read.
  if (::access(folder.c_str(), R_OK | X_OK) != 0) {
    if (errno != ENOENT) w.unreadable.push_back({w.text(folder), reasonOf(errno)});
    return;
  }
#endif
  if (auto id = fileIdentity(utf8Path(folder)); id && !w.folders.insert(*id).second) return;
  int error = 0;
  const std::optional<std::vector<std::string>> names = listFolder(utf8Path(folder), error);
  if (!names) {
    if (error != ENOENT) w.unreadable.push_back({w.text(folder), reasonOf(error)});
    return;
  }
  std::vector<fs::path> entries;
  entries.reserve(names->size());
  for (const std::string& name : *names) entries.push_back(folder / systemPath(name));
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    const EntryKind kind = entryKind(utf8Path(entry));
    if (kind == EntryKind::kFolder) {  // a link to a folder too
      walk(entry, w);
      continue;
    }
    if (!isDocumentName(entry)) continue;
    switch (kind) {
      // A regular file, or a name that cannot be asked for want of
      // permission: opening it then tells why.
      case EntryKind::kFile:
      case EntryKind::kUnreachable:
        w.found.push_back({w.text(entry), withoutDocumentExtension(entry.lexically_relative(w.top))});
        break;
      case EntryKind::kOther: w.skipped.push_back({w.text(entry), "跳过：不是普通文件，不是申报文档"}); break;
      case EntryKind::kMissing: w.skipped.push_back({w.text(entry), "跳过：链接指向的文件不存在"}); break;
      case EntryKind::kFolder: break;
    }
  }
}

}  // namespace

std::string inStyleOf([[maybe_unused]] const std::string& folder, std::string path) {
#ifdef _WIN32
  if (folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos)
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

Batch collectDocuments(const std::vector<std::string>& inputs) {
  Batch batch;
  // Each file once, under the name it was met by first.
  std::set<Identity> files;
  std::set<std::string> unknown;  // names without a file: each reported once
  auto add = [&](NamedDocument document) {
    const auto id = fileIdentity(document.path);
    if (id ? files.insert(*id).second : unknown.insert(document.path).second)
      batch.documents.push_back(std::move(document));
  };
  for (const auto& input : inputs) {
    const fs::path top = systemPath(input);
    if (entryKind(input) != EntryKind::kFolder) {
      add({input, withoutDocumentExtension(top.filename())});
      continue;
    }
    std::vector<NamedDocument> found;
    const std::size_t unreadableBefore = batch.unreadableFolders.size();
    const std::size_t skippedBefore = batch.skipped.size();
    Walk w{top, input, found, batch.unreadableFolders, batch.skipped, {}};
    walk(top, w);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return inNameOrder(a.path, b.path); });
    // A folder that could not be read is reported as such, not as empty.
    if (found.empty() && batch.unreadableFolders.size() == unreadableBefore && batch.skipped.size() == skippedBefore)
      batch.emptyFolders.push_back(input);
    for (NamedDocument& d : found) add(std::move(d));
  }
  return batch;
}

bool reportCollectionProblems(const Batch& batch) {
  for (const auto& folder : batch.unreadableFolders) report(folder.path, "无法读取文件夹：" + folder.reason);
  for (const auto& entry : batch.skipped) report(entry.path, entry.reason);
  for (const auto& folder : batch.emptyFolders)
    std::fprintf(stderr, "未找到 .xdx 文档：%s\n", displayPath(folder).c_str());
  return !batch.emptyFolders.empty() || !batch.unreadableFolders.empty() || !batch.skipped.empty();
}

// A terminal that can take the progress line back: one that knows escapes.
// TERM=dumb (Emacs's shell, a serial console) would show "\033[K" as text.
bool terminalClearsLines() {
#ifdef _WIN32
  return stderrIsTerminal();
#else
  const char* term = std::getenv("TERM");
  return stderrIsTerminal() && term && *term && std::string_view(term) != "dumb";
#endif
}

void forEachInParallel(std::size_t count, const std::string& verb, const std::function<void(std::size_t)>& work) {
  const bool progress = count >= 20 && terminalClearsLines();
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex out;
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      work(i);
      std::size_t finished = ++done;
      if (progress && (finished % 10 == 0 || finished == count)) {
        std::lock_guard lock(out);
        std::fprintf(stderr, "\r%s %zu/%zu", verb.c_str(), finished, count);
        std::fflush(stderr);
      }
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>(cores, count);
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  if (progress) std::fprintf(stderr, "\r\033[K");
}

void printSummary(const std::array<std::size_t, 3>& counts) {
  if (!stderrIsTerminal()) return;
  std::fprintf(stderr, "共 %zu 份：完整 %zu，有问题 %zu，无法读取 %zu\n", counts[0] + counts[1] + counts[2], counts[0],
               counts[1], counts[2]);
}

}  // namespace velmora::cli
