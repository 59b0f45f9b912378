/*
 * Builds and runs a hand-laid-out message dialog. CreateMessageDialog measures the message and the
 * button captions in the message font and sizes the window in dialog units. It then places an
 * optional 32-pixel icon, a word-wrapped label and a centred row of equal-width buttons, and wires
 * each button to close the form with its own result. TMessageForm keeps the cancel button picked
 * while building, so Esc can click it, and it rebuilds the Ctrl+C text from its child buttons and
 * the label. ShowMessageDialog runs the form modally; the reporting wrappers and RunCommand all go
 * through it.
 */
#include "dialogs/message_dialog.h"

#include "dialogs/dialog_kit.h"
#include "support/error.h"
#include "support/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "support/error_log.h"

#include <algorithm>
#include <array>

namespace velloran {

namespace {

// One button kind: the caption it shows (with '&' marking the mnemonic) and the result it closes
// the dialog with.
struct ButtonKind {
  const char *caption;
  int result;
};

// Indexed by TMsgDlgBtn bit number, so entries must stay in enum order or buttons get the wrong
// caption and result.
constexpr std::array<ButtonKind, kMsgDlgBtnCount> kButtons = {{
    {"&Tak", mrYes},
    {"&Nie", mrNo},
    {"OK", mrOk},
    {"Anuluj", mrCancel},
    {"&Zaniechaj", mrAbort},
    {"Po&nów", mrRetry},
    {"Z&ignoruj", mrIgnore},
    {"&Wszystko", mrAll},
    {"Ni&e wszystko", mrNoToAll},
    {"Tak w&szystko", mrYesToAll},
    {"&Pomoc", mrNone},
}};

// Caption widths + 8, measured once per button kind for the life of the process.
std::array<int, kMsgDlgBtnCount> buttonWidths{};

// Custom has no caption of its own and falls through to the application title.
QString Caption(TMsgDlgType kind) {
  switch (kind) {
  case TMsgDlgType::Warning:
    return QStringLiteral("Uwaga");
  case TMsgDlgType::Error:
    return QStringLiteral("Błąd");
  case TMsgDlgType::Information:
    return QStringLiteral("Informacja");
  case TMsgDlgType::Confirmation:
    return QStringLiteral("Pytanie");
  case TMsgDlgType::Custom:
    break;
  }
  return ApplicationTitle();
}

// Only Custom has no icon, which also drops the icon column from the layout width.
bool HasIcon(TMsgDlgType kind) { return kind != TMsgDlgType::Custom; }

// The default covers Confirmation; Custom never reaches here because HasIcon is false for it.
QStyle::StandardPixmap IconOf(TMsgDlgType kind) {
  switch (kind) {
  case TMsgDlgType::Warning:
    return QStyle::SP_MessageBoxWarning;
  case TMsgDlgType::Error:
    return QStyle::SP_MessageBoxCritical;
  case TMsgDlgType::Information:
    return QStyle::SP_MessageBoxInformation;
  default:
    return QStyle::SP_MessageBoxQuestion;
  }
}

// Tests one bit: MsgButtons({mbYes, mbNo}) is 0b11, and Has(0b11, mbNo) shifts right by 1 and
// gives 1.
bool Has(TMsgDlgButtons set, TMsgDlgBtn kind) { return (set >> kind) & 1u; }

// Messages come with CR or CR LF line ends; the label and its measurement need LF.
QString DisplayText(const QString &message) {
  QString text = message;
  // CR LF goes first; replacing lone CRs first would turn each CR LF into two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// Only the width is used, halved as the wrap limit; without a primary screen an 800-pixel width is
// assumed.
QRect ScreenArea() {
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

} // namespace

TMessageForm::TMessageForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TMessageForm"));
  setWindowFlags(kDialogBorder);
}

// Buttons are listed in child order, which is creation order and therefore enum order, with
// mnemonic ampersands stripped, so "&Tak" becomes "Tak".
QString TMessageForm::ClipboardText() const {
  const QString lineBreak = QStringLiteral("\r\n");
  const QString divider = QString(27, QLatin1Char('-')) + lineBreak;
  QString buttons;
  for (QObject *child : children())
    if (auto *button = qobject_cast<QPushButton *>(child))
      buttons += button->text() + QStringLiteral("   ");
  buttons.remove(QLatin1Char('&'));
  QString message;
  if (auto *label = findChild<QLabel *>(QStringLiteral("Message"), Qt::FindDirectChildrenOnly))
    message = label->property("messageText").toString();
  return divider + windowTitle() + lineBreak + divider + message + lineBreak + divider + buttons +
         lineBreak + divider;
}

// The close box ends with mrCancel even when no Cancel button is shown.
void TMessageForm::reject() { done(mrCancel); }

// Only Ctrl, Shift and Alt are compared, so other modifiers such as keypad do not stop a match.
void TMessageForm::keyPressEvent(QKeyEvent *event) {
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_C && mods == Qt::ControlModifier) {
    DefaultBeep();
    QGuiApplication::clipboard()->setText(ClipboardText());
    return;
  }
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    // Esc gives the cancel button's own result, e.g. mrNo when only Yes and No are shown; with no
    // cancel button Esc does nothing.
    if (cancelButton_) cancelButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

std::unique_ptr<TMessageForm> CreateMessageDialog(const QString &message, TMsgDlgType kind,
                                                  TMsgDlgButtons buttons) {
  auto form = std::make_unique<TMessageForm>();
  form->setFont(QApplication::font("QMessageBox"));
  const QFont font = form->font();
  const QFontMetrics metrics(font);
  const TDialogUnits units(font);
  const int horzMargin = units.X(8), vertMargin = units.Y(8);
  const int horzSpacing = units.X(10), vertSpacing = units.Y(10);
  const int buttonHeight = units.Y(14), buttonSpacing = units.X(4);

  // Every button gets the same width: at least 50 dialog units, or the widest caption in the set.
  int buttonWidth = units.X(50);
  int buttonCount = 0;
  for (int b = 0; b < kMsgDlgBtnCount; ++b) {
    if (!Has(buttons, TMsgDlgBtn(b))) continue;
    ++buttonCount;
    // The cache is filled by the first font that measures a kind and reused after that, even if
    // the message font changes.
    if (buttonWidths[b] == 0)
      buttonWidths[b] = metrics
                            .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic,
                                          QString::fromUtf8(kButtons[b].caption))
                            .width() +
                        8;
    buttonWidth = std::max(buttonWidth, buttonWidths[b]);
  }

  const QString shown = DisplayText(message);
  // Text wraps at half the screen width, e.g. 960 pixels on a 1920-pixel screen; the rectangle may
  // be narrower when the text is short.
  const QRect textRect = metrics.boundingRect(QRect(0, 0, ScreenArea().width() / 2, 0),
                                              Qt::TextWordWrap | Qt::TextExpandTabs, shown);
  const int textWidth = textRect.width(), textHeight = textRect.height();
  const bool icon = HasIcon(kind);
  const int iconTextWidth = textWidth + (icon ? 32 + horzSpacing : 0);
  const int iconTextHeight = icon ? std::max(textHeight, 32) : textHeight;
  // Example: 2 buttons 75 wide with 6 spacing give 2*75 + 1*6 = 156.
  const int groupWidth =
      buttonCount > 0 ? buttonCount * buttonWidth + (buttonCount - 1) * buttonSpacing : 0;
  const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * horzMargin;
  // The button row's height is counted even when the set has no buttons.
  const int clientHeight = iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin;
  form->setFixedSize(clientWidth, clientHeight);
  CentreOnScreen(form.get());
  IgnoreEarlyPresses(form.get());
  form->setWindowTitle(Caption(kind));

  if (icon) {
    auto *image = new QLabel(form.get());
    image->setObjectName(QStringLiteral("Image"));
    image->setPixmap(form->style()->standardIcon(IconOf(kind), nullptr, form.get()).pixmap(32, 32));
    image->setGeometry(horzMargin, vertMargin, 32, 32);
  }
  auto *label = new QLabel(form.get());
  label->setObjectName(QStringLiteral("Message"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(shown);
  label->setProperty("messageText", message);
  // The label's x is horzMargin alone without an icon, or shifted right by 32 + horzSpacing with
  // one.
  label->setGeometry(iconTextWidth - textWidth + horzMargin, vertMargin, textWidth, textHeight);

  // The default is OK, else Yes, else Retry. The cancel kind is Cancel, else No, else OK. A kind
  // absent from the set is never matched below, leaving no default or no cancel button.
  TMsgDlgBtn defaultKind = Has(buttons, mbOK) ? mbOK : Has(buttons, mbYes) ? mbYes : mbRetry;
  TMsgDlgBtn cancelKind = Has(buttons, mbCancel) ? mbCancel : Has(buttons, mbNo) ? mbNo : mbOK;
  // The group is centred, so its left edge starts at half the spare width.
  int x = (clientWidth - groupWidth) / 2;
  const int top = iconTextHeight + vertMargin + vertSpacing;
  for (int b = 0; b < kMsgDlgBtnCount; ++b) {
    if (!Has(buttons, TMsgDlgBtn(b))) continue;
    auto *button = new QPushButton(QString::fromUtf8(kButtons[b].caption), form.get());
    button->setGeometry(x, top, buttonWidth, buttonHeight);
    x += buttonWidth + buttonSpacing;
    const int result = kButtons[b].result;
    TMessageForm *owner = form.get();
    if (b == mbHelp) {
      // There is no help file on this platform; the button stays without an action, as a
      // help context with no help behind it would.
      button->setAutoDefault(false);
    } else {
      // The form is the connection's context, so the connection goes away with the form.
      QObject::connect(button, &QPushButton::clicked, owner,
                       [owner, result] { owner->done(result); });
    }
    // The default button gets focus and the mouse pointer so Enter or a click confirms it.
    if (b == defaultKind) {
      button->setDefault(true);
      button->setFocus();
      MovePointerToCentre(button);
    }
    if (b == cancelKind) form->SetCancelButton(button);
  }
  // Returned unshown; the caller owns the form and decides how to show it.
  return form;
}

// The help context is only stored; exec returns the clicked button's result, or mrCancel from the
// close box.
int ShowMessageDialog(const QString &message, TMsgDlgType kind, TMsgDlgButtons buttons,
                      int helpContext) {
  std::unique_ptr<TMessageForm> form = CreateMessageDialog(message, kind, buttons);
  form->SetHelpContext(helpContext);
  form->raise();
  form->activateWindow();
  return form->exec();
}

// Logging happens after the user dismisses the dialog, and both texts are converted to
// Windows-1250 first.
void ShowError(const QString &message, const QString &logDetail) {
  ShowMessageDialog(message, TMsgDlgType::Error, MsgButtons({mbOK}));
  AppendToErrorLog(ToCp1250(message), ToCp1250(logDetail));
}

void ShowInfo(const QString &message) {
  ShowMessageDialog(message, TMsgDlgType::Information, MsgButtons({mbOK}));
}

bool Confirm(const QString &question) {
  // Esc clicks "&Nie" and the close box gives mrCancel, so both count as no.
  return ShowMessageDialog(question, TMsgDlgType::Confirmation, MsgButtons({mbYes, mbNo})) == mrYes;
}

void WarnAndAbort(const QString &message) {
  ShowMessageDialog(message, TMsgDlgType::Warning, MsgButtons({mbOK}));
  // The throw comes only after the warning has been dismissed.
  throw SilentAbort();
}

void BeepAndAbort() {
  DefaultBeep();
  throw SilentAbort();
}

void ShowSimpleMessage(const QString &text) {
  // Plain text and no icon, so markup in the text is shown literally.
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
  box.setObjectName(QStringLiteral("SimpleMessage"));
  box.setTextFormat(Qt::PlainText);
  IgnoreEarlyPresses(&box);
  box.exec();
}

QString FailureText(const std::exception &error) {
  // Error messages are decoded from Windows-1250; other exceptions go through FailureMessage and
  // the local 8-bit encoding.
  if (dynamic_cast<const Error *>(&error)) return FromCp1250(error.what());
  return QString::fromLocal8Bit(FailureMessage(error).c_str());
}

// Error is caught before std::exception so its Detail reaches the log. Exceptions not derived from
// std::exception pass through. Returns false after a silent abort as well as after a reported
// failure.
bool RunCommand(const std::function<void()> &command) {
  try {
    command();
    return true;
  } catch (const SilentAbort &) {
  } catch (const Error &error) {
    ShowError(FailureText(error), FromCp1250(error.Detail()));
  } catch (const std::exception &error) {
    ShowError(FailureText(error));
  }
  return false;
}

} // namespace velloran

#include "moc_message_dialog.cpp"
