/*
 * Keeps one tab-separated line per file, keyed by its encoded local-file URL and carrying page,
 * selected, tree and open fields. Remember rewrites the whole store through UpdateLockedFile,
 * putting the new line first and copying older lines of other files after it up to kMax. Find
 * reads lines in order and parses the first one carrying the key. Runs and ParseRuns pack and
 * unpack the open nodes, and TreeFingerprint hashes the count, depths and display texts of the
 * nodes.
 */
#include "app/file_positions.h"

#include "app/locked_file.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "support/settings.h"
#include "tree/node_tree.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

namespace velloran {
namespace {

// Open nodes as ascending runs "a-b" or single numbers, comma-separated: a tree opened
// level by level is mostly runs.
QByteArray Runs(const QVector<int> &sorted) {
  QByteArray out;
  // Example: [1,2,3,5,8,9] gives "1-3,5,8-9". j walks to the last member of each consecutive
  // stretch, and i restarts just after it.
  for (qsizetype i = 0; i < sorted.size();) {
    qsizetype j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
      ++j;
    if (!out.isEmpty()) out += ',';
    out += QByteArray::number(sorted[i]);
    if (j > i) out += '-' + QByteArray::number(sorted[j]);
    i = j + 1;
  }
  return out;
}

std::optional<QVector<int>> ParseRuns(const QByteArray &text) {
  QVector<int> out;
  // An empty field means no open nodes, not a failure.
  if (text.isEmpty()) return out;
  for (const QByteArray &run : text.split(',')) {
    const QList<QByteArray> ends = run.split('-');
    bool ok1 = false, ok2 = true;
    const int from = ends[0].toInt(&ok1);
    const int to = ends.size() == 2 ? ends[1].toInt(&ok2) : from;
    // Rejects a second dash, negative or reversed ends, and any run not above the previous one, so
    // the result stays strictly ascending. For example, "3-5,4" fails because 4 <= 5.
    if (!ok1 || !ok2 || ends.size() > 2 || from < 0 || to < from ||
        (!out.isEmpty() && from <= out.back()))
      return std::nullopt;
    for (int k = from; k <= to; ++k)
      out.push_back(k);
  }
  return out;
}

QByteArray FileKey(const QString &file) { return QUrl::fromLocalFile(file).toEncoded(); }

} // namespace

QByteArray TreeFingerprint(const TQuorTreeNodes &tree) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const TQuorTreeNode *n = tree.FirstRoot(); n; n = n->GetNext()) {
    // Each node's depth goes in with its text, so the fingerprint depends on the nesting as well
    // as on the texts.
    const QByteArray depth = QByteArray::number(n->Depth());
    hash.addData(depth);
    hash.addData(QByteArrayView("\t", 1));
    hash.addData(
        QByteArrayView(n->DisplayText().data(), static_cast<qsizetype>(n->DisplayText().size())));
    hash.addData(QByteArrayView("\n", 1));
  }
  // The result looks like "count:" followed by 40 hex digits of SHA-1.
  return QByteArray::number(tree.Count()) + ':' + hash.result().toHex();
}

QString FilePositions::DefaultPath() {
  if (DataFolder().empty()) return {};
  return QFile::decodeName(QByteArray::fromStdString(DataFolder())) +
         QStringLiteral("positions.txt");
}

QByteArray FilePositions::Line(const FilePosition &p) {
  return FileKey(p.file) + "\tpage=" + QByteArray::number(p.page) +
         "\tselected=" + QByteArray::number(p.selected) + "\ttree=" + p.tree +
         "\topen=" + Runs(p.expanded);
}

std::optional<FilePosition> FilePositions::Parse(const QByteArray &line) {
  const QList<QByteArray> fields = line.split('\t');
  if (fields.size() < 2) return std::nullopt;
  const QUrl url = QUrl::fromEncoded(fields[0]);
  if (!url.isLocalFile()) return std::nullopt;
  FilePosition p;
  p.file = url.toLocalFile();
  for (qsizetype i = 1; i < fields.size(); ++i) {
    const qsizetype eq = fields[i].indexOf('=');
    if (eq < 0) return std::nullopt;
    const QByteArray name = fields[i].left(eq), value = fields[i].mid(eq + 1);
    bool ok = true;
    if (name == "page") {
      p.page = value.toInt(&ok);
    } else if (name == "selected") {
      p.selected = value.toInt(&ok);
    } else if (name == "tree") {
      p.tree = value;
    } else if (name == "open") {
      const std::optional<QVector<int>> runs = ParseRuns(value);
      if (!runs) return std::nullopt;
      p.expanded = *runs;
    } // names a later version adds are passed over
    // A number that does not parse rejects the whole line, not just that field.
    if (!ok) return std::nullopt;
  }
  return p;
}

std::optional<FilePosition> FilePositions::Find(const QString &canonicalFile) const {
  if (path_.isEmpty() || canonicalFile.isEmpty()) return std::nullopt;
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // The trailing tab stops a path from matching a longer path that begins with it, such as a.iep
  // against a.iep.bak.
  const QByteArray key = FileKey(canonicalFile) + '\t';
  while (!f.atEnd()) {
    // trimmed drops the line end that readLine keeps.
    const QByteArray line = f.readLine().trimmed();
    if (line.startsWith(key)) return Parse(line);
  }
  return std::nullopt;
}

bool FilePositions::Remember(const FilePosition &position) const {
  if (path_.isEmpty() || position.file.isEmpty()) return false;
  const QByteArray key = FileKey(position.file) + '\t';
  QString error;
  const bool ok = UpdateLockedFile(
      path_,
      [&](const std::optional<QByteArray> &current) -> std::optional<QByteArray> {
        QByteArray out = Line(position) + '\n';
        // Starts at 1 for the new line, so the store never exceeds kMax lines including it.
        int kept = 1;
        if (current)
          for (const QByteArray &line : current->split('\n')) {
            if (kept >= kMax) break;
            // Lines of other files survive as they are; unreadable ones are dropped.
            if (line.startsWith(key) || !Parse(line)) continue;
            out += line + '\n';
            ++kept;
          }
        return out;
      },
      &error);
  if (!ok) AppendToErrorLog(ToCp1250(QStringLiteral("positions: ") + error));
  return ok;
}

} // namespace velloran
