// A strict little XML reader for the tests: well-formedness, and the element tree to query.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lodscan::report_tool::test {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // values with their references resolved
  std::vector<XmlElement> children;
  std::string text;  // character data directly inside, references resolved

  std::string Attribute(const std::string& key) const;  // empty when absent
};

// Parses a whole document: an optional XML declaration, comments, and one root element.
// Throws std::runtime_error naming the byte offset of the first fault: a tag that does
// not close or match, an attribute without quotes or given twice, a "<" or a bare "&" in
// text or values, an unknown reference, a control character, bytes that are not UTF-8.
XmlElement ParseXml(const std::string& document);

// Every element below `root` (and root itself) with this name and, when `cls` is not
// empty, the attribute class="cls".
std::vector<const XmlElement*> FindAll(const XmlElement& root, const std::string& name, const std::string& cls = "");

}  // namespace lodscan::report_tool::test
