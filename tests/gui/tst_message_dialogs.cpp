// The message dialog, its wrappers, the text prompts, the notice and the About box, driven
// on the offscreen platform.
#include "dialogs/about.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/message_dialog.h"
#include "dialogs/notice.h"
#include "dialogs/prompts.h"
#include "support/datetime.h"
#include "support/error.h"
#include "support/error_log.h"
#include "support/qt_text.h"

#include "gui/modal_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace velloran;
using testing_support::IsPrompt;
using testing_support::OuterFrame;
using testing_support::WaitUntilCentred;
using testing_support::WhenModal;

namespace {

// Predicate handed to WhenModal so that its handler fires only on the message form, and not on
// prompts or other modal windows.
bool IsMessageForm(QWidget *w) { return qobject_cast<TMessageForm *>(w) != nullptr; }

// Matches the full caption, ampersand included, so "&Tak" finds the Yes button but "Tak" does not.
// It returns nullptr when nothing matches, and callers dereference the result without a check.
QPushButton *ButtonCaptioned(QWidget *dialog, const QString &caption) {
  for (QPushButton *button : dialog->findChildren<QPushButton *>())
    if (button->text() == caption) return button;
  return nullptr;
}

// Gives the centre in global coordinates so that it can be compared directly with QCursor::pos().
QPoint CentreOf(QWidget *w) { return w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)); }

QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

// Formats a rectangle for failure messages; for example, QRect(10, 20, 300, 100) becomes "10,20
// 300x100".
QString Text(const QRect &r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestMessageDialogs : public QObject {
  Q_OBJECT
private slots:
  // Runs once before every test. doubleClickTailIsIgnored still sets its own interval explicitly.
  void initTestCase() { testing_support::UseShortDoubleClickInterval(); }

  void mulDiv_data();
  void mulDiv();
  void layout_data();
  void layout();
  void buttonsInBitOrder();
  void copyWithCtrlC();
  void results_data();
  void results();
  void doubleClickTailIsIgnored();
  void wrappers();
  void commandHandler();
  void simpleMessage();
  void promptLayoutAndAnswers_data();
  void promptLayoutAndAnswers();
  void passwordMasking();
  void notice();
  void aboutAndVersion();
  void screenshot();
};

void TestMessageDialogs::mulDiv_data() {
  QTest::addColumn<int>("a");
  QTest::addColumn<int>("b");
  QTest::addColumn<int>("c");
  QTest::addColumn<int>("expected");
  QTest::newRow("exact") << 8 << 6 << 4 << 12;
  // 10*5 = 50, and 50/4 = 12.5, which rounds up to 13; the next row gives 14*13/8 = 22.75, which
  // becomes 23.
  QTest::newRow("half rounds up") << 10 << 5 << 4 << 13; // 12.5
  QTest::newRow("rounds up") << 14 << 13 << 8 << 23;     // 22.75
  // -3*1/2 = -1.5 rounds away from zero to -2, not toward zero to -1.
  QTest::newRow("half away from zero") << -3 << 1 << 2 << -2;
  QTest::newRow("below half") << 7 << 1 << 3 << 2;
  // 100000*100000 = 1e10 does not fit in a 32-bit int, so the product has to be kept wider before
  // dividing back to 100000.
  QTest::newRow("no overflow") << 100000 << 100000 << 100000 << 100000;
}

void TestMessageDialogs::mulDiv() {
  QFETCH(int, a);
  QFETCH(int, b);
  QFETCH(int, c);
  QFETCH(int, expected);
  QCOMPARE(MulDiv(a, b, c), expected);
}

void TestMessageDialogs::layout_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("kind");
  QTest::addColumn<unsigned>("buttons");
  QTest::addColumn<QString>("caption");
  QTest::newRow("short warning") << "Krótko." << int(TMsgDlgType::Warning) << MsgButtons({mbOK})
                                 << "Uwaga";
  QTest::newRow("long information wraps")
      << QString("Bardzo długi komunikat, ").repeated(12) << int(TMsgDlgType::Information)
      << MsgButtons({mbOK}) << "Informacja";
  QTest::newRow("two-line question")
      << "Pierwsza linia\rDruga linia, dłuższa od pierwszej" << int(TMsgDlgType::Confirmation)
      << MsgButtons({mbYes, mbNo}) << "Pytanie";
  QTest::newRow("custom without icon, many buttons")
      << "Tekst" << int(TMsgDlgType::Custom)
      << MsgButtons({mbYes, mbNo, mbCancel, mbRetry, mbIgnore}) << "Velloran";
  QTest::newRow("error") << "Coś poszło źle" << int(TMsgDlgType::Error) << MsgButtons({mbOK})
                         << "Błąd";
}

// Every size follows from the font's dialog units; the checks below hold the pieces
// against each other and against the screen rather than against fixed pixels.
void TestMessageDialogs::layout() {
  QFETCH(QString, message);
  QFETCH(int, kind);
  QFETCH(unsigned, buttons);
  QFETCH(QString, caption);
  auto form = CreateMessageDialog(message, TMsgDlgType(kind), buttons);
  const TDialogUnits u(form->font());
  // Margins (hm, vm) are 8 dialog units and the gaps between icon and text and between text and
  // buttons (hs, vs) are 10. TDialogUnits converts these to pixels for the form's font.
  const int hm = u.X(8), vm = u.Y(8), hs = u.X(10), vs = u.Y(10);
  const bool icon = TMsgDlgType(kind) != TMsgDlgType::Custom;
  QCOMPARE(form->windowTitle(), caption);

  auto *label = form->findChild<QLabel *>("Message");
  QVERIFY(label);
  QCOMPARE(label->y(), vm);
  // The message label is capped at half the screen width, so the 12-fold repeated text in the long
  // row has to wrap.
  QVERIFY(label->width() <= Screen().width() / 2);
  auto *image = form->findChild<QLabel *>("Image");
  QCOMPARE(image != nullptr, icon);
  int iconTextHeight = label->height();
  if (icon) {
    QCOMPARE(image->geometry(), QRect(hm, vm, 32, 32));
    QCOMPARE(label->x(), hm + 32 + hs);
    // The button row starts below whichever is taller, the text or the 32-pixel icon.
    iconTextHeight = std::max(iconTextHeight, 32);
  } else {
    QCOMPARE(label->x(), hm);
  }

  const QList<QPushButton *> row = form->findChildren<QPushButton *>();
  QVERIFY(!row.isEmpty());
  // For example, text 45 pixels high with vm = 12 and vs = 15 puts every button at y = 72.
  const int top = iconTextHeight + vm + vs;
  for (int i = 0; i < row.size(); ++i) {
    QCOMPARE(row[i]->y(), top);
    QCOMPARE(row[i]->height(), u.Y(14));
    QVERIFY(row[i]->width() >= u.X(50));
    if (i > 0) QCOMPARE(row[i]->x(), row[i - 1]->x() + row[i - 1]->width() + u.X(4));
  }
  // groupRight is one past the last button's right edge, so groupRight - groupLeft is the full
  // width of the row.
  const int groupLeft = row.first()->x(), groupRight = row.last()->geometry().right() + 1;
  // The leftover space on the two sides may differ by one pixel when it is odd.
  QVERIFY(qAbs(groupLeft - (form->width() - groupRight)) <= 1);
  // The form is wide enough for the wider of the text block (measured from the left margin) or the
  // button row, plus a margin on each side.
  QCOMPARE(form->width(),
           std::max(label->x() + label->width() - hm, groupRight - groupLeft) + 2 * hm);
  QCOMPARE(form->height(), top + u.Y(14) + vm);

  // Centred by its outer frame, also once a window manager has framed it; pointer on the
  // default button.
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QVERIFY2(WaitUntilCentred(form.get()), qPrintable(Text(OuterFrame(form.get()))));
  QPushButton *defaultButton = nullptr;
  for (QPushButton *b : row)
    if (b->isDefault()) defaultButton = b;
  QVERIFY(defaultButton);
  // QTRY_COMPARE polls because the pointer is moved onto the default button only after the form is
  // shown.
  QTRY_COMPARE(QCursor::pos(), CentreOf(defaultButton));
}

void TestMessageDialogs::buttonsInBitOrder() {
  unsigned all = 0;
  // Sets one bit for every button kind, 0 to kMsgDlgBtnCount - 1.
  for (int b = 0; b < kMsgDlgBtnCount; ++b)
    all |= 1u << b;
  auto form = CreateMessageDialog("x", TMsgDlgType::Custom, all);
  QStringList captions;
  for (QPushButton *b : form->findChildren<QPushButton *>())
    captions << b->text();
  // The captions, in the order findChildren lists them, must follow the bit order, not any
  // reordering by kind.
  QCOMPARE(captions,
           QStringList({"&Tak", "&Nie", "OK", "Anuluj", "&Zaniechaj", "Po&nów", "Z&ignoruj",
                        "&Wszystko", "Ni&e wszystko", "Tak w&szystko", "&Pomoc"}));
  // With every button present, OK is the default and Esc maps to Anuluj.
  QVERIFY(ButtonCaptioned(form.get(), "OK")->isDefault());
  QCOMPARE(form->CancelButton(), ButtonCaptioned(form.get(), "Anuluj"));

  // Without OK the default falls to Yes, and without Cancel Esc presses No.
  auto question = CreateMessageDialog("x", TMsgDlgType::Confirmation, MsgButtons({mbYes, mbNo}));
  QVERIFY(ButtonCaptioned(question.get(), "&Tak")->isDefault());
  QCOMPARE(question->CancelButton(), ButtonCaptioned(question.get(), "&Nie"));
}

void TestMessageDialogs::copyWithCtrlC() {
  auto form = CreateMessageDialog("Plik jest zajęty", TMsgDlgType::Warning, MsgButtons({mbOK}));
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  // The keys reach the focused button first; the dialog sees them all the same.
  QWidget *focused = form->focusWidget();
  QVERIFY(qobject_cast<QPushButton *>(focused));
  QGuiApplication::clipboard()->clear();
  // Ctrl+Shift+C is a different shortcut and must leave the cleared clipboard empty.
  QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

  const int beeps = DefaultBeepCount();
  QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
  // The copied text separates the caption, the message and the button row with lines of 27 dashes,
  // uses CRLF endings, and drops the ampersands from the button captions.
  const QString divider = QString(27, '-') + "\r\n";
  QCOMPARE(QGuiApplication::clipboard()->text(), divider + "Uwaga\r\n" + divider +
                                                     "Plik jest zajęty\r\n" + divider +
                                                     "OK   \r\n" + divider);
  // Copying beeps exactly once and leaves the dialog open.
  QCOMPARE(DefaultBeepCount(), beeps + 1);
  QVERIFY(form->isVisible());

  auto question =
      CreateMessageDialog("Usunąć?", TMsgDlgType::Confirmation, MsgButtons({mbYes, mbNo}));
  // Each caption is followed by three spaces, so "&Tak" and "&Nie" give "Tak   Nie   ".
  QVERIFY(question->ClipboardText().contains("\r\nTak   Nie   \r\n"));
}

void TestMessageDialogs::results_data() {
  QTest::addColumn<unsigned>("buttons");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("expected");
  const unsigned yesNo = MsgButtons({mbYes, mbNo}), ok = MsgButtons({mbOK});
  QTest::newRow("Tak") << yesNo << "&Tak" << int(mrYes);
  QTest::newRow("Nie") << yesNo << "&Nie" << int(mrNo);
  // Without Cancel, Esc presses No; with only OK present (the "Esc presses OK" row) it presses OK.
  QTest::newRow("Esc presses Nie") << yesNo << "esc" << int(mrNo);
  QTest::newRow("Enter presses Tak") << yesNo << "enter" << int(mrYes);
  // The close box always yields mrCancel, even when no Cancel button exists.
  QTest::newRow("close box") << yesNo << "close" << int(mrCancel);
  QTest::newRow("OK") << ok << "OK" << int(mrOk);
  QTest::newRow("Esc presses OK") << ok << "esc" << int(mrOk);
  QTest::newRow("OK close box") << ok << "close" << int(mrCancel);
  QTest::newRow("Anuluj") << MsgButtons({mbOK, mbCancel}) << "Anuluj" << int(mrCancel);
  QTest::newRow("Ponów") << MsgButtons({mbAbort, mbRetry, mbIgnore}) << "Po&nów" << int(mrRetry);
}

void TestMessageDialogs::results() {
  QFETCH(unsigned, buttons);
  QFETCH(QString, action);
  QFETCH(int, expected);
  // The handler runs once the dialog is modal; ShowMessageDialog blocks until one of these actions
  // ends it.
  WhenModal(IsMessageForm, [action](QWidget *w) {
    if (action == "esc")
      QTest::keyClick(w, Qt::Key_Escape);
    else if (action == "enter")
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                      Qt::Key_Return);
    else if (action == "close")
      w->close();
    else
      ButtonCaptioned(w, action)->click();
  });
  QCOMPARE(ShowMessageDialog("Czy?", TMsgDlgType::Confirmation, buttons), expected);
}

// The pointer waits on the default button: the second press of the double click that
// raised the dialog must not dismiss it. Later presses, and keys at once, work.
void TestMessageDialogs::doubleClickTailIsIgnored() {
  // However slow the machine, the first clicks come within the interval; then the
  // interval is as good as over.
  QStyleHints *hints = QGuiApplication::styleHints();
  const int usual = hints->mouseDoubleClickInterval();
  // With a 60-second interval, the click and the double click below all count as the tail of the
  // double click that raised the dialog, however slow the machine is.
  hints->setMouseDoubleClickInterval(60000);
  bool survivedEarlyClick = false, keyWorked = false;
  WhenModal(IsMessageForm, [&](QWidget *w) {
    QPushButton *ok = ButtonCaptioned(w, "OK");
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseDClick(ok, Qt::LeftButton);
    // Recorded before the interval is shortened: the dialog must still be visible after those
    // presses.
    survivedEarlyClick = w->isVisible();
    // With the interval at zero, the next click is a fresh press and has to close the dialog with
    // mrOk.
    hints->setMouseDoubleClickInterval(0);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  QCOMPARE(ShowMessageDialog("Błąd odczytu", TMsgDlgType::Error, MsgButtons({mbOK})), int(mrOk));
  QVERIFY(survivedEarlyClick);

  hints->setMouseDoubleClickInterval(60000);
  WhenModal(IsPrompt, [&](QWidget *w) {
    QTest::mouseClick(ButtonCaptioned(w, "OK"), Qt::LeftButton);
    // A click on OK in the prompt during the interval must also leave it open; Return in the edit
    // must then close it anyway, returning the unchanged "x".
    keyWorked = w->isVisible();
    QTest::keyClick(w->findChild<QLineEdit *>("Edit"), Qt::Key_Return);
  });
  QCOMPARE(AskValue("Nazwa:", "x", 10), QString("x"));
  // Restores the interval so later tests see the usual value.
  hints->setMouseDoubleClickInterval(usual);
  QVERIFY(keyWorked);
}

void TestMessageDialogs::wrappers() {
  QString seen;
  // Arms a one-shot handler that records "title|message" and then presses the named button.
  auto answer = [&seen](const QString &caption) {
    WhenModal(IsMessageForm, [&seen, caption](QWidget *w) {
      seen = w->windowTitle() + "|" + w->findChild<QLabel *>("Message")->text();
      ButtonCaptioned(w, caption)->click();
    });
  };
  answer("&Tak");
  QVERIFY(Confirm("Na pewno?"));
  QCOMPARE(seen, "Pytanie|Na pewno?");
  answer("&Nie");
  QVERIFY(!Confirm("Na pewno?"));

  answer("OK");
  ShowInfo("Zapisano");
  QCOMPARE(seen, "Informacja|Zapisano");

  answer("OK");
  // WarnAndAbort shows a warning and then throws SilentAbort once it is acknowledged.
  QVERIFY_THROWS_EXCEPTION(SilentAbort, WarnAndAbort("Plik zajęty"));
  QCOMPARE(seen, "Uwaga|Plik zajęty");

  const int beeps = DefaultBeepCount();
  // BeepAndAbort beeps once and throws SilentAbort.
  QVERIFY_THROWS_EXCEPTION(SilentAbort, BeepAndAbort());
  QCOMPARE(DefaultBeepCount(), beeps + 1);
}

void TestMessageDialogs::commandHandler() {
  QStringList shown;
  auto record = [&shown] {
    WhenModal(IsMessageForm, [&shown](QWidget *w) {
      shown << w->windowTitle() + "|" + w->findChild<QLabel *>("Message")->text();
      ButtonCaptioned(w, "OK")->click();
    });
  };
  bool ranOn = false;
  // RunCommand returns false when the action throws. SilentAbort ends the action without showing
  // anything, so ranOn stays false.
  QVERIFY(!RunCommand([&] {
    throw SilentAbort();
    ranOn = true;
  }));
  QVERIFY(!ranOn);
  QVERIFY(shown.isEmpty());

  QTemporaryDir logDir;
  // Sends the error log into the temporary directory; it is reset to empty below once the log has
  // been read.
  SetErrorLogBase(logDir.filePath("velloran").toStdString());
  record();
  // The error text is passed as raw bytes. The dialog must show the Unicode form compared below,
  // while the log keeps the original bytes.
  QVERIFY(!RunCommand([] { throw Error("Brak dost\xEApu do pliku"); }));
  QCOMPARE(shown, QStringList{"Błąd|Brak dostępu do pliku"});

  record();
  // Exceptions that are not an Error are reported the same way, with their what() text.
  QVERIFY(!RunCommand([] { throw std::runtime_error("disk full"); }));
  QCOMPARE(shown.last(), "Błąd|disk full");
  // Both logged, in the log's code page.
  QFile log(QString::fromStdString(ErrorLogFileName(NowDateTime())));
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().split('\n');
  // The base is reset before the comparisons so that a failing check cannot leave later logging
  // pointed at the deleted directory.
  SetErrorLogBase("");
  // Each entry ends in CRLF. Splitting on LF gives the two entries, each ending in '\r', plus an
  // empty piece after the final newline.
  QCOMPARE(lines.size(), 3);
  QVERIFY(lines[0].endsWith("  Brak dost\xEApu do pliku\r"));
  QVERIFY(lines[1].endsWith("  disk full\r"));

  // An action that does not throw makes RunCommand return true.
  QVERIFY(RunCommand([] {}));
}

void TestMessageDialogs::simpleMessage() {
  QString seen;
  // ShowSimpleMessage uses a plain QMessageBox rather than the message form, so a separate
  // predicate is needed.
  WhenModal([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [&seen](QWidget *w) {
              auto *box = static_cast<QMessageBox *>(w);
              seen = box->windowTitle() + "|" + box->text() + "|" +
                     QString::number(box->buttons().size());
              box->button(QMessageBox::Ok)->click();
            });
  ShowSimpleMessage("Brak dokumentu");
  // The title must be "Velloran" and the box must hold a single OK button.
  QCOMPARE(seen, "Velloran|Brak dokumentu|1");
}

void TestMessageDialogs::promptLayoutAndAnswers_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("press");
  QTest::addColumn<QString>("expected");
  QTest::newRow("OK returns the text") << "nowy"
                                       << "OK"
                                       << "nowy";
  QTest::newRow("Enter returns the text") << "nowy"
                                          << "enter"
                                          << "nowy";
  // Nothing is typed, so the preselected default is returned unchanged.
  QTest::newRow("OK with the default kept") << ""
                                            << "OK"
                                            << "domyślny";
  // "<clear>" is a marker that empties the edit, so OK returns an empty string.
  QTest::newRow("empty answer") << "<clear>"
                                << "OK"
                                << "";
  // Cancel, Esc and the close box each return an empty string whatever was typed.
  QTest::newRow("Anuluj") << "nowy"
                          << "Anuluj"
                          << "";
  QTest::newRow("Esc") << "nowy"
                       << "esc"
                       << "";
  QTest::newRow("close box") << "nowy"
                             << "close"
                             << "";
}

void TestMessageDialogs::promptLayoutAndAnswers() {
  QFETCH(QString, typed);
  QFETCH(QString, press);
  QFETCH(QString, expected);
  bool laidOut = false, placed = false;
  QPoint pointer, okCentre;
  // Checks inside the handler are gathered into flags and captured values, and are only verified
  // after AskValue returns.
  WhenModal(IsPrompt, [&](QWidget *w) {
    const TDialogUnits u(w->font());
    auto *label = w->findChild<QLabel *>("Prompt");
    auto *edit = w->findChild<QLineEdit *>("Edit");
    auto *ok = w->findChild<QPushButton *>("OK");
    auto *cancel = w->findChild<QPushButton *>("Cancel");
    // The layout in dialog units is: the prompt at (8,8), then the edit 5 pixels below it and 164
    // units wide, then OK at x 38 and Cancel at x 92 (38 + 50 + 4) below the edit, each 50×14. The
    // width is 180 = 8 + 164 + 8. The default text must start out selected.
    laidOut =
        w->windowTitle() == "Podaj" && label->text() == "Nazwa pliku:" &&
        label->pos() == QPoint(u.X(8), u.Y(8)) && label->width() <= u.X(164) &&
        edit->geometry() ==
            QRect(u.X(8), label->geometry().bottom() + 1 + 5, u.X(164), edit->height()) &&
        ok->geometry() == QRect(u.X(38), edit->geometry().bottom() + 1 + 15, u.X(50), u.Y(14)) &&
        cancel->geometry() == QRect(u.X(92), ok->y(), u.X(50), u.Y(14)) &&
        w->size() == QSize(u.X(180), cancel->geometry().bottom() + 1 + 13) && ok->isDefault() &&
        edit->maxLength() == 40 && edit->selectedText() == "domyślny";
    // Horizontally centred, and placed as though 240 pixels high.
    placed = QTest::qWaitForWindowExposed(w) && WaitUntilCentred(w, 240);
    pointer = QCursor::pos();
    okCentre = CentreOf(ok);
    if (typed == "<clear>")
      edit->clear();
    else if (!typed.isEmpty())
      QTest::keyClicks(edit, typed);
    if (press == "enter")
      QTest::keyClick(edit, Qt::Key_Return);
    else if (press == "esc")
      QTest::keyClick(edit, Qt::Key_Escape);
    else if (press == "close")
      w->close();
    else
      ButtonCaptioned(w, press)->click();
  });
  QCOMPARE(AskValue("Nazwa pliku:", QString("domyślny"), 40), expected);
  QVERIFY(laidOut);
  QVERIFY(placed);
  // The pointer has to be on the OK button's centre when the prompt appears.
  QCOMPARE(pointer, okCentre);
}

void TestMessageDialogs::passwordMasking() {
  QString shown;
  int maxLength = 0;
  WhenModal(IsPrompt, [&](QWidget *w) {
    auto *edit = w->findChild<QLineEdit *>("Edit");
    QTest::keyClicks(edit, "tajne");
    shown = edit->displayText();
    maxLength = edit->maxLength();
    ButtonCaptioned(w, "OK")->click();
  });
  QCOMPARE(AskPassword("Podaj hasło do otwarcia tej procedury", "Hasło:", ""), "tajne");
  // Five typed characters are shown as five asterisks, while the returned value is the plain text.
  QCOMPARE(shown, "*****");
  QCOMPARE(maxLength, 255);

  // Characters past 255 are refused as they are typed.
  WhenModal(IsPrompt, [](QWidget *w) {
    QTest::keyClicks(w->findChild<QLineEdit *>("Edit"), QString(300, 'x'));
    ButtonCaptioned(w, "OK")->click();
  });
  // Of the 300 characters typed, only the first 255 are kept.
  QCOMPARE(AskPassword("Hasło", "Hasło:", "").size(), 255);
}

void TestMessageDialogs::notice() {
  struct Seen {
    QSize size;
    QString text;
    QColor background, foreground;
    bool bold = false, frameless = false;
  } seen;
  // The notice blocks for its duration, so the timer fires while it is still up and takes its
  // properties from the visible top-level widget named "Notice".
  QTimer::singleShot(100, [&seen] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == "Notice" && w->isVisible()) {
        seen.size = w->size();
        seen.text = w->findChild<QLabel *>("NoticeText")->text();
        seen.background = w->palette().color(QPalette::Window);
        seen.foreground = w->palette().color(QPalette::WindowText);
        seen.bold = w->font().bold();
        seen.frameless = w->windowFlags() & Qt::FramelessWindowHint;
      }
  });
  const QString first = "Krótka", second = "Znacznie dłuższa druga linia";
  QElapsedTimer clock;
  clock.start();
  // Lines are separated by '\r'; the label is expected to show them separated by '\n'.
  ShowNotice(first + "\r" + second, 0.3);
  // 0.3 seconds; the 10 ms slack allows for timer granularity.
  QVERIFY(clock.elapsed() >= 290);
  const QFontMetrics regular(QApplication::font());
  // The notice is the width of the longer line plus 15 pixels, and two lines high plus 5 pixels,
  // measured in the regular application font even though the text is bold.
  QCOMPARE(seen.size, QSize(regular.horizontalAdvance(second) + 15, 2 * regular.height() + 5));
  QCOMPARE(seen.text, first + "\n" + second);
  QCOMPARE(seen.background, QColor(0, 0, 255));
  QCOMPARE(seen.foreground, QColor(255, 255, 0));
  QVERIFY(seen.bold);
  QVERIFY(seen.frameless);
  // Once ShowNotice returns, no top-level widget named "Notice" may remain, not even a hidden one.
  for (QWidget *w : QApplication::topLevelWidgets())
    QVERIFY(w->objectName() != "Notice");

  // Cleared so the second check cannot pass on text left over from the first notice.
  seen = {};
  QTimer::singleShot(100, [&seen] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == "Notice" && w->isVisible())
        seen.text = w->findChild<QLabel *>("NoticeText")->text();
  });
  ShowDoneNotice();
  QCOMPARE(seen.text, "Wykonano");
}

void TestMessageDialogs::aboutAndVersion() {
  const QString version = VELLORAN_VERSION_TEXT;
  // The version text has to be four dot-separated numbers.
  QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch());
  QCOMPARE(FileVersionText(QCoreApplication::applicationFilePath()), version);
  // Reading a version from the test data path, or from a path that does not exist, yields an empty
  // string.
  QCOMPARE(FileVersionText(QString(VELLORAN_TEST_DATA)), QString());
  QCOMPARE(FileVersionText("/nonexistent/velloran"), QString());

  QString seen;
  bool hasIcon = false;
  WhenModal(IsMessageForm, [&](QWidget *w) {
    seen = w->windowTitle() + "|" +
           w->findChild<QLabel *>("Message")->property("messageText").toString();
    hasIcon = w->findChild<QLabel *>("Image") != nullptr;
    ButtonCaptioned(w, "OK")->click();
  });
  ShowAbout("2004-2019");
  QVERIFY2(seen.startsWith("Informacja|"), qPrintable(seen));
  QVERIFY2(seen.contains("2004-2019"), qPrintable(seen));
  // The About text must end with three spaces, "ver " and the version.
  QVERIFY2(seen.endsWith("   ver " + version), qPrintable(seen));
  QVERIFY(hasIcon);
}

void TestMessageDialogs::screenshot() {
  auto form = CreateMessageDialog("Brak dostępu do pliku lub błędny format:\rplik.iep",
                                  TMsgDlgType::Error, MsgButtons({mbOK}));
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  // Each dialog is grabbed and saved as a PNG in the temporary directory, and every save must
  // succeed.
  QVERIFY(form->grab().save(QDir::tempPath() + "/velloran_message_dialog.png"));
  auto question =
      CreateMessageDialog("Czy na pewno?", TMsgDlgType::Confirmation, MsgButtons({mbYes, mbNo}));
  question->show();
  QVERIFY(QTest::qWaitForWindowExposed(question.get()));
  QVERIFY(question->grab().save(QDir::tempPath() + "/velloran_question_dialog.png"));
  bool saved = false;
  WhenModal(IsPrompt, [&saved](QWidget *w) {
    // Text is typed before the grab so that the image shows the masked characters.
    QTest::keyClicks(w->findChild<QLineEdit *>("Edit"), "tajne");
    saved = w->grab().save(QDir::tempPath() + "/velloran_password_prompt.png");
    ButtonCaptioned(w, "Anuluj")->click();
  });
  AskPassword("Podaj hasło do otwarcia tej procedury", "Hasło:", "");
  QVERIFY(saved);
  // The notice is grabbed from the timer while ShowNotice is blocking, since the widget is gone
  // once it returns.
  QTimer::singleShot(100, [&saved] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == "Notice" && w->isVisible())
        saved = w->grab().save(QDir::tempPath() + "/velloran_notice.png");
  });
  // Reset after the timer is armed but before ShowNotice, so only a grab of the notice itself can
  // make it true.
  saved = false;
  ShowDoneNotice();
  QVERIFY(saved);
}

QTEST_MAIN(TestMessageDialogs)
#include "tst_message_dialogs.moc"
