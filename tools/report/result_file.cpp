// A whole result file: the scan of every group, the maximum line and the permutation maxima.
#include "report/result_file.h"

#include <algorithm>

#include "report/lodscan_adapter.h"
#include "common/tool_error.h"
#include "report/result_line.h"

namespace lodscan::report_tool {

using toolkit::ToolError;
using toolkit::Place;

namespace {

constexpr int STARRED_GROUP = 1000;  // the least group number that three columns cannot show

class Reader {
 public:
  // Reader fills the ResultFile it is given in place. number_ is the line being taken, so every
  // failure names that line.
  explicit Reader(ResultFile& result) : r_(result) {}

  void Take(const ResultLine& line, long number) {
    number_ = number;
    // Checked before the dispatch, so a first line of any other kind fails with this message.
    if (number == 1 && line.kind != LineKind::NullFit) Fail("a result file begins with the null-fit line");
    switch (line.kind) {
      case LineKind::NullFit:
        // A null-fit line without a likelihood leaves nullLikelihood as it was.
        if (line.hasLikelihood) r_.nullLikelihood = line.likelihood;
        return;
      case LineKind::ScanHeader: return Header(line);
      case LineKind::Position: return Position(line);
      case LineKind::Maximum: return Maximum(line);
      case LineKind::Permutation: return Permutation(line);
    }
  }

  void End(long lines) {
    // lines is the line number the file reached; 0 means nothing was read.
    if (lines == 0) throw ToolError(Place{r_.file, 1}, "the file is empty: no position lines");
    number_ = lines;
    // Closes the last group, which no later header or MAX.LOD line has closed.
    CloseGroup();
    if (r_.groups.empty()) Fail("the file ends without any position line");
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw ToolError(Place{r_.file, number_}, what); }

  void InScan(const char* what) const {
    // Once the MAX.LOD line is seen, scan headers and position lines are refused.
    if (r_.hasMaximum) Fail(std::string(what) + " after the MAX.LOD line");
  }

  // The group whose header came last must have had its positions.
  void CloseGroup() const {
    if (r_.groups.empty() || !r_.groups.back().points.empty()) return;
    const GroupScan& g = r_.groups.back();
    // The failure is placed at the header's own line, not at the line that found it.
    throw ToolError(Place{r_.file, g.headerLine}, "the scan header of group " + std::to_string(g.group) + " has no position lines");
  }

  // Asterisks stand for a number above 999: the next group after the one before.
  static int GroupOf(const ResultLine& line, const std::vector<GroupScan>& groups) {
    if (!line.groupStars) return line.group;
    // The group is one past the group before, and at least 1000: with none before it is 1000,
    // after 999 it is 1000, and after 1004 it is 1005.
    return std::max(groups.empty() ? 0 : groups.back().group + 1, STARRED_GROUP);
  }

  void Header(const ResultLine& read) {
    InScan("a scan header");
    CloseGroup();
    ResultLine line = read;
    line.group = GroupOf(read, r_.groups);
    if (line.group < 1) Fail("group " + std::to_string(line.group) + ": groups are numbered from 1");
    // The order must be strictly increasing, so a repeated group fails too.
    if (!r_.groups.empty() && line.group <= r_.groups.back().group) {
      Fail("group " + std::to_string(line.group) + " after group " + std::to_string(r_.groups.back().group) +
           ": groups come in increasing order");
    }
    r_.groups.push_back(GroupScan{line.group, number_, {}, line.groupStars});
  }

  void Position(const ResultLine& line) {
    InScan("a position line");
    if (r_.groups.empty()) Fail("a position line before any scan header");
    // Each position joins the latest group, in file order.
    r_.groups.back().points.push_back(ScanPoint{line.position, line.marker, line.lod, number_, line.markerStars});
  }

  void Maximum(const ResultLine& line) {
    if (r_.hasMaximum) Fail("a second MAX.LOD line");
    // The last group must have its positions before MAX.LOD.
    CloseGroup();
    r_.hasMaximum = true;
    r_.maximumLod = line.lod;
  }

  void Permutation(const ResultLine& line) {
    if (!r_.hasMaximum) Fail("a permutation line before the MAX.LOD line");
    const long expected = static_cast<long>(r_.permutationMaxima.size()) + 1;
    // A starred permutation number is not checked against the sequence, but its maximum still
    // counts toward the number expected next.
    if (!line.permutationStars && line.permutation != expected) {
      Fail("permutation " + std::to_string(line.permutation) + " where permutation " + std::to_string(expected) +
           " was due");
    }
    r_.permutationMaxima.push_back(line.lod);
  }

  ResultFile& r_;
  long number_ = 0;
};

}  // namespace

size_t ResultFile::PositionCount() const {
  size_t n = 0;
  // The total of every group's points.
  for (const GroupScan& g : groups) n += g.points.size();
  return n;
}

ResultFile ReadResultFile(const std::string& file) {
  ResultFile result;
  result.file = file;
  Reader reader(result);
  LineFile lines(file);
  std::string text, next;
  bool more = lines.Next(text);
  while (more) {
    // The number is taken before Next, which moves on to the following line.
    const long number = lines.number();
    more = lines.Next(next);
    // Reading one line ahead lets ReadResultLine know, through !more, whether this is the file's
    // last line.
    reader.Take(ReadResultLine(text, LinePlace{file, number, !more}), number);
    // swap moves the look-ahead line into text without copying it.
    text.swap(next);
  }
  reader.End(lines.number());
  return result;
}

}  // namespace lodscan::report_tool
