// The console summary of a run: what it was made from, thresholds, and the peak of every shown group.
#include "report/summary.h"

#include <fmt/format.h>

#include "report/effect_text.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace lodscan::report_tool {

namespace {

// Appends formatted text to `out`, however long.
template <typename... Args>
void Add(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  // format_to through a back_inserter appends to the string as it grows, so there is no fixed
  // buffer to fill.
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

std::string Plural(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

// Joins the items with ", "; an empty list gives "".
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// Gives the first lines: the result and map files; the position and group counts, with "of N
// scanned" only for a --chr subset; the number of permutation maxima in the result file; how the
// LOD scores were obtained; and warnings for an unfinished scan or a missing map.
std::string Counts(const ResultFile& result, const MarkerMap* map, const Analysis& a) {
  std::string out = "lodscan-report: " + result.file;
  out += map != nullptr ? ", marker map from " + map->file + "\n" : ", no marker map\n";
  Add(out, "Positions: {} in {}{}.  Permutations: {}.\n", a.PositionCount(), Plural(a.groups.size(), "group", "groups"),
      a.chosen ? fmt::format(" (of {} scanned)", a.scannedGroups) : "", result.permutationMaxima.size());
  // When fixed_genes_lh is known, the LODs shown have the fixed genes' own LOD subtracted, and the
  // sentence gives that value to five decimals.
  if (a.fixedGenesLod) {
    out += Wrapped(fmt::format("LOD scores are conditional on the fixed genes, as R/qtl's addqtl gives them: the log10 "
                               "likelihood with the fixed genes and a gene at the position less that with the fixed "
                               "genes alone, i.e. the result file's LOD less {:.5f}, the fixed genes' own LOD "
                               "(fixed_genes_lh of the run record less LH0 of the result file's first line).",
                               *a.fixedGenesLod));
  } else {
    out += "LOD scores are those of the result file, with its five decimals.\n";
  }
  // A missing MAX.LOD line is the sign that the scan did not finish.
  if (!result.hasMaximum) out += "The result file has no MAX.LOD line: the run ended before its scan was done.\n";
  if (map == nullptr) out += "Without the data file there are no marker positions or group labels.\n";
  return out;
}

std::string GeneText(const FixedGene& gene, const FixedGroup& group) {
  return fmt::format("{} at {:.2f} cM (group {})", group.Caption(), gene.position, gene.group);
}

// What the run record and the folder manifest add: the population, fixed genes, a stopped
// run, a subset.
std::string Notes(const Analysis& a) {
  std::string out;
  // An empty or "bc" cross gets no population line; any other cross is described by
  // PopulationText.
  if (!a.cross.empty() && a.cross != "bc")
    out += Wrapped("Population (" + a.recordFile + "): " + PopulationText(a.cross) + ".");
  // Collects every fixed gene of every fixed group shown. When none lie on the shown chromosomes,
  // the sentence says so instead of listing nothing.
  if (a.fixedGenes) {
    std::vector<std::string> genes;
    for (const FixedGroup& g : a.fixed)
      for (const FixedGene& gene : g.genes) genes.push_back(GeneText(gene, g));
    std::string text = "Fixed genes from " + a.recordFile;
    text += genes.empty() ? " (none on the chromosomes shown)" : ": " + Joined(genes);
    text += ". Their groups are not scanned, and a run with fixed genes has no permutation test.";
    if (!a.fixedGenesLod)
      text += " The run record gives no fixed_genes_lh (the run stopped before that fit): the LOD scores are of the "
              "fixed genes and a gene at the position against no QTL, not conditional on the fixed genes.";
    out += Wrapped(text);
  }
  // With --chr, lists the scanned groups and then the fixed groups shown; when both are empty it
  // says no scanned group.
  if (a.chosen) {
    std::vector<std::string> shown;
    for (const GroupReport& g : a.groups) shown.push_back(g.Caption());
    for (const FixedGroup& g : a.fixed) shown.push_back(g.Caption());
    out += Wrapped("Shown (--chr): " + (shown.empty() ? std::string("no scanned group") : Joined(shown)) +
                   "; the thresholds and p-values are those of the whole run.");
  }
  if (a.stopped) {
    const std::string record = a.recordFile + " has no 'complete' row";
    const size_t k = a.stopped->permutations;
    // A stopped run reads as provisional after k of the asked permutations when that number was
    // recorded, provisional after k alone when it was not, and otherwise just as stopped.
    if (a.provisional && a.stopped->asked) {
      out += Wrapped(fmt::format("The run stopped after {} of {} permutations ({}): the thresholds and p-values are "
                                 "provisional.", k, *a.stopped->asked, record));
    } else if (a.provisional) {
      out += Wrapped(fmt::format("The run stopped after {} permutations, before the number asked was recorded ({}): "
                                 "the thresholds and p-values are provisional.", k, record));
    } else {
      out += Wrapped("The run stopped before it ended normally (" + record + ").");
    }
  }
  // whole_genome FALSE means the thresholds cover only the chosen chromosomes; the groups left out
  // are named when known.
  if (a.scope == ThresholdScope::ChosenChromosomes) {
    std::string text = "The analysis folder holds chosen chromosomes only (" + a.manifestFile +
                       ": whole_genome FALSE";
    if (!a.leftOut.empty()) text += "; left out: " + Joined(a.leftOut);
    out += Wrapped(text + "): thresholds and p-values are over the chosen chromosomes, not genome-wide.");
  }
  return out;
}

// Joins the levels' percentages with commas and a final "and", so two levels give "A and B".
std::string LevelList(const Thresholds& t) {
  std::string text;
  for (size_t k = 0; k < t.levels.size(); ++k) {
    if (k > 0) text += k + 1 == t.levels.size() ? " and " : ", ";
    text += t.levels[k].alpha.Percent() + "%";
  }
  return text;
}

std::string ThresholdLines(const Analysis& a) {
  const Thresholds& t = a.thresholds;
  // Fixed genes are checked first, since such a run has no permutation test and would otherwise
  // fall into the zero-permutation message.
  if (a.fixedGenes) return "No permutation thresholds: a run with fixed genes has no permutation test, so no\n"
                           "thresholds and no p-values.\n";
  // With 0 permutations the wording drops "genome-wide" when the scope is the chosen chromosomes.
  if (t.permutations == 0) {
    return std::string("No permutation lines (none after a run with fixed genes, or with 0 asked):\n") +
           (a.scope == ThresholdScope::Genome ? "no genome-wide thresholds" : "no thresholds") + " and no p-values.\n";
  }
  std::string out = Wrapped(fmt::format("{} from the {}: the k-th smallest maximum, k = ceil((1 - alpha) * N), for "
                                        "alpha = {}.",
                                        a.scope == ThresholdScope::Genome ? "Genome-wide LOD thresholds"
                                                                          : "LOD thresholds over the chosen chromosomes",
                                        Plural(t.permutations, "permutation maximum", "permutation maxima"),
                                        LevelList(t)));
  // Writes one line per --alpha level: the threshold, marked provisional when needed, or a dash
  // with the permutation count the level needs when there are too few.
  for (const Threshold& level : t.levels) {
    if (level.lod) {
      Add(out, "  {:>3}%  {:9.5f}{}\n", level.alpha.Percent(), *level.lod, a.provisional ? "  provisional" : "");
    } else {
      Add(out, "  {:>3}%  {:>9}  (needs {} permutations or more)\n", level.alpha.Percent(), "-",
          level.alpha.LeastPermutations());
    }
  }
  // Below 100 permutations the thresholds are flagged as rough.
  if (t.permutations < 100) out += "So few permutations give rough thresholds; 1000 are usual.\n";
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

// Describes how the interval columns were found, by the rule's kind, printing the drop from the
// rule or the probability from BAYES_PROBABILITY.
std::string IntervalLegend(const IntervalRule& rule) {
  switch (rule.kind) {
    case IntervalKind::Stretch:
      return fmt::format("Support interval: out to the first position on either side that lies {} LOD or more below "
                         "the peak, else to the group's end (with a map, its last marker).", rule.drop);
    case IntervalKind::LodDrop:
      return fmt::format("LOD interval (R/qtl's lodint, drop = {0}, expandtomarkers = FALSE): from the position "
                         "before the first to the one after the last position of the group whose LOD lies less than "
                         "{0} below the peak, so that a second hill within {0} is inside; where the profile never "
                         "falls so far, to the group's end (with a map, its last marker).", rule.drop);
    case IntervalKind::Bayes:
      return fmt::format("Bayes interval (R/qtl's bayesint, prob = {}, expandtomarkers = FALSE): the positions of "
                         "highest LOD whose shares of 10^LOD, each weighted by the spacing of the positions, make up "
                         "{:g}% of the group's; from the first to the last of them.", BAYES_PROBABILITY,
                         BAYES_PROBABILITY * 100);
  }
  // Reached only for a kind outside the three cases, which gives no legend.
  return "";
}

const char* IntervalColumn(const IntervalRule& rule) {
  switch (rule.kind) {
    case IntervalKind::Stretch: return "support interval";
    case IntervalKind::LodDrop: return "LOD interval";
    case IntervalKind::Bayes: return "Bayes interval";
  }
  return "interval";
}

std::string PeakLegend(const Analysis& a) {
  const bool tested = a.thresholds.permutations > 0;
  // tested means any permutations were run; only then do the * mark and the p-value definition
  // appear.
  std::string text = tested ? "Peak: the largest LOD of each group; * marks a p-value of 0.05 or less. "
                            : "Peak: the largest LOD of each group. ";
  // markerNames decides whether the marker column names the marker nearest the peak or numbers the
  // one at or before it; PeakRow follows the same choice.
  text += a.markerNames ? "Marker: the one nearest the peak, by its name. " : "Marker: the one at or before the peak. ";
  std::string out = Wrapped(text + IntervalLegend(a.interval));
  if (tested) out += Wrapped(fmt::format("p: {}, (1 + permutation maxima >= peak LOD) / (1 + permutations).", a.ScopeText()));
  return out;
}

// The columns of the peak table: the group's name and the marker widen for long names.
struct Columns {
  bool chromosomes = false;  // the CSV's names, with a folder manifest
  // Both widths start at 6. name widens only for chromosome names, never for labels, while marker
  // widens only when markers are shown by name.
  size_t name = 6, marker = 6;
};

Columns ColumnsOf(const Analysis& a) {
  Columns c;
  for (const GroupReport& g : a.groups) {
    // Once any group has a chromosome name, every row uses chromosome names.
    c.chromosomes = c.chromosomes || !g.chromosome.empty();
    if (!g.chromosome.empty()) c.name = std::max(c.name, g.chromosome.size());
    if (a.markerNames) c.marker = std::max(c.marker, g.nearestMarker.size());
  }
  return c;
}

std::string PeakRow(const GroupReport& g, const Analysis& a, const Columns& c) {
  std::string out;
  // The name is the chromosome when any group has one, else the numeric label, else a dash.
  const std::string name = c.chromosomes ? g.chromosome : g.label ? std::to_string(*g.label) : "-";
  const std::string marker = a.markerNames ? g.nearestMarker : std::to_string(g.peak.marker);
  // Gives the cM of the marker shown: the nearest marker's position with names, else the position
  // of the marker at or before the peak. Either may be missing, and then prints as a dash.
  const std::optional<double> at = a.markerNames ? g.nearestPosition : g.markerPosition;
  // The one-character field holds * for a significant peak or stays blank, keeping the columns
  // aligned either way.
  Add(out, "{:5} {:>{}} {:9.5f} {:1} {:7.2f} {:>{}} {:>7}  {:7.2f} - {:7.2f} {:>7}\n", g.group, name, c.name, g.peak.lod,
      g.significant ? "*" : "", g.peak.position, marker, c.marker, OrDash(at, 2), g.peak.from, g.peak.to,
      OrDash(g.pValue, 4));
  return out;
}

std::string PeakTable(const Analysis& a) {
  std::string out = PeakLegend(a);
  const Columns c = ColumnsOf(a);
  // Builds one header line with the same widths as PeakRow; a null name blanks the group and name
  // cells, as the upper header line needs.
  const auto head = [&](const char* name, const char* lod, const char* at, const char* marker, const char* markerAt,
                        const char* interval, const char* p) {
    return WithoutTrailingBlanks(fmt::format("{:>5} {:>{}} {:>9} {:>1} {:>7} {:>{}} {:>7}  {:>17} {:>7}", name == nullptr ? "" : "group",
                                             name == nullptr ? "" : name, c.name, lod, "", at, marker, c.marker,
                                             markerAt, interval, p));
  };
  // Stacks two header lines: "peak" over "LOD", "peak" over "at cM", "marker" over "at cM", and
  // the interval's kind over "from - to (cM)".
  out += head(nullptr, "peak", "peak", "", "marker", IntervalColumn(a.interval), "");
  out += head(c.chromosomes ? "chr" : "label", "LOD", "at cM", "marker", "at cM", "from - to (cM)", "p");
  for (const GroupReport& g : a.groups) out += PeakRow(g, a, c);
  return out;
}

std::string Unscanned(const Analysis& a) {
  if (a.unscanned.empty()) return "";
  // The wording depends on whether a run record was read: with one, the only reason left is a run
  // cut short.
  std::string out = !a.recordFile.empty() ? "Groups of the map not scanned (the run was cut short):"
                                            : "Groups of the map not scanned (fixed genes, or a run cut short):";
  for (int g : a.unscanned) {
    out += ' ';
    out += std::to_string(g);
  }
  return out + "\n";
}

// The effects table's rows of the shown groups: effect +- standard error and % var.
std::string EffectLines(const Analysis& a) {
  // Only groups with an effect are listed; with none, the section is left out, its blank line
  // included.
  std::vector<const GroupReport*> rows;
  for (const GroupReport& g : a.groups)
    if (g.effect != nullptr) rows.push_back(&g);
  if (rows.empty()) return "";
  const PeakEffect& first = *rows.front()->effect;
  // The scale words come from the first listed effect, so the legend gives one scale for all rows.
  std::string legend = "Effects at the peaks (" + a.effectsFile +
                       "): genotype 1 less the other genotype, +- its standard error, on " + ScaleWords(first) +
                       "; % var: the share of the trait's variance the model at the peak explains.";
  if (a.fixedGenes) legend += " The model at each peak holds the fixed genes beside the scanned gene.";
  std::string out = "\n" + Wrapped(legend);
  const Columns c = ColumnsOf(a);
  // Widths start at the headings "effect" (6) and "SE" (2) and widen to the longest texts
  // formatted with 2 decimals.
  size_t effect = 6, se = 2;
  for (const GroupReport* g : rows) {
    effect = std::max(effect, EffectText(*g->effect, 2).size());
    se = std::max(se, StandardErrorText(*g->effect, 2).size());
  }
  out += WithoutTrailingBlanks(fmt::format("{:>5} {:>{}} {:>{}} +- {:<{}} {:>7}", "group", c.chromosomes ? "chr" : "label",
                                           c.name, "effect", effect, "SE", se, "% var"));
  for (const GroupReport* g : rows) {
    // Uses the same name rule as PeakRow, with the widths from ColumnsOf.
    const std::string name = c.chromosomes ? g->chromosome : g->label ? std::to_string(*g->label) : "-";
    out += WithoutTrailingBlanks(fmt::format("{:5} {:>{}} {:>{}} +- {:<{}} {:>7}", g->group, name, c.name,
                                             EffectText(*g->effect, 2), effect, StandardErrorText(*g->effect, 2), se,
                                             OrDash(g->effect->varianceExplained, 2)));
  }
  return out;
}

}  // namespace

std::string PopulationText(const std::string& cross) {
  // Maps dh, riself and risib to descriptions with their recombination formulas; any other code is
  // returned unchanged.
  if (cross == "dh") return "doubled haploids (dh), one meiosis";
  if (cross == "riself") return "recombinant inbred lines by selfing (riself), recombination R = 2r/(1 + 2r)";
  if (cross == "risib") return "recombinant inbred lines by sib mating (risib), recombination R = 4r/(1 + 6r)";
  return cross;
}

// Wraps greedily: words are split at single spaces, and a word moves to the next line when adding
// it and its space would pass width. For width 10, "aa bb cc dd" gives "aa bb cc\ndd\n".
std::string Wrapped(const std::string& text, size_t width) {
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    const std::string word = text.substr(at, space == std::string::npos ? space : space - at);
    at = space == std::string::npos ? text.size() : space + 1;
    // Consecutive spaces yield empty words, which are dropped, so runs of blanks collapse to one.
    if (word.empty()) continue;
    // A line's first word is always placed, so a word longer than width stands alone on an
    // over-long line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // Every line ends in "\n", the last one included; an empty or all-blank text gives "".
  return line.empty() ? out : out + line + "\n";
}

// Joins the sections in order: counts, notes, a blank line, thresholds, a blank line, the peak
// table, the unscanned groups, then the effects.
std::string FormatSummary(const ResultFile& result, const MarkerMap* map, const Analysis& analysis) {
  return Counts(result, map, analysis) + Notes(analysis) + "\n" + ThresholdLines(analysis) + "\n" +
         PeakTable(analysis) + Unscanned(analysis) + EffectLines(analysis);
}

}  // namespace lodscan::report_tool
