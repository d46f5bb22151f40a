/*
 * Implements the shared test helpers declared in test_support.h. ScriptedPrompter answers each
 * dialog from the front of its matching queue and records what it was shown, so a test can queue
 * answers beforehand and check what was asked afterwards. The path helpers give paths as UTF-8
 * bytes, and TempDir owns a fresh folder for its lifetime. The rest build ready-made form states,
 * records and documents, and turn records and texts into readable failure messages.
 */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "record/gbk.h"
#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora::test {

std::optional<std::string> ScriptedPrompter::askOpenPath() {
  // Counted even when no answer is queued, so a test can check how many times the dialog opened.
  ++openDialogs;
  // An empty queue answers as if the dialog were cancelled.
  if (openAnswers.empty()) return std::nullopt;
  auto a = openAnswers.front();
  openAnswers.pop_front();
  return a;
}

std::optional<std::string> ScriptedPrompter::askSavePath(const std::string& proposed) {
  // Recorded before an answer is taken, so the proposed name is kept even when the dialog is
  // cancelled.
  proposedSaveNames.push_back(proposed);
  if (saveAnswers.empty()) return std::nullopt;
  auto a = saveAnswers.front();
  saveAnswers.pop_front();
  return a;
}

bool ScriptedPrompter::confirm(const std::string& t) {
  shown.push_back({"confirm", t});
  // With no answer queued the confirmation is declined.
  if (confirmAnswers.empty()) return false;
  bool a = confirmAnswers.front();
  confirmAnswers.pop_front();
  return a;
}

// Shares confirmAnswers with confirm, so the order in which the two kinds of confirmation are
// asked decides which queued answer each one gets.
bool ScriptedPrompter::confirmNoByDefault(const std::string& t) {
  shown.push_back({"confirm-no", t});
  if (confirmAnswers.empty()) return false;
  const bool a = confirmAnswers.front();
  confirmAnswers.pop_front();
  return a;
}

Answer ScriptedPrompter::askYesNoCancel(const std::string& t) {
  shown.push_back({"question", t});
  // With no answer queued the question is cancelled.
  if (choiceAnswers.empty()) return Answer::Cancel;
  Answer a = choiceAnswers.front();
  choiceAnswers.pop_front();
  return a;
}

namespace {
// A UTF-8 path as the streams take it on every system (on Windows a narrow
// path would be read in the ANSI code page).
std::filesystem::path utf8Path(const std::string& path) { return std::u8string(path.begin(), path.end()); }
}  // namespace

bool runsUnderWine() {
#ifdef _WIN32
  // Wine's ntdll exports its version; Windows' has no such function.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  // GetProcAddress gives null when the export is absent, so the result is true only inside Wine.
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

std::string fixture(const std::string& name) {
  // Joined with '/', then make_preferred turns the separators into the system's own.
  std::filesystem::path path = utf8Path(std::string(VELMORA_FIXTURES) + "/" + name);
  const std::u8string utf8 = path.make_preferred().u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string readFile(const std::string& path) {
  std::ifstream in(utf8Path(path), std::ios::binary);
  // Opened in binary mode so the bytes come back unchanged, with no newline translation.
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(utf8Path(path), std::ios::binary);
  out << bytes;
}

std::string gbk(const std::string& utf8) {
  auto b = utf8ToGbk(utf8);
  // Throws when the conversion gives no value rather than returning partial bytes.
  if (!b) throw std::runtime_error("not GBK: " + utf8);
  return *b;
}

std::string inCodeUnits(const std::string& ascii, std::size_t width, bool bigEndian, bool mark) {
  std::string out;
  auto unit = [&](char32_t c) {
    // For "A" at width 2 this writes 00 41 in big-endian order and 41 00 in little-endian order; a
    // mark comes first as FE FF or FF FE.
    for (std::size_t b = 0; b < width; ++b)
      out.push_back(static_cast<char>((c >> (8 * (bigEndian ? width - 1 - b : b))) & 0xFF));
  };
  if (mark) unit(0xFEFF);
  for (char c : ascii) unit(static_cast<unsigned char>(c));
  return out;
}

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp: a random name, made only if it is new.
  std::random_device random;
  // Tries up to 100 random names; create_directory gives false for a name that already exists, so
  // an existing folder is never taken.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      dir_ = candidate;
      dir_.make_preferred();
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
#else
  std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer in place with the name of the folder it made.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
#endif
}

std::string TempDir::path(const std::string& name) const {
  // The name is read as UTF-8 on every system, not in the ANSI code page.
  std::filesystem::path joined = dir_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
  const std::u8string utf8 = joined.make_preferred().u8string();
  return std::string(utf8.begin(), utf8.end());
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
  std::filesystem::remove_all(dir_, ec);
}

FormState editedState() {
  FormState s;
  s.setText(Field::ProjectName, "未保存的编辑");
  s.setText(Field::PostCode, "123");
  ScriptedPrompter none;
  s.editCell(Field::MainActor, 0, 0, "张三", none);
  // The check runs after the edits, so its problem list describes the edited record.
  s.runCheck();
  s.setSaveDialogName("/earlier/choice.xdx");
  return s;
}

FormState savableState() {
  FormState s;
  s.setText(Field::ProjectName, "课题");
  s.setText(Field::Presider, "王");
  s.setText(Field::ContactMail, "w@x.cn");
  return s;
}

Record completeRecord() {
  Record r = Record::initial();
  for (const FieldDef& d : allFields()) {
    switch (d.kind) {
      case Kind::Text:
        // Text fields other than user fields keep their initial values.
        if (isUserField(d.id)) r.setText(d.id, "填");
        break;
      case Kind::Masked: r.setText(d.id, "123456789012"); break;
      case Kind::Choice: r.setChoice(d.id, 1); break;
      case Kind::LongText: r.setLines(d.id, {"第一行", "第二行"}); break;
      case Kind::Table:
        for (int row = 0; row < d.table.storedRows; ++row)
          for (int c = 0; c < d.table.columns; ++c)
            if (r.cell(d.id, row, c).empty()) r.setCell(d.id, row, c, "格");
        break;
    }
  }
  // These three settings replace what the loop wrote for those fields.
  r.setText(Field::PostCode, "100875");
  r.setText(Field::BudgetTotal, "150000");
  r.setChoice(Field::Purpose, -1);
  return r;
}

std::string document(const std::string& body, const std::string& encoding) {
  std::string text = "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>\n<XMLPackage>" + body +
                     "</XMLPackage>\n";
  // Only this exact spelling is re-encoded; for any other name the text stays UTF-8, whatever the
  // declaration says.
  if (encoding == "GBK" || encoding == "gbk") return gbk(text);
  return text;
}

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    // Bytes from 0x80 up pass through unchanged so UTF-8 text stays readable; a tab becomes \x09.
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

}  // namespace

std::string rowName(std::string_view text, std::size_t most) {
  std::string out = "\"";
  std::size_t pos = 0;
  // Counts code points, not bytes: "abc" with most 2 gives "ab…" (3 bytes).
  for (std::size_t shown = 0; pos < text.size() && shown < most; ++shown) {
    const std::size_t start = pos;
    const char32_t c = nextCodePoint(text, pos);
    // A control character (C0, DEL or C1), or a byte that is part of no
    // UTF-8 character: each of its bytes escaped.
    const bool stray = c == 0xFFFD && pos - start == 1;
    if (stray || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      for (std::size_t i = start; i < pos; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
        out += hex;
      }
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  if (pos == text.size()) return out + "\"";
  return out + "…\" (" + std::to_string(text.size()) + " bytes)";
}

std::string firstDifference(const Record& a, const Record& b) {
  for (const FieldDef& d : allFields()) {
    // Each kind is compared through its own accessor.
    const bool same = d.kind == Kind::Table      ? a.rows(d.id) == b.rows(d.id)
                      : d.kind == Kind::LongText ? a.lines(d.id) == b.lines(d.id)
                      : d.kind == Kind::Choice   ? a.choice(d.id) == b.choice(d.id)
                                                 : a.text(d.id) == b.text(d.id);
    if (same) continue;
    if (d.kind != Kind::Table)
      return std::string(d.name) + ": " + quoted(a.valueText(d.id)) + " became " + quoted(b.valueText(d.id));
    // Row by row, then cell by cell, so the message names the first differing cell, as Name[2][0].
    for (std::size_t r = 0; r < a.rows(d.id).size(); ++r)
      for (std::size_t c = 0; c < a.rows(d.id)[r].size(); ++c)
        if (a.rows(d.id)[r][c] != b.rows(d.id)[r][c])
          return std::string(d.name) + "[" + std::to_string(r) + "][" + std::to_string(c) +
                 "]: " + quoted(a.rows(d.id)[r][c]) + " became " + quoted(b.rows(d.id)[r][c]);
  }
  // No field differed.
  return "";
}

}  // namespace velmora::test
