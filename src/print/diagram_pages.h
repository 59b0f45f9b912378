// Which pages of a printed diagram carry anything. The diagram is cut into page columns
// (left to right) and strips (top to bottom); a page that no element, shadow, connector or
// link meets is left out, so a wide or sparse diagram does not print reams of white
// paper. No Qt here: the plan is pure geometry over the rectangles the diagram draws.
#pragma once

#include "diagram/geometry.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace velloran {

/// How the diagram falls onto pages, in diagram pixels from its top-left corner.
struct DiagramPageGrid {
  int columnWidth = 1;    ///< width each page column shows (more than 0)
  int firstRowHeight = 0; ///< rows the first strip shows, below the title (0: none)
  int rowHeight = 1;      ///< rows every later strip shows (more than 0)
  int right = 0;          ///< the diagram's extent: nothing is printed right of this
  int bottom = 0;         ///< or below this

  int Rows() const;    ///< strips needed to reach the bottom (at least 1)
  int Columns() const; ///< columns needed to reach the right edge (at least 1)
  int RowOf(int y) const;
  int RowTop(int row) const;
  /// The part of the diagram on page (row, column), cut at the extent; may be empty.
  DiagramRect PageRect(int row, int column) const;
};

/// The pages some mark meets, in print order: row by row, left to right; page (0, 0)
/// always comes first, as it carries the title.
class DiagramPagePlan {
public:
  explicit DiagramPagePlan(const DiagramPageGrid &grid);

  /// Adds what one element draws. Marks are cut at the extent; identical page spans of
  /// one element are kept once.
  void AddMarks(const std::vector<DiagramRect> &marks);

  /// The next page to print; false when none is left.
  bool Next(int &row, int &column);

private:
  struct Span {
    int row0, row1, column0, column1; // inclusive
    bool operator<(const Span &o) const {
      return std::tie(row0, row1, column0, column1) <
             std::tie(o.row0, o.row1, o.column0, o.column1);
    }
    bool operator==(const Span &) const = default;
  };

  void Start();
  bool LoadRow(int row);

  DiagramPageGrid grid_;
  std::vector<Span> spans_;
  std::vector<Span> scratch_;
  // The sweep: spans by first row, span ends by last row, and the column ranges of the
  // spans covering the current row with how many spans share each.
  std::vector<int> byEnd_;
  size_t nextStart_ = 0;
  size_t nextEnd_ = 0;
  std::map<std::pair<int, int>, int> active_;
  bool started_ = false;
  bool titleDone_ = false;
  int row_ = -1;
  std::vector<std::pair<int, int>> ranges_; // merged column ranges of row_
  size_t range_ = 0;
  long long column_ = 0;
};

} // namespace velloran
