#pragma once
// The file a dialog's answer names, as the bytes of its name.
#include <QString>
#include <string>

namespace velmora {

// Qt shows a file name that is no UTF-8 (张三.xdx in GBK, copied from
// Windows) decoded, each stray byte a replacement character, and a dialog
// hands it back so: as UTF-8 it names no file, or another one. Such a name
// (and each such folder on its way) is looked up in its folder among the
// names that decode to it; when exactly one does, that entry's bytes are the
// name. Any other name is its UTF-8, which is also what Windows' own names
// are.
std::string dialogFileNameBytes(const QString& chosen);

// Where a dialog starts that proposes the file `path` (its bytes): the
// folder it shows and the text of its name field. That is the file's
// folder and name, but Qt can neither show nor enter a folder whose name is
// no UTF-8: the dialog then starts in the last folder on the way that it
// can show, and the name field holds the rest of the way ("����/a.xdx"),
// which dialogFileNameBytes takes back to the bytes. A relative path has
// no folder of its own (empty: the dialog's usual one).
struct DialogStart {
  QString folder;
  QString name;
};
DialogStart dialogStartFor(const std::string& path);

}  // namespace velmora
