#include "tree/appearance.h"

#include <vector>

namespace velloran {
namespace {

constexpr int kStatus = 3, kKind = 2, kFlags = 5, kVariant = 10, kDeadline = 21, kDocument = 24;

bool IsKind(const TPt &r, std::string_view kind) { return r.Get(kKind) == kind; }

// Kinds a group leaves out of its summary, besides nested groups.
bool IsUncounted(std::string_view kind) {
  return kind == "Grupa" || kind == "Termin" || kind == "OI" || kind == "WI";
}

int LetterOffset(char letter) {
  switch (letter) {
  case 'K':
    return 1;
  case 'N':
    return 2;
  case 'M':
    return 3;
  case 'P':
    return 4;
  case 'T':
    return 5;
  default:
    return 0;
  }
}

int StatusCode(const TQuorTreeNode &n) { return n.KindImage() < 0 ? 0 : n.KindImage() % 7; }

// The rules of a non-group node, without recomputing the groups above it.
void ApplyItemRules(TQuorTreeNode &node, bool inProgressWithoutDeadline) {
  TPt &r = node.Record();
  std::string_view kind = r.Get(kKind);
  bool noteFlag = r.CharAt(kFlags, 1) == 'T';
  if (kind == "Termin" || kind == "OI" || kind == "WI") {
    char letter = r.CharAt(kStatus, 0);
    int image = kind == "OI"       ? kImageOI
                : kind == "Termin" ? (letter == 'N' ? kImageTerminDone : kImageTermin)
                                   : (letter == 'N' ? kImageWIDone : kImageWI);
    node.SetKindImage(image);
    node.SetStatusValue(noteFlag ? 1 : 0);
    return;
  }
  ComputeItemStatus(r, inProgressWithoutDeadline);
  r.Pad(kFlags, 10);
  r.Pad(kVariant, 2);
  if (IsKind(r, "Sprawa") && r.IsSet(kDocument) &&
      r.Get(kDocument).find("DO") == std::string_view::npos)
    DocumentLookup(r);
  bool finished = r.CharAt(kStatus, 1) == 'T';
  node.SetKindImage(
      ItemKindImage(r.Get(kKind), r.IsSet(kDocument), finished, r.CharAt(kStatus, 0)));
  node.SetStatusValue(!noteFlag ? 0 : (finished ? 2 : 1));
}

// What a group's summary needs to know about a run of counted items in tree order.
struct Summary {
  char firstNM = 0; // letter of the first item with code 2 or 3, if any
  bool any0 = false, any1 = false, any4 = false, any5 = false;

  void AddCode(int c) {
    switch (c) {
    case 0:
      any0 = true;
      break;
    case 1:
      any1 = true;
      break;
    case 2:
      firstNM = 'N';
      break;
    case 3:
      firstNM = 'M';
      break;
    case 4:
      any4 = true;
      break;
    case 5:
      any5 = true;
      break;
    default:
      break;
    }
  }
  // Puts `earlier` in front of this run.
  void Prepend(const Summary &earlier) {
    if (earlier.firstNM) firstNM = earlier.firstNM;
    any0 |= earlier.any0;
    any1 |= earlier.any1;
    any4 |= earlier.any4;
    any5 |= earlier.any5;
  }
  char Letter() const {
    if (firstNM) return firstNM;
    if (any4) return 'P';
    if (any1) return 'K';
    if (any5) return 'T';
    return ' ';
  }
};

// The end of every group summary: the finished mark follows the letter, and the letter,
// the mark and the variant field choose the icon.
void FinishGroup(TQuorTreeNode &group) {
  TPt &r = group.Record();
  char letter = r.CharAt(kStatus, 0);
  if (letter != ' ') r.SetCharAt(kStatus, 1, 'N');
  int offset = LetterOffset(letter);
  if (offset == 0 && r.CharAt(kStatus, 1) == 'T') offset = 6;
  int image = kImageGroup + offset;
  // The variant is read as if padded to two characters; the element itself stays.
  if (r.CharAt(kVariant, 0) == '0') image += 7;
  group.SetKindImage(image);
  group.SetStatusValue(0);
}

// Writes a group's status string, icon and status value. `below` is null for a group
// without children, whose finished mark stays as read.
void SetGroupResult(TQuorTreeNode &group, const Summary *below) {
  TPt &r = group.Record();
  r.Pad(kStatus, 3);
  if (below) {
    char letter = below->Letter();
    r.SetCharAt(kStatus, 0, letter);
    r.SetCharAt(kStatus, 1, letter == ' ' && !below->any0 ? 'T' : 'N');
    r.SetCharAt(kStatus, 2, 'N');
  } else {
    r.SetCharAt(kStatus, 0, ' ');
  }
  FinishGroup(group);
}

} // namespace

void ComputeItemStatus(TPt &r, bool inProgressWithoutDeadline) {
  if (IsKind(r, "Grupa")) return;
  r.Pad(kStatus, 3);
  bool pairA = r.IsSet(12) && !r.IsSet(13);
  bool pairB = r.IsSet(15) && !r.IsSet(16);
  char letter;
  if (r.IsSet(19) && (pairA || pairB))
    letter = 'P';
  else if (r.IsSet(19))
    letter = 'T';
  else if (r.IsSet(18) && r.Get(kDeadline).find('-') != std::string_view::npos)
    letter = 'N';
  else if (r.IsSet(18) && !r.IsSet(kDeadline) && r.CharAt(kFlags, 2) == 'N' &&
           inProgressWithoutDeadline)
    letter = 'M';
  else if (r.IsSet(18) || r.IsSet(kDeadline))
    letter = 'K';
  else
    letter = ' ';
  r.SetCharAt(kStatus, 0, letter);
  char finished = r.CharAt(kStatus, 1);
  if (finished == ' ') finished = 'N';
  if (finished != 'N') finished = 'T';
  r.SetCharAt(kStatus, 1, finished);
  r.SetCharAt(kStatus, 2, 'N');
}

int ItemKindImage(std::string_view kind, bool hasDocument, bool finished, char statusLetter) {
  int base = kImagePlainItem;
  if (kind == "Sprawa")
    base = hasDocument ? kImageCaseWithDocument : kImageCaseWithoutDocument;
  else if (kind == "Aplikacja")
    base = kImageApplication;
  return base + (finished ? 6 : LetterOffset(statusLetter));
}

void DocumentLookup(TPt &) {}

void AggregateGroup(TQuorTreeNode *node, bool repaint) {
  TQuorTreeNodes *owner = node ? node->Owner() : nullptr;
  // The climb to the root is a loop: a tree may be a hundred thousand levels deep.
  for (; node; node = node->Parent()) {
    if (!IsKind(node->Record(), "Grupa")) continue;
    if (!node->HasChildren()) {
      SetGroupResult(*node, nullptr);
      continue;
    }
    // Walk backwards from the last item below the group, as the summary has always
    // been taken; the first "N" or "M" item in tree order therefore wins.
    TPt &r = node->Record();
    r.Set(kStatus, " TN");
    for (TQuorTreeNode *d = node->LastDescendant(); d && d != node; d = d->GetPrev()) {
      if (IsUncounted(d->Record().Get(kKind))) continue;
      char letter = r.CharAt(kStatus, 0);
      switch (StatusCode(*d)) {
      case 0:
        r.SetCharAt(kStatus, 1, 'N');
        break;
      case 1:
        if (letter == ' ' || letter == 'T') r.SetCharAt(kStatus, 0, 'K');
        break;
      case 2:
        r.SetCharAt(kStatus, 0, 'N');
        break;
      case 3:
        r.SetCharAt(kStatus, 0, 'M');
        break;
      case 4:
        if (letter == ' ' || letter == 'K' || letter == 'T') r.SetCharAt(kStatus, 0, 'P');
        break;
      case 5:
        if (letter == ' ') r.SetCharAt(kStatus, 0, 'T');
        break;
      default:
        break;
      }
    }
    FinishGroup(*node);
  }
  if (repaint && owner) owner->Repaint();
}

void ApplyAppearance(TQuorTreeNode &node, bool inProgressWithoutDeadline) {
  if (IsKind(node.Record(), "Grupa")) {
    AggregateGroup(&node, false);
    return;
  }
  ApplyItemRules(node, inProgressWithoutDeadline);
  std::string_view kind = node.Record().Get(kKind);
  if (kind != "Termin" && kind != "OI" && kind != "WI") AggregateGroup(node.Parent(), false);
}

void AppearancePass(TQuorTreeNodes &items, bool inProgressWithoutDeadline) {
  int count = items.Count();
  if (count == 0) return;
  // Items first: their icons do not depend on any group.
  for (int i = 0; i < count; ++i) {
    TQuorTreeNode *n = items.NodeAt(i);
    if (!IsKind(n->Record(), "Grupa")) ApplyItemRules(*n, inProgressWithoutDeadline);
  }
  // Then every group from the counted items below it. Summaries are gathered from the
  // last node back to the first, each node's run put in front of its parent's, so
  // every subtree is visited once and the first item in tree order still wins.
  std::vector<Summary> below(static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i) {
    TQuorTreeNode *n = items.NodeAt(i);
    Summary whole = below[static_cast<size_t>(i)];
    bool group = IsKind(n->Record(), "Grupa");
    bool counted = !IsUncounted(n->Record().Get(kKind));
    if (group) SetGroupResult(*n, n->HasChildren() ? &whole : nullptr);
    if (counted) {
      Summary own;
      own.AddCode(StatusCode(*n));
      whole.Prepend(own);
    }
    if (TQuorTreeNode *p = n->Parent())
      below[static_cast<size_t>(p->AbsoluteIndex())].Prepend(whole);
  }
  for (int i = 0; i < count; ++i) {
    TQuorTreeNode *n = items.NodeAt(i);
    n->SetStateIndex(n->StatusValue());
  }
  items.Repaint();
}

} // namespace velloran
