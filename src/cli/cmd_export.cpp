// velloran-cli export FILE: writes the procedure's property sheet, an item's, or the
// table of all items, in one of the table export's formats, through the same writers as
// the viewer's "Zapisz ...".
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "document/metrics.h"
#include "export/export_table.h"
#include "export/items_table.h"
#include "support/cp1250.h"
#include "support/datetime.h"

#include <QString>

#include <limits>
#include <memory>

namespace velloran::cli {

namespace {

// The property sheet's grid: "Cecha" 106 pixels wide, "Wartość" the rest of its 609.
constexpr int kNameColumnWidth = 106;
constexpr int kValueColumnWidth = 609 - kNameColumnWidth;

int ParseIndex(const std::string &text, const char *what) {
  if (const auto value = ParseNumber(text, 0, std::numeric_limits<int>::max())) return *value;
  throw UsageError(std::string(what) + " expects a number from 0, got " + text);
}

std::vector<int> ParseColumns(const std::string &text) {
  std::vector<int> columns;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    columns.push_back(ParseIndex(text.substr(start, comma - start), "--columns"));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return columns;
}

ExportFormat ParseFormat(const std::string &name) {
  const std::pair<const char *, ExportFormat> formats[] = {
      {"htm", ExportFormat::HTM}, {"xml", ExportFormat::XML}, {"txt", ExportFormat::TXT},
      {"pdf", ExportFormat::PDF}, {"xls", ExportFormat::XLS}, {"xlst", ExportFormat::XLST}};
  for (const auto &[text, format] : formats)
    if (name == text) return format;
  throw UsageError("--format expects htm, xml, txt, pdf, xls or xlst, got " + name);
}

} // namespace

int RunExport(const std::vector<std::string> &argv) {
  Args args =
      ParseArgs(argv, {"--procedure", "--items", "--xsl", "--date"},
                {"--item", "--format", "--out", "--columns", "--title", "--footer", "--password"});
  if (args.positional.size() != 1) throw UsageError("expects one FILE");
  if (int(args.Has("--procedure")) + int(args.Has("--items")) +
          int(args.Value("--item") != nullptr) !=
      1)
    throw UsageError("expects one of --procedure, --item INDEX and --items");
  if (!args.Value("--format")) throw UsageError("expects --format");
  if (!args.Value("--out")) throw UsageError("expects --out PATH");
  const ExportFormat format = ParseFormat(*args.Value("--format"));

  Procedure proc;
  if (!OpenProcedure(args.positional[0], args, proc)) return kFailure;

  TProps props;
  ReportInfo info;
  TStrings2D sheet;
  if (args.Has("--items")) {
    sheet = BuildItemsTable(proc.Tree);
    info.Title = ItemsTableTitle(proc.Fields);
  } else if (args.Has("--procedure")) {
    props = BuildProcedureProps(proc.Fields);
    info.Title = ProcedurePropsTitle(proc.Fields);
  } else {
    const int index = ParseIndex(*args.Value("--item"), "--item");
    const TQuorTreeNode *node = index < proc.Tree.Count() ? proc.Tree.NodeAt(index) : nullptr;
    if (!node) {
      std::fprintf(stderr, "velloran-cli export: no item %d (the procedure has %d)\n", index,
                   proc.Tree.Count());
      return kFailure;
    }
    // Groups have no item sheet in the viewer either.
    if (node->Record().Get(2) == "Grupa") {
      std::fprintf(stderr, "velloran-cli export: item %d is a group, which has no sheet\n", index);
      return kFailure;
    }
    props = BuildItemProps(node->DisplayText(), node->Record());
    info.Title = ItemPropsTitle();
  }
  // Each step below copies the cells; what is done with is let go at once, so that an
  // item of huge texts is held a few times over, not many.
  proc.Tree.Clear();
  if (const std::string *title = args.Value("--title")) info.Title = Utf8ToCp1250(*title);
  if (const std::string *footer = args.Value("--footer")) info.Footer = Utf8ToCp1250(*footer);
  info.WithDate = args.Has("--date");
  info.Today = TodayText();

  if (!args.Has("--items")) {
    // The sheet's grid rows: the captions, then one row per pair of the list's text form.
    GridContents grid;
    grid.Rows.push_back({"Cecha", Utf8ToCp1250("Wartość")});
    for (int i = 0; i < props.Count(); ++i) {
      if (!props.KeepEmpty() && props.ValueAt(i).empty()) continue;
      grid.Rows.push_back({props.NameAt(i), props.ValueAt(i)});
    }
    grid.ColumnWidths = {kNameColumnWidth, kValueColumnWidth};
    props = TProps();
    sheet.FromGrid(grid);
  }
  TStrings2D table;
  std::vector<int> columns;
  for (int c = 0; c < sheet.ColCount(); ++c)
    columns.push_back(c);
  if (const std::string *text = args.Value("--columns")) columns = ParseColumns(*text);
  for (int c : columns)
    if (c >= sheet.ColCount())
      throw UsageError("--columns: the table has columns 0 to " +
                       std::to_string(sheet.ColCount() - 1));
  table.CopyColumns(sheet, columns);
  sheet = TStrings2D();

  // The PDF report measures and draws text with Qt's fonts, which need a GUI application;
  // it never shows a window, so no display is needed.
  if (format == ExportFormat::PDF) EnsureQtApplication(false);

  const QString out = QString::fromStdString(*args.Value("--out"));
  switch (format) {
  case ExportFormat::HTM:
    SaveHtmlReport(out, info, table);
    break;
  case ExportFormat::XML:
    SaveXmlReport(out, info, table, args.Has("--xsl"));
    break;
  case ExportFormat::TXT:
    SaveTextReport(out, info, table);
    break;
  case ExportFormat::PDF:
    SavePdfReport(out, info, table);
    break;
  case ExportFormat::XLS:
  case ExportFormat::XLST:
    SaveXlsxReport(out, info, table, format == ExportFormat::XLST);
    break;
  case ExportFormat::CLIPB:
    break;
  }
  return kOk;
}

} // namespace velloran::cli
