// What reading a procedure export file produces: the item tree, the procedure fields
// and where the bytes came from (so that comments and documents can be read back).
#pragma once

#include "tree/node_tree.h"

#include <cstdint>
#include <string>

namespace velloran {

/// The procedure-level fields of an export file. Texts are Windows-1250.
struct ProcedureFields {
  std::string ProcedureName;
  std::string NotesText;
  std::string ProcedureType;
  std::string Project;
  std::string Identifier;
  std::string ExternalNumber;
  std::string GroupName;
  std::string Assignment;
  std::string EditDate;
  std::string ReminderDate;
  std::string DueDate;
  std::string Recurrence;
  int32_t Permissions = 0;
  double EditTime = 0;
  std::string CreationDate;
  std::string ParentProcedure;
  std::string InitiatingProcedure;
  std::string Cancelled;
  std::string CancellationReason;
  // No field of the export file fills these; the procedure sheet shows them as 0.
  int32_t WorkloadDone = 0;
  int32_t WorkloadTotal = 0;
  double FinanceDone = 0;
  double FinanceTotal = 0;
};

/// An opened procedure: its tree, its fields and its source.
struct Procedure {
  std::string FilePath; ///< path of the file read (the executable in payload mode)
  int32_t Version = 0;  ///< format version, 3..8
  TQuorTreeNodes Tree;  ///< the item tree; elements 25/26 hold blob positions
  ProcedureFields Fields;
  /// Where the procedure lies in the file: the whole file, or the payload range of a
  /// self-contained viewer. Blob positions are absolute offsets in the file either way.
  uint64_t RangeStart = 0;
  uint64_t RangeLength = 0;
  /// The header's "dokWTokuBezTerminu" is "T": items in progress without a deadline get
  /// status "M". A header that is a plain name leaves the value as the caller set it, so
  /// a program keeps one value across files by carrying it from one procedure to the
  /// next (false at start).
  bool DokWTokuBezTerminu = false;
};

} // namespace velloran
