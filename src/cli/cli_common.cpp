/*
 * Holds the helpers the velloran-cli commands share: splitting the argument list into positional
 * arguments, switches and valued options; choosing where a password comes from and opening a
 * procedure through LoadProcedure; printing the system's Windows-1250 messages as UTF-8; making
 * one Qt application per process; escaping text as JSON; and buffering standard output.
 * OpenProcedure builds three PasswordPrompt implementations on its own stack and hands the chosen
 * one to the reader. EnsureQtApplication and ReleaseQtApplication share the file-level
 * qtApplication pointer.
 */
#include "cli/cli_common.h"

#include "document/reader.h"
#include "support/cp1250.h"
#include "support/desktop_fonts.h"

#include <QApplication>

#include <termios.h>
#include <unistd.h>

#include <limits>
#include <memory>

namespace velloran::cli {
namespace {

// Asks on the controlling terminal with echo off; without a terminal the answer is
// empty, which the reader treats as a cancelled prompt.
class TerminalPrompt : public PasswordPrompt {
public:
  // Uses /dev/tty rather than stdin and stdout, so the prompt still reaches the user when those
  // are redirected. Caption and label are converted from Windows-1250 for display, and the typed
  // answer is converted back.
  std::string AskPassword(const std::string &caption, const std::string &label) override {
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty) return {};
    std::fprintf(tty, "%s\n%s ", Cp1250ToUtf8(caption).c_str(), Cp1250ToUtf8(label).c_str());
    std::fflush(tty);
    int fd = fileno(tty);
    termios old{};
    // Echo is switched off only when the current settings could be read, and they are restored
    // only then, so a failed tcgetattr still reads the line, but with echo on.
    bool restore = tcgetattr(fd, &old) == 0;
    if (restore) {
      termios quiet = old;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      // TCSAFLUSH also throws away input typed before the prompt appeared.
      tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::string line;
    for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';)
      line.push_back(static_cast<char>(c));
    if (restore) tcsetattr(fd, TCSAFLUSH, &old);
    // The user's Enter was not echoed, so the newline is written here to end the prompt line.
    std::fputc('\n', tty);
    std::fclose(tty);
    // Drops the CR a terminal sending CR LF leaves before the newline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Utf8ToCp1250(line);
  }
};

// The password given on the command line.
class FixedPrompt : public PasswordPrompt {
public:
  explicit FixedPrompt(std::string password) : password_(std::move(password)) {}
  std::string AskPassword(const std::string &, const std::string &) override { return password_; }

private:
  std::string password_;
};

// Chosen when there is neither --password nor a terminal on stdin, so a script run without a
// terminal never waits for input.
class NoPrompt : public PasswordPrompt {
public:
  std::string AskPassword(const std::string &, const std::string &) override { return {}; }
};

} // namespace

// Returns nullptr for an absent option, which callers can tell apart from an option given with an
// empty value.
const std::string *Args::Value(const std::string &name) const {
  auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}

Args ParseArgs(const std::vector<std::string> &args, const std::set<std::string> &flags,
               const std::set<std::string> &valueOptions) {
  Args out;
  // Set to false by "--"; every later argument is positional, even one starting with "--".
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Arguments such as "-" or "-v" do not start with "--", so they count as positional.
    if (!options || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      out.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    // The name ends at the first '='. For example, "--out=a=b" gives name "--out" and value "a=b".
    size_t eq = a.find('=');
    std::string name = a.substr(0, eq);
    // A switch written with '=' is not a switch. Unless it is also a valued option, "--json=1"
    // throws "unknown option --json=1".
    if (flags.count(name) && eq == std::string::npos) {
      out.flags.insert(name);
    } else if (valueOptions.count(name)) {
      // The separate form takes the next argument whatever it is, so "--out --json" sets --out to
      // "--json". A repeated option keeps its last value.
      if (eq != std::string::npos)
        out.values[name] = a.substr(eq + 1);
      else if (i + 1 < args.size())
        out.values[name] = args[++i];
      else
        throw UsageError("option " + name + " needs a value");
    } else {
      throw UsageError("unknown option " + a);
    }
  }
  return out;
}

// Each CR in the converted text becomes a newline, so "a\r\nb" prints with a blank line between a
// and b.
void PrintMessage(std::string_view cp1250) {
  std::string text = Cp1250ToUtf8(cp1250);
  for (char &c : text)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "%s\n", text.c_str());
}

bool OpenProcedure(const std::string &path, const Args &args, Procedure &out) {
  TerminalPrompt terminal;
  NoPrompt none;
  const std::string *given = args.Value("--password");
  FixedPrompt fixed(given ? Utf8ToCp1250(*given) : std::string());
  // The order is --password, then a terminal prompt when stdin is a tty, then empty answers. The
  // prompts are locals, so the pointer is good only for the LoadProcedure call below.
  PasswordPrompt *prompt = given                  ? static_cast<PasswordPrompt *>(&fixed)
                           : isatty(STDIN_FILENO) ? static_cast<PasswordPrompt *>(&terminal)
                                                  : &none;
  ReadResult r = LoadProcedure(path, nullptr, out, prompt);
  if (r.Ok()) return true;
  // A missing path is a command-line error (exit 2). Every other failure prints the reader's
  // message.
  if (r.outcome == ReadResult::NoPath) throw UsageError("no file given");
  PrintMessage(r.message);
  return false;
}

std::string AnswerPassword(const Args &args, const std::string &option, const std::string &caption,
                           const std::string &label) {
  // A value that is given but empty is returned as is, which counts as a cancel.
  if (const std::string *given = args.Value(option)) return Utf8ToCp1250(*given);
  if (!isatty(STDIN_FILENO)) return {};
  TerminalPrompt terminal;
  return terminal.AskPassword(caption, label);
}

int ParseItemIndex(const std::string &text) {
  // ParseNumber rejects "-1", " 1", "1x" and anything above INT_MAX. The index is not checked
  // against the item count here.
  if (const auto index = ParseNumber(text, 0, std::numeric_limits<int>::max())) return *index;
  throw UsageError("INDEX must be an item's absolute index (0, 1, ...)");
}

namespace {
// Lives at file scope so the application outlives the call that makes it, until
// ReleaseQtApplication resets it.
std::unique_ptr<QCoreApplication> qtApplication;
} // namespace

void EnsureQtApplication(bool widgets) {
  // Any existing application ends the call, so a later request with widgets=true after one made
  // without widgets keeps the QGuiApplication.
  if (QCoreApplication::instance()) return;
  // The offscreen platform is set only when QT_QPA_PLATFORM is unset or empty, so a platform the
  // caller chose wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  });
  // Static because the application keeps referring to argc and argv for its whole life, and locals
  // would dangle.
  static int argc = 1;
  static char name[] = "velloran-cli";
  static char *argv[] = {name, nullptr};
  if (widgets)
    qtApplication = std::make_unique<QApplication>(argc, argv);
  else
    qtApplication = std::make_unique<QGuiApplication>(argc, argv);
  // Reports and printed pages name the fonts the viewer's screens were drawn with.
  InstallFontSubstitutions();
}

void ReleaseQtApplication() { qtApplication.reset(); }

std::string JsonString(std::string_view cp1250) { return JsonStringUtf8(Cp1250ToUtf8(cp1250)); }

// Bytes from 0x80 up are copied unchanged, so UTF-8 sequences pass through. The reserve covers
// only the two quotes, and escapes grow the string beyond it.
std::string JsonStringUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    default:
      if (c < 0x20) {
        static const char *hex = "0123456789abcdef";
        out += "\\u00";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
      } else {
        out.push_back(static_cast<char>(c));
      }
    }
  }
  out.push_back('"');
  return out;
}

// Writes what is buffered and then flushes stdout, so lines already written appear before any
// stderr message that follows.
void Output::Flush() {
  if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), stdout);
  buf_.clear();
  std::fflush(stdout);
}

} // namespace velloran::cli
