// A part of a permutation test split over jobs: the file NAME.part-K-of-N, written by one part and read by the merge.
#include "run/part_file.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "report/report_lines.h"
#include "report/run_end.h"
#include "report/run_record.h"

namespace lodscan {

namespace {

// Gives the word each FitStop is stored as. StopOfText reverses it by trying all three values, so
// any other word fails to read.
const char* StopText(FitStop stop) {
  switch (stop) {
    case FitStop::NoInterval:
      return "no_interval";
    case FitStop::Overflow:
      return "overflow";
    case FitStop::None:
      break;
  }
  return "none";
}

bool StopOfText(const std::string& text, FitStop& stop) {
  for (const FitStop s : {FitStop::None, FitStop::NoInterval, FitStop::Overflow}) {
    if (text == StopText(s)) {
      stop = s;
      return true;
    }
  }
  return false;
}

// Writes the double's 64 bits as 16 zero-padded lowercase hex digits, so the value reads back bit
// for bit rather than through decimal rounding. Example: 1.0 becomes 3ff0000000000000.
std::string BitsText(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, bits);
  return text;
}

bool ReadBits(const std::string& text, double& x) {
  // After the length and digit checks, the text is 16 hex digits, which always fit in 64 bits, so
  // stoull has nothing to reject.
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  const uint64_t bits = std::stoull(text, nullptr, 16);
  std::memcpy(&x, &bits, sizeof bits);
  return true;
}

// Ends the run by throwing RunEnd with EXIT_ENDED_EARLY and the message prefixed by "lodscan: ".
[[noreturn]] void Refuse(const std::string& message) { throw RunEnd{EXIT_ENDED_EARLY, "lodscan: " + message + "\n"}; }

// A whole number of a part's row; false when it is not one.
bool WholeNumber(const std::string& text, int64_t& value) {
  // The 18-character cap keeps any digit string within int64_t. A misplaced '-' either makes stoll
  // throw, which is caught, or stops it early, which `used` reveals. For example, "1-2" reads 1
  // with used 1, so it fails.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("-0123456789") != std::string::npos) return false;
  try {
    std::size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Only text that strtod consumes entirely is accepted, so trailing spaces or letters fail.
bool RoundTripValue(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// The part files of `result` found in its folder, by (N, K).
std::map<std::pair<int64_t, int64_t>, std::string> PartsInFolder(const std::string& result) {
  namespace fs = std::filesystem;
  // A result name with no folder is looked for in the current folder. Candidates must start with
  // the result's stem followed by ".part-".
  const fs::path path(result);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string stem = path.stem().string() + ".part-";
  std::map<std::pair<int64_t, int64_t>, std::string> parts;
  std::error_code error;
  // A folder error ends the walk quietly with what was found so far. ReadParts refuses the run
  // when that is nothing.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.rfind(stem, 0) != 0) continue;
    const std::string rest = name.substr(stem.size());
    const std::size_t of = rest.find("-of-");
    int64_t k = 0;
    int64_t n = 0;
    // A name is kept only when PartFileName rebuilds it exactly and 1 <= K <= N. So
    // "run.part-02-of-3" is skipped even though 02 reads as 2. Example: result "out/run.res" and
    // file "run.part-2-of-3" give K=2, N=3, which rebuild to "out/run.part-2-of-3" and match.
    if (of == std::string::npos || !WholeNumber(rest.substr(0, of), k) || !WholeNumber(rest.substr(of + 4), n) ||
        k < 1 || n < k || PartFileName(result, k, n) != (path.has_parent_path() ? (folder / name).string() : name)) {
      continue;
    }
    // Keys are (N, K), so the parts of one split sit together in order of K, and the split with
    // the smallest N comes first.
    parts[{n, k}] = PartFileName(result, k, n);
  }
  return parts;
}

// One part's file read and checked against this run: its slice.
SliceResult ReadPart(const std::string& name, const FieldTable& record, int64_t k, int64_t n, int64_t permutations) {
  std::ifstream file(name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // A file that cannot be opened is already failed before the read, so it is refused here too.
  if (!file) Refuse(name + ": the part cannot be read");
  auto parsed = ParseFieldTable(text.str());
  if (const auto* fault = std::get_if<FieldTableFault>(&parsed)) {
    Refuse(name + ", line " + std::to_string(fault->line) + ": not a part of a run: " + fault->what);
  }
  const FieldTable& table = std::get<FieldTable>(parsed);
  const std::vector<FieldRow>& rows = table.Rows();
  const std::vector<FieldRow>& expected = record.Rows();
  // The part must begin with this run's record rows in the same order, with equal field, index and
  // value. Rows after them are free. On a mismatch, the message gives the part's own value of that
  // field wherever it appears, or "missing".
  for (std::size_t r = 0; r < expected.size(); ++r) {
    const FieldRow& want = expected[r];
    if (r >= rows.size() || rows[r].field != want.field || rows[r].index != want.index || rows[r].value != want.value) {
      const FieldRow* theirs = table.Find(want.field, want.index);
      Refuse(name + ": the part was made from other inputs or options than this run: its " + want.field + " is " +
             (theirs != nullptr ? "'" + theirs->value + "'" : "missing") + ", this run's is '" + want.value + "'");
    }
  }
  // Only PartWriter::Finish writes 'complete', as its last row, so a part stopped before the end
  // lacks it.
  if (table.Find("complete") == nullptr) {
    Refuse(name + ": the part is incomplete (it has no 'complete' row: the part did not finish); run it again");
  }
  // SliceOf fixes the permutation range of part k of n. The part's own rows must state that same
  // slice, so a renamed file is refused.
  const SliceBounds bounds = SliceOf(k, n, permutations);
  const auto number = [&](const char* field, int64_t index = 0) {
    int64_t value = 0;
    const FieldRow* row = table.Find(field, index);
    if (row == nullptr || !WholeNumber(row->value, value)) Refuse(name + ": the part has no whole number '" + field + "'");
    return value;
  };
  if (number("part") != k || number("parts") != n || number("first") != bounds.first || number("last") != bounds.last) {
    Refuse(name + ": the part's own rows say another slice than its name");
  }
  SliceResult slice;
  slice.first = bounds.first;
  slice.last = bounds.last;
  const FieldRow* start = table.Find("start_fit");
  const FieldRow* end = table.Find("end_fit");
  if (start == nullptr || end == nullptr || !ReadCarriedFit(start->value, slice.start) ||
      !ReadCarriedFit(end->value, slice.end)) {
    Refuse(name + ": the part's start_fit or end_fit does not read");
  }
  // Each permutation of the slice needs lh0 and lhmax. A stop row ends the slice early, so the
  // slice may hold fewer than last - first + 1 outcomes.
  for (int64_t p = bounds.first; p <= bounds.last; ++p) {
    PermutationOutcome o;
    o.perm = p;
    const FieldRow* lh0 = table.Find("lh0", p);
    const FieldRow* lhmax = table.Find("lhmax", p);
    if (lh0 == nullptr || lhmax == nullptr || !RoundTripValue(lh0->value, o.LH0) ||
        !RoundTripValue(lhmax->value, o.LHMAX)) {
      Refuse(name + ": the part has no values of permutation " + std::to_string(p));
    }
    FitStop stop = FitStop::None;
    if (const FieldRow* row = table.Find("stop", p); row != nullptr && !StopOfText(row->value, stop)) {
      Refuse(name + ": the part's stop of permutation " + std::to_string(p) + " does not read");
    }
    // A part stores one stop per permutation. Add writes the refit stop, else the scan stop, so it
    // comes back as refitStop and scanStop stays None.
    o.refitStop = stop;  // either stop ends the run the same way
    slice.outcomes.push_back(o);
    if (stop != FitStop::None) break;
  }
  return slice;
}

}  // namespace

// Replaces the result's extension. For example, "a/run.res" with 2 and 3 gives
// "a/run.part-2-of-3".
std::string PartFileName(const std::string& result, int64_t k, int64_t n) {
  std::filesystem::path name(result);
  name.replace_extension(".part-" + std::to_string(k) + "-of-" + std::to_string(n));
  return name.string();
}

// Writes NPAR and ITER in decimal, then every X, then every STEP as bits. ReadCarriedFit fills the
// fit's own X and STEP elements in that order and requires nothing left over, so writer and reader
// must have the same sizes.
std::string CarriedFitText(const CarriedFit& fit) {
  std::string text = std::to_string(fit.NPAR) + " " + std::to_string(fit.point.ITER);
  for (const double x : fit.point.X) text += " " + BitsText(x);
  for (const double step : fit.point.STEP) text += " " + BitsText(step);
  return text;
}

bool ReadCarriedFit(const std::string& text, CarriedFit& fit) {
  std::istringstream in(text);
  std::string word;
  int64_t npar = 0;
  int64_t iter = 0;
  if (!(in >> word) || !WholeNumber(word, npar) || !(in >> word) || !WholeNumber(word, iter)) return false;
  fit.NPAR = static_cast<int32_t>(npar);
  fit.point.ITER = static_cast<int32_t>(iter);
  for (double& x : fit.point.X) {
    if (!(in >> word) || !ReadBits(word, x)) return false;
  }
  for (double& step : fit.point.STEP) {
    if (!(in >> word) || !ReadBits(word, step)) return false;
  }
  return !(in >> word);
}

// Builds a header line "first last count", then the start and end fits. Each outcome then gets two
// lines: values with both stops, and its carried fit.
std::string SliceText(const SliceResult& slice) {
  std::string text = std::to_string(slice.first) + " " + std::to_string(slice.last) + " " +
                     std::to_string(slice.outcomes.size()) + "\n" + CarriedFitText(slice.start) + "\n" +
                     CarriedFitText(slice.end) + "\n";
  for (const PermutationOutcome& o : slice.outcomes) {
    text += std::to_string(o.perm) + " " + BitsText(o.LH0) + " " + BitsText(o.LHMAX) + " " + StopText(o.refitStop) + " " +
            StopText(o.scanStop) + "\n" + CarriedFitText(o.carried) + "\n";
  }
  return text;
}

bool ReadSliceText(const std::string& text, SliceResult& slice) {
  std::istringstream in(text);
  std::string line;
  int64_t count = 0;
  // The count in the header decides how many outcome line pairs are read. Anything after them is
  // not read.
  if (!std::getline(in, line) || std::sscanf(line.c_str(), "%" SCNd64 " %" SCNd64 " %" SCNd64, &slice.first, &slice.last,
                                             &count) != 3) {
    return false;
  }
  if (!std::getline(in, line) || !ReadCarriedFit(line, slice.start)) return false;
  if (!std::getline(in, line) || !ReadCarriedFit(line, slice.end)) return false;
  slice.outcomes.clear();
  for (int64_t k = 0; k < count; ++k) {
    PermutationOutcome o;
    std::string lh0, lhmax, refit, scan;
    if (!std::getline(in, line)) return false;
    std::istringstream words(line);
    if (!(words >> o.perm >> lh0 >> lhmax >> refit >> scan) || !ReadBits(lh0, o.LH0) || !ReadBits(lhmax, o.LHMAX) ||
        !StopOfText(refit, o.refitStop) || !StopOfText(scan, o.scanStop)) {
      return false;
    }
    if (!std::getline(in, line) || !ReadCarriedFit(line, o.carried)) return false;
    slice.outcomes.push_back(o);
  }
  return true;
}

// Opening with "wb" discards any earlier file of this name. The record rows come right after the
// header because ReadPart compares a part's first rows with the record in order.
PartWriter::PartWriter(const std::string& name, const FieldTable& record, int64_t k, int64_t n,
                       const SliceResult& start)
    : name_(name) {
  file_ = std::fopen(name.c_str(), "wb");
  if (file_ == nullptr) {
    RuntimeError(ERR_WRITE, ("WRITE(" + name + ")").c_str(),
                 (std::string("the part cannot be opened: ") + std::strerror(errno)).c_str());
  }
  // A failed header write goes through Put with an empty field. That gives empty text and takes
  // Put's failure path.
  if (std::fputs(std::string(FIELD_TABLE_HEADER).c_str(), file_) == EOF) Put("", 0, "");
  for (const FieldRow& row : record.Rows()) Put(row.field, row.index, row.value);
  Put("part", 0, std::to_string(k));
  Put("parts", 0, std::to_string(n));
  Put("first", 0, std::to_string(start.first));
  Put("last", 0, std::to_string(start.last));
  Put("start_count", 0, std::to_string(start.start.NPAR));
  Put("start_fit", 0, CarriedFitText(start.start));
}

PartWriter::~PartWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

// The line row holds the permutation's display line. lh0 and lhmax are what ReadPart reads back. A
// stop row appears only when a stop occurred, and the refit stop is preferred.
void PartWriter::Add(const PermutationOutcome& o) {
  Put("line", o.perm, PermutationLineText(static_cast<int32_t>(o.perm), o.LHMAX, o.LH0));
  Put("lh0", o.perm, RoundTripText(o.LH0));
  Put("lhmax", o.perm, RoundTripText(o.LHMAX));
  const FitStop stop = o.refitStop != FitStop::None ? o.refitStop : o.scanStop;
  if (stop != FitStop::None) Put("stop", o.perm, StopText(stop));
}

// 'complete' is written last, then the file is closed and file_ set to null, so the destructor
// does not close it a second time.
void PartWriter::Finish(const CarriedFit& end) {
  Put("end_count", 0, std::to_string(end.NPAR));
  Put("end_fit", 0, CarriedFitText(end));
  Put("complete", 0, "TRUE");
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) RuntimeError(ERR_WRITE, ("WRITE(" + name_ + ")").c_str(), "the part cannot be closed");
}

// Each row is flushed as soon as it is put, so a part that stops early keeps the rows it wrote. A
// row FieldRowText rejects counts as a write failure, and the file is closed before RuntimeError
// is raised.
void PartWriter::Put(const std::string& field, int64_t index, const std::string& value) {
  std::string text;
  try {
    text = field.empty() ? std::string() : FieldRowText({field, index, value});
  } catch (const std::invalid_argument&) {
    text.clear();
  }
  if (text.empty() || std::fputs(text.c_str(), file_) == EOF || std::fflush(file_) != 0) {
    std::fclose(file_);
    file_ = nullptr;
    RuntimeError(ERR_WRITE, ("WRITE(" + name_ + ")").c_str(), "the part cannot be written");
  }
}

// N is taken from the smallest key. Every part found must belong to that split, and each K from 1
// to N must be present. The slices are returned in order of K.
std::vector<SliceResult> ReadParts(const std::string& result, const FieldTable& record, int64_t permutations) {
  const auto found = PartsInFolder(result);
  if (found.empty()) {
    Refuse("no part of " + result + " to merge: the parts are the files " + PartFileName(result, 1, 2) + ", " +
           PartFileName(result, 2, 2) + ", ... that --part K/N makes");
  }
  const int64_t n = found.begin()->first.first;
  for (const auto& [key, name] : found) {
    if (key.first != n) {
      Refuse(name + " and " + found.begin()->second +
             " are parts of splits into different numbers of parts: their slices overlap; keep the parts of one split");
    }
  }
  for (int64_t k = 1; k <= n; ++k) {
    if (found.count({n, k}) == 0) Refuse(PartFileName(result, k, n) + ": the part is missing");
  }
  std::vector<SliceResult> slices;
  for (int64_t k = 1; k <= n; ++k) slices.push_back(ReadPart(found.at({n, k}), record, k, n, permutations));
  return slices;
}

}  // namespace lodscan
