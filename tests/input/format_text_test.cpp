// Format texts as walks of edits: groups, repeat counts, reversion, and faults when met.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/column_move.h"
#include "input/format_text.h"

namespace lodscan {
namespace {

// A Controls edit can carry a move, a scale, a blank mode and a colon together. They are printed
// in that order, joined by "|", as in "+2|2P|BZ", and "." stands for an edit carrying none of
// them.
std::string DescribeControls(const Edit& e) {
  std::string parts;
  const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : "|") + part; };
  const ColumnMove& m = e.move;
  if (m.absolute) {
    // column is zero-based, so it is printed plus one: T10 shows as "T10", and T0 is expected as
    // "T1".
    add(std::string("T").append(std::to_string(m.column + 1)));
  } else if (m.floor != 0) {
    add(std::string("max(").append(std::to_string(m.floor)).append(",").append(std::to_string(m.shift)).append(")"));
  } else if (m.shift > 0) {
    add(std::string("+").append(std::to_string(m.shift)));
  } else if (m.shift < 0) {
    add(std::to_string(m.shift));
  }
  if (e.setsScale) add(std::to_string(e.scale) + "P");
  if (e.blank != BlankMode::Unchanged) add(e.blank == BlankMode::Zero ? "BZ" : "BN");
  if (e.colon) add(":");
  return parts.empty() ? "." : parts;
}

// Only F, E, D and G show ".decimals", so an exponent width or an Iw.m minimum does not appear
// ("E9.2E3" as "E9.2", "I5.5" as "I5"). A fault shows its text and the one-based character where
// the faulty item starts.
std::string Describe(const Edit& e) {
  switch (e.kind) {
    case EditKind::Field: {
      std::string s(1, e.letter);
      if (e.hasWidth) s += std::to_string(e.width);
      if (std::strchr("FEDG", e.letter) != nullptr) s.append(".").append(std::to_string(e.decimals));
      return s;
    }
    case EditKind::Controls: return DescribeControls(e);
    case EditKind::NextLine: return "/";
    case EditKind::End: return ")";
    case EditKind::Error: return std::string("!") + e.fault + "@" + std::to_string(e.at);
  }
  // Reached only if kind holds a value outside the listed enumerators.
  return "?";
}

// The first `count` edits of a walk of `text`, going on past the final ")" as a read
// with destinations left does; stops at a fault.
std::string Walk(const std::string& text, int count) {
  // Calling FormatRevert on each End makes the walk go on past ")" as a read with destinations
  // left would. Counts beyond a format's items therefore show reversion.
  FormatWalk walk;
  FormatBegin(walk, text.data(), static_cast<int64_t>(text.size()));
  std::string out;
  for (int k = 0; k < count; ++k) {
    const Edit e = FormatNext(walk);
    out.append(out.empty() ? "" : " ").append(Describe(e));
    if (e.kind == EditKind::Error) break;
    if (e.kind == EditKind::End) FormatRevert(walk);
  }
  return out;
}

// count is how many edits Walk takes, and edits is their expected descriptions separated by
// spaces.
struct WalkCase {
  std::string text;
  int count;
  std::string edits;
};

// Builds the same shape as the field reader test's Nested, so depth 16 is the deepest accepted
// nesting.
std::string Nested(int depth) {
  return std::string("(").append(static_cast<size_t>(depth), '(').append("I1").append(static_cast<size_t>(depth), ')').append(")");
}

TEST(FormatText, WalksItemsGroupsAndReversion) {
  // A repeated group holding only controls folds into a single edit: 3(2X,TL1) becomes "+3", and
  // T5,2(TL10) gives "T5 -20". Repeated fields or "/" still come out one by one.
  const WalkCase cases[] = {
      {"(I2)", 4, "I2 ) I2 )"},
      {"(4I4)", 5, "I4 I4 I4 I4 )"},
      {"(A12,2I3,I2,4E12.5)", 9, "A12 I3 I3 I2 E12.5 E12.5 E12.5 E12.5 )"},
      // Reversion goes back to the last top-level group, with its repeat count.
      {"(2(I2,1X),F5.1)", 12, "I2 +1 I2 +1 F5.1 ) I2 +1 I2 +1 F5.1 )"},
      {"(I3,2(F8.3),I2)", 9, "I3 F8.3 F8.3 I2 ) F8.3 F8.3 I2 )"},
      {"(1X,(I2,(I3)),2I4)", 11, "+1 I2 I3 I4 I4 ) I2 I3 I4 I4 )"},
      {"(1X,I1)", 5, "+1 I1 ) +1 I1"},
      // Case, blanks and tabs, omitted commas, and text after the final ")".
      {" ( i2 / \t i 3 ) junk(", 4, "I2 / I3 )"},
      {"(1 2X,2PF8.3)", 3, "+12 2P F8.3"},
      {"(A,Z,Z4,L1,G10.3E2,D9.2,E9.2E3,I5.5)", 9, "A Z Z4 L1 G10.3 D9.2 E9.2 I5 )"},
      {"(-1P,BZ,BN,S,SP,SS,$,\\,:)", 10, "-1P BZ BN . . . . . : )"},
      {"(T10,TL3,TR2,5X,T0)", 6, "T10 -3 +2 +5 T1 )"},
      {"(,,I1,,)", 2, "I1 )"},
      {"()", 2, ") )"},
      // A group without fields or "/" is taken whole, however often it repeats.
      {"(3(2X,TL1),I1)", 5, "+3 I1 ) +3 I1"},
      {"(T5,2(TL10))", 3, "T5 -20 )"},
      {"(2(BZ,1X,2P),I1)", 2, "+2|2P|BZ I1"},
      {"(I1,3(:,1X))", 3, "I1 +3|: )"},
      {"(I1,2147483647(2147483647(1X)),I1)", 3, "I1 +1152921504606846976 I1"},
      {"(5(TL2147483647),T2147483647,I1)", 3, "-10737418235 T2147483647 I1"},
      {"(2147483647(/),I1)", 4, "/ / / /"},
      {"(2147483647I3)", 3, "I3 I3 I3"},
      {Nested(16), 3, "I1 ) I1"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(Walk(c.text, c.count), c.edits) << "format " << c.text;
}

TEST(FormatText, ReportsEachFaultWhereTheWalkMeetsIt) {
  // The @ position is the one-based character where the faulty item begins. Edits before a fault
  // are still produced, as in "(I1,2/)".
  const WalkCase cases[] = {
      {"I2)", 3, "!the format does not begin with '('@1"},
      {"  ", 3, "!the format does not begin with '('@3"},
      {"", 3, "!the format does not begin with '('@1"},
      {"(I)", 3, "!width missing after I@2"},
      {"(L)", 3, "!width missing after L@2"},
      {"(F8)", 3, "!'.d' missing in a real field descriptor@2"},
      {"(G8)", 3, "!'.d' missing in a real field descriptor@2"},
      {"(E12.)", 3, "!'.d' missing in a real field descriptor@2"},
      {"(E12.5E)", 3, "!exponent digits missing after E in Ew.dEe@2"},
      {"(I3.4)", 3, "!m greater than w in Iw.m@2"},
      {"(I3.)", 3, "!digits missing after '.' in Iw.m@2"},
      {"(0I3)", 3, "!repeat count 0@2"},
      {"(0(I3))", 3, "!repeat count 0@2"},
      {"(I1,2/)", 3, "I1 !repeat count before an item that takes none@5"},
      {"(3:)", 3, "!repeat count before an item that takes none@2"},
      {"(2T5)", 3, "!repeat count before an item that takes none@2"},
      {"(2,I3)", 3, "!number without an item after it@2"},
      {"(X)", 3, "!number missing before X@2"},
      {"(H)", 3, "!number missing before H@2"},
      {"(P,F8.3)", 3, "!number missing before P@2"},
      {"(-2X)", 3, "!sign not followed by a number and P@2"},
      {"(T)", 3, "!number missing after T@2"},
      {"(1X,TL)", 3, "+1 !number missing after TL@5"},
      {"(BQ)", 3, "!B not followed by N or Z@2"},
      {"(I1,'abc)", 3, "I1 !literal runs past the end of the format@5"},
      {"(I1,'it''s',I2)", 3, "I1 !literal text in a format used for reading@5"},
      {"(5Habc)", 3, "!literal runs past the end of the format@2"},
      {"(3Habc)", 3, "!literal text in a format used for reading@2"},
      {"(I2,Q)", 3, "I2 !a character that fits no item@5"},
      {"(I2", 3, "I2 !final ')' missing@4"},
      {"((I2)", 3, "I2 !final ')' missing@6"},
      {"(2147483648I2)", 3, "!number too large@2"},
      {"(I99999999999)", 3, "!number too large@3"},
      {"(I2,99999999999(1X))", 3, "I2 !number too large@5"},
      {Nested(17), 3, "!groups nested more than 16 deep@18"},
      // Faults of a later pass are met only when the walk gets there.
      {"(I1,2(I2,Q))", 3, "I1 I2 !a character that fits no item@10"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(Walk(c.text, c.count), c.edits) << "format " << c.text;
}

// FormatBegin already knows whether the part that reversion returns to holds a field. In
// "(I2,(1X))" that part is (1X), which matches the field reader case expecting no field descriptor
// for value 2.
TEST(FormatText, KnowsWhetherTheRevertedPartHoldsAField) {
  const struct {
    const char* text;
    bool hasField;
  } cases[] = {{"(I2)", true}, {"(1X)", false}, {"(I2,(1X))", false}, {"((I2),1X)", true}, {"(I2,(/))", false}};
  for (const auto& c : cases) {
    FormatWalk walk;
    FormatBegin(walk, c.text, static_cast<int64_t>(std::strlen(c.text)));
    EXPECT_EQ(walk.revertHasField, c.hasField) << c.text;
  }
}

// Closed-form composition and repetition agree with doing the moves one by one.
TEST(ColumnMove, ComposedAndRepeatedMovesMatchStepByStep) {
  const ColumnMove moves[] = {MoveRight(0), MoveRight(3), MoveLeft(2), MoveLeft(9), MoveToColumn(1),
                              MoveToColumn(7), ThenMove(MoveLeft(4), MoveRight(3)),
                              ThenMove(MoveRight(5), MoveLeft(2)), ThenMove(MoveToColumn(4), MoveLeft(6))};
  // Every pair of moves is composed, then repeated one to six times, and applied from columns 0 to
  // 20. ThenMove(a, b) must equal a followed by b, and RepeatMove must equal applying the move
  // that many times.
  for (const ColumnMove& a : moves) {
    for (const ColumnMove& b : moves) {
      const ColumnMove ab = ThenMove(a, b);
      for (int64_t times = 1; times <= 6; ++times) {
        const ColumnMove repeated = RepeatMove(ab, times);
        for (int64_t p = 0; p <= 20; ++p) {
          EXPECT_EQ(ApplyMove(ab, p), ApplyMove(b, ApplyMove(a, p)));
          int64_t q = p;
          for (int64_t k = 0; k < times; ++k) q = ApplyMove(ab, q);
          EXPECT_EQ(ApplyMove(repeated, p), q) << "times " << times << " from " << p;
        }
      }
    }
  }
}

TEST(ColumnMove, SaturatesInsteadOfOverflowing) {
  // Repeating the largest int moves twice over must clamp at COLUMN_LIMIT going right and at 0
  // going left. The last check shows that a move left of 5 after the clamp lands at COLUMN_LIMIT -
  // 5.
  const ColumnMove far = RepeatMove(RepeatMove(MoveRight(2147483647), 2147483647), 2147483647);
  EXPECT_EQ(ApplyMove(far, 0), COLUMN_LIMIT);
  EXPECT_EQ(ApplyMove(far, COLUMN_LIMIT), COLUMN_LIMIT);
  const ColumnMove back = RepeatMove(RepeatMove(MoveLeft(2147483647), 2147483647), 2147483647);
  EXPECT_EQ(ApplyMove(back, COLUMN_LIMIT), 0);
  EXPECT_EQ(ApplyMove(ThenMove(far, MoveLeft(5)), 0), COLUMN_LIMIT - 5);
}

}  // namespace
}  // namespace lodscan
