// The SVG writer: escaping of texts, numbers with fixed decimals, well-formed nesting.
#include "report/svg_writer.h"

#include <gtest/gtest.h>

#include <limits>

#include "xml_check.h"

namespace lodscan::report_tool {
namespace {

// Each case pairs an input with the exact output of EscapeXml. The five markup characters become
// entities, and an entity already in the input is escaped again. Tab and line end pass unchanged,
// while other control bytes and DEL become '?'. Well-formed UTF-8 passes whole. Each byte of a
// sequence that is a lone non-UTF-8 byte, cut short, overlong, a surrogate or beyond the Unicode
// range becomes its own '?'.
TEST(EscapeXml, MarkupCharactersAndBytesXmlDoesNotAllow) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"hyper.res", "hyper.res"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"&amp;", "&amp;amp;"},
      {"tab\tand\nline", "tab\tand\nline"},
      {std::string("nul\0bell\a", 9), "nul?bell?"},
      {"del\x7f", "del?"},
      {"r\xc3\xa9sultat \xe2\x80\x93 \xf0\x9f\x90\x81", "r\xc3\xa9sultat \xe2\x80\x93 \xf0\x9f\x90\x81"},
      {"latin1 \xe9t\xe9", "latin1 ?t?"},
      {"cut \xe2\x80", "cut ??"},
      {"overlong \xc0\xaf", "overlong ??"},
      {"surrogate \xed\xa0\x80", "surrogate ???"},
      {"beyond \xf4\x90\x80\x80", "beyond ????"},
  };
  // Streaming c.in after the check names the failing input in the test output.
  for (const Case& c : cases) EXPECT_EQ(EscapeXml(c.in), c.out) << c.in;
}

// Halves round to even here: 1.5 and 2.5 both give "2" at 0 decimals. A negative value that rounds
// to zero loses its sign, so -0.004 gives "0.00" while -0.006 keeps it as "-0.01".
TEST(Fixed, ExactlyTheDecimalsAskedAndNoNegativeZero) {
  struct Case {
    double v;
    int decimals;
    const char* out;
  } cases[] = {
      {0.0, 2, "0.00"}, {-0.0, 2, "0.00"},     {-0.004, 2, "0.00"},  {-0.006, 2, "-0.01"},   {1.5, 0, "2"},
      {2.5, 0, "2"},    {123.456, 1, "123.5"}, {7.57294, 2, "7.57"}, {1e6, 2, "1000000.00"}, {-12.25, 3, "-12.250"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.v, c.decimals), c.out) << c.v;
  // NaN and infinity have no fixed-decimal form, so Fixed refuses them instead of printing them.
  EXPECT_THROW(Fixed(std::numeric_limits<double>::quiet_NaN(), 2), std::invalid_argument);
  EXPECT_THROW(Fixed(std::numeric_limits<double>::infinity(), 2), std::invalid_argument);
}

TEST(SvgWriter, NestedElementsWithEscapedValuesParseBack) {
  // The width 100 and height 50.5 come back in the viewBox as "0 0 100.00 50.50", which shows the
  // size is written with two decimals.
  SvgWriter svg(100, 50.5);
  svg.Open("g", {{"font-family", "A \"quoted\" <font>"}});
  // Px(2.345) is expected as "2.35" and Px(-0.001) as "0.00" below, so Px rounds to two decimals
  // without a negative zero.
  svg.Leaf("line", {{"x1", Px(1)}, {"y1", Px(2.345)}});
  svg.TextElement("text", {{"x", Px(-0.001)}}, "LOD & <cM> 'x'");
  // This group is left empty and open on purpose: it must still appear as the outer group's third
  // child, which proves Finish closes it.
  svg.Open("g", {});
  const std::string document = svg.Finish();  // closes both open groups and the svg

  // Reading the output back with the strict checker proves it is well formed, and the resolved
  // values must equal the unescaped inputs.
  const test::XmlElement root = test::ParseXml(document);
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.Attribute("xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_EQ(root.Attribute("viewBox"), "0 0 100.00 50.50");
  ASSERT_EQ(root.children.size(), 1u);
  const test::XmlElement& g = root.children[0];
  EXPECT_EQ(g.Attribute("font-family"), "A \"quoted\" <font>");
  ASSERT_EQ(g.children.size(), 3u);
  EXPECT_EQ(g.children[0].Attribute("y1"), "2.35");
  EXPECT_EQ(g.children[1].Attribute("x"), "0.00");
  EXPECT_EQ(g.children[1].text, "LOD & <cM> 'x'");
  SvgWriter closed(1, 1);
  // Closing the svg element itself leaves nothing open, so the next Close has nothing to close and
  // must throw.
  closed.Close();  // the svg element
  EXPECT_THROW(closed.Close(), std::logic_error);
}

// Each document breaks one rule: an unclosed or crossed tag, an unquoted or repeated attribute, an
// unknown or bare reference, '<' in a value, two roots, a control byte, a non-UTF-8 byte, text
// before the root, or no content at all.
TEST(XmlCheck, RefusesWhatIsNotWellFormed) {
  const char* bad[] = {
      "<a>",          "<a></b>",        "<a x=1/>", "<a x=\"1\" x=\"2\"/>", "<a>&nbsp;</a>",
      "<a>x & y</a>", "<a x=\"<\"/>",   "<a/><b/>", "<a>\x01</a>",          "<a>\xe9</a>",
      "text<a/>",     "<a><b></a></b>", "",
  };
  for (const char* doc : bad) EXPECT_THROW(test::ParseXml(doc), std::runtime_error) << doc;
  // The accepted document covers a declaration, a comment before the root, single quotes, an
  // empty-element tag, and both a named and a numeric reference.
  EXPECT_NO_THROW(test::ParseXml("<?xml version=\"1.0\"?>\n<!-- c --><a x='1'><b/>t&amp;&#65;</a>\n"));
}

}  // namespace
}  // namespace lodscan::report_tool
