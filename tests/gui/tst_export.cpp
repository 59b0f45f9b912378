// The table export end to end: the chooser and the save dialog driven as a user would,
// and the written files read back by real clients (xmllint, xsltproc, pdftotext, a
// workbook reader).
#include "export/export_grid.h"
#include "export/export_table.h"
#include "export/save_file.h"
#include "support/cp1250.h"
#include "support/error.h"

#include "gui/modal_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>

using namespace velloran;

namespace {

// Converts a UTF-8 literal into the CP1250 bytes that the export functions take. The test grids
// therefore hold text as the application stores it, not as this source file spells it.
std::string W(const char *utf8) { return Utf8ToCp1250(utf8); }

// Answers modal dialogs in order as they come up: each step gets the active modal
// widget and returns true once it has dealt with it.
class ModalDriver {
public:
  using Step = std::function<bool(QWidget *)>;
  // Polls every 20 ms for the active modal widget. The dialog under test runs its own event loop
  // inside ChooseColumns or ExportGrid, and that loop is what fires this timer. Steps are tried
  // strictly in order. A step that returns false stays at the front and is tried again on the next
  // tick, so an unexpected dialog is waited out rather than skipped.
  explicit ModalDriver(std::deque<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget *w = QApplication::activeModalWidget();
      // Nothing to do until a modal widget is both present and shown, or after every step is
      // spent. A dialog that appears after that stays open and blocks the call under test.
      if (!w || !w->isVisible() || steps_.empty()) return;
      // Only a step that returns true is dropped, so the next step never sees the dialog its
      // predecessor handled.
      if (steps_.front()(w)) steps_.pop_front();
    });
    timer_.start();
  }
  // Tests check this after the call under test returns: true proves that every expected dialog
  // came up and was answered.
  bool Done() const { return steps_.empty(); }

private:
  std::deque<Step> steps_;
  // Declared after steps_, so it is destroyed first. Its timeout lambda captures this and reads
  // steps_, which is therefore still alive for as long as the timer can fire.
  QTimer timer_;
};

// Chooser step: uncheck the listed lines, pick a format and confirm (or cancel).
ModalDriver::Step Choose(const QString &format, std::vector<int> uncheck = {}, bool allText = false,
                         bool accept = true) {
  // Captures the arguments by value, so the step still works after Choose has returned and its
  // parameters are gone.
  return [=](QWidget *w) {
    // Any other dialog is left for a later tick or a later step.
    if (w->objectName() != "ChooseColumns") return false;
    auto *list = w->findChild<QListWidget *>("CLB");
    // Indices are rows of the list, which are the source columns in order. Unchecking every row
    // gives the no-columns-checked case.
    for (int i : uncheck)
      list->item(i)->setCheckState(Qt::Unchecked);
    w->findChild<QRadioButton *>(format)->setChecked(true);
    // Always set, to allText, so the check box's state is fixed by the step whatever the dialog
    // started with.
    w->findChild<QCheckBox *>("XLST")->setChecked(allText);
    // With accept false the chooser is cancelled, and the export is expected to stop there.
    w->findChild<QPushButton *>(accept ? "OK" : "Cancel")->click();
    return true;
  };
}

// Save dialog step: optionally check the proposal, then choose path (or cancel).
ModalDriver::Step SaveAs(const QString &path, QString *proposed = nullptr,
                         QString *filter = nullptr) {
  // Any dialog that is not a QFileDialog makes the step return false, so the driver waits for the
  // save dialog.
  return [=](QWidget *w) {
    auto *dialog = qobject_cast<QFileDialog *>(w);
    if (!dialog) return false;
    auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
    // Read before the name is overwritten, so the caller sees the name and filter the export
    // proposed.
    if (proposed) *proposed = edit->text();
    if (filter) *filter = dialog->selectedNameFilter();
    // An empty path means the user cancels the save dialog.
    if (path.isEmpty()) {
      dialog->reject();
    } else {
      edit->setText(path);
      QMetaObject::invokeMethod(dialog, "accept");
    }
    return true;
  };
}

// Question step: a message dialog whose text holds textPart, answered "&Tak" or "&Nie".
ModalDriver::Step Answer(const QString &textPart, bool yes) {
  // Recognises the dialog by any label containing textPart, then presses the button whose caption
  // matches exactly. The ampersand is part of the caption text, so it must be part of the
  // comparison.
  return [=](QWidget *w) {
    bool found = false;
    for (QLabel *label : w->findChildren<QLabel *>())
      found = found || label->text().contains(textPart);
    if (!found) return false;
    for (QPushButton *button : w->findChildren<QPushButton *>())
      if (button->text() == (yes ? "&Tak" : "&Nie")) {
        button->click();
        return true;
      }
    // A matching dialog without the expected button is not handled; the driver keeps trying it on
    // later ticks.
    return false;
  };
}

// A header row and three data rows covering the awkward cases: non-ASCII text, double quotes, a
// number with a space separator and a decimal point, and a cell with an embedded CR LF. The
// expected outputs below show how each format treats them: quotes become single quotes on the
// clipboard, the line break becomes two spaces in text and &#13;&#10; in HTML, and the number
// becomes numeric in a workbook unless all text is chosen.
const std::vector<std::vector<std::string>> kGrid = {
    {"Cecha", W("Wartość")},
    {"Nazwa", W("Umowa \"główna\"")},
    {"Waga finansowa", "12 345.50"},
    {"Opis", "pierwsza\r\ndruga"},
};

// Builds a TStrings2D from rows plus optional column widths. Widths default to empty.
TStrings2D Table(const std::vector<std::vector<std::string>> &grid, std::vector<int> widths = {}) {
  TStrings2D table;
  table.FromGrid({grid, std::move(widths)});
  return table;
}

// Returns an empty array when the file cannot be opened, so a missing file fails the later
// contents checks instead of stopping the test.
QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches PATH. Tests that need an outside reader skip themselves when it is absent.
bool HaveTool(const char *tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Runs a tool and returns its standard output; fails the test on a non-zero exit.
QByteArray Run(const QString &program, const QStringList &args, int *exitCode = nullptr) {
  QProcess process;
  process.start(program, args);
  // On timeout it returns empty output and leaves *exitCode untouched. Callers start the code at
  // -1, so a hang shows up as a failed comparison.
  if (!process.waitForFinished(60000)) return {};
  if (exitCode) *exitCode = process.exitCode();
  // A non-zero exit only logs standard error here. The output is still returned, and callers
  // compare the exit code themselves.
  if (process.exitCode() != 0) qWarning() << program << process.readAllStandardError();
  return process.readAllStandardOutput();
}

// Today is fixed, so reports that print the date can be matched against fixed expected text.
ReportInfo Info(const std::string &title, bool withDate = false) {
  ReportInfo info;
  info.Title = title;
  info.WithDate = withDate;
  info.Today = "2019-03-07";
  return info;
}

} // namespace

class ExportTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Standard paths point at test locations, so nothing the export stores lands among the user's
    // own files.
    QStandardPaths::setTestModeEnabled(true);
    testing_support::UseShortDoubleClickInterval();
  }

  // Everything is recorded inside the step and checked only after ChooseColumns returns. A
  // QCOMPARE failing inside the lambda would merely return from the lambda, leaving the dialog
  // open and the driver waiting.
  void chooserHasItsControls() {
    struct Seen {
      QString Title;
      QSize Size;
      QStringList Items;
      bool AllChecked = true;
      QRect ListGeometry;
      QStringList MenuTexts;
      bool MenuWorks = false;
      QStringList RadioTexts;
      QList<QRect> RadioGeometry;
      QList<int> RadioNaturalWidth;
      int AllTextNaturalWidth = 0;
      QString CheckedRadio;
      QString AllTextCaption;
      QRect AllTextGeometry;
      bool AllTextChecked = true;
      QRect OkGeometry, CancelGeometry;
      QString CancelText;
      bool OkDefault = false;
      bool PointerOnOk = false;
    } seen;
    ModalDriver driver({[&](QWidget *w) {
      if (w->objectName() != "ChooseColumns") return false;
      seen.Title = w->windowTitle();
      seen.Size = w->size();
      auto *list = w->findChild<QListWidget *>("CLB");
      for (int i = 0; i < list->count(); ++i) {
        seen.Items << list->item(i)->text();
        seen.AllChecked = seen.AllChecked && list->item(i)->checkState() == Qt::Checked;
      }
      seen.ListGeometry = list->geometry();
      for (QAction *action : list->actions())
        seen.MenuTexts << action->text();
      // Action 1 is the clear-all entry and action 0 the check-all entry, as MenuTexts confirms.
      // MenuWorks needs both: first the clear, then the re-check.
      list->actions().at(1)->trigger();
      const bool cleared = list->item(0)->checkState() == Qt::Unchecked;
      list->actions().at(0)->trigger();
      seen.MenuWorks = cleared && list->item(1)->checkState() == Qt::Checked;
      for (const char *name : {"PDF", "XLS", "HTM", "XML", "TXT", "CLIPB"}) {
        auto *radio = w->findChild<QRadioButton *>(name);
        seen.RadioTexts << radio->text();
        seen.RadioGeometry << radio->geometry();
        seen.RadioNaturalWidth << radio->sizeHint().width();
        if (radio->isChecked()) seen.CheckedRadio = name;
      }
      auto *allText = w->findChild<QCheckBox *>("XLST");
      seen.AllTextCaption = allText->text();
      seen.AllTextGeometry = allText->geometry();
      seen.AllTextNaturalWidth = allText->sizeHint().width();
      seen.AllTextChecked = allText->isChecked();
      auto *ok = w->findChild<QPushButton *>("OK");
      auto *cancel = w->findChild<QPushButton *>("Cancel");
      seen.OkGeometry = ok->geometry();
      seen.OkDefault = ok->isDefault();
      // True only if the chooser has moved the mouse pointer to the exact centre of OK.
      seen.PointerOnOk = QCursor::pos() == ok->mapToGlobal(ok->rect().center());
      seen.CancelGeometry = cancel->geometry();
      seen.CancelText = cancel->text();
      testing_support::WaitOutEarlyPresses();
      QTest::mouseClick(cancel, Qt::LeftButton);
      return true;
    }});
    // Cancelling yields an empty optional rather than an empty column list.
    const std::optional<TWybCols> choice = ChooseColumns(nullptr, {"Cecha", W("Wartość")});
    QVERIFY(driver.Done());
    QVERIFY(!choice);
    QCOMPARE(seen.Title, QString("Kolumny raportu"));
    // 341 x 405, wider only where the desktop's font needs it for a caption.
    QVERIFY(seen.Size.width() >= 341);
    QCOMPARE(seen.Size.height(), 405);
    QCOMPARE(seen.Items, QStringList({"Cecha", "Wartość"}));
    QVERIFY(seen.AllChecked);
    // The list sits at the dialog's origin, spans its full width and is 161 pixels tall.
    QCOMPARE(seen.ListGeometry, QRect(0, 0, seen.Size.width(), 161));
    QCOMPARE(seen.MenuTexts, QStringList({"Zaznacz wszystko", "Odznacz wszystko"}));
    QVERIFY(seen.MenuWorks);
    QCOMPARE(seen.RadioTexts,
             QStringList({"Zapisz jako dokument pdf (.PDF)", "Zapisz jako arkusz Excela (.XLS)",
                          "Zapisz jako strona internetowa (.HTM)", "Zapisz jako dane xml (.XML)",
                          "Zapisz jako plik tekstowy (.TXT)", "Kopiuj do schowka"}));
    const QList<QPoint> tops = {{20, 172}, {20, 192}, {20, 212}, {20, 232}, {20, 253}, {20, 272}};
    const QList<int> widths = {200, 177, 200, 200, 200, 200};
    // The widths as drawn, or the natural width where a caption would be cut.
    for (int i = 0; i < tops.size(); ++i) {
      QCOMPARE(seen.RadioGeometry[i].topLeft(), tops[i]);
      // A caption that would be cut widens its radio button to its natural width. For example, if
      // the second caption needs 190 pixels, 190 is expected rather than 177.
      QCOMPARE(seen.RadioGeometry[i].width(), std::max(widths[i], seen.RadioNaturalWidth[i]));
      QVERIFY(seen.RadioGeometry[i].right() < seen.Size.width());
    }
    QCOMPARE(seen.CheckedRadio, QString("PDF"));
    QCOMPARE(seen.AllTextCaption, QString("komórki tekstowe"));
    QCOMPARE(seen.AllTextGeometry.top(), 192);
    QVERIFY(seen.AllTextGeometry.left() >= 204);
    // Same top as the second radio button and to its right, so the check box sits on the workbook
    // row.
    QVERIFY(seen.AllTextGeometry.left() > seen.RadioGeometry[1].right()); // beside "XLS"
    QCOMPARE(seen.AllTextGeometry.width(), std::max(113, seen.AllTextNaturalWidth));
    QVERIFY(seen.AllTextGeometry.right() < seen.Size.width());
    QVERIFY(!seen.AllTextChecked);
    QCOMPARE(seen.OkGeometry.topLeft(), QPoint(76, 316));
    QVERIFY(seen.OkDefault);
    QVERIFY(seen.PointerOnOk);
    QCOMPARE(seen.CancelGeometry.topLeft(), QPoint(176, 316));
    QCOMPARE(seen.CancelText, QString("Cancel"));
  }

  // The all-text box turns the workbook choice into the XLST format. For HTML the box is checked
  // but has no effect on the format.
  void chooserGivesCheckedColumnsAndFormat_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("allText");
    QTest::addColumn<QString>("format");
    QTest::newRow("Xls") << "XLS" << false << "XLS";
    QTest::newRow("XlsAsText") << "XLS" << true << "XLST";
    QTest::newRow("TextBoxIgnoredForHtml") << "HTM" << true << "HTM";
  }

  void chooserGivesCheckedColumnsAndFormat() {
    QFETCH(QString, radio);
    QFETCH(bool, allText);
    QFETCH(QString, format);
    ModalDriver driver({Choose(radio, {0}, allText)});
    const auto choice = ChooseColumns(nullptr, {"A", "B", "C"});
    QVERIFY(driver.Done());
    QVERIFY(choice);
    // Column 0 is unchecked out of A, B and C, so the result lists the checked source columns in
    // order: 1 and 2.
    QCOMPARE(choice->Columns, (std::vector<int>{1, 2}));
    QCOMPARE(QString(ExportFormatName(choice->Format)), format);
  }

  void zapiszWritesTheChosenForm_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("dropFirstColumn");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposedName");
    QTest::addColumn<QString>("proposedFilter");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contains");

    QTest::newRow("HtmlItemSheet")
        << "HTM" << false << "Metryka składnika procedury"
        << "Metryka składnika procedury.htm"
        << "Pliki stron internetowych (*.html) (*.HTM *.HTML)"
        << "a.htm" << QByteArray("<td><font size=\"2\">pierwsza&#13;&#10;druga&nbsp;</font></td>");
    // The proposed file name is the part of the title after the colon, with its leading space
    // kept, plus the format's extension.
    QTest::newRow("HtmlProcedureSheet")
        << "HTM" << false << "Metryka proc.: Umowa"
        << " Umowa.htm"
        << "Pliki stron internetowych (*.html) (*.HTM *.HTML)"
        << "b.htm" << QByteArray("<h4 align=\"center\">\r\nMetryka proc.: Umowa<br>\r\n</h4>\r\n");
    // With the first column dropped, each text line still starts with a tab. The stored
    // single-byte text is written as is, and the embedded CR LF becomes two spaces.
    QTest::newRow("TextValueColumnOnly")
        << "TXT" << true << "Metryka proc.: Umowa"
        << " Umowa.txt"
        << "Pliki tekstowe (*.txt) (*.TXT)"
        << "c.txt"
        << QByteArray("Metryka proc.: Umowa\r\n\r\n\tWarto\x9c\xe6\r\n\tUmowa \"g\xb3\xf3wna\"\r\n"
                      "\t12 345.50\r\n\tpierwsza  druga\r\n");
    QTest::newRow("HtmlValueColumnOnly")
        << "HTM" << true << "Metryka"
        << "Metryka.htm"
        << "Pliki stron internetowych (*.html) (*.HTM *.HTML)"
        << "v.htm"
        << QByteArray("<tr>\r\n<td align=\"center\"><b><font size=\"2\">Warto\x9c\xe6&nbsp;"
                      "</font></b></td>\r\n</tr>\r\n");
    QTest::newRow("PdfReport") << "PDF" << false << "Metryka składnika procedury"
                               << "Metryka składnika procedury.pdf"
                               << "Pliki PDF (*.pdf) (*.PDF)"
                               << "d.pdf" << QByteArray("%PDF-");
    // The workbook format writes .xlsx. Its bytes start with PK, the mark of a ZIP archive.
    QTest::newRow("Workbook") << "XLS" << false << "Metryka składnika procedury"
                              << "Metryka składnika procedury.xlsx"
                              << "Pliki XLSX (*.xlsx) (*.XLSX)"
                              << "e.xlsx" << QByteArray("PK");
  }

  void zapiszWritesTheChosenForm() {
    QFETCH(QString, format);
    QFETCH(bool, dropFirstColumn);
    QFETCH(QString, title);
    QFETCH(QString, proposedName);
    QFETCH(QString, proposedFilter);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contains);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QString proposed, filter;
    ModalDriver driver({Choose(format, dropFirstColumn ? std::vector<int>{0} : std::vector<int>{}),
                        SaveAs(path, &proposed, &filter)});
    // Blocks in the chooser and the save dialog while the driver answers them. The title goes in
    // as CP1250 bytes, like every other string the export takes.
    ExportGrid(nullptr, kGrid, Utf8ToCp1250(title.toStdString()), {106, 499});
    QVERIFY(driver.Done());
    QCOMPARE(proposed, proposedName);
    QCOMPARE(filter, proposedFilter);
    const QByteArray bytes = ReadAll(path);
    // On failure, shows the first 400 bytes written.
    QVERIFY2(bytes.contains(contains), bytes.left(400).constData());
    // Column 0 carries the header Cecha, so its absence proves the column was dropped.
    if (dropFirstColumn) QVERIFY(!bytes.contains("Cecha"));
    // The busy cursor set during the export must be gone once it returns.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

  void xmlAsksAboutTheStylesheet_data() {
    QTest::addColumn<bool>("stylesheet");
    QTest::addColumn<bool>("xslExists");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("xmlWritten");
    QTest::addColumn<bool>("xslWritten");
    QTest::newRow("No") << false << false << false << true << false;
    QTest::newRow("Yes") << true << false << false << true << true;
    QTest::newRow("YesOverwriteYes") << true << true << true << true << true;
    // Declining to overwrite an existing stylesheet leaves both files unwritten.
    QTest::newRow("YesOverwriteNo") << true << true << false << false << false;
  }

  void xmlAsksAboutTheStylesheet() {
    QFETCH(bool, stylesheet);
    QFETCH(bool, xslExists);
    QFETCH(bool, overwrite);
    QFETCH(bool, xmlWritten);
    QFETCH(bool, xslWritten);
    QTemporaryDir dir;
    const QString xml = dir.filePath("raport.xml"), xsl = dir.filePath("raport.xsl");
    if (xslExists) {
      QFile old(xsl);
      QVERIFY(old.open(QIODevice::WriteOnly));
      // The old content lets the test tell an overwritten stylesheet from the untouched one.
      old.write("old");
    }
    std::deque<ModalDriver::Step> steps = {Choose("XML"), SaveAs(xml),
                                           Answer("Utworzyć arkusz stylu xsl?", stylesheet)};
    // The overwrite question only comes when a stylesheet is wanted and one already exists.
    if (xslExists && stylesheet) steps.push_back(Answer("Plik raport.xsl istnieje.", overwrite));
    ModalDriver driver(std::move(steps));
    ExportGrid(nullptr, kGrid, "Metryka", {106, 499});
    QVERIFY(driver.Done());
    QCOMPARE(QFile::exists(xml), xmlWritten);
    const QByteArray xmlBytes = ReadAll(xml);
    QCOMPARE(xmlBytes.contains("<?xml-stylesheet type=\"text/xsl\" href=\"raport.xsl\"?>"),
             xmlWritten && stylesheet);
    // Written means the file exists and no longer holds the old marker content.
    QCOMPARE(ReadAll(xsl) != "old" && QFile::exists(xsl), xslWritten);
  }

  // Writing the stylesheet would replace the document the user just named.
  void xmlNamedAsItsOwnStylesheetIsRefused() {
    QTemporaryDir dir;
    const QString xsl = dir.filePath("raport.xsl");
    ModalDriver driver(
        {Choose("XML"), SaveAs(xsl), Answer("Utworzyć arkusz stylu xsl?", true), [](QWidget *w) {
           bool found = false;
           for (QLabel *label : w->findChildren<QLabel *>())
             found = found || label->text().contains("nazwy arkusza stylu");
           if (!found) return false;
           w->findChild<QPushButton *>()->click();
           return true;
         }});
    ExportGrid(nullptr, kGrid, "Metryka", {106, 499});
    QVERIFY(driver.Done());
    // Hidden files are counted too, so no temporary file may be left behind either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // Called directly, the save refuses the same name by throwing, and it creates no file.
    QVERIFY_THROWS_EXCEPTION(Error, SaveXmlReport(xsl, Info("T"), Table(kGrid), true));
    QVERIFY(!QFile::exists(xsl));
  }

  void cancellingWritesNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("ChooserCancel") << 0;
    QTest::newRow("NoColumnChecked") << 1;
    QTest::newRow("SaveDialogCancel") << 2;
  }

  void cancellingWritesNothing() {
    QFETCH(int, how);
    QTemporaryDir dir;
    std::deque<ModalDriver::Step> steps;
    if (how == 0) steps = {Choose("TXT", {}, false, false)};
    // Unchecking both columns leaves nothing to export. The export is expected to end after the
    // chooser, with no save dialog.
    if (how == 1) steps = {Choose("TXT", {0, 1})};
    if (how == 2) steps = {Choose("TXT"), SaveAs(QString())};
    ModalDriver driver(std::move(steps));
    ExportGrid(nullptr, kGrid, "Metryka", {106, 499});
    QVERIFY(driver.Done());
    // The directory is only a witness here; the check is that no step wrote anything into it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

  void clipboardGetsTheTextWithSingleQuotes() {
    ModalDriver driver({Choose("CLIPB")});
    ExportGrid(nullptr, kGrid, "Metryka \"A\"", {106, 499});
    QVERIFY(driver.Done());
    // The clipboard text is UTF-8 text with CR LF line ends. It has the title, a blank line, then
    // one line per row, each starting with a tab. Double quotes become single quotes, and the
    // embedded CR LF becomes two spaces.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("Metryka 'A'\r\n\r\n\tCecha\tWartość\r\n\tNazwa\tUmowa 'główna'\r\n"
                     "\tWaga finansowa\t12 345.50\r\n\tOpis\tpierwsza  druga\r\n"));
  }

  void gridViewIsReadWithItsCaptionsAndWidths() {
    QTableWidget grid(2, 2);
    grid.setHorizontalHeaderLabels({"Cecha", "Wartość"});
    grid.setItem(0, 0, new QTableWidgetItem("Typ"));
    grid.setItem(0, 1, new QTableWidgetItem("Sprawa"));
    grid.setItem(1, 0, new QTableWidgetItem("Nazwa"));
    grid.setItem(1, 1, new QTableWidgetItem("Łódź"));
    grid.setColumnWidth(0, 106);
    QTemporaryDir dir;
    const QString path = dir.filePath("g.txt");
    ModalDriver driver({Choose("TXT"), SaveAs(path)});
    // This overload reads the captions and cells from the QTableWidget. The title is passed in
    // CP1250 and the closing line as koniec.
    ExportGrid(nullptr, W("Metryka składnika procedury"), "raport", true, "koniec", grid);
    QVERIFY(driver.Done());
    const QByteArray bytes = ReadAll(path);
    QVERIFY(bytes.startsWith("Raport z dnia: "));
    // The file ends with the rows in single-byte encoding, a blank line and the closing line.
    QVERIFY(bytes.endsWith("\tTyp\tSprawa\r\n\tNazwa\t\xa3\xf3\x64\x9f\r\n\r\nkoniec\r\n"));
  }

  void writeErrorIsShownAndCursorRestored() {
    QTemporaryDir dir;
    // The folder does not exist, so the write fails. The step accepts the resulting error box.
    const QString path = dir.filePath("no/such/folder/x.txt");
    ModalDriver driver({Choose("TXT"), SaveAs(path), [](QWidget *w) {
                          auto *box = qobject_cast<QMessageBox *>(w);
                          if (!box || !box->text().contains("Nie można zapisać pliku"))
                            return false;
                          box->accept();
                          return true;
                        }});
    ExportGrid(nullptr, kGrid, "Metryka", {106, 499});
    QVERIFY(driver.Done());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

  void failedWritesLeaveTheOldFileWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    SaveBytesReplacing(path, "old contents");
    // Each save is given a writer that writes part of the data and then throws. The exception
    // reaches the caller, and the old file must be left as it was.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, SaveDeviceReplacing(path, [](QIODevice &d) {
                               d.write("half");
                               throw std::runtime_error("disk full");
                             }));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             SaveViaTemporaryPath(path, [](const QString &temp) {
                               QFile f(temp);
                               // QVERIFY in a lambda returning void only leaves the lambda, which
                               // is enough to stop the partial write.
                               QVERIFY(f.open(QIODevice::WriteOnly));
                               f.write("half");
                               throw std::runtime_error("disk full");
                             }));
    QCOMPARE(ReadAll(path), QByteArray("old contents"));
    // Exactly one file: neither failed save left a temporary file beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    SaveXlsxReport(path, Info("T"), Table(kGrid), false);
    QVERIFY(ReadAll(path).startsWith("PK"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The replacing write still leaves the file readable by other users.
    QVERIFY(QFileInfo(path).permissions() & QFile::ReadOther);
  }

  void xmlAndStylesheetReadByRealClients() {
    if (!HaveTool("xmllint") || !HaveTool("xsltproc")) QSKIP("xmllint or xsltproc missing");
    QTemporaryDir dir;
    const QString xml = dir.filePath("raport.xml");
    auto grid = kGrid;
    // A header holding a dot and a space. The stylesheet output shows both replaced by underscores
    // in the column name.
    grid[0][0] = "Nr. ew.";
    // An extra row with markup characters, a quote, a tab and a control character. It must still
    // give well-formed XML.
    grid.push_back({"<&>", "'\"\t\x01"});
    SaveXmlReport(xml, Info("Metryka\tdruga linia", true), Table(grid), true);
    const QString xsl = dir.filePath("raport.xsl");
    int code = -1;
    Run("xmllint", {"--noout", xml}, &code);
    QCOMPARE(code, 0);
    Run("xmllint", {"--noout", xsl}, &code);
    QCOMPARE(code, 0);
    const QString html = QString::fromUtf8(Run("xsltproc", {xsl, xml}, &code));
    QCOMPARE(code, 0);
    QVERIFY2(html.contains("<th><font size=\"2\">Nr__ew_</font></th>"), qPrintable(html));
    QVERIFY(html.contains("<td><font size=\"2\">Umowa \"główna\"</font></td>"));
    QVERIFY(html.contains("<td><font size=\"2\">&lt;&amp;&gt;</font></td>"));
    QVERIFY(html.contains("druga linia"));
    QVERIFY(html.contains("Raport z dnia: 2019-03-07"));
    // One header row plus the four data rows: three from kGrid and the one added above.
    QCOMPARE(html.count("<tr>"), 1 + 4);
  }

  void pdfReportReadByPdftotext_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("PortraitTwoColumns") << 2 << 3 << "595 x 842 pts (A4)";
    QTest::newRow("PortraitFiveColumns") << 5 << 120 << "595 x 842 pts (A4)";
    // Six columns of width 100 switch the page to landscape; five still fit in portrait. With 120
    // rows the table runs to several pages.
    QTest::newRow("LandscapeSixColumns") << 6 << 120 << "842 x 595 pts (A4)";
  }

  void pdfReportReadByPdftotext() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, pageSize);
    if (!HaveTool("pdftotext") || !HaveTool("pdfinfo")) QSKIP("poppler tools missing");
    TStrings2D table(rows, columns);
    for (int c = 0; c < columns; ++c)
      table.SetColumnProps(c, "colWidth=100\rcolName=Kol" + std::to_string(c) + "\r");
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        table.SetCell(r, c, c == 0 ? "w" + std::to_string(r + 1) : std::to_string(r * 10 + c));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    SavePdfReport(pdf, Info(W("Metryka składnika\tdruga"), true), table);
    const QString info = QString::fromUtf8(Run("pdfinfo", {pdf}));
    QVERIFY2(info.contains("Page size:       " + pageSize), qPrintable(info));
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    QVERIFY(pages >= 1);
    auto page = [&](int n) {
      return QString::fromUtf8(Run(
          "pdftotext", {"-layout", "-f", QString::number(n), "-l", QString::number(n), pdf, "-"}));
    };
    const QString first = page(1);
    QVERIFY2(first.contains("Metryka składnika"), qPrintable(first));
    QVERIFY(first.contains("druga"));
    QVERIFY(first.contains("2019-03-07"));
    QVERIFY(first.contains("Kol0"));
    QVERIFY(QRegularExpression("w1\\s+1\\b").match(first).hasMatch());
    const QString last = page(pages);
    // The last page carries the row count.
    QVERIFY2(last.contains(QString("Pozycji: %1").arg(rows)), qPrintable(last));
    QVERIFY(last.contains(QString("w%1").arg(rows)));
    if (rows > 60) {
      QVERIFY(pages > 1);
      // The last row's label must not be on the first page, which proves that the rows really were
      // split across pages.
      QVERIFY(!first.contains(QString("w%1 ").arg(rows)));
    }
  }

  void pdfSetsAsideTallCellsAndRightAlignsNumbers() {
    if (!HaveTool("pdftotext")) QSKIP("pdftotext missing");
    std::string tall;
    for (int i = 0; i < 60; ++i)
      tall += "slowo" + std::to_string(i) + " ";
    TStrings2D table =
        Table({{"Cecha", W("Wartość")}, {"Opis", tall}, {"Kwota", "12 345.50"}}, {106, 499});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    SavePdfReport(pdf, Info("T"), table);
    const QString text = QString::fromUtf8(Run("pdftotext", {"-layout", pdf, "-"}));
    // Both marks are expected when the 60-word cell is too tall to stay in its row.
    QVERIFY2(text.contains("(Opis.1)"), qPrintable(text));
    QVERIFY(text.contains("(Opis 1)"));
    QVERIFY(text.contains("slowo59"));
    // The amount stands at the right edge, after a wide gap.
    QVERIFY(QRegularExpression("Kwota\\s{20,}12 345.50").match(text).hasMatch());
  }

  // A cell of megabytes is cut at the bound with a visible mark: laid out whole, it took
  // minutes and gigabytes and ran to thousands of pages.
  void pdfCutsHugeCellsWithAMark() {
    if (!HaveTool("pdftotext") || !HaveTool("pdfinfo")) QSKIP("poppler tools missing");
    std::string huge;
    while (huge.size() < 5'000'000)
      huge += "slowo ";
    // A single 3,000,000-character word, used both as a row label and as the title.
    const std::string word(3'000'000, 'x'); // one word, broken between characters
    TStrings2D table =
        Table({{"Cecha", W("Wartość")}, {"Opis", huge}, {word, "krótki"}}, {106, 499});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    SavePdfReport(pdf, Info(word), table);
    const QString info = QString::fromUtf8(Run("pdfinfo", {pdf}));
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    // The bounded output must stay within 40 pages.
    QVERIFY2(pages >= 1 && pages <= 40, qPrintable(info));
    const QString text = QString::fromUtf8(Run("pdftotext", {pdf, "-"}));
    // At least two cut marks are expected, since both the huge text and the long word exceed the
    // bound.
    QVERIFY(text.count(QStringLiteral("…")) >= 2);
    QVERIFY(text.contains("Pozycji: 2"));
  }

  void workbookReadByAReader_data() {
    QTest::addColumn<bool>("allText");
    QTest::addColumn<QString>("expected");
    // The tab in the title splits it over rows 2 and 3. The table starts at row 5, and row 4 holds
    // no value. The amount is stored as the number 12345.5, and the embedded CR LF reads back as a
    // line feed.
    QTest::newRow("XLS") << false
                         << "A1\ts\tRaport z dnia: 2019-03-07\nA2\ts\tMetryka\nA3\ts\tdruga\n"
                            "A5\ts\tCecha\nB5\ts\tWartość\nA6\ts\tNazwa\nB6\ts\tUmowa \"główna\"\n"
                            "A7\ts\tWaga finansowa\nB7\tn\t12345.5\nA8\ts\tOpis\n"
                            "B8\ts\tpierwsza\ndruga\n";
    // With all text chosen, the amount stays the string exactly as given.
    QTest::newRow("XLST") << true
                          << "A1\ts\tRaport z dnia: 2019-03-07\nA2\ts\tMetryka\nA3\ts\tdruga\n"
                             "A5\ts\tCecha\nB5\ts\tWartość\nA6\ts\tNazwa\nB6\ts\tUmowa \"główna\"\n"
                             "A7\ts\tWaga finansowa\nB7\ts\t12 345.50\nA8\ts\tOpis\n"
                             "B8\ts\tpierwsza\ndruga\n";
  }

  void workbookReadByAReader() {
    QFETCH(bool, allText);
    QFETCH(QString, expected);
    if (!HaveTool("python3")) QSKIP("python3 missing");
    QTemporaryDir dir;
    const QString path = dir.filePath("r.xlsx");
    SaveXlsxReport(path, Info("Metryka\tdruga", true), Table(kGrid, {106, 499}), allText);
    // Resolves shared strings, decodes _xHHHH_ escapes, and prints each cell's reference, type and
    // value, separated by tabs. Cells without a value element are skipped, so empty cells print
    // nothing.
    const char *reader = R"(
import re, sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
strings = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(m + 'si'):
        strings.append(''.join(t.text or '' for t in si.iter(m + 't')))
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(m + 'c'):
    v = c.find(m + 'v')
    if v is None: continue
    t = c.get('t', 'n')
    value = strings[int(v.text)] if t == 's' else v.text
    value = re.sub('_x([0-9A-Fa-f]{4})_', lambda e: chr(int(e.group(1), 16)), value)
    sys.stdout.buffer.write(('%s\t%s\t%s\n' % (c.get('r'), t, value)).encode('utf-8'))
)";
    int code = -1;
    // The script is passed with -c, and the workbook path becomes its first argument.
    const QString cells = QString::fromUtf8(Run("python3", {"-c", reader, path}, &code));
    QCOMPARE(code, 0);
    QCOMPARE(cells, expected);
  }
};

// Creates the application object and runs every private slot, calling each _data slot before its
// test.
QTEST_MAIN(ExportTest)
#include "tst_export.moc"
