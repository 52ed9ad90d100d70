# Makes the fixtures of the covariate tests with R/qtl (run from this folder:
# Rscript rqtl_covariates.R). It simulates two small backcrosses of two chromosomes with
# one QTL each, whose trait also depends on sex (two levels, f and m) and, in the second,
# on age (a number with one decimal), writes them as CSV (sex.csv, sexage.csv), and
# writes R/qtl's Haley-Knott LODs with the covariates as additive covariates at every
# marker and every 2 cM from each chromosome's first marker (rqtl_covariates.tsv):
# scanone(method = "hk", addcovar = ...) with error.prob = 0, each position the one locus
# R/qtl places between the markers (an untyped marker added there, calc.genoprob with
# step = 0), and fitqtl's estimate and standard error of the QTL's coefficient there with
# the covariates in the model.
library(qtl)

step <- 2
set.seed(20251213)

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

# The QTL is simulated as a marker of its own, dropped before anything is written. Sex is
# drawn with the genotypes at the QTL leaning on it, so that leaving it out moves the LOD.
simulate <- function(n, with_age) {
  map <- make_map(c(60, 45), c(7, 5))
  with_qtl <- map
  with_qtl[["1"]] <- sort(c(map[["1"]], QTL = 33.3))
  cross <- sim.cross(with_qtl, n.ind = n, type = "bc", missing.prob = 0.08)
  qtl_geno <- cross$geno[["1"]]$data[, "QTL"]
  qtl_geno[is.na(qtl_geno)] <- 1
  male <- runif(n) < ifelse(qtl_geno == 2, 0.7, 0.3)
  age <- round(runif(n, 20, 60), 1)
  trait <- 40 + 1.5 * (qtl_geno == 2) - 4 * male + rnorm(n, 0, 2)
  if (with_age) trait <- trait + 0.15 * (age - 40)
  pheno <- data.frame(weight = round(trait, 3), sex = ifelse(male, "m", "f"))
  if (with_age) pheno$age <- age
  cross$pheno <- pheno
  drop.markers(cross, "QTL")
}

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
for (name in c("sex", "sexage")) {
  cross <- simulate(150, name == "sexage")
  write.cross(cross, "csv", filestem = name)
  covar <- data.frame(sex = as.numeric(cross$pheno$sex == "m"))
  if (name == "sexage") covar$age <- cross$pheno$age
  covar <- as.matrix(covar)
  for (chr in names(cross$geno)) {
    map <- cross$geno[[chr]]$map
    grid <- sort(unique(c(map, seq(map[1], max(map), by = step))))
    for (pos in grid) {
      locus <- with_locus(cross, chr, pos)
      one <- calc.genoprob(subset(locus$cross, chr = chr), step = 0, error.prob = 0, map.function = "haldane")
      scan <- scanone(one, method = "hk", addcovar = covar)
      plain <- scanone(one, method = "hk")
      qtl <- makeqtl(one, chr = chr, pos = pos, what = "prob")
      terms <- paste(c("Q1", colnames(covar)), collapse = " + ")
      fit <- fitqtl(one, qtl = qtl, covar = as.data.frame(covar), formula = as.formula(paste("y ~", terms)),
                    method = "hk", get.ests = TRUE, dropone = FALSE)
      q <- setdiff(names(fit$ests$ests), c("Intercept", colnames(covar)))
      rows <- rbind(rows, data.frame(cross = name, chr = chr, pos = sprintf("%.2f", pos),
                                     lod = sprintf("%.8f", scan[locus$name, "lod"]),
                                     plain = sprintf("%.8f", plain[locus$name, "lod"]),
                                     est = sprintf("%.10g", fit$ests$ests[q]),
                                     se = sprintf("%.10g", sqrt(fit$ests$covar[q, q]))))
    }
  }
}
write.table(rows, "rqtl_covariates.tsv", sep = "\t", quote = FALSE, row.names = FALSE)
