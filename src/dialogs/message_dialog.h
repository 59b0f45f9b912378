// The message dialog (text, icon, a row of standard buttons) and the thin wrappers the
// rest of the program reports with: errors, information, questions, warnings, silent
// aborts, simple messages, and the outer handler every command runs inside.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;

namespace velloran {

/// What the message is; decides the caption and the icon.
enum class TMsgDlgType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

/// Button kinds, numbered by their bit in a button set and laid out in this order.
enum TMsgDlgBtn {
  mbYes = 0,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  kMsgDlgBtnCount
};

/// A set of button kinds, one bit per TMsgDlgBtn.
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons MsgButtons(std::initializer_list<TMsgDlgBtn> kinds) {
  TMsgDlgButtons set = 0;
  for (TMsgDlgBtn kind : kinds)
    set |= 1u << kind;
  return set;
}

/// Modal results of the message dialog's buttons (the Help button gives 0 and stays open).
enum TModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10
};

/// The message dialog window. Esc presses the cancel button, the close box gives 2, and
/// Ctrl+C copies the caption, the message and the button captions to the clipboard.
class TMessageForm : public QDialog {
  Q_OBJECT
public:
  explicit TMessageForm(QWidget *parent = nullptr);

  /// The text Ctrl+C puts on the clipboard (dashed dividers, caption, message, buttons).
  QString ClipboardText() const;
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context) { helpContext_ = context; }
  QPushButton *CancelButton() const { return cancelButton_; }
  void SetCancelButton(QPushButton *button) { cancelButton_ = button; }

  void reject() override;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  QPushButton *cancelButton_ = nullptr;
  int helpContext_ = 0;
};

/// Builds the message dialog (not shown): sized in dialog units of the message font,
/// centred on the screen, pointer on the default button.
std::unique_ptr<TMessageForm> CreateMessageDialog(const QString &message, TMsgDlgType kind,
                                                  TMsgDlgButtons buttons);
/// Shows the message dialog modally and returns the chosen button's result code.
int ShowMessageDialog(const QString &message, TMsgDlgType kind, TMsgDlgButtons buttons,
                      int helpContext = 0);

/// "Błąd" with OK, then the text is appended to the error log; a detail (where the
/// failure arose) goes to the log only, as a second line.
void ShowError(const QString &message, const QString &logDetail = QString());
/// "Informacja" with OK.
void ShowInfo(const QString &message);
/// "Pytanie" with "&Tak" and "&Nie"; true only for "&Tak".
bool Confirm(const QString &question);
/// "Uwaga" with OK, then ends the current command silently (throws SilentAbort).
[[noreturn]] void WarnAndAbort(const QString &message);
/// The default beep, then ends the current command silently (throws SilentAbort).
[[noreturn]] void BeepAndAbort();

/// The toolkit's plain message box: the application title, the text and one OK button.
void ShowSimpleMessage(const QString &text);

/// The text a failure shows: the program's own messages are Windows-1250, anything else
/// the C library's text.
QString FailureText(const std::exception &error);

/// Runs one command the way every command's outermost handler does: a silent abort ends
/// it quietly, any other failure is reported with ShowError (and so logged). Returns true
/// when the command ran to its end.
bool RunCommand(const std::function<void()> &command);

} // namespace velloran
