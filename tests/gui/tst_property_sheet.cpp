// The read-only property sheet: layout, rows from the metrics builders and from read
// files, search with Ctrl+F / Ctrl+L, "Kopiuj", "Zapisz ..." and closing, driven on the
// offscreen platform.
#include "dialogs/dialog_kit.h"
#include "dialogs/property_sheet.h"
#include "document/metrics.h"
#include "document/reader.h"
#include "gui/modal_test_support.h"
#include "iep_writer.h"
#include "support/cp1250.h"
#include "support/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace velloran;
using testing_support::IsPrompt;
using testing_support::WhenModal;

namespace {

// Answers the next search prompt: "<cancel>" presses "Anuluj", anything else replaces the
// edit's text and presses OK. Records what the prompt looked like.
struct PromptSeen {
  // shown becomes true only once the handler has run, so a test can tell a prompt that was asked
  // from one that never appeared.
  bool shown = false;
  // caption is the prompt's window title, label the text of its "Prompt" label, and defaultText
  // what the edit held before the answer replaced it.
  QString caption, label, defaultText;
  // The edit's length limit as the prompt set it; emptyAnswerKeepsEarlierText expects 255.
  int maxLength = 0;
};
// AnswerPrompt only arms a handler for the next widget IsPrompt accepts, so every test calls it
// before the key that opens the prompt; the handler then answers from inside the prompt's modal
// loop and the key press returns afterwards.
void AnswerPrompt(const QString &answer, PromptSeen *seen = nullptr) {
  // answer and seen are captured by value; seen points at a PromptSeen local to the running test
  // body, which is still on the stack while the prompt, opened from that body, is showing.
  WhenModal(IsPrompt, [answer, seen](QWidget *w) {
    auto *edit = w->findChild<QLineEdit *>("Edit");
    // Recorded before the answer is typed, so defaultText shows what the prompt offered, e.g.
    // "gamma" left over from the previous search.
    if (seen)
      *seen = {true, w->windowTitle(), w->findChild<QLabel *>("Prompt")->text(), edit->text(),
               edit->maxLength()};
    // "<cancel>" is a marker and is never searched for; an empty answer "" still goes through OK.
    if (answer == "<cancel>") {
      w->findChild<QPushButton *>("Cancel")->click();
      return;
    }
    edit->setText(answer);
    w->findChild<QPushButton *>("OK")->click();
  });
}

// Builds the rows in the order given, converting each UTF-8 name and value to code page 1250 so
// Polish letters such as "Łódź" reach the sheet in the stored encoding; the search tables depend
// on row i being the i-th pair.
TProps Props(std::initializer_list<std::pair<const char *, const char *>> rows) {
  TProps props('\r');
  for (auto [name, value] : rows)
    props.Add(Utf8ToCp1250(name), Utf8ToCp1250(value));
  return props;
}

// Shows the sheet and runs body on it while it is open; closes it afterwards with its
// button unless body already did. Returns ShowPropertySheet's result.
int WithSheet(TProps props, const QString &title, std::function<void(TFormRapDlg *)> body) {
  // Matches only the property sheet dialog, so other modal widgets such as the search prompt are
  // left to their own handlers.
  WhenModal([](QWidget *w) { return qobject_cast<TFormRapDlg *>(w) != nullptr; },
            [body](QWidget *w) {
              auto *sheet = static_cast<TFormRapDlg *>(w);
              // The QPointer turns null if body destroyed the sheet, and the visibility test
              // covers a sheet body already closed (readOnlyAndClosing), so the closing click is
              // made only on a sheet still open.
              QPointer<TFormRapDlg> alive(sheet);
              body(sheet);
              // findChild without a name takes a push button of the sheet, which
              // procedureSheetLayout shows to be "&Zamknij".
              if (alive && alive->isVisible()) alive->findChild<QPushButton *>()->click();
            });
  // Blocks in the sheet's modal loop while the handler runs body; each ShowPropertySheet call in
  // this file is expected to return 2.
  return ShowPropertySheet(title, props, "Cecha", "Wartość", false, true, false, nullptr);
}

// A cell with no item reads as an empty string, so a missing value compares equal to "".
QString Cell(QTableWidget *grid, int row, int column) {
  return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

// Formats the current cell as "row,column", e.g. "2,0" for the third row's name; the search tests
// compare lists of these.
QString CurrentCell(QTableWidget *grid) {
  return QString("%1,%2").arg(grid->currentRow()).arg(grid->currentColumn());
}

} // namespace

class TestPropertySheet : public QObject {
  Q_OBJECT
private slots:
  // Set once for the whole run, before any sheet is shown.
  void initTestCase() { testing_support::UseShortDoubleClickInterval(); }
  // The search text outlives each sheet (emptyAnswerKeepsEarlierText reads it after closing), so
  // it is emptied before every test; ctrlLBeforeAnyTextPromptsFirst depends on starting without
  // one.
  void init() { SetGridSearchText(QString()); }

  void procedureSheetLayout();
  void readOnlyAndClosing_data();
  void readOnlyAndClosing();
  void emptyListShowsNothing();
  void sheetsOfReadFiles_data();
  void sheetsOfReadFiles();
  void search_data();
  void search();
  void singleRowSearchIsSilent();
  void emptyAnswerKeepsEarlierText();
  void ctrlLBeforeAnyTextPromptsFirst();
  void copyToClipboard();
  void saveHandsGridToExport();
};

void TestPropertySheet::procedureSheetLayout() {
  ProcedureFields fields;
  fields.ProcedureName = Utf8ToCp1250("Zakup sprzętu");
  fields.ProcedureType = "Zakup";
  fields.Project = Utf8ToCp1250("Modernizacja pracowni");
  fields.Identifier = "{A1B2}";
  // -1 must come out verbatim as "-1" in the "Uprawnienia" row.
  fields.Permissions = -1;
  // 2.5 is shown with two decimals, "2.50", in the "Czas edycji" row.
  fields.EditTime = 2.5;
  QStringList names, values;
  // A failed QVERIFY or QCOMPARE inside body only returns from the lambda, so checked stays false
  // and the check after WithSheet makes that a test failure.
  bool checked = false;
  const int result = WithSheet(
      BuildProcedureProps(fields), FromCp1250(ProcedurePropsTitle(fields)), [&](TFormRapDlg *d) {
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->windowTitle(), "Metryka proc.: Zakup sprzętu");
        QCOMPARE(d->size(), QSize(609, 300));
        QVERIFY(testing_support::WaitUntilCentred(d));

        TQuorValueListEditor *grid = d->Grid();
        // The grid fills the full width from the top, leaving 300 - 233 = 67 pixels below for the
        // button and the two links.
        QCOMPARE(grid->geometry(), QRect(0, 0, 609, 233));
        // 106 pixels, or wider where a name would be cut in the desktop's font.
        QVERIFY(grid->columnWidth(0) >= 106);
        // Each name must fit in the first column with 6 pixels to spare; the failing name is
        // printed on failure.
        for (int row = 0; row < grid->rowCount(); ++row)
          QVERIFY2(grid->fontMetrics().horizontalAdvance(Cell(grid, row, 0)) + 6 <=
                       grid->columnWidth(0),
                   qPrintable(Cell(grid, row, 0)));
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), "Cecha");
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), "Wartość");
        QVERIFY(grid->verticalHeader()->isHidden());
        // The grid has focus on opening, so Ctrl+F and Ctrl+L reach it without a click.
        QVERIFY(grid->hasFocus());
        for (int row = 0; row < grid->rowCount(); ++row) {
          names << Cell(grid, row, 0);
          values << Cell(grid, row, 1);
        }

        auto *close = d->findChild<QPushButton *>();
        QCOMPARE(close->text(), "&Zamknij");
        // 267 = (609 - 75) / 2, so the button is centred horizontally.
        QCOMPARE(close->geometry(), QRect(267, 255, 75, 25));
        QVERIFY(close->isDefault());
        // The mouse pointer is moved onto the button's centre: 75 / 2 and 25 / 2 give 37 and 12 in
        // integer pixels.
        QCOMPARE(QCursor::pos(), close->mapToGlobal(QPoint(37, 12)));

        auto *copy = d->findChild<QLabel *>("LCopy");
        auto *save = d->findChild<QLabel *>("LSave");
        QCOMPARE(copy->pos(), QPoint(20, 250));
        // The second link sits 1.5 line heights of the dialog's font below the first, rounded to
        // whole pixels.
        QCOMPARE(save->pos(), QPoint(20, 250 + qRound(1.5 * QFontMetrics(d->font()).height())));
        QVERIFY(copy->text().contains("Kopiuj") && save->text().contains("Zapisz ..."));
        QCOMPARE(copy->cursor().shape(), Qt::PointingHandCursor);
        // The screenshot in the temporary directory is for looking at by eye; a failed save fails
        // the test.
        QVERIFY(d->grab().save(QDir::tempPath() + "/velloran_procedure_sheet.png"));
        checked = true;
      });
  QVERIFY(checked);
  QCOMPARE(result, 2);
  // Nineteen rows in this order; the procedure's name appears in the title, not in a row.
  QCOMPARE(names, QStringList({"Typ procedury", "Projekt", "Grupa", "Numer zewnętrzny",
                               "Termin przypomnienia", "Termin wykonania", "Wyk. pracochłonności",
                               "Wyk. finansowe", "Data edycji", "Czas edycji", "Cykliczność",
                               "Data utworzenia", "Anulowana", "Przyczyna anulowania",
                               "Procedura nadrzędna", "Procedura inicjująca proces", "Uprawnienia",
                               "Przydzielenie", "Identyfikator"}));
  QCOMPARE(values[0], "Zakup");
  QCOMPARE(values[1], "Modernizacja pracowni");
  // Fields left at their defaults show as "0/0" and "0.0/0.0".
  QCOMPARE(values[6], "0/0");
  QCOMPARE(values[7], "0.0/0.0");
  QCOMPARE(values[9], "2.50");
  QCOMPARE(values[16], "-1");
  QCOMPARE(values[18], "{A1B2}");
}

// Each row names a way to leave the sheet and whether the sheet is then gone.
void TestPropertySheet::readOnlyAndClosing_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("closes");
  QTest::newRow("Enter") << "enter" << true;
  QTest::newRow("close box") << "close" << true;
  QTest::newRow("Zamknij") << "button" << true;
  QTest::newRow("Esc stays open") << "esc" << false;
}

// Editing keys and double clicks leave the cells alone; the ways out all give 2.
void TestPropertySheet::readOnlyAndClosing() {
  QFETCH(QString, how);
  QFETCH(bool, closes);
  // The fields are set by number; their values appear only as the texts the sheet shows.
  TPt record;
  record.Set(2, "Sprawa");
  record.Set(24, "umowa.doc");
  record.Set(39, "ID-7");
  bool stillOpen = false;
  QString nameCell;
  int rows = 0;
  const int result =
      WithSheet(BuildItemProps(Utf8ToCp1250("Zgoda zarządu"), record), FromCp1250(ItemPropsTitle()),
                [&](TFormRapDlg *d) {
                  TQuorValueListEditor *grid = d->Grid();
                  rows = grid->rowCount();
                  // Selects the first row's value, the cell an editor would open on.
                  grid->setCurrentCell(0, 1);
                  // F2, typing and the double click below are each ways into editing in an
                  // editable grid.
                  QTest::keyClick(grid, Qt::Key_F2);
                  QTest::keyClicks(grid, "abc");
                  const QRect cell = grid->visualItemRect(grid->item(0, 1));
                  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                  // A QLineEdit child would be an open cell editor; none may exist.
                  QVERIFY(grid->findChildren<QLineEdit *>().isEmpty()); // no cell editor opened
                  // Joins row 0's name and value with row 2's value, so one comparison covers the
                  // name column, the passed name and a value taken from the record.
                  nameCell = Cell(grid, 0, 0) + "=" + Cell(grid, 0, 1) + "|" + Cell(grid, 2, 1);
                  if (how == "enter")
                    QTest::keyClick(grid, Qt::Key_Return);
                  else if (how == "close")
                    d->close();
                  else if (how == "button")
                    d->findChild<QPushButton *>()->click();
                  else
                    QTest::keyClick(grid, Qt::Key_Escape);
                  // Lets the close events be processed before the visibility is read.
                  QTest::qWait(20);
                  stillOpen = d->isVisible();
                  if (how == "button")
                    QVERIFY(d->grab().save(QDir::tempPath() + "/velloran_item_sheet.png"));
                });
  // The Esc row also gives 2, because WithSheet closes the still-open sheet with its button
  // afterwards.
  QCOMPARE(result, 2);
  // The item sheet has 11 rows for this record.
  QCOMPARE(rows, 11);
  QCOMPARE(nameCell, "Nazwa=Zgoda zarządu|Tak");
  QCOMPARE(stillOpen, !closes);
}

void TestPropertySheet::emptyListShowsNothing() {
  bool shown = false;
  // With a zero timeout the timer fires from the first event loop that runs; a modal sheet's loop
  // would make it see an active modal widget.
  QTimer::singleShot(0, [&shown] { shown = QApplication::activeModalWidget() != nullptr; });
  TProps empty('\r');
  // An empty list returns 2 at once, with no dialog shown.
  QCOMPARE(ShowPropertySheet("x", empty, "Cecha", "Wartość", false, true, false, nullptr), 2);
  // Runs the pending timer here when no modal loop did.
  QCoreApplication::processEvents();
  QVERIFY(!shown);
}

// A version 5 file lacks the creation date and the cancellation fields, so those rows stay empty;
// version 8 carries them.
void TestPropertySheet::sheetsOfReadFiles_data() {
  QTest::addColumn<int>("version");
  QTest::addColumn<QString>("created");
  QTest::addColumn<QString>("cancelled");
  QTest::newRow("version 5") << 5 << ""
                             << "";
  QTest::newRow("version 8") << 8 << "2019-03-01"
                             << "T";
}

// The procedure sheet of a file read from bytes: what older versions lack stays empty.
void TestPropertySheet::sheetsOfReadFiles() {
  QFETCH(int, version);
  QFETCH(QString, created);
  QFETCH(QString, cancelled);
  // Both rows write the same description; only the version decides what survives writing and
  // reading back.
  fixture::Description description;
  description.version = version;
  description.Named(Utf8ToCp1250("Odbiór robót"));
  description.items.push_back(fixture::Item{}.Kind("Grupa"));
  description.items.back().text = "Etap 1";
  description.permissions = -1;
  description.editTime = 2.5;
  description.creationDate = "2019-03-01";
  description.cancelled = "T";
  description.cancellationReason = Utf8ToCp1250("Zmiana planów");
  const std::string bytes = fixture::IepBytes(description);
  MemoryInput input(bytes);
  Procedure procedure;
  // Reads the whole byte range from offset 0.
  QVERIFY(ReadProcedure(input, 0, bytes.size(), procedure, nullptr).Ok());

  // Keyed by name, so this test checks contents rather than order; 19 keys also shows that the 19
  // names are distinct.
  QMap<QString, QString> rows;
  QString title;
  WithSheet(BuildProcedureProps(procedure.Fields),
            FromCp1250(ProcedurePropsTitle(procedure.Fields)), [&](TFormRapDlg *d) {
              title = d->windowTitle();
              for (int row = 0; row < d->Grid()->rowCount(); ++row)
                rows[Cell(d->Grid(), row, 0)] = Cell(d->Grid(), row, 1);
            });
  QCOMPARE(title, "Metryka proc.: Odbiór robót");
  QCOMPARE(rows.size(), 19);
  QCOMPARE(rows["Data utworzenia"], created);
  QCOMPARE(rows["Anulowana"], cancelled);
  // The cancellation reason appears only from version 8 on.
  QCOMPARE(rows["Przyczyna anulowania"], version >= 8 ? "Zmiana planów" : "");
  QCOMPARE(rows["Uprawnienia"], "-1");
  QCOMPARE(rows["Czas edycji"], "2.50");
}

void TestPropertySheet::search_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("cells"); // current cell after each Ctrl+L
  QTest::addColumn<int>("beeps");
  // Rows: Alfa=x, Beta=alfa w wartości, Gamma=y, Alfabet=z, Łódź=miasto
  QTest::newRow("value column first, then down, then wrap")
      << "ALF" << QStringList{"1,0", "1,1", "3,1", "0,1", "1,1"} << 0;
  // Only names contain "et": "Beta" in row 1 and "Alfabet" in row 3; the third press wraps back to
  // row 1.
  QTest::newRow("names only, wraps to the first match")
      << "et" << QStringList{"1,0", "3,0", "1,0"} << 0;
  // The one match stays current on the second press without beeping.
  QTest::newRow("only one row matches: it stays current")
      << "gamma" << QStringList{"2,0", "2,0"} << 0;
  // Each press without a match beeps and leaves the cell at 0,0: two presses, two beeps.
  QTest::newRow("nothing matches: beep") << "omega" << QStringList{"0,0", "0,0"} << 2;
  // Case is folded for Polish letters too: "łÓDŹ" finds "Łódź" in row 4.
  QTest::newRow("Polish letters fold") << "łÓDŹ" << QStringList{"4,0"} << 0;
  // "a=alfa w" spans the end of "Beta", the sign and the start of its value, so each row is
  // searched as one "name=value" line.
  QTest::newRow("name=value line matches across the sign") << "a=alfa w" << QStringList{"1,0"} << 0;
}

// With the search text set beforehand, Ctrl+L searches at once without prompting; the sheet starts
// at 0,0, so row 0's "Alfa" is reached only after the wrap.
void TestPropertySheet::search() {
  QFETCH(QString, text);
  QFETCH(QStringList, cells);
  QFETCH(int, beeps);
  SetGridSearchText(text);
  QStringList seen;
  int beeped = 0, nameWidth = 0;
  WithSheet(Props({{"Alfa", "x"},
                   {"Beta", "alfa w wartości"},
                   {"Gamma", "y"},
                   {"Alfabet", "z"},
                   {"Łódź", "miasto"}}),
            "Szukanie", [&](TFormRapDlg *d) {
              nameWidth = d->Grid()->columnWidth(0);
              // Beeps are counted as the difference of the global counter around the presses.
              const int before = DefaultBeepCount();
              for (int i = 0; i < cells.size(); ++i) {
                QTest::keyClick(d->Grid(), Qt::Key_L, Qt::ControlModifier);
                seen << CurrentCell(d->Grid());
              }
              beeped = DefaultBeepCount() - before;
            });
  QCOMPARE(seen, cells);
  QCOMPARE(beeped, beeps);
  QCOMPARE(nameWidth, 106); // short names keep the width as drawn
}

// A one-row sheet gets two Ctrl+L presses without a match and a Ctrl+F answered with another
// missing text; none of the three may beep.
void TestPropertySheet::singleRowSearchIsSilent() {
  SetGridSearchText("nic");
  int beeped = -1;
  PromptSeen prompt;
  QString cell;
  WithSheet(Props({{"Jedyny", "wiersz"}}), "Jeden", [&](TFormRapDlg *d) {
    const int before = DefaultBeepCount();
    QTest::keyClick(d->Grid(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(d->Grid(), Qt::Key_L, Qt::ControlModifier);
    // Armed before Ctrl+F, which opens the prompt.
    AnswerPrompt("też nic", &prompt);
    QTest::keyClick(d->Grid(), Qt::Key_F, Qt::ControlModifier);
    beeped = DefaultBeepCount() - before;
    cell = CurrentCell(d->Grid());
  });
  QCOMPARE(beeped, 0);
  QVERIFY(prompt.shown); // Ctrl+F still asks; the search itself is silent
  QCOMPARE(cell, "0,0");
}

// "gamma" moves to 2,0; after going back to 0,0, an empty answer leaves both the cell and the text
// alone; a cancelled prompt moves nothing; Ctrl+L then finds 2,0 again with the kept "gamma".
void TestPropertySheet::emptyAnswerKeepsEarlierText() {
  QStringList cells;
  PromptSeen first, second, third;
  WithSheet(Props({{"Alfa", "1"}, {"Beta", "2"}, {"Gamma", "3"}}), "Pusta odpowiedź",
            [&](TFormRapDlg *d) {
              TQuorValueListEditor *grid = d->Grid();
              AnswerPrompt("gamma", &first);
              QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
              cells << CurrentCell(grid);
              // Going back to the top makes any later move visible.
              grid->setCurrentCell(0, 0);
              AnswerPrompt("", &second);
              QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
              cells << CurrentCell(grid);
              AnswerPrompt("<cancel>", &third);
              QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
              cells << CurrentCell(grid);
              QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
              cells << CurrentCell(grid);
            });
  QCOMPARE(first.caption, "Podaj");
  QCOMPARE(first.label, "Szukany tekst: ");
  QCOMPARE(first.maxLength, 255);
  QCOMPARE(second.defaultText, "gamma");
  QVERIFY(third.shown);
  QCOMPARE(cells, QStringList({"2,0", "0,0", "0,0", "2,0"}));
  // The kept text outlives the closed sheet.
  QCOMPARE(GridSearchText(), "gamma");
}

// Ctrl+L without a search text opens the prompt; a cancel leaves 0,0 and the text empty, so the
// next Ctrl+L asks again, and "beta" moves to 1,0.
void TestPropertySheet::ctrlLBeforeAnyTextPromptsFirst() {
  QStringList cells;
  PromptSeen cancelled, answered;
  int beeped = -1;
  WithSheet(Props({{"Alfa", "1"}, {"Beta", "2"}, {"Gamma", "3"}}), "Najpierw pytanie",
            [&](TFormRapDlg *d) {
              const int before = DefaultBeepCount();
              AnswerPrompt("<cancel>", &cancelled);
              QTest::keyClick(d->Grid(), Qt::Key_L, Qt::ControlModifier);
              cells << CurrentCell(d->Grid());
              AnswerPrompt("beta", &answered);
              QTest::keyClick(d->Grid(), Qt::Key_L, Qt::ControlModifier);
              cells << CurrentCell(d->Grid());
              beeped = DefaultBeepCount() - before;
            });
  QVERIFY(cancelled.shown);
  QVERIFY(answered.shown);
  QCOMPARE(answered.label, "Szukany tekst: ");
  QCOMPARE(cells, QStringList({"0,0", "1,0"}));
  QCOMPARE(beeped, 0);
  QCOMPARE(GridSearchText(), "beta");
}

void TestPropertySheet::copyToClipboard() {
  QString notice;
  bool stillOpen = false;
  // Emptied first so that stale clipboard text cannot pass the comparison.
  QGuiApplication::clipboard()->clear();
  WithSheet(Props({{"Termin ostateczny", "2019-05-31"}, {"Osoba", "Łukasz"}}), "Kopia",
            [&](TFormRapDlg *d) {
              testing_support::WaitOutEarlyPresses();
              // Looks for a visible top-level widget named "Notice" 100 ms after being armed and
              // records its label.
              QTimer::singleShot(100, [&notice] {
                for (QWidget *w : QApplication::topLevelWidgets())
                  if (w->objectName() == "Notice" && w->isVisible())
                    notice = w->findChild<QLabel *>()->text();
              });
              auto *link = d->findChild<QLabel *>("LCopy");
              // Clicks 8 pixels into the link at half its height, on the start of its text.
              QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
              stillOpen = d->isVisible();
            });
  // Each row is "name=value" followed by "\r\n", the last row included.
  QCOMPARE(QGuiApplication::clipboard()->text(),
           "Termin ostateczny=2019-05-31\r\nOsoba=Łukasz\r\n");
  QCOMPARE(notice, "Wykonano");
  // Copying leaves the sheet open.
  QVERIFY(stillOpen);
}

// "Zapisz ..." opens the table export's chooser over the sheet with the sheet's columns;
// copying to the clipboard from there shows that the rows and the title went along.
void TestPropertySheet::saveHandsGridToExport() {
  QStringList columns;
  bool overSheet = false;
  QGuiApplication::clipboard()->clear();
  WithSheet(Props({{"Nazwa", "Zgoda zarządu"}, {"Typ", "Sprawa"}, {"Pusta", ""}}),
            "Metryka składnika procedury", [&](TFormRapDlg *d) {
              // Armed before the click on "Zapisz ...", which opens the column chooser.
              WhenModal([](QWidget *w) { return w->objectName() == "ChooseColumns"; },
                        [&](QWidget *w) {
                          overSheet = w->parentWidget() == d;
                          auto *list = w->findChild<QListWidget *>();
                          for (int i = 0; i < list->count(); ++i)
                            columns << list->item(i)->text();
                          // Choosing the clipboard destination lets the export's output be read
                          // back here without writing a file.
                          w->findChild<QRadioButton *>("CLIPB")->setChecked(true);
                          w->findChild<QPushButton *>("OK")->click();
                        });
              auto *link = d->findChild<QLabel *>("LSave");
              testing_support::WaitOutEarlyPresses();
              QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
            });
  QCOMPARE(columns, QStringList({"Cecha", "Wartość"}));
  QVERIFY(overSheet);
  const QString copied = QGuiApplication::clipboard()->text();
  QVERIFY2(copied.contains("Metryka składnika procedury"), qPrintable(copied));
  // "Pusta" has an empty value and must still be exported.
  QVERIFY2(copied.contains("Zgoda zarządu") && copied.contains("Sprawa") &&
               copied.contains("Pusta"),
           qPrintable(copied));
}

QTEST_MAIN(TestPropertySheet)
#include "tst_property_sheet.moc"
