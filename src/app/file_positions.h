// Back where the user was: for each of the last hundred files opened, by canonical path,
// the selected item, the open nodes and the active page, kept in the data folder so that
// opening the file again shows it as it was left.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace velloran {

class TQuorTreeNodes;

/// Where the user was in one file.
struct FilePosition {
  QString file;          ///< canonical path
  int page = 0;          ///< the active page, 0 "Drzewo", 1 "Diagram", 2 "Notatki"
  int selected = -1;     ///< absolute index of the selected item, -1 none
  QByteArray tree;       ///< TreeFingerprint of the tree the indexes belong to
  QVector<int> expanded; ///< absolute indexes of the open nodes, ascending
  bool operator==(const FilePosition &) const = default;
};

/// Identifies a tree by its shape and texts, so that positions are used only on the very
/// tree they were taken from (a file exported anew under the same name may hold another).
QByteArray TreeFingerprint(const TQuorTreeNodes &tree);

/// The store: one line per file, newest first, at most kMax.
class FilePositions {
public:
  static constexpr int kMax = 100;
  /// The store in the data folder; empty before the data folder is known.
  static QString DefaultPath();

  explicit FilePositions(QString storePath) : path_(std::move(storePath)) {}
  std::optional<FilePosition> Find(const QString &canonicalFile) const;
  /// Puts the position first, replacing the file's older one; false when it cannot be
  /// written (the reason goes to the error log).
  bool Remember(const FilePosition &position) const;

  /// A position as one line of the store, and back (nullopt for a line that is not one).
  static QByteArray Line(const FilePosition &position);
  static std::optional<FilePosition> Parse(const QByteArray &line);

private:
  QString path_;
};

} // namespace velloran
