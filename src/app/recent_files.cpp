/*
 * Keeps two recent-file lists. The first is the Open button's list, stored as space-separated file
 * URLs in one settings entry and rebuilt by List on every call. The second is the desktop's XBEL
 * bookmark file. WithRecentFile rewrites that file as a stream, copying every token and changing
 * or adding only this program's bookmark. AddToDesktopRecentList runs that rewrite inside
 * UpdateLockedFile and logs failures.
 */
#include "app/recent_files.h"

#include "app/locked_file.h"
#include "support/error_log.h"
#include "support/qt_text.h"
#include "support/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velloran {
namespace {

// XBEL bookmark and MIME namespaces; the application elements are matched and written in the
// bookmark namespace.
const QString kBookmarkNs =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kMetadataOwner = QStringLiteral("http://freedesktop.org");
const QString kMimeType = QStringLiteral("application/x-velloran-procedure");
const QString kAppName = QStringLiteral("Velloran");
const QString kAppExec = QStringLiteral("velloran %u");

// Relative paths are made absolute before encoding, so the same file always gives the same href,
// which WithRecentFile compares literally.
QString UrlOf(const QString &path) {
  return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

// URLs are percent-encoded, so joining them with spaces is unambiguous, and List splits them back
// on spaces.
void Store(const QStringList &paths) {
  QStringList urls;
  for (const QString &p : paths)
    urls << UrlOf(p);
  Settings().SetValue(RecentFiles::kSetting, urls.join(QLatin1Char(' ')).toStdString());
}

QString Stamp(const QDateTime &when) {
  // Milliseconds followed by a literal "000" give six fractional digits in UTC, for example
  // 2024-01-02T03:04:05.678000Z.
  return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

// Writes what a bookmark of ours holds below the element being closed, from the
// applications list up to the whole info block, whichever is missing.
void WriteApplication(QXmlStreamWriter &w, const QString &stamp, int count) {
  // One application element: count is 1 for a new entry, and name is what a later run matches to
  // raise the count.
  w.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
  w.writeAttribute(QStringLiteral("name"), kAppName);
  w.writeAttribute(QStringLiteral("exec"), kAppExec);
  w.writeAttribute(QStringLiteral("modified"), stamp);
  w.writeAttribute(QStringLiteral("count"), QString::number(count));
}

void WriteApplications(QXmlStreamWriter &w, const QString &stamp) {
  w.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
  WriteApplication(w, stamp, 1);
  w.writeEndElement();
}

void WriteMetadata(QXmlStreamWriter &w, const QString &stamp) {
  w.writeStartElement(QStringLiteral("metadata"));
  w.writeAttribute(QStringLiteral("owner"), kMetadataOwner);
  w.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), kMimeType);
  WriteApplications(w, stamp);
  w.writeEndElement();
}

void WriteInfo(QXmlStreamWriter &w, const QString &stamp) {
  w.writeStartElement(QStringLiteral("info"));
  WriteMetadata(w, stamp);
  w.writeEndElement();
}

void WriteBookmark(QXmlStreamWriter &w, const QString &href, const QString &stamp) {
  w.writeStartElement(QStringLiteral("bookmark"));
  w.writeAttribute(QStringLiteral("href"), href);
  w.writeAttribute(QStringLiteral("added"), stamp);
  w.writeAttribute(QStringLiteral("modified"), stamp);
  w.writeAttribute(QStringLiteral("visited"), stamp);
  WriteInfo(w, stamp);
  w.writeEndElement();
}

// The element being read, as it is, with some attributes given new values.
void CopyStart(QXmlStreamReader &r, QXmlStreamWriter &w, const QXmlStreamAttributes &changed) {
  // The start tag is copied with its namespace declarations, and only attributes absent from
  // `changed` are kept; `changed` is then written, so it replaces the old values.
  w.writeStartElement(r.namespaceUri().toString(), r.name().toString());
  for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
    w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
  for (const QXmlStreamAttribute &a : r.attributes())
    if (!changed.hasAttribute(a.namespaceUri().toString(), a.name().toString()))
      w.writeAttribute(a);
  w.writeAttributes(changed);
}

} // namespace

const char *const RecentFiles::kSetting = "RecentFiles";

QStringList RecentFiles::List() {
  QStringList out;
  // The settings value is 8-bit; after conversion, each space-separated piece is decoded as an
  // encoded URL.
  const QString value = FromCp1250(Settings().GetValue(kSetting));
  for (const QString &url : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QUrl u = QUrl::fromEncoded(url.toLatin1());
    // Only local-file URLs are kept, duplicates are dropped, and the list stops at kMax, so a
    // hand-edited entry cannot grow it.
    if (u.isLocalFile() && out.size() < kMax && !out.contains(u.toLocalFile()))
      out << u.toLocalFile();
  }
  return out;
}

void RecentFiles::Add(const QString &path) {
  QStringList paths = List();
  // The path is made absolute before removeAll, so a relative and an absolute spelling of one file
  // do not both stay.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  paths.removeAll(absolute);
  paths.prepend(absolute);
  Store(paths.mid(0, kMax));
}

void RecentFiles::Remove(const QString &path) {
  QStringList paths = List();
  paths.removeAll(QFileInfo(path).absoluteFilePath());
  Store(paths);
}

void RecentFiles::Clear() { Store({}); }

std::optional<QByteArray> WithRecentFile(const std::optional<QByteArray> &current,
                                         const QString &file, const QDateTime &when) {
  const QString href = UrlOf(file);
  const QString stamp = Stamp(when);
  QByteArray out;
  QXmlStreamWriter w(&out);
  // A missing or blank file starts a new document holding only this bookmark.
  if (!current || current->trimmed().isEmpty()) {
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("xbel"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    w.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
    w.writeNamespace(kMimeNs, QStringLiteral("mime"));
    WriteBookmark(w, href, stamp);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
  }

  // Everything is copied token by token, so other programs' bookmarks stay as they were.
  QXmlStreamReader r(*current);
  // Depth counts open elements: 1 is the xbel root, 2 a bookmark, 3 its info, 4 metadata, 5
  // applications.
  int depth = 0;
  bool found = false;       // our file's bookmark was seen
  bool inOurs = false;      // inside it
  bool ourApp = false;      // its entry for this program is written
  bool ourMetadata = false; // inside its freedesktop metadata
  while (!r.atEnd()) {
    r.readNext();
    if (r.hasError()) return std::nullopt;
    if (r.isStartElement()) {
      ++depth;
      // A root other than xbel means the file is not a bookmark list, so nullopt leaves it
      // untouched.
      if (depth == 1 && r.name() != QLatin1String("xbel")) return std::nullopt;
      // Only the first bookmark whose href matches exactly is updated; later duplicates are copied
      // unchanged.
      if (depth == 2 && r.name() == QLatin1String("bookmark") &&
          r.attributes().value(QLatin1String("href")) == href && !found) {
        found = inOurs = true;
        QXmlStreamAttributes times;
        times.append(QStringLiteral("modified"), stamp);
        times.append(QStringLiteral("visited"), stamp);
        // An existing added time is kept, because only modified and visited move to now.
        if (!r.attributes().hasAttribute(QLatin1String("added")))
          times.append(QStringLiteral("added"), stamp);
        CopyStart(r, w, times);
        continue;
      }
      if (inOurs && depth == 4 && r.name() == QLatin1String("metadata"))
        ourMetadata = r.attributes().value(QLatin1String("owner")) == kMetadataOwner;
      if (inOurs && ourMetadata && !ourApp && r.namespaceUri() == kBookmarkNs &&
          r.name() == QLatin1String("application") &&
          r.attributes().value(QLatin1String("name")) == kAppName) {
        QXmlStreamAttributes use;
        use.append(QStringLiteral("exec"), kAppExec);
        use.append(QStringLiteral("modified"), stamp);
        // The count is raised by one; a missing or non-numeric count reads as 0 and becomes 1.
        use.append(QStringLiteral("count"),
                   QString::number(r.attributes().value(QLatin1String("count")).toInt() + 1));
        CopyStart(r, w, use);
        ourApp = true;
        continue;
      }
      w.writeCurrentToken(r);
      continue;
    }
    if (r.isEndElement()) {
      // Missing parts are filled in just before the element that should hold them closes. This is
      // tried innermost first: an application goes into the freedesktop applications, applications
      // go into its metadata, metadata goes into info, and info goes into the bookmark. Here depth
      // is still the closing element's own depth.
      if (inOurs && !ourApp) {
        const bool metadata = r.name() == QLatin1String("metadata") && ourMetadata;
        if (r.namespaceUri() == kBookmarkNs && r.name() == QLatin1String("applications") &&
            ourMetadata) {
          WriteApplication(w, stamp, 1);
          ourApp = true;
        } else if (metadata && depth == 4) {
          WriteApplications(w, stamp);
          ourApp = true;
        } else if (r.name() == QLatin1String("info") && depth == 3) {
          WriteMetadata(w, stamp);
          ourApp = true;
        } else if (depth == 2) {
          WriteInfo(w, stamp);
          ourApp = true;
        }
      }
      // Leaving our bookmark means later application or metadata elements elsewhere are not
      // treated as ours.
      if (depth == 2) inOurs = false;
      // When no bookmark matched, the new one is written just before the root's end tag, so it
      // comes last.
      if (depth == 1 && !found) {
        // A line of its own, as the bookmarks before it have.
        w.writeCharacters(QStringLiteral("  "));
        WriteBookmark(w, href, stamp);
        w.writeCharacters(QStringLiteral("\n"));
      }
      --depth;
    }
    // Reached for every token except the start tags handled above, including end tags after any
    // insertion.
    w.writeCurrentToken(r);
    // The reader passes over the line break after the declaration; it is kept all the same.
    if (r.isStartDocument()) w.writeCharacters(QStringLiteral("\n"));
  }
  // A truncated document ends with unclosed elements, so depth would not return to 0 and nothing
  // is written.
  if (r.hasError() || depth != 0) return std::nullopt;
  return out;
}

bool AddToDesktopRecentList(const QString &listPath, const QString &file) {
  if (listPath.isEmpty()) return false;
  QString target = listPath;
  const QFileInfo info(listPath);
  // The link's target is edited rather than replaced, so the link itself stays in place.
  if (info.isSymLink()) target = info.canonicalFilePath(); // edit what the link points at
  const QFileInfo real(target);
  // A target that exists but is not a file or cannot be written is left alone; a missing file is
  // allowed and will be created.
  if (target.isEmpty() || (real.exists() && (!real.isFile() || !real.isWritable()))) return false;
  QString error;
  bool unreadable = false;
  const bool ok = UpdateLockedFile(
      target,
      [&](const std::optional<QByteArray> &current) {
        std::optional<QByteArray> next =
            WithRecentFile(current, file, QDateTime::currentDateTimeUtc());
        // Set inside the callback so the caller can tell an unreadable list from a failure to lock
        // or write.
        unreadable = !next;
        return next;
      },
      &error);
  if (unreadable) error = QStringLiteral("not a bookmark file we can read");
  if (!ok || unreadable)
    AppendToErrorLog(
        ToCp1250(QStringLiteral("recently-used.xbel: ") + error + QStringLiteral(": ") + target));
  return ok && !unreadable;
}

} // namespace velloran
