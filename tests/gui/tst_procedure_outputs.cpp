// The toolbar commands after the system's own buttons: "Dokumenty procedury" (every
// document listed, saved into a folder with each password asked once, one opened with
// a double click) and the items as a table through the export's chooser; and the
// previews velloran-cli thumbnail draws for file managers.
#include "app/main_window.h"
#include "main_window_test_support.h"
#include "modal_test_support.h"
#include "support/cp1250.h"
#include "support/files.h"

#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace velloran;
using testing_support::ChooseFile;
using testing_support::FakeOpener;
using testing_support::ReadAll;
using testing_support::WhenModal;
namespace fx = velloran::fixture;

namespace {

// Fixture texts are stored in CP1250, so every Polish literal goes through this conversion before
// it reaches the procedure, and file contents are compared against the same converted bytes.
std::string Cp(const char *utf8) { return Utf8ToCp1250(utf8); }

// Predicate for WhenModal: a modal window is recognised only by its objectName, not by its title
// or class.
bool Named(QWidget *w, const char *name) { return w->objectName() == QLatin1String(name); }

// Flattens the top-level rows of the dialog's "List" tree into strings such as "Umowa|Umowa.txt|11
// B|Nie", so a whole table can be checked with one comparison; child items are not visited.
QStringList Rows(QWidget *dialog) {
  QStringList rows;
  auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("List"));
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c)
      cells << list->topLevelItem(r)->text(c);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

// Answers the password prompt with the text.
void AnswerPrompt(QWidget *prompt, const QString &answer) {
  prompt->findChild<QLineEdit *>(QStringLiteral("Edit"))->setText(answer);
  prompt->findChild<QPushButton *>(QStringLiteral("OK"))->click();
}

// Reads the prompt's label so a test can check which document the question names.
QString PromptText(QWidget *prompt) {
  return prompt->findChild<QLabel *>(QStringLiteral("Prompt"))->text();
}

} // namespace

// The procedure is written once for the whole run, and each test gets a fresh window and a fresh
// fake opener from init, torn down again in cleanup.
class ProcedureOutputsTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void documentsAreListed();
  void saveAllAsksEachPasswordOnceAndSaysWhatWasSkipped();
  void doubleClickOpensAsTheDocumentButton();
  void procedureWithoutDocumentsSaysSo();
  void itemsTableThroughTheChooser();
  void thumbnails();

private:
  QAction *Action(const char *name) const {
    return window_->findChild<QAction *>(QLatin1String(name));
  }

  // Holds the fixture procedure and every file the tests write, for the whole run.
  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<TForm1> window_;
  // Installed as the shell opener before the window is built, so opening a document records its
  // path here instead of launching anything.
  std::shared_ptr<FakeOpener> opener_;
};

// Builds one group with six items under it: three unprotected, two sharing one password, one with
// a different password, one without a document body and one with only a comment.
void ProcedureOutputsTest::initTestCase() {
  QApplication::setApplicationDisplayName(QStringLiteral("Velloran"));
  QVERIFY(dir_.isValid());
  fx::Description d;
  d.Named(Cp("Dokumenty"));
  auto item = [&](int depth, const char *kind, const char *text) -> fx::Item & {
    return d.Add(depth, kind, Cp(text));
  };
  // Aneks and Aneks B both carry this encoding of "tajne", so answering "tajne" once unlocks both;
  // Poufne carries "inne", so the same answer fails for it.
  const std::string tajne = QByteArray("tajne").toBase64().toStdString();
  item(0, "Grupa", "Umowy");
  // The body is 11 CP1250 bytes, one per character of "Treść umowy", which is where "11 B" in the
  // listing comes from.
  item(1, "Sprawa", "Umowa").Set(24, "D-1").Set(40, ".txt").document = Cp("Treść umowy");
  item(1, "Sprawa", "Aneks").Set(24, "D-2").Set(8, tajne).Set(40, ".txt").document = "aneks";
  item(1, "Sprawa", "Aneks B").Set(24, "D-3").Set(8, tajne).Set(40, ".txt").document = "aneks b";
  // No body is set, so the listing shows "brak" as its size and saving skips it as "brak
  // dokumentu".
  item(1, "Sprawa", "Zaginiony").Set(24, "D-4").Set(40, ".doc");
  item(1, "Sprawa", "Poufne")
      .Set(24, "D-5")
      .Set(8, QByteArray("inne").toBase64().toStdString())
      .Set(40, ".txt")
      .document = "poufne";
  // Having only a comment, Notatka is not among the five listed documents, yet it is still the
  // seventh row of the items table.
  item(1, "Sprawa", "Notatka").comment = "tylko komentarz";
  path_ = testing_support::WriteProcedure(dir_.filePath(QStringLiteral("docs.iep")), d);
}

// The opener must be installed before the window exists, so that the window uses the fake.
void ProcedureOutputsTest::init() {
  opener_ = std::make_shared<FakeOpener>();
  SetShellOpener(opener_);
  window_ = std::make_unique<TForm1>(
      testing_support::QuietWindowOptions(path_, dir_.filePath(QStringLiteral("home"))));
  window_->FormCreate();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// The window is destroyed before the opener is cleared, so nothing in it is left pointing at the
// removed fake.
void ProcedureOutputsTest::cleanup() {
  window_.reset();
  SetShellOpener(nullptr);
}

void ProcedureOutputsTest::documentsAreListed() {
  QStringList rows;
  QString title, summary;
  // The handler is armed before the action fires because the dialog runs modally and trigger only
  // returns once the dialog is closed; without the Close click the test would block.
  WhenModal([](QWidget *w) { return Named(w, "DocumentsDialog"); },
            [&](QWidget *w) {
              title = w->windowTitle();
              rows = Rows(w);
              summary = w->findChild<QLabel *>(QStringLiteral("Summary"))->text();
              w->findChild<QPushButton *>(QStringLiteral("Close"))->click();
            });
  Action("TBDokumenty")->trigger();
  QCOMPARE(title, QStringLiteral("Dokumenty procedury"));
  // The last column is "Tak" exactly for the three items given an encoded password.
  QCOMPARE(rows, QStringList({"Umowa|Umowa.txt|11 B|Nie", "Aneks|Aneks.txt|5 B|Tak",
                              "Aneks B|Aneks B.txt|7 B|Tak", "Zaginiony|Zaginiony.doc|brak|Nie",
                              "Poufne|Poufne.txt|6 B|Tak"}));
  // Zaginiony counts as a document but adds no bytes: 11 + 5 + 7 + 6 = 29.
  QCOMPARE(summary, QStringLiteral("Dokumentów: 5, razem 29 B"));
  // The busy cursor set while reading documents must be restored once the dialog is gone.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ProcedureOutputsTest::saveAllAsksEachPasswordOnceAndSaysWhatWasSkipped() {
  const QString folder = dir_.filePath(QStringLiteral("zapis"));
  QVERIFY(QDir().mkpath(folder));
  QStringList prompts;
  QString report;
  bool closed = false;
  // Each nested WhenModal arms the handler for the next modal before the action that opens it:
  // documents dialog, folder chooser, first prompt, second prompt, report, then the documents
  // dialog again.
  auto close = [&] {
    WhenModal([](QWidget *w) { return Named(w, "DocumentsDialog"); },
              [&](QWidget *w) {
                closed = true;
                w->findChild<QPushButton *>(QStringLiteral("Close"))->click();
              });
  };
  auto summary = [&] {
    WhenModal([](QWidget *w) { return Named(w, "TMessageForm"); },
              [&](QWidget *w) {
                report = w->findChild<QLabel *>(QStringLiteral("Message"))->text();
                // Armed before the report's button is clicked, because control then returns to the
                // still-open documents dialog, which must be closed for trigger to return;
                // `closed` proves the chain got that far.
                close();
                // The report has one button to press, so the first button found is taken without a
                // name.
                w->findChild<QPushButton *>()->click();
              });
  };
  // Aneks and Aneks B share a password: one question. Poufne's answer is wrong.
  auto secondPassword = [&] {
    WhenModal(testing_support::IsPrompt, [&](QWidget *w) {
      prompts << PromptText(w);
      summary();
      AnswerPrompt(w, QStringLiteral("zle"));
    });
  };
  auto firstPassword = [&] {
    WhenModal(testing_support::IsPrompt, [&](QWidget *w) {
      prompts << PromptText(w);
      secondPassword();
      AnswerPrompt(w, QStringLiteral("tajne"));
    });
  };
  WhenModal([](QWidget *w) { return Named(w, "DocumentsDialog"); },
            [&](QWidget *w) {
              WhenModal([](QWidget *f) { return Named(f, "ChooseFolder"); },
                        [&](QWidget *f) {
                          firstPassword();
                          ChooseFile(qobject_cast<QFileDialog *>(f), folder);
                        });
              w->findChild<QPushButton *>(QStringLiteral("SaveAll"))->click();
            });
  Action("TBDokumenty")->trigger();
  QVERIFY(closed);
  // Only two questions: Aneks B reuses the answer given for Aneks, and Umowa needs none.
  QCOMPARE(prompts, QStringList({"Dokument: Aneks.txt\nhasło:", "Dokument: Poufne.txt\nhasło:"}));
  // Three of five are saved (Umowa, Aneks, Aneks B); the skipped ones are listed with their
  // reasons.
  QCOMPARE(report, QStringLiteral("Zapisano dokumentów: 3 z 5\nFolder: %1\n\nPominięto:\n"
                                  "Zaginiony.doc: brak dokumentu\nPoufne.txt: hasło nieprawidłowe")
                       .arg(folder));
  QCOMPARE(ReadAll(folder + "/Umowa.txt"), QByteArray::fromStdString(Cp("Treść umowy")));
  QCOMPARE(ReadAll(folder + "/Aneks.txt"), QByteArray("aneks"));
  QCOMPARE(ReadAll(folder + "/Aneks B.txt"), QByteArray("aneks b"));
  // Exactly three files, hidden ones included: nothing is written for the skipped documents.
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ProcedureOutputsTest::doubleClickOpensAsTheDocumentButton() {
  QString prompt;
  WhenModal([](QWidget *w) { return Named(w, "DocumentsDialog"); },
            [&](QWidget *w) {
              auto *list = w->findChild<QTreeWidget *>(QStringLiteral("List"));
              WhenModal(testing_support::IsPrompt, [&](QWidget *p) {
                prompt = PromptText(p);
                // A second handler for the documents dialog is armed before answering, so that
                // once the document has been opened the dialog is rejected and trigger returns.
                WhenModal([](QWidget *d) { return Named(d, "DocumentsDialog"); },
                          [](QWidget *d) { qobject_cast<QDialog *>(d)->reject(); });
                AnswerPrompt(p, QStringLiteral("tajne"));
              });
              // Emitting itemActivated stands in for the double click; row 1 is Aneks, following
              // the listing order.
              emit list->itemActivated(list->topLevelItem(1), 0); // "Aneks"
            });
  Action("TBDokumenty")->trigger();
  QCOMPARE(prompt, QStringLiteral("hasło:")); // the document command's own question
  QCOMPARE(opener_->opened.size(), size_t(1));
  // The document is written into the window's temp folder and exactly that path is handed to the
  // opener, once.
  QCOMPARE(QString::fromStdString(opener_->opened[0]), window_->TempFolder() + "Aneks.txt");
  QCOMPARE(ReadAll(window_->TempFolder() + "Aneks.txt"), QByteArray("aneks"));
}

// Opens a one-item procedure with only a comment in the same window, replacing the fixture.
void ProcedureOutputsTest::procedureWithoutDocumentsSaysSo() {
  fx::Description d;
  d.Named("Bez");
  fx::Item it;
  it.Kind("Sprawa");
  it.text = "Sprawa";
  it.comment = "komentarz";
  d.items.push_back(it);
  window_->OpenProcedureFile(
      testing_support::WriteProcedure(dir_.filePath(QStringLiteral("bez.iep")), d));
  testing_support::ModalWatcher watcher;
  Action("TBDokumenty")->trigger();
  // Exactly one modal appears: a simple message, with no documents dialog shown.
  QCOMPARE(watcher.seen.size(), 1);
  QCOMPARE(watcher.seen[0].kind, QStringLiteral("simple"));
  QCOMPARE(watcher.seen[0].text, QStringLiteral("Procedura nie zawiera dokumentów"));
}

void ProcedureOutputsTest::itemsTableThroughTheChooser() {
  const QString path = dir_.filePath(QStringLiteral("skladniki.txt"));
  QString proposed;
  WhenModal([](QWidget *w) { return Named(w, "ChooseColumns"); },
            [&](QWidget *w) {
              WhenModal([](QWidget *f) { return Named(f, "AskSaveFileName"); },
                        [&](QWidget *f) {
                          proposed =
                              f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                          ChooseFile(qobject_cast<QFileDialog *>(f), path);
                        });
              w->findChild<QRadioButton *>(QStringLiteral("TXT"))->setChecked(true);
              w->findChild<QPushButton *>(QStringLiteral("OK"))->click();
            });
  Action("TBSkladniki")->trigger();
  // The proposed file name is built from the procedure's name, "Dokumenty".
  QCOMPARE(proposed, QStringLiteral("Składniki procedury Dokumenty.txt"));
  // The table is written in CP1250 with CRLF line ends, so it is converted back before being
  // split.
  const QStringList lines = QString::fromStdString(Cp1250ToUtf8(ReadAll(path).toStdString()))
                                .split(QStringLiteral("\r\n"));
  QVERIFY2(lines.value(0).startsWith(QStringLiteral("Raport z dnia: ")),
           qPrintable(lines.value(0)));
  QCOMPARE(lines.value(1), QStringLiteral("Składniki procedury\tProcedura: Dokumenty"));
  QVERIFY(lines.value(3).startsWith(QStringLiteral("\tLp.\tPoziom\tNazwa\tTyp\tZ dokumentem\t")));
  QCOMPARE(lines.value(4), QStringLiteral("\t1\t1\tUmowy\tGrupa\tNie\t\t\t\t\t\t\t\t"));
  QVERIFY(lines.value(5).startsWith(QStringLiteral("\t2\t2\tUmowa\tSprawa\tTak\t")));
  QVERIFY(lines.value(10).startsWith(QStringLiteral("\t7\t2\tNotatka\tSprawa\tNie\t")));
  // The file ends with CRLF, so splitting leaves one empty string after the seventh item, giving
  // 12 entries.
  QCOMPARE(lines.value(11), QString()); // the file ends after the last item
  QCOMPARE(lines.size(), 12);
}

// Runs velloran-cli thumbnail and loads the picture; a null image when it failed.
QImage Thumbnail(const QString &iep, const QString &png, const QStringList &more = {}) {
  // Runs the built command-line tool with thumbnail, input, output and any extra arguments.
  QProcess cli;
  cli.start(QStringLiteral(VELLORAN_BINARY_DIR "/src/cli/velloran-cli"),
            QStringList{QStringLiteral("thumbnail"), iep, png} + more);
  // A timeout after 60 s or a non-zero exit yields a null image; otherwise the PNG is loaded,
  // which is also null if it cannot be read.
  if (!cli.waitForFinished(60000) || cli.exitCode() != 0) return {};
  return QImage(png);
}

// The share of pixels that are not white: boxes, lines and text drawn.
double Drawn(const QImage &image) {
  // Counts every pixel whose colour differs from pure white and divides by the pixel count.
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) ++drawn;
  return double(drawn) / (image.width() * image.height());
}

void ProcedureOutputsTest::thumbnails() {
  const QString sample = QStringLiteral(VELLORAN_SOURCE_DIR "/examples/sample.iep");
  const QImage diagram = Thumbnail(sample, dir_.filePath(QStringLiteral("d.png")));
  QVERIFY(!diagram.isNull());
  // Only the longer side is checked: it is 256 by default, while the other side may be smaller.
  QCOMPARE(std::max(diagram.width(), diagram.height()), 256);
  QVERIFY2(Drawn(diagram) > 0.05, qPrintable(QString::number(Drawn(diagram))));

  const QImage small = Thumbnail(sample, dir_.filePath(QStringLiteral("s.png")),
                                 {QStringLiteral("--size"), QStringLiteral("64")});
  // --size 64 limits the longer side to 64 instead of 256.
  QCOMPARE(std::max(small.width(), small.height()), 64);

  // Deadlines only: no diagram, so the tree's first items are drawn.
  fx::Description d;
  d.Named("Terminy");
  for (const char *text : {"Termin pierwszy", "Termin drugi"}) {
    fx::Item it;
    it.Kind("Termin");
    it.text = text;
    d.items.push_back(it);
  }
  const QString deadlines =
      testing_support::WriteProcedure(dir_.filePath(QStringLiteral("t.iep")), d);
  const QImage tree = Thumbnail(deadlines, dir_.filePath(QStringLiteral("t.png")));
  QVERIFY(!tree.isNull());
  QVERIFY(std::max(tree.width(), tree.height()) <= 256);
  // The threshold is ten times lower than for the diagram because only a few item texts are drawn.
  QVERIFY(Drawn(tree) > 0.005);

  // An unreadable file gives no picture.
  QVERIFY(
      Thumbnail(dir_.filePath(QStringLiteral("brak.iep")), dir_.filePath(QStringLiteral("x.png")))
          .isNull());
  // A failed run must not leave a PNG behind.
  QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("x.png"))));
}

// QTEST_MAIN creates the application and runs each private slot in turn, wrapped by init and
// cleanup; the moc include is needed because Q_OBJECT is declared in this file.
QTEST_MAIN(ProcedureOutputsTest)
#include "tst_procedure_outputs.moc"
