// The console summary of a run of many traits: counts, the spread of the traits' thresholds, the strongest peaks.
#include "report/study_summary.h"

#include <fmt/format.h>

#include <algorithm>

#include "report/summary.h"

namespace lodscan::report_tool {

namespace {

// Gives the count with the matching noun: 1 reads "1 trait", while 0 or 2 take the plural, as in
// "0 traits".
std::string Plural(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

// Names the run's --min-lod with its value when the study has one; without a value the option is
// named alone, so the sentences that use it still read.
std::string LeastLod(const Study& s) {
  return s.minLod ? fmt::format("the run's --min-lod {}", *s.minLod) : std::string("the run's --min-lod");
}

// Gives the opening lines in this order: the result file and trait count; the --traits list and
// record file when the record says the run had many traits; the map file or its absence; the peaks
// file with its row count; and the permutation count with the maxima file.
std::string Head(const Study& s) {
  const StudyFiles& f = s.files;
  std::string text = fmt::format("lodscan-report: {}, a run of {}", f.resultFile, Plural(s.traits.size(), "trait", "traits"));
  if (f.record != nullptr && f.record->ManyTraits()) text += fmt::format(" (--traits {}; {})", *f.record->traitList, f.record->file);
  text += f.map != nullptr ? ", marker map from " + f.map->file + "." : ", no marker map.";
  std::string out = Wrapped(text);
  out += Wrapped(fmt::format("Peaks: {}, {}: each trait's peak on each group with LOD at or above {}.", f.peaks.file,
                             Plural(f.peaks.rows.size(), "row", "rows"), LeastLod(s)));
  out += s.permutations > 0 ? Wrapped(fmt::format("Permutations: {} of each trait ({}).", s.permutations, f.maxima.file))
                            : "Permutations: none.\n";
  return out;
}

std::string Notes(const Study& s) {
  const StudyFiles& f = s.files;
  std::string out;
  if (f.record != nullptr && !f.record->cross.empty() && f.record->cross != "bc")
    out += Wrapped("Population (" + f.record->file + "): " + PopulationText(f.record->cross) + ".");
  // For a stopped run the first matching case wins: no permutations written while the number asked
  // is unknown or above zero, provisional with a known number asked, provisional without it, and
  // otherwise only that the run ended abnormally.
  if (s.stopped) {
    const std::string record = f.record->file + " has no 'complete' row";
    // A run that asked for 0 permutations has no thresholds by its own request, so this sentence
    // applies only when the number asked is absent or positive.
    if (s.permutations == 0 && (!s.stopped->asked || *s.stopped->asked > 0))
      out += Wrapped("The run stopped before its permutations were written (" + record + "): no thresholds.");
    else if (s.provisional && s.stopped->asked)
      out += Wrapped(fmt::format("The run stopped after {} of {} permutations ({}): the thresholds and p-values are "
                                 "provisional.", s.permutations, *s.stopped->asked, record));
    else if (s.provisional)
      out += Wrapped(fmt::format("The run stopped after {} permutations, before the number asked was recorded ({}): "
                                 "the thresholds and p-values are provisional.", s.permutations, record));
    else
      out += Wrapped("The run stopped before it ended normally (" + record + ").");
  }
  // With the folder manifest's whole_genome FALSE, every threshold and p-value covers the chosen
  // chromosomes only, and this note says so.
  if (s.scope == ThresholdScope::ChosenChromosomes)
    out += Wrapped("The analysis folder holds chosen chromosomes only (" + f.manifest->file +
                   ": whole_genome FALSE): thresholds and p-values are over the chosen chromosomes, not genome-wide.");
  // Lists the captions of the --chr groups, separated by commas, looking each group number up
  // through s.Group.
  if (!s.chosen.empty()) {
    std::string shown;
    for (int g : s.chosen) shown += (shown.empty() ? "" : ", ") + s.Group(g)->caption;
    out += Wrapped("Shown (--chr): the peaks on " + shown + "; the thresholds and p-values are those of the whole run.");
  }
  return out;
}

// Joins the alpha levels with commas and a final "and": three levels give "A, B and C", two give
// "A and B", and one gives just "A".
std::string LevelList(const std::vector<AlphaLevel>& alphas) {
  std::string text;
  for (size_t k = 0; k < alphas.size(); ++k) {
    if (k > 0) text += k + 1 == alphas.size() ? " and " : ", ";
    text += alphas[k].Percent() + "%";
  }
  return text;
}

// The k-th smallest of the values, k = ceil(n / 2): a median that is one of them.
double Median(std::vector<double> values) {
  // k = (n + 1) / 2 - 1 as an index. With n = 4, k = 1, the second smallest and the lower of the
  // middle pair; with n = 5, k = 2, the middle one. The vector must not be empty, and
  // ThresholdLines calls this only after checking that.
  const size_t k = (values.size() + 1) / 2 - 1;
  // nth_element only partly reorders the vector taken by value, just enough to put the k-th
  // smallest at position k.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

std::string ThresholdLines(const Study& s) {
  // With no permutations there is nothing to summarise, so the table of levels is left out
  // entirely.
  if (s.permutations == 0) return "No permutations: no thresholds and no p-values.\n";
  std::string out = Wrapped(fmt::format("{} of each trait from its own {}: the k-th smallest maximum, k = ceil((1 - "
                                        "alpha) * N), for alpha = {}; over the {}:",
                                        s.scope == ThresholdScope::Genome ? "Genome-wide LOD thresholds"
                                                                          : "LOD thresholds over the chosen chromosomes",
                                        Plural(s.permutations, "permutation maximum", "permutation maxima"),
                                        LevelList(s.alphas), Plural(s.traits.size(), "trait", "traits")));
  out += "  level    lowest    median   highest\n";
  // Builds one row per alpha level: the lowest, median and highest of the traits' own thresholds
  // at that level.
  for (size_t k = 0; k < s.alphas.size(); ++k) {
    std::vector<double> lods;
    for (const StudyTrait& t : s.traits)
      if (k < t.thresholds.levels.size() && t.thresholds.levels[k].lod) lods.push_back(*t.thresholds.levels[k].lod);
    const std::string level = s.alphas[k].Percent() + "%";
    if (lods.empty()) {
      // When no trait has a threshold at this level, the row shows a dash and the permutation
      // count the level would need.
      out += fmt::format("  {:>5}  {:>8}  (needs {} permutations or more)\n", level, "-", s.alphas[k].LeastPermutations());
      continue;
    }
    out += fmt::format("  {:>5}  {:8.5f}  {:8.5f}  {:8.5f}{}\n", level, *std::min_element(lods.begin(), lods.end()),
                       Median(lods), *std::max_element(lods.begin(), lods.end()), s.provisional ? "  provisional" : "");
  }
  // Below 100 permutations the thresholds are flagged as rough, whatever the levels.
  if (s.permutations < 100) out += "So few permutations give rough thresholds; 1000 are usual.\n";
  // significanceBelowMinLod counts the traits whose 5% threshold is under --min-lod. Peaks between
  // the two values were never written to the peaks file, so the note tells the reader how to get
  // them.
  if (s.significanceBelowMinLod > 0)
    out += Wrapped(fmt::format("For {} of the {} the 5% threshold lies below the run's --min-lod {}: a peak between "
                               "its threshold and {} is not in {} and is not shown here; run lodscan with a lower "
                               "--min-lod to see such peaks.",
                               s.significanceBelowMinLod, Plural(s.traits.size(), "trait", "traits"), *s.minLod,
                               *s.minLod, s.files.peaks.file));
  return out;
}

size_t TraitsWithShownPeaks(const Study& s) {
  // Counts runs of shown rows that share a trait. last starts at s.traits.size(), so the first row
  // always opens a run when trait indexes s.traits. The count equals the number of distinct traits
  // only when each trait's rows sit together in s.shown.
  size_t n = 0, last = s.traits.size();
  for (size_t r : s.shown) {
    if (s.rows[r].trait != last) ++n;
    last = s.rows[r].trait;
  }
  return n;
}

std::string PeakLines(const Study& s) {
  const size_t shown = s.shown.size();
  const std::string traits = fmt::format("{} of the {}", TraitsWithShownPeaks(s), Plural(s.traits.size(), "trait", "traits"));
  std::string out;
  // Chooses the sentence by how the peaks were treated: tested against each trait's 5% threshold,
  // too few permutations for such a threshold, or no permutations. In the last two cases every
  // shown row is untested.
  switch (s.test) {
    case StudyTest::Tested:
      out += Wrapped(fmt::format("Significant peaks: {} in {}, each with LOD at or above its trait's own 5% threshold "
                                 "(of the {} rows of {}). p: {}, (1 + the trait's permutation maxima >= peak LOD) / "
                                 "(1 + permutations).",
                                 shown, traits, s.files.peaks.rows.size(), s.files.peaks.file, s.ScopeText()));
      break;
    case StudyTest::TooFewPermutations:
      out += Wrapped(fmt::format("{} of each trait are too few for a 5% threshold ({} or more are needed): the peaks "
                                 "shown are the {} rows of {} in {} (LOD at or above {}), not tested, with p-values "
                                 "from the {}.",
                                 Plural(s.permutations, "permutation", "permutations"), STUDY_LEVEL.LeastPermutations(),
                                 shown, s.files.peaks.file, traits, LeastLod(s), Plural(s.permutations, "maximum", "maxima")));
      break;
    case StudyTest::NoPermutations:
      out += Wrapped(fmt::format("The peaks shown are the {} rows of {} in {} (LOD at or above {}), not tested.", shown,
                                 s.files.peaks.file, traits, LeastLod(s)));
      break;
  }
  if (!s.files.positions.file.empty()) {
    size_t cis = 0, trans = 0;
    // Rows whose cis value is unset, meaning the trait has no position on the study's chromosomes,
    // are skipped, so shown - cis - trans counts them as unplaced.
    for (size_t r : s.shown) {
      if (!s.rows[r].cis) continue;
      // Increments cis or trans through a reference chosen by the row's value.
      ++(*s.rows[r].cis ? cis : trans);
    }
    const size_t unplaced = shown - cis - trans;
    std::string text = fmt::format("Trait positions ({}): {} cis (the trait's own position within the peak's "
                                   "interval or {:g} cM of the peak), {} trans",
                                   s.files.positions.file, cis, CIS_DISTANCE, trans);
    if (unplaced > 0)
      text += fmt::format("; {} of traits without a position on the study's chromosomes",
                          Plural(unplaced, "peak", "peaks"));
    out += Wrapped(text + ".");
  }
  return out;
}

std::string OrDash(const std::optional<double>& v, int decimals) {
  return v ? fmt::format("{:.{}f}", *v, decimals) : "-";
}

std::string WithoutTrailingBlanks(std::string line) {
  const size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  return line + "\n";
}

std::string CisText(const StudyPeakReport& r) { return r.cis ? (*r.cis ? "cis" : "trans") : "-"; }

std::string StrongestTable(const Study& s) {
  if (s.shown.empty()) return "";
  // Sorts a copy by LOD, strongest first. stable_sort keeps the order of s.shown among equal LODs,
  // and then at most STRONGEST_PEAKS rows remain.
  std::vector<size_t> order = s.shown;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return s.Peak(s.rows[a]).lod > s.Peak(s.rows[b]).lod; });
  order.resize(std::min(order.size(), STRONGEST_PEAKS));
  // The heading says whether every shown peak is listed or only the strongest, and points to the
  // --tsv table for the rest.
  std::string out = order.size() == s.shown.size()
                        ? fmt::format("The {}, the strongest first:\n", Plural(order.size(), "peak", "peaks"))
                        : fmt::format("The {} strongest (all {} in study_peaks.tsv with --tsv DIR):\n", order.size(),
                                      s.shown.size());
  // Column widths start at their headings' lengths ("trait" 5, "chr" 3, "marker" 6) and widen to
  // the longest value among the listed rows, so long names can push a line past 80 characters.
  size_t name = 5, chr = 3, marker = 6;
  for (size_t r : order) {
    const StudyPeak& p = s.Peak(s.rows[r]);
    name = std::max(name, p.trait.size());
    chr = std::max(chr, p.label.size());
    marker = std::max(marker, p.marker.size());
  }
  // The cis column appears only when a trait positions file was given, matching the counts in
  // PeakLines.
  const bool cis = !s.files.positions.file.empty();
  out += WithoutTrailingBlanks(fmt::format("{:<{}} {:>6} {:>5} {:>{}} {:>9} {:>7} {:<{}} {:>17} {:>7}{}", "trait", name,
                                           "column", "group", "chr", chr, "LOD", "at cM", "marker", marker,
                                           "interval (cM)", "p", cis ? " cis" : ""));
  for (size_t r : order) {
    const StudyPeakReport& report = s.rows[r];
    const StudyPeak& p = s.Peak(report);
    // A trait index of zero or less prints as a dash.
    const std::string column = p.traitIndex > 0 ? std::to_string(p.traitIndex) : "-";
    // Each row prints its LOD, position and interval ends with fixed decimals so the columns line
    // up; p shows a dash when the peak has no p-value.
    out += WithoutTrailingBlanks(fmt::format("{:<{}} {:>6} {:>5} {:>{}} {:9.5f} {:7.2f} {:<{}} {:7.2f} - {:7.2f} {:>7}{}",
                                             p.trait, name, column, p.group, p.label, chr, p.lod, p.position, p.marker,
                                             marker, p.from, p.to, OrDash(report.pValue, 4),
                                             cis ? " " + CisText(report) : ""));
  }
  return out;
}

}  // namespace

// Joins the sections in order: head, notes, a blank line, thresholds, a blank line, the peak
// counts, and the table of the strongest peaks, which is empty when no peak is shown.
std::string FormatStudySummary(const Study& study) {
  return Head(study) + Notes(study) + "\n" + ThresholdLines(study) + "\n" + PeakLines(study) + StrongestTable(study);
}

}  // namespace lodscan::report_tool
