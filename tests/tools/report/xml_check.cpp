// A strict little XML reader for the tests: well-formedness, and the element tree to query.
#include "xml_check.h"

#include <cstdlib>
#include <stdexcept>

namespace lodscan::report_tool::test {

namespace {

// A recursive-descent reader in which every step advances the one shared byte offset i_. Every
// failure message reports that offset.
class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  // Characters are checked over the whole input first, and i_ is then reset to 0, so encoding
  // faults are found before any structural ones.
  XmlElement Document() {
    CheckCharacters();
    // The declaration is recognised only at byte 0, and its content is skipped unchecked up to
    // "?>".
    if (s_.compare(0, 5, "<?xml") == 0) Skip("?>");
    Misc();
    if (!At('<')) Fail("no root element");
    XmlElement root = Element();
    Misc();
    // After the root only spaces and comments may remain, so "<a/><b/>" and trailing text both
    // fail here.
    if (i_ != s_.size()) Fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("XML fault at byte " + std::to_string(i_) + ": " + what);
  }

  bool At(char c) const { return i_ < s_.size() && s_[i_] == c; }
  // compare yields non-zero when fewer bytes remain than t holds, so a match is never read past
  // the end.
  bool AtText(const char* t) const { return s_.compare(i_, std::char_traits<char>::length(t), t) == 0; }

  void Expect(char c) {
    if (!At(c)) Fail(std::string("expected '") + c + "'");
    ++i_;
  }

  // Moves past the first occurrence of end at or after i_. The bytes in between are taken as they
  // are, which is how comments and the declaration are passed over.
  void Skip(const char* end) {
    const size_t at = s_.find(end, i_);
    if (at == std::string::npos) Fail(std::string("no closing ") + end);
    i_ = at + std::char_traits<char>::length(end);
  }

  void Spaces() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }

  // White space and comments between elements.
  void Misc() {
    // Alternates white space and whole comments until neither follows.
    for (Spaces(); AtText("<!--"); Spaces()) Skip("-->");
  }

  // Tab, LF and CR are the only control bytes allowed. A multi-byte sequence is stepped over as a
  // unit once Utf8Tail has checked it.
  void CheckCharacters() {
    for (i_ = 0; i_ < s_.size(); ++i_) {
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') Fail("a control character");
      if (c >= 0x80) i_ += Utf8Tail(c);
    }
    i_ = 0;
  }

  // The number of continuation bytes after a UTF-8 lead byte, checked.
  size_t Utf8Tail(unsigned char lead) {
    size_t n = 0;
    // Only the lead byte's range and the 10xxxxxx pattern of the following bytes are checked. 0x80
    // to 0xC1 and 0xF5 and above are refused as leads.
    if (lead >= 0xC2 && lead <= 0xDF) {
      n = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      n = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      n = 3;
    } else {
      Fail("a byte that is not UTF-8");
    }
    for (size_t k = 1; k <= n; ++k) {
      // A sequence cut off by the end of the input counts as broken.
      if (i_ + k >= s_.size() || (static_cast<unsigned char>(s_[i_ + k]) & 0xC0) != 0x80) Fail("broken UTF-8");
    }
    return n;
  }

  std::string Name() {
    const size_t start = i_;
    const auto nameChar = [](char c, bool first) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
      // The first character must be an ASCII letter, '_' or ':'. Later characters may also be
      // digits, '-' or '.'.
      return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
    };
    while (i_ < s_.size() && nameChar(s_[i_], i_ == start)) ++i_;
    if (i_ == start) Fail("a name expected");
    return s_.substr(start, i_ - start);
  }

  std::string Reference() {
    Expect('&');
    const size_t semicolon = s_.find(';', i_);
    // No ';' within 10 bytes means the '&' starts no reference, as in "x & y".
    if (semicolon == std::string::npos || semicolon - i_ > 10) Fail("a bare '&'");
    const std::string ref = s_.substr(i_, semicolon - i_);
    i_ = semicolon + 1;
    if (ref == "amp") return "&";
    if (ref == "lt") return "<";
    if (ref == "gt") return ">";
    if (ref == "quot") return "\"";
    if (ref == "apos") return "'";
    if (ref.size() > 1 && ref[0] == '#') return CharacterReference(ref);
    // Fail never returns, so this path needs no return value.
    Fail("unknown reference &" + ref + ";");
  }

  // Only printable ASCII from 0x20 to 0x7E is taken, written as one byte: "#65" and "#x41" both
  // give "A". "#x" alone parses to 0 and is refused.
  std::string CharacterReference(const std::string& ref) {
    const bool hex = ref[1] == 'x';
    char* end = nullptr;
    const long code = std::strtol(ref.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
    // strtol stops at the first non-digit, so a non-NUL end catches trailing junk such as "#6z".
    if (*end != '\0' || code < 0x20 || code > 0x7E) Fail("a character reference this checker does not take");
    return std::string(1, static_cast<char>(code));
  }

  // Character data up to `stop`, references resolved; "<" is refused inside values.
  std::string CharacterData(char stop) {
    // Used only for attribute values. If the input ends before the closing quote, the caller's
    // Expect(quote) reports it.
    std::string out;
    while (i_ < s_.size() && s_[i_] != stop) {
      if (s_[i_] == '<') Fail("'<' in an attribute value");
      if (s_[i_] == '&') {
        out += Reference();
      } else {
        out += s_[i_++];
      }
    }
    return out;
  }

  void Attributes(XmlElement& e) {
    for (Spaces(); !At('>') && !At('/'); Spaces()) {
      const std::string key = Name();
      Spaces();
      Expect('=');
      Spaces();
      if (!At('"') && !At('\'')) Fail("an attribute value without quotes");
      const char quote = s_[i_++];
      const std::string value = CharacterData(quote);
      Expect(quote);
      // emplace does not overwrite an existing key, so a repeated attribute fails instead of
      // replacing the first value.
      if (!e.attributes.emplace(key, value).second) Fail("attribute " + key + " given twice");
    }
  }

  // Text runs between children are joined into one e.text. Comments inside the element are
  // dropped.
  void Content(XmlElement& e) {
    for (;;) {
      if (i_ >= s_.size()) Fail("element " + e.name + " not closed");
      if (AtText("<!--")) {
        Skip("-->");
      } else if (AtText("</")) {
        i_ += 2;
        // The end tag's name must equal the open element's name, and spaces are allowed before its
        // '>'.
        if (Name() != e.name) Fail("end tag does not match " + e.name);
        Spaces();
        Expect('>');
        return;
      } else if (At('<')) {
        e.children.push_back(Element());
      } else if (At('&')) {
        e.text += Reference();
      } else {
        // On each '>' in text, the two bytes before it are checked, so the sequence "]]>" in text
        // is refused.
        if (At('>') && i_ >= 2 && s_.compare(i_ - 2, 2, "]]") == 0) Fail("']]>' in text");
        e.text += s_[i_++];
      }
    }
  }

  XmlElement Element() {
    Expect('<');
    XmlElement e;
    e.name = Name();
    Attributes(e);
    // "/>" ends an empty element. Otherwise the element's content follows up to its end tag.
    if (At('/')) {
      ++i_;
      Expect('>');
      return e;
    }
    Expect('>');
    Content(e);
    return e;
  }

  // Refers to the caller's string, which must outlive the parser. ParseXml keeps it alive for the
  // whole call.
  const std::string& s_;
  size_t i_ = 0;
};

// Walks the tree depth first, parent before children. The pointers it collects stay valid only
// while the root does.
void Collect(const XmlElement& e, const std::string& name, const std::string& cls,
             std::vector<const XmlElement*>& found) {
  if (e.name == name && (cls.empty() || e.Attribute("class") == cls)) found.push_back(&e);
  for (const XmlElement& child : e.children) Collect(child, name, cls, found);
}

}  // namespace

std::string XmlElement::Attribute(const std::string& key) const {
  const auto it = attributes.find(key);
  // An absent key and an empty value both give "".
  return it == attributes.end() ? "" : it->second;
}

XmlElement ParseXml(const std::string& document) { return Parser(document).Document(); }

std::vector<const XmlElement*> FindAll(const XmlElement& root, const std::string& name, const std::string& cls) {
  std::vector<const XmlElement*> found;
  Collect(root, name, cls, found);
  return found;
}

}  // namespace lodscan::report_tool::test
