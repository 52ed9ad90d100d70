// The tables of fields of an analysis folder and a run: what is written reads back, and what
// cannot read back is refused on both sides.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "core/field_table.h"

namespace lodscan {
namespace {

// Rows are added with and without an index, with a value holding a comma and quotes and with an
// empty value; the parsed table must give back each of them, keep the two "chromosome" rows in the
// order they were added, and write text equal byte for byte to the text it was read from.
TEST(FieldTable, WrittenRowsReadBackInOrder) {
  FieldTable table;
  table.Add("cross", "bc");
  table.Add("chromosome", 1, "1");
  table.Add("chromosome", 2, "X, with a comma and \"quotes\"");
  table.Add("trait", 3, "");
  const std::string text = table.Text();
  EXPECT_EQ(text.substr(0, FIELD_TABLE_HEADER.size()), FIELD_TABLE_HEADER);
  const auto read = ParseFieldTable(text);
  ASSERT_TRUE(std::holds_alternative<FieldTable>(read)) << std::get<FieldTableFault>(read).what;
  const FieldTable& back = std::get<FieldTable>(read);
  ASSERT_EQ(back.Rows().size(), 4u);
  EXPECT_EQ(back.Find("cross")->value, "bc");
  EXPECT_EQ(back.Find("chromosome", 2)->value, "X, with a comma and \"quotes\"");
  EXPECT_EQ(back.Find("trait", 3)->value, "");
  EXPECT_EQ(back.Find("chromosome", 3), nullptr);
  ASSERT_EQ(back.FindAll("chromosome").size(), 2u);
  EXPECT_EQ(back.FindAll("chromosome")[1]->index, 2);
  EXPECT_EQ(back.Text(), text);
}

// Each refused Add throws before any row is stored, so the table is still empty after all six
// attempts. The refusals are an upper-case name, an empty name, a tab, a line end or a NUL in the
// value, and a negative index.
TEST(FieldTable, RowsThatWouldNotReadBackAreRefused) {
  FieldTable table;
  EXPECT_THROW(table.Add("Cross", "bc"), std::invalid_argument);
  EXPECT_THROW(table.Add("", "bc"), std::invalid_argument);
  EXPECT_THROW(table.Add("name", "a\tb"), std::invalid_argument);
  EXPECT_THROW(table.Add("name", "a\nb"), std::invalid_argument);
  // The length 3 keeps the NUL inside the string; a plain "a\0b" literal would stop at the NUL and
  // pass only "a".
  EXPECT_THROW(table.Add("name", std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(table.Add("name", -1, "x"), std::invalid_argument);
  EXPECT_TRUE(table.Rows().empty());
}

// Windows line ends and a last row with no line end must both parse, and the last row's value must
// come back as "TRUE" without a trailing character.
TEST(FieldTable, CrLfAndAMissingLastLineEndRead) {
  const auto read = ParseFieldTable("field\tindex\tvalue\r\nsteps\t0\t1\r\ncomplete\t0\tTRUE");
  ASSERT_TRUE(std::holds_alternative<FieldTable>(read));
  EXPECT_EQ(std::get<FieldTable>(read).Find("complete")->value, "TRUE");
  EXPECT_EQ(std::get<FieldTable>(read).Find("steps")->value, "1");
}

// One text that must fail to parse, with the 1-based line its fault must name.
struct BadText {
  const char* text;
  int64_t line;
};

class FieldTableFaults : public testing::TestWithParam<BadText> {};

TEST_P(FieldTableFaults, NameTheLine) {
  const auto read = ParseFieldTable(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<FieldTableFault>(read));
  EXPECT_EQ(std::get<FieldTableFault>(read).line, GetParam().line) << std::get<FieldTableFault>(read).what;
}

INSTANTIATE_TEST_SUITE_P(Texts, FieldTableFaults,
                         testing::Values(BadText{"", 1}, BadText{"name\tvalue\n", 1},
                                         BadText{"field\tindex\tvalue\ncross\tbc\n", 2},
                                         BadText{"field\tindex\tvalue\ncross\t0\tbc\nseed\t-1\t3\n", 3},
                                         BadText{"field\tindex\tvalue\ncross\t0x1\tbc\n", 2},
                                         BadText{"field\tindex\tvalue\ncross\t99999999999999999999\tbc\n", 2},
                                         BadText{"field\tindex\tvalue\ncross\t0\tbc\tmore\n", 2},
                                         BadText{"field\tindex\tvalue\nCross\t0\tbc\n", 2},
                                         BadText{"field\tindex\tvalue\n\n", 2}));

}  // namespace
}  // namespace lodscan
