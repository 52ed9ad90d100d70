# Makes the fixtures of the inbred-line and effect tests with R/qtl (run from this folder:
# Rscript rqtl_lines.R). For each population (riself, risib, dh, bc) it simulates a small
# cross of two chromosomes with one QTL, writes it as CSV (POP.csv), and writes R/qtl's
# Haley-Knott values at every marker and every 2 cM from each chromosome's first marker
# (rqtl_lines.tsv): the LOD of scanone(method = "hk") with error.prob = 0, and, from
# fitqtl(method = "hk", get.ests = TRUE) for the single-QTL model there, the estimate and
# standard error of the QTL's coefficient and the percentage of variance explained.
#
# R/qtl applies the lines' recombination R(r) (2r / (1 + 2r) by selfing, 4r / (1 + 6r) by
# sib mating) to every interval between two adjacent loci of its grid, markers and
# pseudomarkers alike, so that its probabilities between markers change with the step (the
# more pseudomarkers, the longer the map reads). Each position here is therefore the one
# locus R/qtl places between the markers: an untyped marker added there, with
# calc.genoprob(step = 0), so that R(r) is taken over the distance from the position to
# each flanking marker, on the map as given. The inbred lines are typed at every marker
# (an untyped marker between a position and the nearest typed one would be such a locus
# too); the doubled haploids and the backcross, whose one-meiosis fractions compose
# exactly, have missing genotypes.
library(qtl)

step <- 2
set.seed(20250925)

# Marker positions with two decimals (as the CSV gives them), none within 0.05 cM of a grid
# point but the first marker (at 0), so that both programs scan the same positions.
make_map <- function(lengths, markers) {
  map <- sim.map(lengths, n.mar = markers, include.x = FALSE, eq.spacing = FALSE)
  for (chr in names(map)) {
    pos <- round(map[[chr]], 2)
    off <- pos - step * round(pos / step)
    near <- abs(off) < 0.05 & pos > 0
    pos[near] <- pos[near] + 0.1
    map[[chr]][] <- sort(pos)
  }
  map
}

# A QTL between two markers of chromosome 1: simulated as a marker of its own, its genotype
# (1 = AA, 2 = the other) makes the trait, and it is dropped before anything is written.
simulate <- function(type, n, missing) {
  map <- make_map(c(60, 45), c(7, 5))
  with_qtl <- map
  with_qtl[["1"]] <- sort(c(map[["1"]], QTL = 27.3))
  sim_type <- if (type == "dh") "bc" else type
  cross <- sim.cross(with_qtl, n.ind = n, type = sim_type, missing.prob = missing)
  if (type == "dh") class(cross)[1] <- "dh"
  qtl_geno <- cross$geno[["1"]]$data[, "QTL"]
  qtl_geno[is.na(qtl_geno)] <- 1
  cross$pheno <- data.frame(weight = round(40 + 2.5 * (qtl_geno == 2) + rnorm(n, 0, 3), 3))
  drop.markers(cross, "QTL")
}

# The cross with an untyped marker "here" at `pos` of chromosome `chr` (none at a marker).
with_locus <- function(cross, chr, pos) {
  map <- cross$geno[[chr]]$map
  if (any(abs(map - pos) < 1e-9)) return(list(cross = cross, name = names(map)[abs(map - pos) < 1e-9][1]))
  data <- cbind(cross$geno[[chr]]$data, here = NA)
  map <- c(map, here = pos)
  order <- order(map)
  cross$geno[[chr]]$data <- data[, order, drop = FALSE]
  cross$geno[[chr]]$map <- map[order]
  list(cross = cross, name = "here")
}

rows <- NULL
for (type in c("riself", "risib", "dh", "bc")) {
  cross <- simulate(type, 120, if (type %in% c("riself", "risib")) 0 else 0.08)
  write.cross(cross, "csv", filestem = type)
  for (chr in names(cross$geno)) {
    map <- cross$geno[[chr]]$map
    grid <- sort(unique(c(map, seq(map[1], max(map), by = step))))
    for (pos in grid) {
      locus <- with_locus(cross, chr, pos)
      one <- calc.genoprob(subset(locus$cross, chr = chr), step = 0, error.prob = 0, map.function = "haldane")
      scan <- scanone(one, method = "hk")
      qtl <- makeqtl(one, chr = chr, pos = pos, what = "prob")
      fit <- fitqtl(one, qtl = qtl, formula = y ~ Q1, method = "hk", get.ests = TRUE, dropone = FALSE)
      rows <- rbind(rows, data.frame(cross = type, chr = chr, pos = sprintf("%.2f", pos),
                                     lod = sprintf("%.8f", scan[locus$name, "lod"]),
                                     est = sprintf("%.10g", fit$ests$ests[2]),
                                     se = sprintf("%.10g", sqrt(fit$ests$covar[2, 2])),
                                     pve = sprintf("%.10g", fit$result.full[1, 5])))
    }
  }
}
write.table(rows, "rqtl_lines.tsv", sep = "\t", quote = FALSE, row.names = FALSE)
