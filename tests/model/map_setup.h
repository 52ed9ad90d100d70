// Test helpers: run inputs and one fit's state to set up by hand, and an expected early end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/run_inputs.h"
#include "model/fit_state.h"
#include "model/likelihood.h"
#include "model/trait_groups.h"
#include "report/console.h"
#include "report/run_end.h"

namespace lodscan::test {

// Inputs, a fit state and a trait column, all zero; X is the fit's parameter values, Y its
// trait values, both indexed from 1. The tables start with START_IND individuals and
// START_MARK markers; Size makes them any size.
struct ModelWorld {
  std::unique_ptr<RunInputs> inputs = std::make_unique<RunInputs>();
  std::unique_ptr<FitState> state = std::make_unique<FitState>();
  std::vector<double> trait = std::vector<double>(START_IND + 1, 0.0);
  RunInputs& in = *inputs;
  FitState& fit = *state;
  double* X = fit.point.X;
  double* Y = trait.data();

  ModelWorld() { fit.TRAIT = Y; }

  // Tables, all zero, for nind individuals and nmark markers, as a data file's counts size them.
  void Size(int32_t nind, int32_t nmark) {
    SizeTables(in, nind, 1, nmark);
    SizeFitState(fit, nind, nmark);
    trait.assign(static_cast<std::size_t>(nind) + 1, 0.0);
    Y = trait.data();
    fit.TRAIT = Y;
  }

  // Row h: tie entry, free flag, value and bounds; NPAR grows to cover it.
  void SetParameter(int h, int link, int free, double x, double gl, double gr) {
    in.LINK[h] = link;
    in.FREE[h] = free;
    X[h] = x;
    in.GL[h] = gl;
    in.GR[h] = gr;
    if (h > in.NPAR) in.NPAR = h;
  }

  // Nine independent held parameters at 0 with wide bounds, variance X(9) = 1.
  void SetPlainModel() {
    for (int h = 1; h <= 9; ++h) SetParameter(h, h, 0, 0.0, -10.0, 10.0);
    SetParameter(9, 9, 0, 1.0, 0.0, 10.0);
  }

  // The ties normalised as the parameter file's reader leaves them, the fit's count taken
  // from the table, the individuals grouped by their probabilities as a fit does.
  void Prepare() {
    NormaliseTies(in);
    fit.NPAR = in.NPAR;
    GroupIndividuals(in, fit);
  }

  // The log10 likelihood at X.
  double Value() {
    Prepare();
    return LogLikelihood(in, fit);
  }

  // Markers in order with their group labels and positions (cM); builds GRPEND and NGROUP.
  void SetMap(std::initializer_list<int> labels, std::initializer_list<double> positions) {
    int m = 0;
    for (int label : labels) in.LG[++m] = static_cast<int16_t>(label);
    in.NMARK = m;
    m = 0;
    for (double p : positions) in.POS[++m] = p;
    BuildGroupEnds(in);
    in.NGROUP = in.groupsFound;
  }

  // Genotype codes of individual ind at markers 1, 2, ...
  void SetCodes(int ind, std::initializer_list<int> codes) {
    int m = 0;
    for (int code : codes) in.GENO[ind][++m] = static_cast<int16_t>(code);
    if (ind > in.NIND) in.NIND = ind;
  }
};

struct EndOfRun {
  bool ended = false;
  int status = -1;
  std::string console;
};

// Runs `action` with a console of its own on standard output and captures what it writes
// and whether it ended the run.
inline EndOfRun RunCapturingEnd(const std::function<void(Output&)>& action) {
  EndOfRun result;
  testing::internal::CaptureStdout();
  Output out(stdout, false);
  try {
    action(out);
  } catch (const RunEnd& end) {
    result.ended = true;
    result.status = end.status;
  }
  out.Flush();
  result.console = testing::internal::GetCapturedStdout();
  return result;
}

}  // namespace lodscan::test
